/*
 * Runs SaveFileTask end to end and compares the job files, state reports, alerts and folder
 * contents it leaves behind. The fixture answers the save panel first, because the task takes its
 * target from that choice, then starts the task on a worker thread and waits for the end report
 * while events are processed. An observer called on the worker thread after each step lets a test
 * change the document or cancel at a chosen point of the copy. Parameterized suites cover
 * refusals, changed documents and late cancels. The full-disk case runs this same executable again
 * as a child process with a file-size limit. The last tests check the panel's proposals and a
 * queue of two jobs.
 */
#include "SaveFileTask.h"

#include "JobFile.h"
#include "TaskTestSupport.h"
#include "taskInfo.h"

#include "RLLocalizedString.h"
#include "StringUtil.h"
#include "TestEnvironment.h"

#include "Bundle.h"
#include "ByteNamedFile.h"
#include "FileName.h"
#include "PrintOptionConverter.h"
#include "ProgressWinController.h"
#include "ScriptedPresenter.h"
#include "SystemInfo.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <ostream>

namespace {

constexpr int jobTimeoutMs = 60000;
// Document sizes are written as multiples of the task's own copy chunk, so they keep crossing
// chunk boundaries if copyChunk changes.
constexpr qint64 chunk = qint64(SaveFileTask::copyChunk);

// The file of the exact bytes of the name, which need not be UTF-8.
QByteArray fileBytes(const QString &path)
{
    // QFile takes over the descriptor and closes it. A file that cannot be opened gives an empty
    // array, just as an empty file does, so tests that must tell the two apart also look at the
    // folder's entries.
    QFile file;
    const int fd = ::open(FileName::toSystem(path).constData(), O_RDONLY | O_CLOEXEC);
    return fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) ? file.readAll() : QByteArray();
}

// The ASSERT macros need a void function, and a failure leaves just this helper: the calling test
// is marked failed but carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Bytes that differ from chunk to chunk, so that a chunk out of place shows.
QByteArray documentOf(qint64 size)
{
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    // The chunk number is mixed into a running pattern. For i = 14 the first part is 14 * 131 / 7
    // = 262, whose low byte is 6; that byte is then XORed with i / chunk, which goes up by one at
    // each chunk boundary.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131 / 7) ^ (i / chunk));
    return bytes;
}

// The bytes of a length field as the job file stores it: 18 becomes 12 00 00 00 in hex.
QByteArray le32(qint32 value)
{
    QByteArray out(4, Qt::Uninitialized);
    qToLittleEndian(value, out.data());
    return out;
}

// The user name goes into the ticket as JUN=op, so a fixed one lets the expected bytes be written
// out whatever account runs the tests.
class FixedUser : public SystemInfo {
public:
    QString userName() const override { return QStringLiteral("op"); }
};

// A save task that lets the test act on its worker thread after each of its steps, as if the
// user or another program did something between two steps.
class ObservedSaveTask : public SaveFileTask {
public:
    using Observer = std::function<void(ObservedSaveTask &)>;
    ObservedSaveTask(TaskController *parent, int tag, Observer observer)
        : SaveFileTask(parent, tag), observer_(std::move(observer))
    {
    }
    // Written on the worker thread and read there by observers, so it needs no lock. Reading it
    // from the test thread while the task runs would be a data race.
    int steps = 0;

protected:
    // The real step runs first and is counted before the observer is called, so the observer sees
    // copiedBytes() and steps with that step included.
    void doCalculationStep() override
    {
        SaveFileTask::doCalculationStep();
        ++steps;
        if (observer_)
            observer_(*this);
    }

private:
    Observer observer_;
};

