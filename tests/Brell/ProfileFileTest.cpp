/*
 * Runs the profile reader on a pipe, a link to it, a folder and a plain file. The first three
 * reads run on a thread of their own, so a reader that blocks shows up as a timeout.
 */
#include "ProfileFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A pipe, a folder or a link to either where a profile is expected answers nothing, at once.
TEST(ProfileFile, ReadsOnlyAPlainFileAndNeverWaitsOnAPipe)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.cps");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString linkToFifo = dir.filePath("link.cps");
    ASSERT_TRUE(QFile::link(fifo, linkToFifo));
    for (const QString &path : {fifo, linkToFifo, dir.path()}) {
        auto read = std::async(std::launch::async, [path] { return ProfileFile::read(path); });
        const bool answered = read.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        // Opening the write end releases a reader stuck in open. Without it the future's
        // destructor, which waits for the thread, would hang the test instead of letting it fail.
        if (!answered)
            close(open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK));
        ASSERT_TRUE(answered) << path.toStdString() << " blocked the reader";
        EXPECT_FALSE(read.get().has_value()) << path.toStdString();
    }

    const QString plain = dir.filePath("plain.cps");
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Key=Value\r\n");
    file.close();
    const std::optional<PrintOptions> options = ProfileFile::read(plain);
    ASSERT_TRUE(options.has_value());
    // The value comes back without the carriage return that ended the line.
    EXPECT_EQ(options->value("Key"), "Value");
}

} // namespace
