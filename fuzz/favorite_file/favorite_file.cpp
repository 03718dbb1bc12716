// Favorite files as a user or another program leaves them: read through the reader's own path,
// from a file, for the device type the first byte names.
#include "FavoriteFile.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    if (size == 0)
        return 0;
    const QString path = folder.filePath(QStringLiteral("input.pfj"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    file.close();
    const FavoriteFile favorite(path, data[0] % 100);
    (void)favorite.options().size();
    return 0;
}
