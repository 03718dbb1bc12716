#include "EncDecBridge.h"

#include "Console.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

using namespace EncDecBridge;

const QByteArray password = "Pa55-word";

// Loads nothing itself; unloads whatever a case loaded and collects the console lines.
class EncDecBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A library left open by an earlier test would otherwise make the next load succeed
        // without reading the folder it was given.
        unloadEncDec();
        Console::setSink([this](const QString &line) { lines_.append(line); });
    }
    void TearDown() override
    {
        unloadEncDec();
        // The sink captures this fixture, so it must be removed before the fixture is destroyed.
        // Unloading comes first, while its console lines are still collected.
        Console::setSink(nullptr);
        // Nothing that went through the bridge reaches the console.
        for (const QString &line : lines_)
            EXPECT_FALSE(line.contains(QString::fromLatin1(password))) << line.toStdString();
    }
    bool consoleHas(const QString &start) const
    {
        return std::any_of(lines_.begin(), lines_.end(), [&start](const QString &l) { return l.startsWith(start); });
    }

    QStringList lines_;
};

TEST_F(EncDecBridgeTest, StandInEncodesAndDecodesBack)
{
    ASSERT_EQ(loadEncDec(ENCRYPTION_STAND_IN_DIR), 0);
    EXPECT_TRUE(isLoaded());
    EXPECT_EQ(loadEncDec(ENCRYPTION_STAND_IN_DIR), 0);  // already open
    char encoded[1024] = {};
    ASSERT_EQ(encode(password, encoded, sizeof encoded), 0);
    EXPECT_NE(QByteArray(encoded), password);
    EXPECT_FALSE(QByteArray(encoded).isEmpty());
    char decoded[1024];
    // With the buffer full of '#', the comparison below holds only if decode writes the
    // terminating zero itself.
    std::memset(decoded, '#', sizeof decoded);
    ASSERT_EQ(decode(QByteArray(encoded), decoded, sizeof decoded), 0);
    EXPECT_EQ(QByteArray(decoded), password);
    // The library's own error code comes back unchanged, here 3 for text it cannot decode.
    EXPECT_EQ(decode("not encoded", decoded, sizeof decoded), 3);
    EXPECT_EQ(QByteArray(decoded), "");
    unloadEncDec();
    EXPECT_FALSE(isLoaded());
    EXPECT_EQ(encode(password, encoded, sizeof encoded), notLoaded);
}

TEST_F(EncDecBridgeTest, StandInRefusesAResultLongerThanTheBuffer)
{
    ASSERT_EQ(loadEncDec(ENCRYPTION_STAND_IN_DIR), 0);
    char encoded[1024] = {};
    // "V1:" and two digits a byte: 510 bytes give 1023, one more would need 1025.
    EXPECT_EQ(encode(QByteArray(510, 'a'), encoded, sizeof encoded), 0);
    // 3 + 2 * 510 = 1023 characters, and the terminating zero takes the last of the 1024 bytes.
    EXPECT_EQ(qstrlen(encoded), 1023u);
    EXPECT_EQ(encode(QByteArray(511, 'a'), encoded, sizeof encoded), outputTooLong);
    EXPECT_EQ(QByteArray(encoded), "");
}

TEST_F(EncDecBridgeTest, NoLibraryMeansEveryEncodeFails)
{
    QTemporaryDir empty;
    EXPECT_EQ(loadEncDec(empty.path()), -1);
    EXPECT_TRUE(consoleHas("xxx dlopen(" + empty.path() + "/libencryption.so) error"));
    char output[1024];
    // A marker in the first byte shows that a failing call itself writes the terminator, so a
    // caller never reads stale content as a result.
    output[0] = '#';
    EXPECT_NE(encode(password, output, sizeof output), 0);
    EXPECT_EQ(output[0], '\0');
    EXPECT_NE(decode(password, output, sizeof output), 0);
}

TEST_F(EncDecBridgeTest, MissingEntryPointClearsTheState)
{
    // Loading is all or nothing: the file opens, but one absent entry point makes the load fail
    // and the bridge count as not loaded.
    EXPECT_EQ(loadEncDec(ENCRYPTION_INCOMPLETE_DIR), -1);
    EXPECT_TRUE(consoleHas("xxx incomplete status 0x"));
    EXPECT_FALSE(isLoaded());
    char output[1024] = {};
    EXPECT_EQ(encode(password, output, sizeof output), notLoaded);
    // Nothing of the incomplete library is left to stand in the way of a complete one.
    EXPECT_EQ(loadEncDec(ENCRYPTION_STAND_IN_DIR), 0);
}

TEST_F(EncDecBridgeTest, FolderPathLongerThanThePathRoomFails)
{
    // The folder alone already fills the room, leaving none for the library's file name, so the
    // load must fail instead of using a shortened path.
    EXPECT_EQ(loadEncDec(QString(int(pathRoom), 'a')), -1);
    EXPECT_FALSE(isLoaded());
}

