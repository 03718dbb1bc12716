// Destination lines, the content of the launcher's hand-over file (which Varnick reads with this
// reader): any text reads into a record whose line form reads back to the same line form.
#include "DestinationInfo.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString line = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const DestinationInfoPtr info = DestinationInfo::destinationInfoWithString(line);
    if (!info)
        return 0;
    const QString written = info->toString();
    const DestinationInfoPtr back = DestinationInfo::destinationInfoWithString(written);
    if (!back || back->toString() != written)
        std::abort();
    return 0;
}
