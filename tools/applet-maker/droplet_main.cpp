// The program of a saved applet: started with documents (by a file manager, a drop on its icon),
// it becomes the Varnick of its script with the script's "drop files" command; without documents
// it does nothing.
#include "Droplet.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace {

int fail(const QString &why)
{
    std::fprintf(stderr, "applet: %s\n", why.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList documents;
    for (int i = 1; i < argc; ++i)
        documents << QFile::decodeName(argv[i]);
    if (documents.isEmpty())
        return 0;
    const Result<AppletScript> script = Droplet::scriptOfProgram(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    if (!script)
        return fail(script.error());
    const Result<Droplet::Start> start = Droplet::startFor(script.value(), documents);
    if (!start)
        return fail(start.error());

    std::vector<QByteArray> encoded{QFile::encodeName(start->program)};
    for (const QString &argument : start->arguments)
        encoded.push_back(QFile::encodeName(argument));
    std::vector<char *> arguments;
    for (QByteArray &argument : encoded)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    ::execv(arguments.front(), arguments.data());
    return fail(QStringLiteral("cannot start \"%1\": %2").arg(start->program, QString::fromLocal8Bit(std::strerror(errno))));
}
