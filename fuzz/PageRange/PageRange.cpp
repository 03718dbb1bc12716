// The special-toner page-range test on arbitrary text: it must answer 0, 1 or 2 for anything.
#include "PanePlugInMgrPageRange.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const int answer = PanePlugInMgrPageRange::check(text);
    if (answer < 0 || answer > 2)
        std::abort();
    return 0;
}