// One job saved by the task on a real worker thread, into a temporary folder of its own.
class SaveTask : public ::testing::Test {
protected:
    // The presenter is shared by the tests, so alerts and answers left by an earlier one are
    // cleared here. The job is built last because it needs documentPath.
    void SetUp() override
    {
        useProductResources();
        previousSystem = SystemInfo::install(std::make_unique<FixedUser>());
        TestEnvironment::presenter().clear();
        documentPath = folder.filePath(QStringLiteral("fixture.pdf"));
        targetPath = folder.filePath(QStringLiteral("fixture.jbf"));
        makeJob(PrintOptions{});
    }
    void TearDown() override
    {
        // The task is null if a test did not get as far as starting one. Otherwise the thread is
        // told to exit and events are processed until the connection object is gone, so that the
        // worker does not outlive the controller and the folder it uses.
        if (controller.task) {
            controller.task->exitThread();
            EXPECT_TRUE(QTest::qWaitFor([&] { return connection.isNull(); }, 10000));
        }
        SystemInfo::install(std::move(previousSystem));
    }

    // The record takes documentPath as it is at this moment, so a test that changes the path must
    // call this again before it saves. A new targetPath needs no such call, since startTask reads
    // it.
    void makeJob(const PrintOptions &options)
    {
        auto record = std::make_shared<taskInfo>();
        record->copyFromParam(documentPath, nullptr, options, false, true);
        job = record;
    }

    // Chooses the target through the save panel, then starts the task.
    void startTask(ObservedSaveTask::Observer observer = {})
    {
        TestEnvironment::presenter().answerSavePanel(targetPath);
        ASSERT_TRUE(SaveFileTask::chooseSaveFile(documentPath));
        // Must be set before the thread starts, because this callback is what hands the job to the
        // task and starts it.
        controller.onServer = [this](RecordingController &c) {
            c.task->setJob(job);
            c.task->start();
        };
        // The observer is captured by value, as the factory may be called after startTask has
        // returned.
        connection = TaskObject::startWorkThreadWithTag(0, &controller, [observer](TaskController *parent, int tag) {
            return std::unique_ptr<TaskObject>(std::make_unique<ObservedSaveTask>(parent, tag, observer));
        });
    }
    // State 2 is the last report of a job whether it succeeded, failed or was cancelled, so a true
    // result says only that the job ended. Tests check states() for the outcome: a failure adds
    // state 3 before state 2.
    bool waitForJobEnd()
    {
        return QTest::qWaitFor([&] { return controller.reports.contains(QStringLiteral("state 2")); }, jobTimeoutMs);
    }
    // If the panel choice fails in startTask, its ASSERT leaves only that function. The wait below
    // then runs into its timeout and returns false, which the caller's ASSERT_TRUE catches.
    bool save(ObservedSaveTask::Observer observer = {})
    {
        startTask(std::move(observer));
        return waitForJobEnd();
    }

    QStringList states() const { return controller.reports.filter(QStringLiteral("state ")); }
    QString lastProgress() const
    {
        const QStringList progress = controller.reports.filter(QStringLiteral("progress "));
        return progress.isEmpty() ? QString() : progress.last();
    }
    // Hidden entries are included so that a temporary file left behind shows up, and sorting by
    // name gives a fixed order to compare with.
    QStringList folderEntries() const
    {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    void expectOneAlert(const QString &title, const QString &message) const
    {
        const std::vector<AlertSpec> alerts = TestEnvironment::presenter().alerts();
        // Stops here on any other count, since alerts[0] must exist for the checks below.
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].title, title);
        EXPECT_EQ(alerts[0].message, fillPlaceholders(RLLocalizedString(QStringLiteral("Exception: %@")), {message}));
    }

    QTemporaryDir folder;
    QString documentPath;
    QString targetPath;
    std::shared_ptr<const taskInfo> job;
    RecordingController controller;
    // Becomes null by itself when the connection object is destroyed, which is what TearDown waits
    // for.
    QPointer<TaskConnection> connection;
    std::shared_ptr<SystemInfo> previousSystem;
};

// ---- Whole job files ----

