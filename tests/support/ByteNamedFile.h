#pragma once

// A file under a name of any bytes, UTF-8 or not, made in a folder the test owns and removed
// when the test ends: QDir does not see a name that is not UTF-8, so a QTemporaryDir cannot
// remove it.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

class ByteNamedFile {
public:
    ByteNamedFile(const QString &folder, const QByteArray &name, const QByteArray &content = {})
        : path_(QFile::encodeName(folder) + '/' + name)
    {
        const int fd = ::open(path_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0) << path_.toHex().toStdString();
        if (fd < 0)
            return;
        EXPECT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
        ::close(fd);
    }
    ~ByteNamedFile() { ::unlink(path_.constData()); }
    ByteNamedFile(const ByteNamedFile &) = delete;
    ByteNamedFile &operator=(const ByteNamedFile &) = delete;

    // The path's exact bytes.
    const QByteArray &path() const { return path_; }

private:
    QByteArray path_;
};
