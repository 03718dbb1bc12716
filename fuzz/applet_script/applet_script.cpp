// Applet scripts, as the applet maker and every saved applet read them from a file the user can
// change: any bytes are read or refused without a fault, and what is read holds only known flags,
// in order.
#include "AppletScriptReader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const Result<AppletScript> script = AppletScriptReader::read(bytes);
    if (!script)
        return 0;
    qsizetype previous = -1;
    for (const QString &flag : script->flags) {
        const qsizetype rank = AppletScriptReader::flagOrder().indexOf(flag);
        if (rank <= previous)
            std::abort();
        previous = rank;
    }
    return 0;
}