struct GoldenCase {
    const char *name;
    QByteArray document;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of a dump of the object's bytes.
void PrintTo(const GoldenCase &c, std::ostream *os) { *os << c.name; }

class SaveGolden : public SaveTask, public ::testing::WithParamInterface<GoldenCase> {};

// Banner, ticket and document records with 32-bit little-endian headers, nothing else.
TEST_P(SaveGolden, WritesTheJobFileByteForByte)
{
    const GoldenCase &c = GetParam();
    writeFile(documentPath, c.document);
    ASSERT_TRUE(save());

    const QByteArray ticket = "JJN=fixture.pdf&JUN=op";
    // Each record starts with 12 bytes: a tag, the payload length and a third word that is the
    // same in all three. Here 3b is 59, the length of the banner, and 16 is 22, the length of the
    // ticket. fromHex skips the spaces.
    const QByteArray expected = QByteArray::fromHex("11270000 3b000000 00100000")
                                + "I am Varnick(MacOS X). SaveJob method (format version=4.0)."
                                + QByteArray::fromHex("17270000 16000000 00100000") + ticket
                                + QByteArray::fromHex("15270000") + le32(qint32(c.document.size()))
                                + QByteArray::fromHex("00100000") + c.document;
    EXPECT_EQ(fileBytes(targetPath).toHex(' '), expected.toHex(' '));
    // 95 is three 12-byte headers plus the 59 bytes of the banner. With the 22-byte ticket and the
    // 18-byte document the whole file is 135 bytes.
    EXPECT_EQ(fileBytes(targetPath).size(), 95 + ticket.size() + c.document.size());
    EXPECT_EQ(states(), QStringList({"state 1", "state 2"}));
    EXPECT_TRUE(TestEnvironment::presenter().alerts().empty());
    EXPECT_EQ(folderEntries(), QStringList({"fixture.jbf", "fixture.pdf"}));
    // A finished job ends at 1.01 times the document size, so 18 bytes give "progress 18.18". An
    // empty document ends at 1 instead, because 1.01 times zero would leave the bar at 0.
    EXPECT_EQ(lastProgress(), QStringLiteral("progress %1").arg(c.document.isEmpty() ? 1 : double(c.document.size()) * 1.01));
    EXPECT_TRUE(controller.reports.contains(QStringLiteral("caption 0 ") + RLLocalizedString(QStringLiteral("strSaveToFile"))));
    EXPECT_TRUE(controller.reports.contains(
        QStringLiteral("caption 2 %1B/%1B%2").arg(c.document.size()).arg(RLLocalizedString(QStringLiteral("strSavedBytesSuffix")))));
}

// The length 18 is passed explicitly because the content holds a zero byte, at which a plain C
// string would end.
INSTANTIATE_TEST_SUITE_P(Documents, SaveGolden,
                         ::testing::Values(GoldenCase{"Small", QByteArray("%PDF-1.4\n\t\0\xff%%EOF\n", 18)},
                                           GoldenCase{"Empty", QByteArray()}),
                         [](const auto &p) { return std::string(p.param.name); });

// Two options and a document name outside ASCII: each pair ends with the two tabs of the job
// file, the name is the UTF-8 of its composed form, and the record's length counts bytes.
TEST_F(SaveTask, TicketWithTwoOptionsAndANonAsciiNameIsWrittenAsTheServerReadsIt)
{
    // E followed by a combining acute accent, which the ticket must hold as the single composed
    // letter.
    documentPath = folder.filePath(QStringLiteral("E\u0301preuve \u00fc.pdf"));
    writeFile(documentPath, "%PDF-1.4\n");
    makeJob(PrintOptions{{QStringLiteral("UseSpToner"), QStringLiteral("True")},
                         {QStringLiteral("SpTonerPageRangeFront"), QStringLiteral("2-5")}});
    ASSERT_TRUE(save());
    const QByteArray ticket = "ST_USE=1\t\tST_PAGESF=2-5\t\tJJN=" + QStringLiteral("\u00c9preuve \u00fc.pdf").toUtf8() + "&JUN=op";
    const QByteArray bytes = fileBytes(targetPath);
    const qsizetype at = bytes.indexOf(QByteArray::fromHex("17270000"));
    // indexOf gives -1 when the tag is absent; the offsets below would then point at unrelated
    // bytes.
    ASSERT_GT(at, 0);
    // The length field follows the 4-byte tag and the payload follows the 12-byte header. The
    // ticket has 49 characters but 51 bytes, since the two accented letters take two bytes each,
    // so a length counted in characters fails here.
    EXPECT_EQ(bytes.mid(at + 4, 4), le32(qint32(ticket.size())));
    EXPECT_EQ(bytes.mid(at + 12, ticket.size()), ticket);
}

TEST_F(SaveTask, ReplacesAnEarlierFileWithAJobFileOfEveryChunkInOrder)
{
    const QByteArray document = documentOf(3 * chunk + 12345);
    writeFile(documentPath, document);
    writeFile(targetPath, "an earlier job file");
    // Gives the earlier file a private mode, so that the last check can tell a new file's mode
    // from one carried over from the replaced file.
    ASSERT_EQ(::chmod(QFile::encodeName(targetPath).constData(), 0600), 0);
    ASSERT_TRUE(save());

    EXPECT_EQ(states(), QStringList({"state 1", "state 2"}));
    const QByteArray saved = fileBytes(targetPath);
    EXPECT_EQ(saved.size(), 95 + 22 + document.size());
    EXPECT_TRUE(saved.endsWith(document));
    EXPECT_EQ(folderEntries(), QStringList({"fixture.jbf", "fixture.pdf"}));
    // Private only while it is written: the finished job file has a new file's mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 others may read the file, so the bit is expected; with 077 it is masked
    // out and 0 is expected. The umask can be read only by setting it, hence the two calls above.
    EXPECT_EQ(QFileInfo(targetPath).permissions() & QFileDevice::ReadOther, (mask & S_IROTH) ? 0 : QFileDevice::ReadOther);
}

// Between two file systems the kernel may refuse to copy by itself; the task then reads and
// writes the chunks.
TEST_F(SaveTask, SavesADocumentFromAnotherFileSystem)
{
    QTemporaryDir memoryFolder(QStringLiteral("/dev/shm/SaveFileTaskTest-XXXXXX"));
    struct stat memoryStat {};
    struct stat folderStat {};
    // Equal device numbers mean both folders are on one file system, where this test would not
    // exercise a copy between two.
    if (!memoryFolder.isValid() || ::stat(QFile::encodeName(memoryFolder.path()).constData(), &memoryStat) != 0
        || ::stat(QFile::encodeName(folder.path()).constData(), &folderStat) != 0 || memoryStat.st_dev == folderStat.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    documentPath = memoryFolder.filePath(QStringLiteral("fixture.pdf"));
    makeJob(PrintOptions{});
    const QByteArray document = documentOf(2 * chunk + 77);
    writeFile(documentPath, document);
    ASSERT_TRUE(save());

    EXPECT_EQ(states(), QStringList({"state 1", "state 2"}));
    const QByteArray saved = fileBytes(targetPath);
    EXPECT_EQ(saved.size(), 95 + 22 + document.size());
    EXPECT_TRUE(saved.endsWith(document));
}

// A document and a target whose names are not UTF-8 are read and replaced under their own bytes.
TEST_F(SaveTask, SavesADocumentWhoseNameIsNotUtf8WhereThePanelSaid)
{
    const QByteArray content = documentOf(chunk + 5);
    // A lone byte e9 before a dot is not valid UTF-8. The paths therefore go through
    // FileName::fromSystem, and fileBytes turns them back into the same bytes to open the file.
    const ByteNamedFile document(folder.path(), "caf\xe9.pdf", content);
    const ByteNamedFile earlier(folder.path(), "caf\xe9.jbf", "an earlier job file");
    documentPath = FileName::fromSystem(document.path());
    targetPath = FileName::fromSystem(earlier.path());
    makeJob(PrintOptions{});
    ASSERT_TRUE(save());

    EXPECT_EQ(states(), QStringList({"state 1", "state 2"}));
    EXPECT_TRUE(fileBytes(targetPath).endsWith(content));
}

// ---- Failures before the copy ----

class SaveRefusal;

// The case type needs SaveRefusal declared ahead of it, since arrange takes the fixture, while the
// fixture in turn is parameterized by this type.
struct RefusalCase {
    const char *name;
    std::function<void(SaveRefusal &)> arrange;
    const char *title;
    const char *messageKey;
    bool messageNamesTheDocument;
};
void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }

// The public accessors let the arrange lambdas, which are not members, reach the fixture's
// protected fields. target() returns a reference so that a case can point the save somewhere else.
class SaveRefusal : public SaveTask, public ::testing::WithParamInterface<RefusalCase> {
public:
    QString &target() { return targetPath; }
    QString &document() { return documentPath; }
    QString folderPath() const { return folder.path(); }
};

TEST_P(SaveRefusal, FailsTheJobAndWritesNothing)
{
    const RefusalCase &c = GetParam();
    writeFile(documentPath, documentOf(1000));
    c.arrange(*this);
    // Taken after arrange, because several cases add or remove entries themselves. From here on
    // the task must change nothing.
    const QStringList before = folderEntries();
    const QByteArray documentBefore = fileBytes(documentPath);
    // The panel choice still succeeds for these targets, so the refusal comes from the running
    // task, as state 3 and one alert.
    ASSERT_TRUE(save());

    EXPECT_EQ(states(), QStringList({"state 1", "state 3", "state 2"}));
    expectOneAlert(QString::fromLatin1(c.title),
                   fillPlaceholders(RLLocalizedString(QString::fromLatin1(c.messageKey)),
                                    {c.messageNamesTheDocument ? documentPath : targetPath}));
    EXPECT_EQ(folderEntries(), before);
    // Matters most where the target is the document or a link to it: opening such a target for
    // writing would destroy the content to be saved.
    EXPECT_EQ(fileBytes(documentPath), documentBefore);
}

// In the link case the two paths differ as text but lead to the same file, so comparing path
// strings alone would not pass it. When the document itself is the problem the message names the
// document, otherwise the target.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SaveRefusal,
    ::testing::Values(
        RefusalCase{"DocumentMissing", [](SaveRefusal &f) { QFile::remove(f.document()); },
                    "File not found", "fmtFailToOpenFile", true},
        RefusalCase{"DocumentIsAFolder",
                    [](SaveRefusal &f) {
                        QFile::remove(f.document());
                        QDir().mkdir(f.document());
                    },
                    "File not found", "fmtFailToOpenFile", true},
        RefusalCase{"TargetParentIsARegularFile",
                    [](SaveRefusal &f) { f.target() = f.document() + QStringLiteral("/job.jbf"); },
                    "Can't create file", "fmtFailToCreateFile", false},
        RefusalCase{"TargetIsAFolder",
                    [](SaveRefusal &f) { QDir().mkdir(f.target()); },
                    "Can't create file", "fmtFailToCreateFile", false},
        RefusalCase{"TargetIsTheDocument", [](SaveRefusal &f) { f.target() = f.document(); },
                    "Can't create file", "fmtTargetIsDocument", false},
        RefusalCase{"TargetLinksToTheDocument",
                    [](SaveRefusal &f) { QFile::link(f.document(), f.target()); },
                    "Can't create file", "fmtTargetIsDocument", false}),
    [](const auto &p) { return std::string(p.param.name); });

