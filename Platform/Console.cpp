#include "Console.h"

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

}

void Console::line(const QString &text)
{
    QMutexLocker lock(&consoleMutex());
    if (consoleSink()) {
        consoleSink()(text);
        return;
    }
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void Console::setSink(std::function<void(const QString &)> sink)
{
    QMutexLocker lock(&consoleMutex());
    consoleSink() = std::move(sink);
}
