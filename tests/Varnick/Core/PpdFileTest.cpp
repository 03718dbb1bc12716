/*
 * Writes small PPD files to a temporary folder, opens them through the PPD classes and checks
 * labels, choices, defaults, marking, text encodings and error messages. Most cases share one
 * sample body placed after a common header. Two further tests use real files: the sample product's
 * PPD in the built bundle, and the PPDs installed on the machine, which need only open or be
 * refused with a proper message.
 */
#include "PpdFile.h"
#include "PpdFileExt.h"

#include "PropertyList.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

#include <sys/stat.h>

namespace {

// A small PPD with the header lines every PPD carries, then the given lines.
QByteArray ppdText(const QByteArray &headerLines, const QByteArray &body, const QByteArray &product = "Sample")
{
    // The parentheses belong to the product value and come back when it is read. The given header
    // lines follow the fixed ones, so a case can add its language and encoding there.
    return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*Product: \"(" + product
           + ")\"\n*ModelName: \"Sample\"\n*NickName: \"Sample\"\n" + headerLines + body;
}

// The longest option keyword libcups reads ("*" and the keyword fill its 40-byte field).
const QByteArray longKeyword = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklm";

// Holds one option of each type, inside and outside a group, and the gaps the tests ask about:
// CMYK2 has no label, Empty has neither choices nor a default, and the long keyword has a choice
// but no default.
const QByteArray sampleBody =
    "*OpenUI *ColorModel/Color Mode: PickOne\n*DefaultColorModel: CMYK1\n"
    "*ColorModel CMYK1/Four colors: \"\"\n*ColorModel CMYK2: \"\"\n*CloseUI: *ColorModel\n"
    "*OpenUI *Duplex/Two-sided: Boolean\n*DefaultDuplex: True\n*Duplex True: \"\"\n*Duplex False: \"\"\n"
    "*CloseUI: *Duplex\n"
    "*OpenGroup: Finishing/Finishing\n"
    "*OpenUI *Staple/Staple: PickMany\n*DefaultStaple: None\n*Staple None/Off: \"\"\n*Staple Left/Left: \"\"\n"
    "*CloseUI: *Staple\n"
    "*OpenUI *Empty/No choices: PickOne\n*CloseUI: *Empty\n"
    "*OpenUI *" + longKeyword + "/Long keyword: PickOne\n*" + longKeyword + " A/A: \"\"\n"
    "*CloseUI: *" + longKeyword + "\n"
    "*CloseGroup: Finishing\n";

class PpdFileTest : public ::testing::Test {
protected:
    // Writing again under the same name replaces the file, so a test that needs two files at once
    // must name them.
    QString write(const QByteArray &bytes, const QString &name = "Sample.ppd")
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    std::unique_ptr<PpdFile> open(const QByteArray &bytes)
    {
        Result<std::unique_ptr<PpdFile>> ppd = PpdFile::initWithContentsOfFile(write(bytes));
        EXPECT_TRUE(ppd.ok()) << ppd.error().toStdString();
        // A failed open is reported here and gives null, so each test asserts the pointer before
        // using it.
        return ppd.ok() ? std::move(ppd).value() : nullptr;
    }
    std::unique_ptr<PpdFile> sample() { return open(ppdText("*LanguageEncoding: UTF-8\n", sampleBody)); }