// ---- The document changes while it is copied ----

struct ChangeCase {
    const char *name;
    std::function<void(const QString &document)> change;
};
void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.name; }

class SaveWhileChanging : public SaveTask, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(SaveWhileChanging, FailsAndLeavesTheEarlierFileAlone)
{
    writeFile(documentPath, documentOf(4 * chunk));
    writeFile(targetPath, "an earlier job file");
    bool changed = false;
    ASSERT_TRUE(save([&](ObservedSaveTask &task) {
        // Waits for the first step that has copied something, so the change falls in the middle of
        // the copy, and the flag keeps it from being repeated after later steps.
        if (!changed && task.copiedBytes() > 0) {
            changed = true;
            GetParam().change(documentPath);
        }
    }));

    EXPECT_TRUE(changed);
    EXPECT_EQ(states(), QStringList({"state 1", "state 3", "state 2"}));
    expectOneAlert(QStringLiteral("File Error"),
                   fillPlaceholders(RLLocalizedString(QStringLiteral("fmtDocumentChangedWhileSaving")), {documentPath}));
    EXPECT_EQ(fileBytes(targetPath), QByteArray("an earlier job file"));
    // A complete list cannot be compared here, because one case removes the document. The check
    // looks for a hidden leftover named after the target instead; the visible names do not contain
    // ".fixture".
    EXPECT_FALSE(folderEntries().join(' ').contains(QStringLiteral(".fixture")));
}

