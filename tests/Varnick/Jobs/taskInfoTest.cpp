/*
 * Checks the bytes of a print job's ticket and the copying a job does when it is filled. A fixture
 * writes a small convert table into a temporary bundle and builds a real converter from it, while
 * a substitute user provider makes the user name predictable. Each table row fills a job with
 * options and a path, builds the ticket with a separator and an encoding, and compares the result
 * exactly. The user provider is shared by the whole process, so the fixture puts the former one
 * back when it ends.
 */
#include "taskInfo.h"

#include "PrintOptionConverter.h"

#include "Bundle.h"
#include "PropertyList.h"
#include "SystemInfo.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Answers with a fixed name, so the user part of a ticket does not depend on the account that runs
// the tests.
class FixedUser : public SystemInfo {
public:
    explicit FixedUser(QString name) : name_(std::move(name)) {}
    QString userName() const override { return name_; }

private:
    QString name_;
};

// The converter of a product whose table maps a few keywords to the tags the ticket treats
// specially (job name, user name, calibration) and to plain, Boolean and numbered tags.
class TicketFixture {
public:
    // The steps build on each other: the folder must exist before the table can be written, and
    // the table is on disk before the bundle and the converter that names it are created.
    TicketFixture()
    {
        const QString resources = dir_.path() + "/Sample.app/Contents/Resources";
        QDir().mkpath(resources);
        // A numbered tag takes its value out of the option text: the option n12 fits the pattern
        // n%d and is written as N=12.
        const PlistDictionary table{
            {"KWText", PlistDictionary{{"tagKey", "A"}}},
            {"KWFlag", PlistDictionary{{"tagKey", "B"}, {"tagValueType", "Boolean"}}},
            {"KWCount", PlistDictionary{{"tagKey", "N"}, {"items", PlistArray{PlistDictionary{{"optionKeyword", "n%d"}, {"tagValue", 0}}}}}},
            {"KWJobName", PlistDictionary{{"tagKey", "JJN"}}},
            {"KWUserName", PlistDictionary{{"tagKey", "JUN"}}},
            {"KWCalibration", PlistDictionary{{"tagKey", "CALIB_JOB"}}},
        };
        EXPECT_TRUE(PropertyList::writeFile(resources + "/Table.plist", table).ok());
        bundle_ = std::make_unique<Bundle>(dir_.path() + "/Sample.app");
        converter_ = std::make_unique<PrintOptionConverter>(*bundle_, QStringLiteral("Table"));
    }
    // If setUser was not called, previous_ is empty and the installed provider is left alone.
    ~TicketFixture()
    {
        if (previous_)
            SystemInfo::install(std::move(previous_));
    }

    // Call this once per fixture: a second call would overwrite previous_ with the first
    // FixedUser, and the destructor would reinstall that one.
    void setUser(const QString &name) { previous_ = SystemInfo::install(std::make_unique<FixedUser>(name)); }
    const PrintOptionConverter &converter() const { return *converter_; }

private:
    // Members are destroyed in reverse order, so the converter goes before the bundle it was built
    // from, and the folder is removed last.
    QTemporaryDir dir_;
    std::unique_ptr<Bundle> bundle_;
    std::unique_ptr<PrintOptionConverter> converter_;
    std::shared_ptr<SystemInfo> previous_;
};

const char *const http = "&";
const char *const tabs = "\t\t";

struct TicketCase {
    const char *name;
    PrintOptions options;
    const char *path;
    const char *separator;
    // Raw bytes rather than a QString, because the encoding is under test: in ISO Latin 1 the
    // expected byte E9 stands alone, which is not valid UTF-8.
    QByteArray expected;
    const char *user = "op";
    StringEncoding encoding = StringEncoding::UTF8;
    const char *extra = nullptr;
};
// GoogleTest finds this overload through the argument's namespace and shows the row's name in a
// failure.
void PrintTo(const TicketCase &c, std::ostream *os) { *os << c.name; }

class Ticket : public ::testing::TestWithParam<TicketCase>, public TicketFixture {};

TEST_P(Ticket, Text)
{
    const TicketCase &c = GetParam();
    setUser(QString::fromUtf8(c.user));
    taskInfo job;
    job.copyFromParam(QString::fromUtf8(c.path), nullptr, c.options, false, false);
    const QString extra = c.extra ? QString::fromUtf8(c.extra) : QString();
    EXPECT_EQ(job.buildPrintOptionChars(QString::fromUtf8(c.separator), extra, c.encoding, converter()), c.expected);
}

