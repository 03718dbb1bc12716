#include "PickerRows.h"

#include "Bundle.h"

QString PickerRows::localized(const Bundle *bundle, const QString &key)
{
    return bundle ? bundle->localizedString(key) : key;
}
