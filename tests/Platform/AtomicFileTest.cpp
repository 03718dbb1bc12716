// Stored files are replaced whole or not at all, and nothing but the old file or the new one is
// ever in the folder, so that a crash (kill -9) at any moment leaves no temporary behind.
#include "AtomicFile.h"

#include "PlistValue.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

QStringList entriesOf(const QString &folder)
{
    // Hidden and System make the listing show dot files and special entries too, so a temporary
    // left behind under such a name also fails the comparison.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty bytes as an empty file. The callers
    // compare with text that is not empty, so a missing file still fails there.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AtomicFile, WhileBeingWrittenTheFolderHoldsOnlyTheOldFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("favorite"));
    ASSERT_TRUE(AtomicFile::write(path, "old"));
    // 0640 differs both from the 0600 common for private temporaries and from the 0644 that a
    // umask of 022 leaves, so the mode check at the end shows that the old file's mode was carried
    // over.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);

    Result<std::unique_ptr<AtomicFile>> file = AtomicFile::create(path);
    ASSERT_TRUE(file) << file.error().toStdString();
    ASSERT_TRUE(file.value()->append("new content", 11));
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("favorite")}) << "a crash now leaves nothing";
    EXPECT_EQ(contentOf(path), QByteArray("old"));
    ASSERT_TRUE(file.value()->commit()) << file.value()->systemError();
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("favorite")});
    EXPECT_EQ(contentOf(path), QByteArray("new content"));
    struct stat written {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &written), 0);
    EXPECT_EQ(written.st_mode & 07777, 0640u) << "a replaced file keeps its permissions";
}

TEST(AtomicFile, NotCommittedLeavesTheOldFileAndNothingElse)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.plist"));
    ASSERT_TRUE(AtomicFile::write(path, "old"));
    {
        // The inner block ends the object's life without a commit, so the checks after it see what
        // its destructor leaves.
        Result<std::unique_ptr<AtomicFile>> file = AtomicFile::create(path);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file.value()->append("half", 4));
    }
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("defaults.plist")});
    EXPECT_EQ(contentOf(path), QByteArray("old"));
}

// A file-size limit fails the write as a full disk does; the message says what the system said.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process; once it is ignored, a write past the limit fails
        // with EFBIG instead. So it is ignored before the limit drops, and its handler comes back
        // only after the limit is lifted.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        // Only the soft limit drops. A process without privileges cannot raise its hard limit
        // again, so lowering that one would keep the destructor from restoring it.
        const rlimit limited{bytes, previous_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(AtomicFile, AFullDiskSaysWhatTheSystemSaidAndKeepsTheOldFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("com.norvel.varnick.plist"));
    ASSERT_TRUE(AtomicFile::write(path, "old"));
    UserDefaults defaults(QStringLiteral("com.norvel.varnick"), folder.path());
    defaults.setObject(QStringLiteral("printOption"), PlistValue(QString(4096, u'x')));
    Result<void> written;
    Result<void> synchronized;
    {
        // The limit covers the whole process, the test's own output to a file included, so it
        // lasts for the two writes alone and the results are checked after the block. Both writes
        // carry 4096 characters against 64 bytes.
        const FileSizeLimit limit(64);
        written = AtomicFile::write(path, QByteArray(4096, 'x'));
        synchronized = defaults.synchronize();
    }
    const QString systemText = QString::fromLocal8Bit(strerror(EFBIG));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), QStringLiteral("\"%1\" cannot be written: %2").arg(path, systemText));
    ASSERT_FALSE(synchronized);
    EXPECT_TRUE(synchronized.error().endsWith(systemText)) << synchronized.error().toStdString();
    EXPECT_EQ(contentOf(path), QByteArray("old"));
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("com.norvel.varnick.plist")});
}

} // namespace
