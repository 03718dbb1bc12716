// The applet maker: `KWWBZ_Quellin PATH_FILE SCRIPT_FILE` builds the applet that the settings
// window handed over and exits with 0; otherwise it writes nothing, says why and exits with 1.
#include "AppletMaker.h"
#include "DesktopEntry.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: KWWBZ_Quellin PATH_FILE SCRIPT_FILE\n");
        return 2;
    }
    // Contents/MacOS/KWWBZ_Quellin of the maker's bundle, which lies in Varnick's resources.
    const QString contents = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath()
        + QStringLiteral("/..");
    const AppletMaker maker({contents + QStringLiteral("/Resources/droplet"),
                             contents + QStringLiteral("/../../Varnick.desktop"), DesktopEntry::applicationsFolder()});
    const Result<QString> made = maker.make(QFile::decodeName(argv[1]), QFile::decodeName(argv[2]));
    if (!made) {
        std::fprintf(stderr, "KWWBZ_Quellin: %s\n", made.error().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