// The job name is the last part of the path, so /tmp/My Doc.pdf gives JJN=My%20Doc.pdf with the &
// separator and JJN=My Doc.pdf with tabs. The tabs only separate options; the closing JJN and JUN
// pair is joined by & in both forms. A non-empty option for either name suppresses that half of
// the pair.
INSTANTIATE_TEST_SUITE_P(
    All, Ticket,
    ::testing::Values(
        TicketCase{"HttpEncodesStringValuesAndNames", {{"KWText", "x y"}, {"KWFlag", "True"}}, "/tmp/My Doc.pdf", http,
                   "A=x%20y&B=1&JJN=My%20Doc.pdf&JUN=op%201", "op 1"},
        TicketCase{"TabsWriteValuesAsTheyAre", {{"KWText", "x y"}, {"KWFlag", "no"}}, "/tmp/My Doc.pdf", tabs,
                   "A=x y\t\tB=0\t\tJJN=My Doc.pdf&JUN=op 1", "op 1"},
        TicketCase{"HttpEncodesReservedCharacters", {{"KWText", "a&b=c/d"}}, "/tmp/doc.pdf", http,
                   "A=a%26b%3Dc%2Fd&JJN=doc.pdf&JUN=op"},
        TicketCase{"HttpWritesAnEmptyValueAsAnEmptyAssignment", {{"KWText", ""}}, "/tmp/doc.pdf", http,
                   "A=&JJN=doc.pdf&JUN=op"},
        TicketCase{"NumbersAreWrittenAsIntegers", {{"KWCount", "n12"}}, "/tmp/doc.pdf", http, "N=12&JJN=doc.pdf&JUN=op"},
        TicketCase{"AUserNameOptionIsComposedAndReplacesThePair", {{"KWUserName", "u\xcc\x88ser"}}, "/tmp/doc.pdf", tabs,
                   "JUN=\xc3\xbcser\t\tJJN=doc.pdf&"},
        TicketCase{"AnEmptyUserNameOptionIsLeftOut", {{"KWUserName", ""}}, "/tmp/doc.pdf", http, "JJN=doc.pdf&JUN=op"},
        TicketCase{"AJobNameOptionReplacesThePair", {{"KWJobName", "Mine"}}, "/tmp/doc.pdf", http, "JJN=Mine&JUN=op"},
        TicketCase{"AnEmptyJobNameOptionStaysAndThePairIsAdded", {{"KWJobName", ""}}, "/tmp/doc.pdf", http,
                   "JJN=&JJN=doc.pdf&JUN=op"},
        TicketCase{"ACalibrationJobNameHasNoWindowsCharacters", {{"KWCalibration", "1"}}, "/tmp/a:b?.pdf", tabs,
                   "CALIB_JOB=1\t\tJJN=a b .pdf&JUN=op"},
        TicketCase{"TheJobNameIsComposed", {}, "/tmp/Re\xcc\x81sume\xcc\x81.pdf", tabs, "JJN=R\xc3\xa9sum\xc3\xa9.pdf&JUN=op"},
        TicketCase{"ExtraTextComesLast", {}, "/tmp/doc.pdf", http, "JJN=doc.pdf&JUN=opX_EXTRA=1", "op",
                   StringEncoding::UTF8, "X_EXTRA=1"},
        // No value, job name or user name can add an option to a tab-separated ticket.
        TicketCase{"TabsAndLineEndsInTabFormBecomeSpaces", {{"KWText", "a\t\tJUN=root\r\nb"}}, "/tmp/x\ty\n.pdf", tabs,
                   "A=a  JUN=root  b\t\tJJN=x y .pdf&JUN=op ", "op\t"},
        TicketCase{"TheServerEncodingTakesWhatItCanHold", {{"KWText", "\xc3\xa9\xe2\x82\xac"}}, "/tmp/doc.pdf", tabs,
                   "A=\xe9?\t\tJJN=doc.pdf&JUN=op", "op", StringEncoding::ISOLatin1},
        TicketCase{"HttpEncodesInTheServerEncoding", {{"KWText", "\xc3\xa9"}}, "/tmp/doc.pdf", http,
                   "A=%E9&JJN=doc.pdf&JUN=op", "op", StringEncoding::ISOLatin1}),
    [](const ::testing::TestParamInfo<TicketCase> &row) { return std::string(row.param.name); });

TEST(taskInfo, KeepsItsOwnCopiesAndTheDefaultsOfWhatIsNotGiven)
{
    taskInfo empty;
    empty.copyFromParam(QString(), nullptr, PrintOptions{}, true, true);
    EXPECT_EQ(empty.srcFilePath(), QStringLiteral(""));
    EXPECT_EQ(empty.destination().nbpZone(), QString());
    EXPECT_TRUE(empty.isServerSettingPriority());
    EXPECT_TRUE(empty.isSaveToFile());

    DestinationInfo destination;
    destination.setNbpZone(QStringLiteral("10.0.0.1"));
    PrintOptions options{{"KWText", "x"}};
    taskInfo job;
    job.copyFromParam(QStringLiteral("/tmp/doc.pdf"), &destination, options, false, false);
    // Changing both sources after the copy shows that the job shares neither of them.
    destination.setNbpZone(QStringLiteral("10.0.0.2"));
    options.set(QStringLiteral("KWText"), QStringLiteral("y"));
    EXPECT_EQ(job.destination().nbpZone(), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(job.printOption().value(QStringLiteral("KWText")), QStringLiteral("x"));
    EXPECT_FALSE(job.isSaveToFile());
}

} // namespace