// The replaced document has the same size and the same bytes, since documentOf gives equal output
// for equal sizes. Neither a size check nor a content check can notice that case; the task has to
// see that the path now leads to a different file.
INSTANTIATE_TEST_SUITE_P(
    Changes, SaveWhileChanging,
    ::testing::Values(ChangeCase{"Vanishes", [](const QString &path) { QFile::remove(path); }},
                      ChangeCase{"Shrinks", [](const QString &path) { QFile::resize(path, 2 * chunk + 10); }},
                      ChangeCase{"Grows",
                                 [](const QString &path) {
                                     QFile file(path);
                                     if (file.open(QIODevice::Append))
                                         file.write("more");
                                 }},
                      ChangeCase{"IsReplaced",
                                 [](const QString &path) {
                                     QFile::remove(path);
                                     writeFile(path, documentOf(4 * chunk));
                                 }}),
    [](const auto &p) { return std::string(p.param.name); });

// ---- Cancel ----

TEST_F(SaveTask, CancelWhileCopyingLeavesNoFileAndTheBarShort)
{
    writeFile(documentPath, documentOf(4 * chunk));
    writeFile(targetPath, "an earlier job file");
    bool cancelled = false;
    // The cancel is issued on the worker thread between two steps, so the copy is known to have
    // begun and not to have finished.
    ASSERT_TRUE(save([&](ObservedSaveTask &task) {
        if (!cancelled && task.copiedBytes() > 0) {
            cancelled = true;
            controller.task->cancel();
        }
    }));

    EXPECT_EQ(states(), QStringList({"state 1", "state 2"}));
    EXPECT_TRUE(TestEnvironment::presenter().alerts().empty());
    // A cancelled job must not report the full value of 1.01 times the size, which would look like
    // a completed save.
    EXPECT_NE(lastProgress(), QStringLiteral("progress %1").arg(double(4 * chunk) * 1.01));
    EXPECT_EQ(fileBytes(targetPath), QByteArray("an earlier job file"));
    EXPECT_EQ(folderEntries(), QStringList({"fixture.jbf", "fixture.pdf"}));
}

