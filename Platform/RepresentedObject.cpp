/*
 * Keeps a PlistValue on a widget as a dynamic Qt property and reads it back. Widgets and combo box
 * items share plistValueOf, which turns the stored QVariant into a value.
 */
#include "RepresentedObject.h"

#include <QComboBox>
#include <QVariant>
#include <QWidget>

namespace {

const char representedObjectProperty[] = "representedObject";

PlistValue plistValueOf(const QVariant &variant)
{
    // The stored type must match exactly: a number in the variant gives null, although QVariant
    // could convert it to text.
    if (variant.metaType() == QMetaType::fromType<PlistValue>())
        return variant.value<PlistValue>();
    if (variant.metaType() == QMetaType::fromType<QString>())
        return PlistValue(variant.toString());
    return {};
}

} // namespace

void setRepresentedObject(QWidget *control, const PlistValue &object)
{
    control->setProperty(representedObjectProperty, QVariant::fromValue(object));
}

PlistValue representedObject(const QWidget *control)
{
    // A control without the property yields an invalid QVariant, which plistValueOf turns into
    // null.
    return control ? plistValueOf(control->property(representedObjectProperty)) : PlistValue();
}

PlistValue representedObjectForKey(const QWidget *control, const QString &key)
{
    return representedObject(control).toDictionary().value(key);
}

QString representedTitle(const QWidget *control)
{
    const QString title = representedObjectForKey(control, QStringLiteral("title")).toString();
    return title.isEmpty() ? QStringLiteral("--") : title;
}

PlistValue representedObjectOfSelectedItem(const QComboBox *popup)
{
    if (!popup || popup->currentIndex() < 0)
        return {};
    return plistValueOf(popup->currentData());
}
