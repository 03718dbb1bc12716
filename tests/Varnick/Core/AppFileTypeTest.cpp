/*
 * Checks how AppFileType decides a document's type from its leading bytes, and how it loads the
 * property lists that tie numeric codes to type names. Some tests load the lists of the built
 * product bundle, others write lists into a temporary bundle. In both setups loadFileTypePlugIns
 * must run before a list can match. A test then writes a document to a temporary folder, asks
 * fileTypeFromPath for its code and usually turns that code into a name with stringFromFileType.
 * Code 0 stands for no type.
 */
#include "AppFileType.h"

#include "Bundle.h"
#include "ByteNamedFile.h"
#include "FileName.h"
#include "PropertyList.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <set>
#include <thread>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Takes ints because braces of char would reject values such as 0xC5 as narrowing where char is
// signed. It also keeps zero bytes, at which a QByteArray made from a plain string literal would
// end.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Most significant byte first: 101 becomes 00 00 00 65 in hexadecimal, where littleEndian gives 65
// 00 00 00.
QByteArray bigEndian(quint32 v)
{
    return bytes({int(v >> 24) & 0xFF, int(v >> 16) & 0xFF, int(v >> 8) & 0xFF, int(v) & 0xFF});
}

QByteArray littleEndian(quint32 v)
{
    return bytes({int(v) & 0xFF, int(v >> 8) & 0xFF, int(v >> 16) & 0xFF, int(v >> 24) & 0xFF});
}

// An X window dump header of `size` bytes with the given fields (the rest zero).
QByteArray xwd(qsizetype size, quint32 headerSize, QByteArray version, quint32 word28, quint32 word36)
{
    // The header size fills bytes 0 to 3 and the version bytes 4 to 7. The resize then pads with
    // zeros or cuts to the wanted length.
    QByteArray b = bigEndian(headerSize) + version;
    b.resize(size, '\0');
    // Each replacement puts four bytes over four, so the length stays as requested. This needs a
    // size of at least 40, since the second word ends at byte 39.
    b.replace(28, 4, bigEndian(word28));
    b.replace(36, 4, bigEndian(word36));
    return b;
}