// The recording library, loaded through the bridge, with its controls.
class RecordingLibraryTest : public EncDecBridgeTest {
protected:
    void SetUp() override
    {
        // The base step must come first: it unloads, and would otherwise throw out the recording
        // library loaded here.
        EncDecBridgeTest::SetUp();
        ASSERT_EQ(loadEncDec(ENCRYPTION_RECORDING_DIR), 0);
        // RTLD_NOLOAD gives a handle only if the library is already in the process, so the
        // controls act on the very copy the bridge uses. The handle counts as one more reference
        // and has to be closed again.
        controls_ = dlopen(ENCRYPTION_RECORDING_DIR "/libencryption.so", RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(controls_, nullptr);
        configure = reinterpret_cast<void (*)(int, size_t, int, size_t)>(dlsym(controls_, "encryption_test_configure"));
        room = reinterpret_cast<size_t (*)()>(dlsym(controls_, "encryption_test_room"));
        codeCalls = reinterpret_cast<int (*)()>(dlsym(controls_, "encryption_test_code_calls"));
        ASSERT_TRUE(configure && room && codeCalls);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, so the handle may still be null. It is released
        // before the base unloads, or the extra reference would keep the library and its settings
        // in memory.
        if (controls_)
            dlclose(controls_);
        EncDecBridgeTest::TearDown();
    }

    void *controls_ = nullptr;
    // The arguments are the guess call's return code, the length it reports, the coding call's
    // return code and the number of bytes it writes.
    void (*configure)(int, size_t, int, size_t) = nullptr;
    size_t (*room)() = nullptr;
    int (*codeCalls)() = nullptr;
};

struct GuessCase {
    const char *name;
    size_t guessed;
    size_t written;
    int expected;
    size_t expectedRoom;  // the length the library is given to write; 0: it is not asked to
    size_t expectedLength;
};
void PrintTo(const GuessCase &c, std::ostream *os) { *os << c.name; }

class GuessedLength : public RecordingLibraryTest, public ::testing::WithParamInterface<GuessCase> {};
TEST_P(GuessedLength, IsCheckedAgainstTheRealRoom)
{
    const GuessCase &c = GetParam();
    // Encode and decode share one signature and must obey the same limits, so each row runs
    // through both. The call count is 1 in both runs, so configure has to start it anew.
    for (const auto &run : {encode, decode}) {
        configure(0, c.guessed, 0, c.written);
        char output[1025];
        output[1024] = '#';  // one byte beyond the room the bridge is given
        EXPECT_EQ(run(password, output, 1024), c.expected);
        EXPECT_EQ(room(), c.expectedRoom);
        EXPECT_EQ(codeCalls(), c.expectedRoom ? 1 : 0);
        EXPECT_EQ(qstrlen(output), c.expectedLength);
        EXPECT_EQ(output[1024], '#');
    }
}
// The buffer has 1024 bytes and the terminator needs one, so a guess of 1023 is the largest
// accepted; at 1024 the coding function is not called at all. If the library writes 11 bytes after
// guessing 10, the call is refused but 10 characters stay in the buffer, so the return code must
// be checked before the text is used.
INSTANTIATE_TEST_SUITE_P(
    All, GuessedLength,
    ::testing::Values(GuessCase{"Guess1023Fits", 1023, 1023, 0, 1023, 1023},
                      GuessCase{"Guess1024IsRefused", 1024, 1024, outputTooLong, 0, 0},
                      GuessCase{"Guess5000IsRefused", 5000, 5000, outputTooLong, 0, 0},
                      // The library is given the guessed length, not the room of the buffer.
                      GuessCase{"WrittenBeyondTheGuessIsCutAndRefused", 10, 11, outputTooLong, 10, 10},
                      GuessCase{"WrittenBeyondTheRoomIsCutAndRefused", 10, 5000, outputTooLong, 10, 10},
                      GuessCase{"WrittenLessThanGuessed", 100, 7, 0, 100, 7}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(RecordingLibraryTest, LibraryErrorsArePassedOnAndLogged)
{
    char output[1024] = {};
    // An error from the guess ends the call early, which the count of zero coding calls shows; in
    // the second half the guess succeeds and the coding call fails.
    configure(7, 4, 0, 4);
    EXPECT_EQ(encode(password, output, sizeof output), 7);
    EXPECT_TRUE(consoleHas("xxx encryption_encode_guess_count() error=7"));
    EXPECT_EQ(codeCalls(), 0);
    configure(0, 4, 9, 4);
    EXPECT_EQ(decode(password, output, sizeof output), 9);
    EXPECT_TRUE(consoleHas("xxx encryption_decode() error=9"));
    EXPECT_EQ(QByteArray(output), "");
}

TEST_F(RecordingLibraryTest, SelfTest)
{
    QString message;
    configure(0, 4, 0, 4);
    // The recording library answers "xxxx" both ways: the text does not come back.
    EXPECT_EQ(checkEncDec(password, ENCRYPTION_RECORDING_DIR, &message), -4);
    EXPECT_EQ(message, "the decoded text differs from the input");
    EXPECT_TRUE(isLoaded());  // loaded before the test, so left loaded
    // Now the coding call itself fails. Encoding runs first, so this gives -2 and the texts are
    // never compared.
    configure(0, 4, 5, 4);
    EXPECT_EQ(checkEncDec(password, ENCRYPTION_RECORDING_DIR, &message), -2);
    // Unloading makes the next checks load for themselves: -1 for a folder without a library, 0
    // for a full round trip. What the check loaded it also unloads, as the last line shows.
    unloadEncDec();
    QTemporaryDir empty;
    EXPECT_EQ(checkEncDec(password, empty.path(), &message), -1);
    EXPECT_EQ(checkEncDec(password, ENCRYPTION_STAND_IN_DIR, &message), 0);
    EXPECT_FALSE(isLoaded());
}

}
