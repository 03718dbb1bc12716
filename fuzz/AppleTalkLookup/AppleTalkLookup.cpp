// The output of the AppleTalk tool's name lookup, read as the add-destination window reads it:
// the list of destination dictionaries, then a destination record made of each.
#include "AppleTalkCommandWrapper.h"
#include "DestinationInfo.h"
#include "MemoryCredentialStore.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray output(reinterpret_cast<const char *>(data), qsizetype(size));
    constexpr qint32 maximum = 100;
    const std::optional<PlistArray> found = AppleTalkCommandWrapper::readLookupOutput(output, maximum);
    if (!found)
        return 0;
    if (found->size() > size_t(maximum))
        __builtin_trap();
    MemoryCredentialStore store;
    for (const PlistValue &entry : *found) {
        const DestinationInfoPtr record = DestinationInfo::destinationInfoWithDictionary(entry, store);
        if (!record)
            __builtin_trap();
        record->nbpObject();
        record->nbpType();
        record->nbpZone();
        record->toString();
    }
    return 0;
}