    // A new folder for each test, removed with its files when the fixture is destroyed.
    QTemporaryDir dir_;
};

TEST_F(PpdFileTest, AnswersLabelsChoicesAndTypes)
{
    const auto ppd = sample();
    ASSERT_TRUE(ppd);
    EXPECT_EQ(ppd->mainAlias("ColorModel"), "Color Mode");
    EXPECT_EQ(ppd->optionKeywords("ColorModel"), QStringList({"CMYK1", "CMYK2"}));
    // A choice without a label shows its keyword.
    EXPECT_EQ(ppd->optionAliases("ColorModel"), QStringList({"Four colors", "CMYK2"}));
    EXPECT_EQ(ppd->optionAlias("ColorModel", "CMYK1"), "Four colors");
    // The type numbers are 0 for Boolean, 1 for PickOne and 2 for PickMany.
    EXPECT_EQ(ppd->uiType("Duplex"), 0);
    EXPECT_EQ(ppd->uiType("ColorModel"), 1);
    EXPECT_EQ(ppd->uiType("Staple"), 2);
    EXPECT_TRUE(ppd->isExists("Staple"));
    EXPECT_TRUE(ppd->isExists("ColorModel", "CMYK2"));
    EXPECT_EQ(ppd->defaultOptionChoice("ColorModel"), PlistValue("CMYK1"));
    // The choices True and False come back as a boolean value, not as text; other choices stay
    // strings.
    EXPECT_EQ(ppd->defaultOptionChoice("Duplex"), PlistValue(true));
    EXPECT_EQ(ppd->product(), "(Sample)");
}

TEST_F(PpdFileTest, KeywordsAreAsciiOfAtMostFortyCharacters)
{
    const auto ppd = sample();
    ASSERT_TRUE(ppd);
    EXPECT_TRUE(ppd->isExists(QString::fromLatin1(longKeyword)));
    // The sample keyword has 39 letters; one letter more is a different name and must not match
    // it.
    EXPECT_FALSE(ppd->isExists(QString::fromLatin1(longKeyword + "n")));
    // 41 characters: cut to the 40 a keyword holds, it would name the option above; so would a
    // keyword cut at a zero character.
    EXPECT_FALSE(ppd->isExists(QString::fromLatin1(longKeyword + "no")));
    EXPECT_FALSE(ppd->isExists(QString::fromLatin1(longKeyword) + QChar(0)));
    EXPECT_FALSE(ppd->isExists(QString::fromLatin1(longKeyword) + QChar(0xE9)));
    // Dropping the foreign character would leave ColorModel, an option that exists, so such a
    // keyword has to be refused before any conversion.
    EXPECT_FALSE(ppd->isExists(QStringLiteral("Color\u00e9Model")));
    EXPECT_FALSE(ppd->isExists(QString()));
    EXPECT_FALSE(ppd->isExists("ColorModel", QStringLiteral("CMYK\u00b9")));
    // Marking a refused keyword returns 0, the same as a successful mark, so the result does not
    // tell whether anything was marked.
    EXPECT_EQ(ppd->markOption("ColorModel", QStringLiteral("CMYK\u00b9")), 0);
}

TEST_F(PpdFileTest, ChoiceKeywordsCompareExactly)
{
    const auto ppd = sample();
    ASSERT_TRUE(ppd);
    // libcups ignores case when it looks up a choice, so a plain lookup would find CMYK1 here; the
    // keyword found has to be compared once more.
    EXPECT_TRUE(ppd->optionAlias("ColorModel", "cmyk1").isNull());
    EXPECT_FALSE(ppd->isExists("ColorModel", "cmyk2"));
    EXPECT_TRUE(ppd->optionAlias("ColorModel", QString()).isNull());
    EXPECT_TRUE(ppd->optionAlias(QString(), "CMYK1").isNull());
}

TEST_F(PpdFileTest, MissingOptionAndOptionWithoutChoices)
{
    const auto ppd = sample();
    ASSERT_TRUE(ppd);
    EXPECT_FALSE(ppd->isExists("Missing"));
    EXPECT_FALSE(ppd->isExists("Missing", "A"));
    // 0 is also the number for a Boolean option, so a caller who must tell the two apart has to
    // ask isExists first.
    EXPECT_EQ(ppd->uiType("Missing"), 0);
    EXPECT_FALSE(ppd->optionKeywords("Missing").has_value());
    EXPECT_FALSE(ppd->optionAliases("Missing").has_value());
    EXPECT_TRUE(ppd->mainAlias("Missing").isNull());
    EXPECT_TRUE(ppd->defaultOptionChoice("Missing").isNull());
    EXPECT_TRUE(ppd->findMarkedChoice("Missing").isNull());

    // An option without choices gives an empty list, while a missing option gives no list at all;
    // callers can tell the cases apart.
    EXPECT_EQ(ppd->optionKeywords("Empty"), QStringList());
    EXPECT_EQ(ppd->optionAliases("Empty"), QStringList());
    EXPECT_TRUE(ppd->optionAlias("Empty", "A").isNull());
}

TEST_F(PpdFileTest, DefaultsOfEveryGroup)
{
    const auto ppd = sample();
    ASSERT_TRUE(ppd);
    const PlistDictionary defaults = ppd->defaultValueDictionary();
    EXPECT_EQ(defaults.value("ColorModel"), PlistValue("CMYK1"));
    EXPECT_EQ(defaults.value("Duplex"), PlistValue(true));
    // Staple sits in the Finishing group and the other two outside it, so the walk has to reach
    // both places.
    EXPECT_EQ(defaults.value("Staple"), PlistValue("None"));
    // No default choice, no entry.
    EXPECT_FALSE(defaults.contains("Empty"));
    EXPECT_FALSE(defaults.contains(QString::fromLatin1(longKeyword)));
}

TEST_F(PpdFileTest, MarkingAChoice)
{
    const auto ppd = sample();
    ASSERT_TRUE(ppd);
    // Opening a file marks nothing, not even the defaults; a marked choice exists only after
    // markOption.
    EXPECT_TRUE(ppd->findMarkedChoice("ColorModel").isNull());
    EXPECT_EQ(ppd->markOption("ColorModel", "CMYK2"), 0);
    EXPECT_EQ(ppd->findMarkedChoice("ColorModel"), PlistValue("CMYK2"));
    ppd->markOption("Duplex", "False");
    EXPECT_EQ(ppd->findMarkedChoice("Duplex"), PlistValue(false));
    // Marking True after False has to replace the earlier mark, since the option can hold one
    // choice.
    ppd->markOption("Duplex", "True");
    EXPECT_EQ(ppd->findMarkedChoice("Duplex"), PlistValue(true));
    EXPECT_EQ(ppd->markOption(QString(), "CMYK1"), 0);
    EXPECT_EQ(ppd->markOption("ColorModel", QString()), 0);
    // The calls with a null option or choice left the earlier mark in place.
    EXPECT_EQ(ppd->findMarkedChoice("ColorModel"), PlistValue("CMYK2"));
}

// One label and one plain value (the product) in each language encoding. libcups converts labels
// from the encodings it knows and leaves plain values as the file has them.
struct EncodingCase {
    const char *name;
    QByteArray headerLines;
    QByteArray label;
    const char *expectedLabel;    // nullptr: the label does not decode
    // Goes between the parentheses of the product line and is not a label, so it takes the path
    // for plain values.
    QByteArray product;
    const char *expectedProduct;  // nullptr: the value does not decode
};
void PrintTo(const EncodingCase &c, std::ostream *os) { *os << c.name; }

class PpdEncoding : public PpdFileTest, public ::testing::WithParamInterface<EncodingCase> {};
TEST_P(PpdEncoding, DecodesTexts)
{
    const EncodingCase &c = GetParam();
    // The same bytes serve as the option's label and as the label of choice A. Choice B has no
    // label, so its keyword appears whatever the encoding.
    const auto ppd = open(ppdText(c.headerLines,
                                  "*OpenUI *Mode/" + c.label + ": PickOne\n*DefaultMode: A\n*Mode A/" + c.label
                                      + ": \"\"\n*Mode B: \"\"\n*CloseUI: *Mode\n",
                                  c.product));
    ASSERT_TRUE(ppd);
    const QString expectedLabel = c.expectedLabel ? QString::fromUtf8(c.expectedLabel) : QString();
    EXPECT_EQ(ppd->mainAlias("Mode"), expectedLabel);
    // A label that does not decode shows the choice's keyword.
    EXPECT_EQ(ppd->optionAliases("Mode"), QStringList({c.expectedLabel ? expectedLabel : "A", "B"}));
    // The value decodes as a whole: if one byte fails, the result is a null string and not an
    // empty pair of parentheses.
    EXPECT_EQ(ppd->product(), c.expectedProduct ? "(" + QString::fromUtf8(c.expectedProduct) + ")" : QString());
}
// With encoding None the language decides: under Chinese the bytes b2 ca are U+5F69, under English
// they are outside ASCII and do not decode. The two header lines may come in either order. An
// encoding name that is not known is read as ASCII, so plain text still works and the byte c1 does
// not.
INSTANTIATE_TEST_SUITE_P(
    All, PpdEncoding,
    ::testing::Values(
        EncodingCase{"Utf8", "*LanguageEncoding: UTF-8\n", "Farbe \xc3\xa9", "Farbe \u00e9", "\xc3\xa9", "\u00e9"},
        EncodingCase{"Utf8Invalid", "*LanguageEncoding: UTF-8\n", "Farbe \xe9", nullptr, "\xe9", nullptr},
        // Files declaring ISOLatin1 were written in Mac Roman: 0x8E is é, 0xE9 is È, in labels
        // (which libcups has read as ISO 8859-1) and plain values alike.
        EncodingCase{"IsoLatin1IsMacRoman", "*LanguageEncoding: ISOLatin1\n", "Caf\x8e \xe9 \xa5", "Caf\u00e9 \u00c8 \u2022",
                     "\x8e", "\u00e9"},
        EncodingCase{"NoEncodingLineIsLatin1", "", "Caf\xe9", "Caf\u00e9", "\xe9", "\u00e9"},
        EncodingCase{"MacStandard", "*LanguageEncoding: MacStandard\n", "Caf\x8e", "Caf\u00e9", "\x8e", "\u00e9"},
        EncodingCase{"WindowsAnsi", "*LanguageEncoding: WindowsANSI\n", "\x80 5", "\u20ac 5", "\x80", "\u20ac"},
        EncodingCase{"Japanese", "*LanguageVersion: Japanese\n*LanguageEncoding: JIS83-RKSJ\n",
                     "\x83\x4a\x83\x89\x81\x5b", "\u30ab\u30e9\u30fc", "\x83\x4a", "\u30ab"},
        EncodingCase{"NoneChinese", "*LanguageVersion: Chinese\n*LanguageEncoding: None\n", "\xb2\xca\xc9\xab",
                     "\u5f69\u8272", "\xb2\xca", "\u5f69"},
        EncodingCase{"NoneChineseVersionAfter", "*LanguageEncoding: None\n*LanguageVersion: Chinese\n",
                     "\xb2\xca\xc9\xab", "\u5f69\u8272", "X", "X"},
        EncodingCase{"NoneEnglishIsAscii", "*LanguageVersion: English\n*LanguageEncoding: None\n", "\xb2\xca",
                     nullptr, "\xb2\xca", nullptr},
        EncodingCase{"NoneEnglishAsciiText", "*LanguageVersion: English\n*LanguageEncoding: None\n", "Plain",
                     "Plain", "X", "X"},
        EncodingCase{"UnknownIsAscii", "*LanguageEncoding: KOI8\n", "\xc1", nullptr, "X", "X"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(PpdFileTest, UtfLabelCutByTheReaderKeepsItsWholeCharacters)
{
    // 27 characters of three bytes: 81 bytes, one more than the reader's label field holds.
    QByteArray label;
    for (int i = 0; i < 27; ++i)
        label += "\xe3\x82\xab";
    const auto ppd = open(ppdText("*LanguageEncoding: UTF-8\n",
                                  "*OpenUI *Mode/" + label + ": PickOne\n*DefaultMode: A\n*Mode A: \"\"\n*CloseUI: *Mode\n"));
    ASSERT_TRUE(ppd);
    // The field keeps 80 bytes: 26 characters take 78, and the other two are the start of the
    // 27th. This incomplete tail has to be dropped before decoding, or the whole label would count
    // as invalid.
    EXPECT_EQ(ppd->mainAlias("Mode"), QString(26, QChar(0x30AB)));
}

TEST_F(PpdFileTest, CompressedFileReadsTheSame)
{
    // The label decodes only with the help of both header lines, so a correct label shows that
    // these are read from the compressed data as well.
    const QString plain = write(ppdText("*LanguageVersion: Chinese\n*LanguageEncoding: None\n",
                                        "*OpenUI *Mode/\xb2\xca\xc9\xab: PickOne\n*DefaultMode: A\n*Mode A: \"\"\n"
                                        "*CloseUI: *Mode\n"));
    QProcess gzip;
    // gzip replaces the plain file by one ending in ".gz", so the open below cannot fall back on
    // the uncompressed text.
    gzip.start("gzip", {"-n", plain});
    ASSERT_TRUE(gzip.waitForFinished(30000));
    ASSERT_EQ(gzip.exitCode(), 0);
    Result<std::unique_ptr<PpdFile>> ppd = PpdFile::initWithContentsOfFile(plain + ".gz");
    ASSERT_TRUE(ppd.ok()) << ppd.error().toStdString();
    EXPECT_EQ((*ppd)->mainAlias("Mode"), QStringLiteral("\u5f69\u8272"));
}

struct OpenFailureCase {
    const char *name;
    QByteArray content;  // written as the file unless empty
    const char *kind;    // "file", "missing", "fifo", "folder"
    const char *expectedReason;
};
void PrintTo(const OpenFailureCase &c, std::ostream *os) { *os << c.name; }

class PpdOpenFailure : public PpdFileTest, public ::testing::WithParamInterface<OpenFailureCase> {};
TEST_P(PpdOpenFailure, GivesNoObjectAndAMessageNamingTheFile)
{
    const OpenFailureCase &c = GetParam();
    const QString path = dir_.filePath("Broken.ppd");
    const QByteArray kind(c.kind);
    // The content is used for kind "file" alone; "missing" creates nothing, so the path does not
    // exist.
    if (kind == "file") {
        write(c.content, "Broken.ppd");
    } else if (kind == "fifo") {
        // Opening a FIFO that has no writer blocks, so the reader has to check the file type
        // first; otherwise this case would hang instead of failing.
        ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "folder") {
        ASSERT_TRUE(QDir().mkpath(path));
    }
    const Result<std::unique_ptr<PpdFileExt>> ppd = PpdFileExt::initWithContentsOfFile(path);
    ASSERT_FALSE(ppd.ok());
    // The user has to learn which file was refused, so the message must hold the full path as well
    // as the reason.
    EXPECT_TRUE(ppd.error().contains(path)) << ppd.error().toStdString();
    EXPECT_TRUE(ppd.error().contains(QString::fromUtf8(c.expectedReason))) << ppd.error().toStdString();
}
// The line number counts from 1 within the file: in the last case the keyword with the byte e9
// stands on the third line.
INSTANTIATE_TEST_SUITE_P(
    All, PpdOpenFailure,
    ::testing::Values(OpenFailureCase{"Missing", {}, "missing", "No such file"},
                      OpenFailureCase{"Fifo", {}, "fifo", "not a regular file"},
                      OpenFailureCase{"Folder", {}, "folder", "not a regular file"},
                      OpenFailureCase{"NotAPpd", "%!PS-Adobe-3.0\nshowpage\n", "file", "line 1"},
                      OpenFailureCase{"EmptyFile", "", "file", "line"},
                      OpenFailureCase{"NonAsciiKeyword", "*PPD-Adobe: \"4.3\"\n*OpenUI *A: PickOne\n*A B\xe9: \"\"\n",
                                      "file", "line 3"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(PpdFileTest, ExtensionBehavesAsTheBaseAndLocalizesPairs)
{
    Result<std::unique_ptr<PpdFileExt>> ppd =
        PpdFileExt::initWithContentsOfFile(write(ppdText("*LanguageEncoding: UTF-8\n", sampleBody)));
    ASSERT_TRUE(ppd.ok()) << ppd.error().toStdString();
    EXPECT_EQ((*ppd)->optionKeywords("ColorModel"), QStringList({"CMYK1", "CMYK2"}));
    // A pair without a translation comes back as the two keywords joined by a colon.
    EXPECT_EQ(PpdFileExt::localizedOptionKeyword("NoSuchMain", "Key"), "NoSuchMain:Key");
}

// The sample product's PPD, where the settings window looks for it: the resource that the product
// information names, in the built bundle.
TEST(SampleProductPpd, OffersWhatTheSettingsAndTheSpecialTonerPaneAsk)
{
    const QString resources = TestEnvironment::buildDir() + "/Varnick.app/Contents/Resources/";
    // The name of the PPD is read from the product information and not written here, so a renamed
    // resource is followed and a broken reference fails the test.
    const Result<PlistDictionary> information = PropertyList::readDictionaryFile(resources + "miscellaneous.plist");
    ASSERT_TRUE(information.ok()) << information.error().toStdString();
    const QString name = information->value("Varnick").toDictionary().value("ppdFileName").toString();
    ASSERT_FALSE(name.isEmpty());
    Result<std::unique_ptr<PpdFileExt>> ppd = PpdFileExt::initWithContentsOfFile(resources + name);
    ASSERT_TRUE(ppd.ok()) << ppd.error().toStdString();
    EXPECT_EQ((*ppd)->product(), "(X100)");
    EXPECT_TRUE((*ppd)->isExists("ColorModel", "CMYK1"));
    EXPECT_TRUE((*ppd)->isExists("ColorModel", "CMYK2"));
    // The loops add 14 keywords for each of two sides, so 30 options are checked with these two.
    QStringList keywords{"UseSpToner", "SpTonerUseMode"};
    for (const QString side : {"Front", "Back"}) {
        for (const char *keyword :
             {"SpTonerPatternName", "ImpSpTonerPatternName", "SpTonerCalibration", "SpTonerPlateReplaceSpotName",
              "SpTonerColorReplaceSpace", "SpTonerColorReplaceRed", "SpTonerColorReplaceGreen", "SpTonerColorReplaceBlue",
              "SpTonerColorReplaceCyan", "SpTonerColorReplaceMagenta", "SpTonerColorReplaceYellow",
              "SpTonerColorReplaceBlack", "SpTonerColorReplace", "SpTonerColorReplaceTolerance"})
            keywords.append(QString::fromLatin1(keyword) + side);
    }
    for (const QString &keyword : keywords) {
        EXPECT_TRUE((*ppd)->isExists(keyword)) << keyword.toStdString();
        const QString label = (*ppd)->mainAlias(keyword);
        // A label equal to the keyword would mean that the user sees the raw name, so it counts as
        // missing.
        EXPECT_FALSE(label.isEmpty() || label == keyword) << keyword.toStdString();
    }
    EXPECT_EQ((*ppd)->optionKeywords("SpTonerColorReplaceSpaceFront"), QStringList({"Rgb", "Cmyk"}));
    EXPECT_EQ((*ppd)->mainAlias("SpTonerPatternNameFront"), QStringLiteral("Special Toner Pattern \u2014 Front"));
}

// Every PPD installed on the machine, opened and asked about all its options: none may crash,
// each opens or says why not. PPDs are files in the usual folders, or packed inside CUPS driver
// programs (read out by driver-ppds.py).
class InstalledPpdFiles : public ::testing::Test {
protected:
    // A refused file is no failure as long as its message names the path. The name is used for
    // test messages only, because PPDs from a driver program share one scratch path.
    void check(const QString &name, const QString &path)
    {
        ++seen_;
        Result<std::unique_ptr<PpdFile>> ppd = PpdFile::initWithContentsOfFile(path);
        if (!ppd.ok()) {
            EXPECT_TRUE(ppd.error().contains(path)) << name.toStdString() << ": " << ppd.error().toStdString();
            return;
        }
        ++opened_;
        const PlistDictionary defaults = (*ppd)->defaultValueDictionary();
        // The options come from the dictionary of defaults, so those without a default choice are
        // not asked here.
        for (const QString &keyword : defaults.keys()) {
            const std::optional<QStringList> keywords = (*ppd)->optionKeywords(keyword);
            const std::optional<QStringList> aliases = (*ppd)->optionAliases(keyword);
            ASSERT_TRUE(keywords && aliases) << name.toStdString() << " " << keyword.toStdString();
            // Keywords and labels are paired by position, so the two lists must have equal length.
            EXPECT_EQ(keywords->size(), aliases->size()) << name.toStdString();
            (*ppd)->mainAlias(keyword);
        }
        // Marking runs libcups' conflict check over the whole file: once per file is enough.
        if (!defaults.isEmpty())
            (*ppd)->markOption(defaults.keyAt(0), defaults.valueAt(0).toString());
    }
    void checkFolders()
    {
        for (const char *folder : {"/usr/share/ppd", "/usr/share/cups/model", "/etc/cups/ppd"}) {
            // A folder that does not exist yields no files, so machines without CUPS pass through
            // here without an error.
            QDirIterator it(QString::fromLatin1(folder), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                check(path, path);
            }
        }
    }
    // One driver program's packed PPDs, each written to the same scratch file in turn.
    void checkDriver(const QString &driver)
    {
        // The helper script writes a stream of records: a line with the name, a line with the size
        // in bytes, then that many bytes of PPD. A blank name line or the end of the stream ends
        // the loop below.
        QProcess dump;
        dump.start("python3", {QStringLiteral(PPD_DRIVER_DUMP), driver});
        // Without Python the driver is passed over without failing the test; its PPDs are then not
        // counted as seen.
        if (!dump.waitForStarted(30000))
            return;
        const QString scratch = dir_.filePath("driver.ppd");
        QByteArray pending;
        // Returns the next bytes of the stream and keeps any surplus in the buffer for the next
        // call. If the process ends early, the result is shorter than asked for, or empty.
        const auto take = [&](qsizetype size) {
            // Output may still wait to be read after the process has ended, so both conditions
            // must fail before the loop gives up.
            while (pending.size() < size && (dump.state() != QProcess::NotRunning || dump.bytesAvailable())) {
                if (!dump.bytesAvailable())
                    dump.waitForReadyRead(60000);
                pending += dump.readAll();
            }
            const QByteArray taken = pending.left(size);
            pending.remove(0, taken.size());
            return taken;
        };
        const auto takeLine = [&] {
            QByteArray line;
            while (!line.endsWith('\n')) {
                // Reading byte by byte stops exactly behind the line end, so the binary data that
                // follows stays untouched for the next take.
                const QByteArray c = take(1);
                // At the end of the stream no line end will come; without this exit the loop would
                // never finish.
                if (c.isEmpty())
                    break;
                line += c;
            }
            return line.trimmed();
        };
        for (QByteArray name = takeLine(); !name.isEmpty(); name = takeLine()) {
            // The size line must be read before its bytes, hence the inner call. A size that is
            // not a number converts to 0 and gives an empty file.
            const QByteArray bytes = take(takeLine().toLongLong());
            QFile file(scratch);
            // The scratch file is reused, so it is truncated; otherwise a shorter PPD would keep
            // the tail of the one before.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            // Closing flushes the data to disk before the check opens the file by its path.
            file.close();
            check(driver + ":" + QString::fromUtf8(name), scratch);
        }
        dump.waitForFinished(60000);
    }

    QTemporaryDir dir_;
    int seen_ = 0;
    int opened_ = 0;
};

TEST_F(InstalledPpdFiles, EachOpensOrSaysWhy)
{
    checkFolders();
    for (const QFileInfo &driver : QDir("/usr/lib/cups/driver").entryInfoList(QDir::Files | QDir::Executable))
        checkDriver(driver.filePath());
    // With no PPD found nothing was tested, so the result is a skip and not a pass.
    if (seen_ == 0)
        GTEST_SKIP() << "no PPD files installed on this machine (Debian package openprinting-ppds provides some)";
    // Refused files do not fail the test, so the printed counts are what shows how many were
    // really read.
    std::cout << opened_ << " of " << seen_ << " installed PPD files opened\n";
}

}
