// Command-channel frames as another program of the user sends them: the bytes arrive in pieces
// of any size (the first byte chooses the piece size) and every complete frame is read.
#include "CommandChannelFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = qsizetype(data[0]) + 1;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    CommandChannelFrame::Reader reader;
    for (qsizetype at = 0; at < bytes.size() && !reader.hasFailed(); at += piece) {
        reader.append(bytes.mid(at, piece));
        while (std::optional<Result<PlistDictionary>> message = reader.next())
            if (!*message)
                break;
    }
    return 0;
}
