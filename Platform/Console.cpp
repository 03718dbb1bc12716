#include "Console.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace {

QMutex &consoleMutex()
{
    static QMutex mutex;
    return mutex;
}

std::function<void(const QString &)> &consoleSink()
{
    static std::function<void(const QString &)> sink;
    return sink;
}

// VARNICK_CONSOLE_FILE names a file the lines are appended to instead of standard error: a
// process started detached (the product the launcher opens) has no error stream its starter can
// read. Opened per line, so that the file may be read while the process runs.
bool appendToConsoleFile(const QByteArray &bytes)
{
    const QString path = qEnvironmentVariable("VARNICK_CONSOLE_FILE");
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return file.write(bytes) == bytes.size();
}

}

void Console::line(const QString &text)
{
    lines(QStringList{text});
}

void Console::lines(const QStringList &texts)
{
    QMutexLocker lock(&consoleMutex());
    if (consoleSink()) {
        for (const QString &text : texts)
            consoleSink()(text);
        return;
    }
    qsizetype length = 0;
    for (const QString &text : texts)
        length += text.size() + 1;
    QString all;
    all.reserve(length);
    for (const QString &text : texts) {
        all += text;
        all += u'\n';
    }
    const QByteArray bytes = all.toUtf8();
    if (appendToConsoleFile(bytes))
        return;
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void Console::setSink(std::function<void(const QString &)> sink)
{
    QMutexLocker lock(&consoleMutex());
    consoleSink() = std::move(sink);
}

QString Console::quoted(const QString &text, qsizetype maximumLength)
{
    QString safe;
    for (const QChar c : text.left(maximumLength)) {
        if (c.category() == QChar::Other_Control || c.isNonCharacter() || c.isSurrogate())
            safe += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            safe += c;
    }
    if (text.size() > maximumLength)
        safe += QStringLiteral("...");
    return safe;
}