// Everything written to the standard error while it lives.
class StandardErrorCapture {
public:
    // Redirects at descriptor level, so output is caught whether it goes through stdio or straight
    // to the descriptor. The file has to be open first to have a handle, and the flush sends text
    // buffered earlier to the real standard error instead of the capture.
    StandardErrorCapture()
    {
        file_.open();
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        dup2(file_.handle(), STDERR_FILENO);
    }
    ~StandardErrorCapture() { restore(); }
    // Ends the capture before reading, so anything printed afterwards is not included. The seek is
    // needed because the redirected writes share the file's offset and leave it at the end.
    QString text()
    {
        restore();
        file_.seek(0);
        return QString::fromUtf8(file_.readAll());
    }

private:
    // Runs at most once: saved_ becomes -1 afterwards, so the destructor does nothing after
    // text().
    void restore()
    {
        if (saved_ < 0)
            return;
        // Must come before the descriptor is switched back, or text still buffered would land on
        // the real standard error and be lost to the capture.
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

// A temporary folder removed together with the object, so the paths it returns are useful only
// while it lives.
class FileTypeFolder {
public:
    // Writing the same name again truncates the old content. The file is closed on return, so a
    // caller finds the content on disk. The check is an EXPECT because ASSERT macros only compile
    // in functions returning void.
    QString write(const QString &name, const QByteArray &content) const
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    QString path(const QString &name) const { return dir_.filePath(name); }
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// The sample product's lists, as built into the bundle.
class ProductFileTypes {
public:
    ProductFileTypes() : bundle_(TestEnvironment::buildDir() + "/Varnick.app"), types_(bundle_)
    {
        types_.loadFileTypePlugIns();
    }
    const AppFileType &types() const { return types_; }

private:
    // Declared before types_, whose constructor takes it; members are built in declaration order.
    Bundle bundle_;
    AppFileType types_;
};

struct DetectionCase {
    const char *label;
    QByteArray head;
    const char *type;  // nullptr: no type
};
// Makes GoogleTest show a case by its label. It has to stay in the namespace of DetectionCase to
// be found by argument-dependent lookup.
void PrintTo(const DetectionCase &c, std::ostream *os) { *os << c.label; }

class Detection : public ::testing::TestWithParam<DetectionCase> {};
TEST_P(Detection, FromTheFirstBytes)
{
    // Static, so the cases run in one process share a single load of the lists, while the folder
    // is new for each case.
    static const ProductFileTypes product;
    const FileTypeFolder folder;
    const int code = product.types().fileTypeFromPath(folder.write("document", GetParam().head));
    // The no-type case compares the code, because stringFromFileType returns a text for code 0 as
    // well.
    if (!GetParam().type)
        EXPECT_EQ(code, 0) << product.types().stringFromFileType(code).toStdString();
    else
        EXPECT_EQ(product.types().stringFromFileType(code), GetParam().type) << "code " << code;
}
// Exactly 14 bytes, one short of the 15 that the PS cases need.
const QByteArray postScript = "%!PS-Adobe-3.0";
// Many cases come in pairs around a minimum length: "%PDF-1.4\n" has 9 bytes and matches, while
// the same text without the newline has 8 and does not. Near misses of EPS, such as two bytes
// before "EPSF", are expected to fall back to PS. In the 256-byte head cases, the 5 bytes of
// "%PDF-" and 249 digits fill bytes 0 to 253, so the dot is byte 254 and the last digit byte 255;
// one more digit pushes it out of the head.
INSTANTIATE_TEST_SUITE_P(
    EachLengthLimit, Detection,
    ::testing::Values(
        DetectionCase{"PDF 9 bytes", "%PDF-1.4\n", "PDF"}, DetectionCase{"PDF 8 bytes", "%PDF-1.4", nullptr},
        DetectionCase{"PDF long version", "%PDF-11.42 x", "PDF"}, DetectionCase{"PDF no major", "%PDF-.4\n\n\n\n", nullptr},
        DetectionCase{"PDF no minor", "%PDF-1.\n\n\n\n", nullptr}, DetectionCase{"PDF lower case", "%pdf-1.4\n\n", nullptr},
        DetectionCase{"PS 15 bytes", postScript + "\n", "PS"}, DetectionCase{"PS 14 bytes", postScript, nullptr},
        DetectionCase{"PS no minor", "%!PS-Adobe-3.\n\n\n\n", nullptr},
        DetectionCase{"EPS header", postScript + " EPSF-3.0", "EPS"},
        DetectionCase{"EPS any one byte", postScript + "\tEPSF-3.0\n", "EPS"},
        DetectionCase{"EPS two bytes between", postScript + "  EPSF-3.0", "PS"},
        DetectionCase{"EPS without minor", postScript + " EPSF-3\n", "PS"},
        DetectionCase{"EPS binary 4 bytes", bytes({0xC5, 0xD0, 0xD3, 0xC6}), "EPS"},
        DetectionCase{"EPS binary 3 bytes", bytes({0xC5, 0xD0, 0xD3}), nullptr},
        DetectionCase{"TIFF MM 5 bytes", bytes({'M', 'M', 0, 0x2A, 0}), "TIFF"},
        DetectionCase{"TIFF MM 4 bytes", bytes({'M', 'M', 0, 0x2A}), nullptr},
        DetectionCase{"TIFF II 5 bytes", bytes({'I', 'I', 0x2A, 0, 8}), "TIFF"},
        DetectionCase{"TIFF mixed order", bytes({'I', 'I', 0, 0x2A, 8}), nullptr},
        DetectionCase{"JPEG JFIF", bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'}), "JPEG"},
        DetectionCase{"JPEG Exif", bytes({0xFF, 0xD8, 0xFF, 0xE1, 0x12, 0x34, 'E', 'x', 'i', 'f'}), "JPEG"},
        DetectionCase{"JPEG D9 5 bytes", bytes({0xFF, 0xD9, 0xFF, 0xE0, 0}), "JPEG"},
        DetectionCase{"JPEG 4 bytes", bytes({0xFF, 0xD8, 0xFF, 0xE0}), nullptr},
        DetectionCase{"JPEG other marker", bytes({0xFF, 0xD8, 0xFF, 0xDB, 0}), nullptr},
        DetectionCase{"PNG 4 bytes", bytes({0x89, 'P', 'N', 'G'}), "PNG"},
        DetectionCase{"PNG 3 bytes", bytes({0x89, 'P', 'N'}), nullptr}, DetectionCase{"BMP 2 bytes", "BM", "BMP"},
        DetectionCase{"BMP 1 byte", "B", nullptr},
        DetectionCase{"SunRaster 5 bytes", bytes({0x59, 0xA6, 0x6A, 0x95, 0}), "SunRaster"},
        DetectionCase{"SunRaster 4 bytes", bytes({0x59, 0xA6, 0x6A, 0x95}), nullptr},
        DetectionCase{"XWD 101 bytes", xwd(101, 101, bigEndian(7), 1, 1), "XWD"},
        DetectionCase{"XWD 100 bytes", xwd(100, 101, bigEndian(7), 1, 1), nullptr},
        DetectionCase{"XWD little-endian version", xwd(120, 120, littleEndian(7), 0, 0), "XWD"},
        DetectionCase{"XWD header size 100", xwd(120, 100, bigEndian(7), 0, 0), nullptr},
        DetectionCase{"XWD version 6", xwd(120, 120, bigEndian(6), 0, 0), nullptr},
        DetectionCase{"XWD words differ", xwd(120, 120, bigEndian(7), 0, 1), nullptr},
        DetectionCase{"XWD word 2", xwd(120, 120, bigEndian(7), 2, 2), nullptr},
        // The head is 256 bytes: a version whose last digit is byte 255 counts, one at byte 256 does not.
        DetectionCase{"PDF version ends at byte 255", "%PDF-" + QByteArray(249, '1') + ".4\n", "PDF"},
        DetectionCase{"PDF version ends at byte 256", "%PDF-" + QByteArray(250, '1') + ".4\n", nullptr},
        DetectionCase{"one byte", "%", nullptr}, DetectionCase{"text", "hello, world\n", nullptr},
        DetectionCase{"PDF with a long body", "%PDF-1.7\n" + QByteArray(100000, 'x'), "PDF"}));

TEST(FileTypeFromPath, NoTypeForEmptyMissingAndNonRegularFiles)
{
    const ProductFileTypes product;
    const FileTypeFolder folder;
    EXPECT_EQ(product.types().fileTypeFromPath(folder.write("empty", "")), 0);
    EXPECT_EQ(product.types().fileTypeFromPath(folder.path("missing.pdf")), 0);
    EXPECT_EQ(product.types().fileTypeFromPath(QString()), 0);
    // The folder and the FIFO carry a .pdf suffix to show that the name alone gives no type.
    ASSERT_TRUE(QDir().mkpath(folder.path("folder.pdf")));
    EXPECT_EQ(product.types().fileTypeFromPath(folder.path("folder.pdf")), 0);
    const QString fifo = folder.path("pipe.pdf");
    // Nothing opens the writing end, so an ordinary blocking open for reading would wait here
    // without end.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(product.types().fileTypeFromPath(fifo), 0);  // and does not block on it
}

// The detector reads the file of the name's own bytes, UTF-8 or not.
TEST(FileTypeFromPath, ReadsADocumentWhoseNameIsNotUtf8)
{
    const ProductFileTypes product;
    const FileTypeFolder folder;
    // Byte 0xE9 starts a three-byte UTF-8 sequence that the following dot cannot continue, so the
    // name is invalid as UTF-8.
    const ByteNamedFile document(folder.folder(), "caf\xe9.pdf", "%PDF-1.4\n");
    EXPECT_EQ(product.types().stringFromFileType(product.types().fileTypeFromPath(FileName::fromSystem(document.path()))), "PDF");
}

// Another program swaps a FIFO and a document in turn under one path while the detector reads
// it. Each detection answers at once; one that blocked on the FIFO would keep the worker from
// finishing, and writers opened on the FIFO after the deadline let the test fail instead of hang.
TEST(FileTypeFromPath, AFifoSwappedInUnderTheDetectorDoesNotBlock)
{
    const ProductFileTypes product;
    const FileTypeFolder folder;
    const QString target = folder.path("swapped.pdf");
    // Stops both threads: the swapper has no other end, and the detector may stop before its 20000
    // rounds.
    std::atomic<bool> detecting = true;
    // Each FIFO keeps a name of its own, so that a reader blocked on one can be released.
    std::vector<QString> fifos;
    std::thread swapper([&] {
        for (int i = 0; detecting; ++i) {
            const QString next = folder.path(QStringLiteral("next-%1").arg(i));
            if (i % 2 == 0) {
                // The document is completed under its own name and only then renamed, so the
                // detector never meets a half-written one at the target.
                folder.write(QStringLiteral("next-%1").arg(i), "%PDF-1.4\n");
            } else {
                const QString fifo = folder.path(QStringLiteral("fifo-%1").arg(i));
                mkfifo(QFile::encodeName(fifo).constData(), 0600);
                // A second hard link to the same FIFO. For i = 1, next-1 is renamed to the target
                // and later replaced there, but fifo-1 still reaches the FIFO a reader may be
                // waiting on.
                link(QFile::encodeName(fifo).constData(), QFile::encodeName(next).constData());
                fifos.push_back(fifo);
            }
            // Replaces the target in one step, so after the first round the path always names
            // either a document or a FIFO.
            std::rename(QFile::encodeName(next).constData(), QFile::encodeName(target).constData());
        }
    });
    std::promise<std::set<int>> answers;
    std::thread detector([&] {
        std::set<int> seen;
        for (int i = 0; i < 20000 && detecting; ++i)
            seen.insert(product.types().fileTypeFromPath(target));
        answers.set_value(seen);
    });
    std::future<std::set<int>> done = answers.get_future();
    const bool finished = done.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // The order matters: clearing the flag lets the swapper end, and joining it guarantees that
    // fifos no longer grows while the loop below walks it.
    detecting = false;
    swapper.join();
    // Skipped when the detector has already answered. Otherwise opening the writing end wakes a
    // reader blocked on that FIFO; without a reader the non-blocking open fails and close merely
    // gets -1. The rounds repeat because the detector may block on a FIFO after a pass has gone by
    // it.
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        for (const QString &fifo : fifos)
            close(open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK));
    // Joined before the ASSERT, which returns from the test on failure: destroying a joinable
    // std::thread would terminate the program.
    detector.join();
    ASSERT_TRUE(finished) << "the detector blocked on a FIFO";
    // Zero is a valid answer too, for a FIFO or for the time before the first rename.
    for (int type : done.get())
        EXPECT_TRUE(type == 0 || product.types().stringFromFileType(type) == "PDF") << type;
}

// A bundle of its own whose resources the test writes.
class FileTypeLists : public ::testing::Test {
protected:
    FileTypeLists() : bundle_(dir_.path() + "/Sample.app")
    {
        QDir().mkpath(resources());
    }
    QString resources() const { return dir_.path() + "/Sample.app/Contents/Resources"; }
    // A failed ASSERT in these helpers leaves only the helper; the test that called it goes on and
    // is marked as failed.
    void writeList(const QString &name, const PlistValue &root) const
    {
        ASSERT_TRUE(PropertyList::writeFile(resources() + "/" + name, root).ok());
    }
    // Writes the smallest complete list: a FileTypeInfo dictionary with an integer code and a type
    // name.
    void writeType(const QString &name, int code, const QString &typeName) const
    {
        writeList(name, PlistDictionary{{"FileTypeInfo", PlistDictionary{{"FileType", code}, {"FileTypeString", typeName}}}});
    }
    void writeRaw(const QString &name, const QByteArray &content) const
    {
        QFile f(resources() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // A detector over the lists written so far.
    std::unique_ptr<AppFileType> loadedTypes() const
    {
        // Each call builds a new detector, so lists written after it returns are not part of the
        // result.
        auto types = std::make_unique<AppFileType>(bundle_);
        types->loadFileTypePlugIns();
        return types;
    }
    // Reuses one file name, so each call overwrites the document of the call before.
    int typeOf(const AppFileType &types, const QByteArray &content) const
    {
        return types.fileTypeFromPath(documents_.write("document", content));
    }

    // Declared first because the initializer of bundle_ reads its path.
    QTemporaryDir dir_;
    Bundle bundle_;
    FileTypeFolder documents_;
};

TEST_F(FileTypeLists, AreTriedInTheSortedOrderOfTheirNames)
{
    // Written out of order so that creation order cannot pass for name order. Both 10 and 20 name
    // PDF; FileType_1 sorts first, so 10 wins, yet 20 can still be looked up by name.
    writeType("FileType_2.plist", 20, "PDF");
    writeType("FileType_1.plist", 10, "PDF");
    writeType("FileType_0.plist", 5, "PS");
    writeType("FileType_3.plist", 30, "EPS");
    const auto types = loadedTypes();
    EXPECT_EQ(typeOf(*types, "%PDF-1.4\n"), 10);
    EXPECT_EQ(typeOf(*types, postScript + " EPSF-3.0\n"), 30);  // PS stands first but rejects EPS
    EXPECT_EQ(types->stringFromFileType(20), "PDF");
}

TEST_F(FileTypeLists, BrokenListsAreSkippedWithAConsoleLineAndTheLaterOnesLoad)
{
    writeRaw("FileType_0Truncated.plist", "<?xml version=\"1.0\"?><plist><dict><key>FileTypeInfo</key>");
    writeList("FileType_1NoCode.plist", PlistDictionary{{"FileTypeInfo", PlistDictionary{{"FileTypeString", "PNG"}}}});
    writeList("FileType_2NoName.plist", PlistDictionary{{"FileTypeInfo", PlistDictionary{{"FileType", 2}}}});
    // The code is the text "4", not a number, which is enough for the list to be skipped.
    writeList("FileType_3TextCode.plist",
              PlistDictionary{{"FileTypeInfo", PlistDictionary{{"FileType", "4"}, {"FileTypeString", "BMP"}}}});
    writeList("FileType_4Array.plist", PlistArray{PlistValue("PDF")});
    // A dictionary without FileTypeInfo is passed over silently, unlike the five broken lists
    // before it.
    writeList("FileType_5NotAList.plist", PlistDictionary{{"Other", "x"}});
    writeType("FileType_6GIF.plist", 6, "GIF");
    writeType("FileType_7PDF.plist", 7, "PDF");
    writeType("FileType_8PNG.plist", 8, "PNG");

    AppFileType types(bundle_);
    // Starts just before loading and ends at text(), so the line count below covers the loading
    // alone.
    StandardErrorCapture console;
    types.loadFileTypePlugIns();
    const QString lines = console.text();

    for (const char *skipped : {"FileType_0Truncated.plist", "FileType_1NoCode.plist", "FileType_2NoName.plist",
                                "FileType_3TextCode.plist", "FileType_4Array.plist"})
        EXPECT_TRUE(lines.contains(QStringLiteral("##### file type list \"%1\" skipped").arg(skipped))) << skipped;
    // Five newlines for five named files also prove that the list without FileTypeInfo and the GIF
    // list print nothing.
    EXPECT_EQ(lines.count(u'\n'), 5) << lines.toStdString();
    EXPECT_EQ(typeOf(types, "%PDF-1.4\n"), 7);
    EXPECT_EQ(typeOf(types, bytes({0x89, 'P', 'N', 'G'})), 8);
    // The only BMP list was the one with a text code, so no detector is left for these bytes.
    EXPECT_EQ(typeOf(types, "BM"), 0);
    EXPECT_EQ(types.stringFromFileType(6), "GIF");
}

TEST_F(FileTypeLists, OnlyFileTypeListsAreRead)
{
    // Each name misses in one way: the extension, the start of the name, or the letter case.
    writeType("FileType_PDF.txt", 1, "PDF");
    writeType("MyFileType_PDF.plist", 2, "PDF");
    writeType("filetype_PDF.plist", 3, "PDF");
    EXPECT_EQ(typeOf(*loadedTypes(), "%PDF-1.4\n"), 0);
}

TEST_F(FileTypeLists, UnknownCodesAreNamedByTheLocalizedUnknown)
{
    const auto types = loadedTypes();
    EXPECT_EQ(typeOf(*types, "%PDF-1.4\n"), 0);  // no list loaded
    // Without a localized string the key itself comes back.
    EXPECT_EQ(types->stringFromFileType(0), "Unknown");

    QDir().mkpath(resources() + "/en.lproj");
    writeList("en.lproj/Localizable.strings", PlistDictionary{{"Unknown", "Type inconnu %@"}});
    writeType("FileType_PDF.plist", 1, "PDF");
    // A new Bundle, created after the strings file and the list have been written.
    Bundle localized(dir_.path() + "/Sample.app");
    AppFileType localizedTypes(localized);
    localizedTypes.loadFileTypePlugIns();
    EXPECT_EQ(localizedTypes.stringFromFileType(1), "PDF");
    // The localized text is returned unchanged, with its %@ not filled in.
    EXPECT_EQ(localizedTypes.stringFromFileType(2), "Type inconnu %@");
    EXPECT_EQ(localizedTypes.stringFromFileType(0), "Type inconnu %@");
}

TEST(ProductFileTypeLists, NameEveryDetectorOnce)
{
    const ProductFileTypes product;
    QStringList names;
    for (int code = 1; code <= 9; ++code)
        names.append(product.types().stringFromFileType(code));
    // Sorting leaves open which code belongs to which name. With nine codes and nine expected
    // names, a duplicate or an unknown code would make the lists differ.
    names.sort();
    EXPECT_EQ(names, QStringList({"BMP", "EPS", "JPEG", "PDF", "PNG", "PS", "SunRaster", "TIFF", "XWD"}));
}

} // namespace