struct LateCancelCase {
    const char *name;
    int stepsAfterTheCopy;   // 1: before closing the files, 2: before the last step, 3: after it
};
void PrintTo(const LateCancelCase &c, std::ostream *os) { *os << c.name; }

class SaveLateCancel : public SaveTask, public ::testing::WithParamInterface<LateCancelCase> {};

TEST_P(SaveLateCancel, StillDeletesTheJobFile)
{
    writeFile(documentPath, documentOf(2 * chunk));
    int stepOfTheCopy = -1;
    ASSERT_TRUE(save([&](ObservedSaveTask &task) {
        if (stepOfTheCopy < 0 && task.copiedBytes() == quint64(2 * chunk))
            stepOfTheCopy = task.steps;
        // With the copy finished at step n, the value 1 matches in the same observer call, 2
        // matches after step n + 1 and 3 after step n + 2. Each cancel is therefore sent once, at
        // a known distance from the end of the copy.
        if (stepOfTheCopy >= 0 && task.steps - stepOfTheCopy + 1 == GetParam().stepsAfterTheCopy)
            controller.task->cancel();
    }));
    // A cancel after the last step arrives after the end report.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(targetPath); }, jobTimeoutMs));

    EXPECT_EQ(states(), QStringList({"state 1", "state 2"}));
    EXPECT_TRUE(TestEnvironment::presenter().alerts().empty());
    // Unlike the cancel during the copy, this test has no earlier target file, so the document
    // alone must remain.
    EXPECT_EQ(folderEntries(), QStringList({"fixture.pdf"}));
}

