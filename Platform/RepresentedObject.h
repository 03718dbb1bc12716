#pragma once

#include "PlatformExport.h"
#include "PlistValue.h"

#include <QString>

class QComboBox;
class QWidget;

// The represented object of a control: what it carries besides its title (the option
// control's settings, a field's "title"), kept with the control. A popup item's represented
// object is its item data (Qt::UserRole), a PlistValue in the QVariant or a plain string.
// Here rather than with the other control helpers because the settings library, which the
// plug-ins share, reads it too. Main thread only.
PLATFORM_EXPORT void setRepresentedObject(QWidget *control, const PlistValue &object);
PLATFORM_EXPORT PlistValue representedObject(const QWidget *control);
// The value for the key when the control's represented object is a dictionary; null otherwise.
PLATFORM_EXPORT PlistValue representedObjectForKey(const QWidget *control, const QString &key);
// The control's title in messages: the "title" of its represented object, "--" when it has none.
PLATFORM_EXPORT QString representedTitle(const QWidget *control);
// The represented object of the selected item; null when no item is selected.
PLATFORM_EXPORT PlistValue representedObjectOfSelectedItem(const QComboBox *popup);
