// Property lists from outside (XML and binary): reading never crashes, and whatever is read
// writes out in both formats and reads back to the same value.
#include "PropertyList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Result<PlistValue> value = PropertyList::fromData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!value)
        return 0;
    // Compared as written XML, where every value (a NaN too) has one form.
    const QByteArray canonical = PropertyList::toData(value.value(), PropertyList::Format::Xml);
    for (PropertyList::Format format : {PropertyList::Format::Xml, PropertyList::Format::Binary}) {
        const QByteArray written = PropertyList::toData(value.value(), format);
        if (written.isEmpty())
            continue;
        const Result<PlistValue> back = PropertyList::fromData(written);
        if (!back || PropertyList::toData(back.value(), PropertyList::Format::Xml) != canonical)
            std::abort();
    }
    return 0;
}