INSTANTIATE_TEST_SUITE_P(AfterTheCopy, SaveLateCancel,
                         ::testing::Values(LateCancelCase{"BeforeClosing", 1}, LateCancelCase{"BeforeTheLastStep", 2},
                                           LateCancelCase{"AfterTheLastStep", 3}),
                         [](const auto &p) { return std::string(p.param.name); });

// ---- A full disk ----

const char *const fullDiskFolderVariable = "VARNICK_TEST_FULL_DISK_FOLDER";
// 1 MiB. The parent writes a document of 2 MiB, so the job file reaches the limit about halfway
// through the copy.
constexpr rlim_t fileSizeLimit = 1 << 20;

// Runs only inside the child process that the next test starts with a file-size limit: a disk
// that fills up as the job file grows, also for root.
TEST_F(SaveTask, FullDiskChild)
{
    const QString childFolder = qEnvironmentVariable(fullDiskFolderVariable);
    if (childFolder.isEmpty())
        GTEST_SKIP() << "runs in the child process of FullDiskFailsWithoutAPartialFile";
    // Both paths lie in the parent's folder, not in the one this process's own fixture created.
    // That is also why the entries are listed from childFolder below instead of with
    // folderEntries().
    documentPath = childFolder + QStringLiteral("/fixture.pdf");
    targetPath = childFolder + QStringLiteral("/fixture.jbf");
    makeJob(PrintOptions{});
    ASSERT_TRUE(save());

    EXPECT_EQ(states(), QStringList({"state 1", "state 3", "state 2"}));
    expectOneAlert(QStringLiteral("Can't write file"),
                   fillPlaceholders(RLLocalizedString(QStringLiteral("fmtFailToWriteFile")),
                                    {targetPath, QString::fromStdString(std::generic_category().message(EFBIG))}));
    EXPECT_EQ(QDir(childFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList({"fixture.pdf"}));
}

TEST_F(SaveTask, FullDiskFailsWithoutAPartialFile)
{
    // Written by the parent, which has no limit; the child only has to read it.
    writeFile(documentPath, documentOf(2 * qint64(fileSizeLimit)));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(fullDiskFolderVariable), folder.path());
    child.setProcessEnvironment(environment);
    // Runs in the child between fork and exec. An ignored signal and a resource limit both survive
    // exec, so they hold for the test program started there while the parent stays unaffected.
    child.setChildProcessModifier([] {
        // Writes beyond the limit fail with EFBIG instead of ending the process.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SaveTask.FullDiskChild")});
    ASSERT_TRUE(child.waitForFinished(jobTimeoutMs));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code alone is not enough: a run in which the child test was skipped also ends with
    // 0. These two checks prove that it really ran.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("SKIPPED"))) << output.toStdString();
    EXPECT_EQ(folderEntries(), QStringList({"fixture.pdf"}));
}

// ---- The save panel and the job queue ----

TEST(SaveFileTaskPanel, ProposesTheDocumentNameWithTheTimeAndKeepsTheChoice)
{
    ScriptedPresenter &presenter = TestEnvironment::presenter();
    presenter.clear();
    presenter.answerSavePanel(QStringLiteral("/tmp/chosen.jbf"));
    const QDateTime savedAt(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_TRUE(SaveFileTask::chooseSaveFile(QStringLiteral("/Users/op/report.pdf"), savedAt));
    // The one scripted answer was used by the first call, so this panel counts as dismissed and
    // the choice is refused. It is still recorded as shown.
    EXPECT_FALSE(SaveFileTask::chooseSaveFile(QStringLiteral("/Users/op/report.pdf"), savedAt));

    const std::vector<ScriptedPresenter::Shown> shown = presenter.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, ScriptedPresenter::Shown::Kind::SavePanel);
    // The time is appended as two digits each of year, month, day, hour, minute and second: 5
    // March 2024, 14:07:09 becomes 240305140709.
    EXPECT_EQ(shown[0].savePanel.fileName, QStringLiteral("report.pdf_240305140709.jbf"));
    EXPECT_EQ(shown[0].savePanel.title,
              fillPlaceholders(RLLocalizedString(QStringLiteral("fmtSavePanelTitle")), {QStringLiteral("report.pdf")}));
    EXPECT_TRUE(shown[0].onMainThread);
}

// The panel opens in the user's documents folder until a job file is saved, then in the folder
// last used while it is there.
TEST(SaveFileTaskPanel, OpensInTheFolderLastUsedElseTheDocumentsFolder)
{
    QTemporaryDir defaultsFolder;
    QTemporaryDir chosenFolder;
    // Fresh defaults in a temporary folder hold no last-used folder and keep the test away from
    // the user's own settings. The previous ones are put back before the first ASSERT, so a failed
    // check cannot leave these installed.
    const std::shared_ptr<UserDefaults> previous =
        UserDefaults::setStandard(std::make_shared<UserDefaults>(QStringLiteral("com.norvel.varnick"), defaultsFolder.path()));
    ScriptedPresenter &presenter = TestEnvironment::presenter();
    presenter.clear();
    presenter.answerSavePanel(chosenFolder.filePath(QStringLiteral("chosen.jbf")));
    EXPECT_TRUE(SaveFileTask::chooseSaveFile(QStringLiteral("/Users/op/report.pdf")));
    // Accepting the first panel is enough for its folder to be remembered, as no job runs in this
    // test. This call and the next are dismissed and serve to record which folder each panel opens
    // in.
    EXPECT_FALSE(SaveFileTask::chooseSaveFile(QStringLiteral("/Users/op/report.pdf")));
    const QString folderGone = chosenFolder.path();
    chosenFolder.remove();
    EXPECT_FALSE(SaveFileTask::chooseSaveFile(QStringLiteral("/Users/op/report.pdf")));
    UserDefaults::setStandard(previous);

    const std::vector<ScriptedPresenter::Shown> shown = presenter.shown();
    ASSERT_EQ(shown.size(), 3u);
    const QString documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(shown[0].savePanel.directory, documentsFolder);
    EXPECT_EQ(shown[1].savePanel.directory, folderGone);
    EXPECT_EQ(shown[2].savePanel.directory, documentsFolder) << "a folder no longer there is not offered";
}

TEST_F(SaveTask, QueuedJobsAreEachSavedWhereTheirPanelSaid)
{
    const QString second = folder.filePath(QStringLiteral("second.ps"));
    writeFile(documentPath, documentOf(chunk + 1));
    writeFile(second, documentOf(10));
    ProgressWinController queue;
    queue.setTaskClass(ProgressWinController::TaskKind::SaveFile,
                       {SaveFileTask::factory(), [](const QString &path) { return SaveFileTask::chooseSaveFile(path); }});
    for (const QString &path : {documentPath, second})
        queue.addJobInfo(path, nullptr, PrintOptions{}, false, true);
    // Answers are used up in the order they were given, so they must follow the order of the jobs:
    // the first document goes to one.jbf, the second to two.jbf.
    TestEnvironment::presenter().answerSavePanel(folder.filePath(QStringLiteral("one.jbf")));
    TestEnvironment::presenter().answerSavePanel(folder.filePath(QStringLiteral("two.jbf")));
    QObject target;
    int told = 0;
    queue.startJobs(&target, [&told](ProgressWinController *) { ++told; });
    // The callback must have come exactly once for the whole queue, not once per job, and the
    // queue must be idle before the files are read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return told == 1 && !queue.isSending(); }, jobTimeoutMs));

    EXPECT_TRUE(TestEnvironment::presenter().alerts().empty());
    EXPECT_TRUE(fileBytes(folder.filePath(QStringLiteral("one.jbf"))).endsWith(fileBytes(documentPath)));
    EXPECT_TRUE(fileBytes(folder.filePath(QStringLiteral("two.jbf"))).endsWith(fileBytes(second)));
    // The ticket carries the second job's own name, which shows that nothing of the first job was
    // reused.
    EXPECT_TRUE(fileBytes(folder.filePath(QStringLiteral("two.jbf"))).contains("JJN=second.ps&JUN=op"));
}

} // namespace
