/*
 * Checks how UI definition files are found and read, and how their entries turn keys into typed
 * values and localized texts. Most cases are table rows: a row names an entry of the fixture
 * bundle, a function reads one value from it as text, and one test body compares the result. The
 * file lookup builds an application and a pane in a temporary folder for each case and asks which
 * file is chosen. The date tests pass in a fixed current time. User defaults and the console sink
 * are shared by the whole process, so the fixtures that set them also reset them.
 */
#include "UiDateSpec.h"
#include "UiDefinition.h"

#include "Bundle.h"
#include "Console.h"
#include "PropertyList.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {
const QString paneFixture = QStringLiteral(SETTINGS_FIXTURE_DIR "/Pane.bundle");

class EnglishUser : public ::testing::Test {
protected:
    // The language is set in the standard defaults, so the texts expected below do not depend on
    // the machine's own language.
    void SetUp() override { UserDefaults::standard().setObject("AppleLanguages", PlistValue::fromStringList({"en"})); }
    void TearDown() override { UserDefaults::standard().removeObjectForKey("AppleLanguages"); }
};

// The fixture pane's entries, localized through its "UI" table.
class FixtureEntries : public EnglishUser {
protected:
    void SetUp() override
    {
        // Overriding SetUp hides the base version, so it is called by hand, and first, to have the
        // language in place before anything is read.
        EnglishUser::SetUp();
        Result<UiDefinition> read = UiDefinition::forBundle(pane);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty definition.
        ASSERT_TRUE(read) << read.error().toStdString();
        definition = read.value();
    }
    UiEntry entry(const char *name) const
    {
        const std::optional<UiEntry> e = definition.entry(name, &pane);
        // ASSERT needs a function that returns nothing, so a missing entry is recorded here and an
        // empty one is returned. The test then fails without reading an empty optional.
        EXPECT_TRUE(e.has_value()) << name;
        return e.value_or(UiEntry());
    }

    Bundle pane{paneFixture};
    UiDefinition definition;
};

QString joined(const QStringList &list) { return list.join(u','); }

// Writes the choices as one line, such as "1=One,2=Two,=|sep", where the last part is a separator
// with neither a choice nor a text.
QString choicesText(const UiEntry &e)
{
    QStringList parts;
    for (const UiEntry::Choice &c : e.choices())
        parts << c.choice + u'=' + c.text + (c.separator ? QStringLiteral("|sep") : QString());
    return parts.join(u',');
}

QString flags(const UiEntry &e)
{
    // Each getter gives one digit, in this order, so the position of a wrong digit tells which
    // getter failed. A new getter added here makes all the expected strings longer.
    const bool values[] = {e.isEnabledIcon(), e.isEnableSpread(), e.isEnabledButton(), e.isHidden(), e.isTargetOnlyHidden(),
                           e.isGroupMain(), e.isParagraph(), e.holizontally(), e.isInvert(), e.hasOnlyTitle()};
    QString out;
    for (bool v : values)
        out += v ? u'1' : u'0';
    return out;
}

struct KeyCase {
    const char *name;
    const char *entry;
    // Turns the value under test into text, so that strings, numbers and lists fit the same table.
    std::function<QString(const UiEntry &)> read;
    QString expected;
};
// GoogleTest finds this by the argument's namespace and prints the name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }

class EntryKeys : public FixtureEntries, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EntryKeys, TakeTheirValueOrTheirDefault)
{
    // A null QString equals an empty one under ==, so the cases that care about the difference
    // return the word "null" themselves. An absent title must be empty but not null, while an
    // absent minimum must be null.
    EXPECT_EQ(GetParam().read(entry(GetParam().entry)), GetParam().expected);
}

// Lives at namespace scope so that the lambdas in the table can use it without a capture.
const auto number = [](int v) { return QString::number(v); };

// The entry Bare stands for absent keys and Full for given ones; the others hold one special case
// each. A head text without a width gets 36, but with no head text or an empty one the width is 0.
// A digit limit of 0 or below falls back to 256. The placeholders of a description are filled only
// when both limits have a value. The two counts are written side by side, so "23" means 2 and 3.
INSTANTIATE_TEST_SUITE_P(All, EntryKeys, ::testing::Values(
    KeyCase{"MainKeywordAbsent", "Bare", [](const UiEntry &e) { return e.mainKeyword(); }, QString()},
    KeyCase{"MainKeyword", "Full", [](const UiEntry &e) { return e.mainKeyword(); }, "Resolution"},
    KeyCase{"ControlTypeAbsent", "Bare", [](const UiEntry &e) { return e.controlType(); }, ""},
    KeyCase{"ControlType", "Full", [](const UiEntry &e) { return e.controlType(); }, "PopupButton"},
    KeyCase{"TitleAbsentIsEmpty", "Bare", [](const UiEntry &e) { return e.text().isNull() ? "null" : e.text(); }, ""},
    KeyCase{"TitleLocalized", "Full", [](const UiEntry &e) { return e.text(); }, "Title"},
    KeyCase{"TitleOfANamedPane", "Full", [](const UiEntry &e) { return e.text("Finish"); }, "Finishing title"},
    KeyCase{"TitleOfAPaneWithoutItsKey", "Full", [](const UiEntry &e) { return e.text("Layout"); }, "Title"},
    KeyCase{"MessageName", "Full", [](const UiEntry &e) { return e.textForMessage(); }, "Message name"},
    KeyCase{"MessageNameFallsBackToTitle", "Bare", [](const UiEntry &e) { return e.textForMessage(); }, ""},
    KeyCase{"HeadTextLocalized", "Full", [](const UiEntry &e) { return e.headText(); }, "Head"},
    KeyCase{"HeadWidthGiven", "Full", [](const UiEntry &e) { return number(e.headTextWidth()); }, "50"},
    KeyCase{"HeadWidthWithoutHeadText", "Bare", [](const UiEntry &e) { return number(e.headTextWidth()); }, "0"},
    KeyCase{"HeadWidthOfAnEmptyHeadText", "EmptyHead", [](const UiEntry &e) { return number(e.headTextWidth()); }, "0"},
    KeyCase{"HeadWidthEmptyIs36", "HeadWithoutWidth", [](const UiEntry &e) { return number(e.headTextWidth()); }, "36"},
    KeyCase{"HeadTitleNotLocalized", "Full", [](const UiEntry &e) { return e.headTitleText(); }, "headTitleKey"},
    KeyCase{"DescFilledWithMinAndMax", "Full", [](const UiEntry &e) { return e.descText(); }, "0.5 to 99.9 mm"},
    KeyCase{"DescWithEmptyMaxKeepsItsPlaceholders", "DescWithEmptyMax", [](const UiEntry &e) { return e.descText(); }, "%@ to %@"},
    KeyCase{"DescPrintfDirectivesStayText", "DescWithPrintfDirectives", [](const UiEntry &e) { return e.descText(); }, "%s %n 1"},
    KeyCase{"ButtonText", "Full", [](const UiEntry &e) { return e.buttonText(); }, "Browse"},
    KeyCase{"MinAndMaxAsWritten", "Full", [](const UiEntry &e) { return e.min() + u'|' + e.max(); }, "0.5|99.9"},
    KeyCase{"MinAbsent", "Bare", [](const UiEntry &e) { return e.min().isNull() ? "null" : e.min(); }, "null"},
    KeyCase{"InitialValueIsDefchoice", "Full", [](const UiEntry &e) { return e.initialValue(); }, "2"},
    KeyCase{"InitialValueIsDefaultWithoutDefchoice", "DefaultOnly", [](const UiEntry &e) { return e.initialValue(); }, "3"},
    KeyCase{"DefaultKeptBesideDefchoice", "Full", [](const UiEntry &e) { return e.defaultValue(); }, "3"},
    KeyCase{"ChoicesLocalizedNonDictionariesLeftOut", "Full", choicesText, "1=One,2=Two,=|sep"},
    KeyCase{"ChoicesAbsent", "Bare", choicesText, ""},
    KeyCase{"ChildrenForOtherLanguages", "Full", [](const UiEntry &e) { return joined(e.childNames(false)); }, "A,B"},
    KeyCase{"ChildrenForDecimalCommaLanguages", "Full", [](const UiEntry &e) { return joined(e.childNames(true)); }, "C"},
    KeyCase{"EmptyWwListIgnored", "EmptyWw", [](const UiEntry &e) { return joined(e.childNames(true)); }, "A"},
    KeyCase{"EnableChoice", "Full", [](const UiEntry &e) { return e.otherControlsEnableChoice(); }, "True"},
    KeyCase{"FlagsAbsent", "Bare", flags, "0000000000"},
    KeyCase{"FlagsPresentAsBooleansAndStrings", "Full", flags, "1111111111"},
    KeyCase{"EmptyOnlyTitleCountsAsAbsent", "EndIcons", flags, "0000000000"},
    KeyCase{"DisableForPDE", "Full", [](const UiEntry &e) { return joined(e.disableForPDE()); }, "1"},
    KeyCase{"MaxDigitAbsentIs256", "Bare", [](const UiEntry &e) { return number(e.maxDigit()); }, "256"},
    KeyCase{"MaxDigitFromAString", "Full", [](const UiEntry &e) { return number(e.maxDigit()); }, "12"},
    KeyCase{"MaxDigitZeroIs256", "MaxDigitZero", [](const UiEntry &e) { return number(e.maxDigit()); }, "256"},
    KeyCase{"MaxDigitNegativeIs256", "MaxDigitNegative", [](const UiEntry &e) { return number(e.maxDigit()); }, "256"},
    KeyCase{"TextTypePageNumbers", "Full", [](const UiEntry &e) { return number(int(e.textTypeCode())); }, "9"},
    KeyCase{"TextTypeEmail", "DefaultOnly", [](const UiEntry &e) { return number(int(e.textTypeCode())); }, "7"},
    KeyCase{"TextTypeAbsentIsPlain", "Bare", [](const UiEntry &e) { return number(int(e.textTypeCode())); }, "10"},
    KeyCase{"GroupIconDefault", "Bare", [](const UiEntry &e) { return e.groupIcon(); }, "group_icon"},
    KeyCase{"GroupIconAndTitle", "Full", [](const UiEntry &e) { return e.groupIcon() + u'|' + e.groupTitle(); }, "mine|Group"},
    KeyCase{"CountsAbsent", "Bare", [](const UiEntry &e) { return number(e.indentCount()) + number(e.blankLineCount()); }, "00"},
    KeyCase{"CountsFromNumberAndString", "Full", [](const UiEntry &e) { return number(e.indentCount()) + number(e.blankLineCount()); }, "23"},
    KeyCase{"IconReplacesBothEnds", "Full", [](const UiEntry &e) { return e.minIcon() + u'|' + e.maxIcon(); }, "both|both"},
    KeyCase{"EndIconsWithoutIcon", "EndIcons", [](const UiEntry &e) { return e.minIcon() + u'|' + e.maxIcon(); }, "lo|hi"},
    KeyCase{"EndLabelsLocalized", "Full", [](const UiEntry &e) { return e.minIconText() + u'|' + e.maxIconText(); }, "Light|Dark"}),
    [](const auto &c) { return std::string(c.param.name); });

TEST_F(FixtureEntries, RuleTablesAreHandedOverInFileOrder)
{
    const UiEntry full = entry("Full");
    // The keys are deliberately not in alphabetical order, so a table that sorts its keys would
    // fail here.
    EXPECT_EQ(full.conflict().keys(), QStringList({"zeta", "alpha", "mid"}));
    // Each step goes one dictionary deeper, and the innermost value is compared as text.
    EXPECT_EQ(full.conflict().value("zeta").toDictionary().value("Other").toDictionary().value("__ALL__")
                  .toDictionary().value("restore").toString(), "1");
    EXPECT_EQ(full.unrestorableConflict().keys(), QStringList({"b", "a"}));
    EXPECT_TRUE(full.condition().value("2").toDictionary().value("Other").boolValue());
    EXPECT_TRUE(full.logicalSumCondition().contains("1"));
    EXPECT_EQ(full.cooperation().value("1").toDictionary().value("Other").toString(), "On");
    EXPECT_TRUE(full.hide().value("2").toDictionary().value("Other").boolValue());
    // An absent table comes back as an empty dictionary, so callers can go through it without
    // checking first.
    EXPECT_TRUE(entry("Bare").conflict().isEmpty());
}

TEST_F(FixtureEntries, NamesKeepFileOrderAndOnlyDictionariesAreEntries)
{
    EXPECT_EQ(definition.names().first(), "Bare");
    EXPECT_EQ(definition.names().at(1), "Full");
    // A name without a usable entry gives an empty optional, not an entry full of defaults.
    EXPECT_FALSE(definition.entry("NotAnEntry", &pane).has_value());
    EXPECT_FALSE(definition.entry("Missing", &pane).has_value());
}

TEST_F(EnglishUser, WithoutABundleTextsAreShownAsWritten)
{
    // With no bundle there is no table to look in, so the key itself is the text.
    const UiEntry e(PlistDictionary{{"text", "titleKey"}}, nullptr);
    EXPECT_EQ(e.text(), "titleKey");
}

TEST(UiDefinitionFile, AFileThatIsNotADictionaryIsRefusedByName)
{
    // This data is a valid property list with the wrong kind of root, while the second sample
    // cannot be parsed at all. Both must come back as an error, and the message must name the file
    // so that a reader can find it.
    const Result<UiDefinition> array = UiDefinition::fromData(PropertyList::toData(PlistArray{PlistValue("x")}), "Array.plist");
    ASSERT_FALSE(array);
    EXPECT_TRUE(array.error().contains("Array.plist"));
    EXPECT_FALSE(UiDefinition::fromData("not a plist", "Junk.plist"));
}

// Where a pane's file comes from: the application's VQPOD resource, else the pane's UI.plist.
struct LookupCase {
    const char *name;
    PlistValue vqpod;          // null: no key
    // Decides whether the pane lies inside the application, and with that whose Info.plist gets
    // the key.
    bool paneInPlugIns;
    const char *expectedFile;  // relative to the temporary folder
    bool consoleLine;
};
void PrintTo(const LookupCase &c, std::ostream *os) { *os << c.name; }

class FileLookup : public ::testing::TestWithParam<LookupCase> {
protected:
    // The sink set by the test refers to a local list of the test body, so it must be removed
    // before anything else writes to the console.
    void TearDown() override { Console::setSink(nullptr); }
    static void write(const QString &path, const PlistValue &value)
    {
        // The temporary folder starts empty, so the bundle's folders are made first. A failed
        // ASSERT below leaves only this helper, and the test itself continues.
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(PropertyList::writeFile(path, value));
    }
    QTemporaryDir dir;
};

TEST_P(FileLookup, FindsTheApplicationsFileOnlyWhenItIsThere)
{
    const LookupCase &c = GetParam();
    const QString app = dir.filePath("App.app");
    // A loose pane lies beside the application instead of in its PlugIns folder, so it has to
    // serve as its own source of the key.
    const QString pane = c.paneInPlugIns ? app + "/Contents/PlugIns/Pane.bundle" : dir.filePath("Loose.bundle");
    PlistDictionary info{{"CFBundleIdentifier", "com.example.app"}};
    if (!c.vqpod.isNull())
        info.set("VQPOD", c.vqpod);
    write((c.paneInPlugIns ? app : pane) + "/Contents/Info.plist", info);
    // All the candidate files are written for every case, so the result shows a choice and not
    // merely the one file that exists. Outside.plist is there for the same reason:
    // "../../../Outside" leads from App.app/Contents/Resources up to the temporary folder, where
    // the file does exist, and it must be refused all the same.
    write(app + "/Contents/Resources/PODUI.plist", PlistDictionary{{"FromApp", PlistDictionary()}});
    write(pane + "/Contents/Resources/PODUI.plist", PlistDictionary{{"FromLoose", PlistDictionary()}});
    write(dir.filePath("Outside.plist"), PlistDictionary{{"Outside", PlistDictionary()}});
    write(pane + "/Contents/Resources/UI.plist", PlistDictionary{{"FromPane", PlistDictionary()}});
    QStringList console;
    Console::setSink([&console](const QString &line) { console << line; });

    const QString found = UiDefinition::filePath(Bundle(pane));

    // Compared relative to the temporary folder, whose own name differs from run to run.
    EXPECT_EQ(QDir(dir.path()).relativeFilePath(found), c.expectedFile);
    // Only a name that leads out of the resource folder or into a subfolder is reported. A missing
    // file, an absent key and a value that is not a string fall back to the pane's UI.plist
    // silently.
    EXPECT_EQ(console.size(), c.consoleLine ? 1 : 0) << console.join('\n').toStdString();
    if (c.consoleLine) {
        EXPECT_TRUE(console.first().startsWith("### VQPOD")) << console.first().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(All, FileLookup, ::testing::Values(
    LookupCase{"ApplicationFileExists", "PODUI", true, "App.app/Contents/Resources/PODUI.plist", false},
    LookupCase{"ApplicationFileMissing", "Missing", true, "App.app/Contents/PlugIns/Pane.bundle/Contents/Resources/UI.plist", false},
    LookupCase{"NoKey", PlistValue(), true, "App.app/Contents/PlugIns/Pane.bundle/Contents/Resources/UI.plist", false},
    LookupCase{"NotAString", PlistValue(true), true, "App.app/Contents/PlugIns/Pane.bundle/Contents/Resources/UI.plist", false},
    LookupCase{"LeavesTheResources", "../../../Outside", true, "App.app/Contents/PlugIns/Pane.bundle/Contents/Resources/UI.plist", true},
    LookupCase{"NamesASubfolder", "sub/PODUI", true, "App.app/Contents/PlugIns/Pane.bundle/Contents/Resources/UI.plist", true},
    LookupCase{"PaneOutsidePlugInsUsesItsOwnFolder", "PODUI", false, "Loose.bundle/Contents/Resources/PODUI.plist", false}),
    [](const auto &c) { return std::string(c.param.name); });

struct DateCase {
    const char *name;
    const char *spec;
    qint64 expected;
};
void PrintTo(const DateCase &c, std::ostream *os) { *os << c.name; }

class DateSpecs : public ::testing::TestWithParam<DateCase> {};

// Passed in place of the clock, so that specs relative to now have an exact result.
constexpr qint64 fixedNow = 1'700'000'000;

TEST_P(DateSpecs, ReadAsSecondsSince1970)
{
    EXPECT_EQ(UiDateSpec::seconds(GetParam().spec, fixedNow), GetParam().expected);
}

// A fraction is cut, so 12.9 gives 12, and text that is not a number gives 0. The value 4294967296
// is 2 to the power of 32 and must come through whole. Results beyond 64 bits, such as now plus
// 1e30, stop at the nearest limit, because converting so large a floating-point number to an
// integer is undefined in C++.
INSTANTIATE_TEST_SUITE_P(All, DateSpecs, ::testing::Values(
    DateCase{"Now", "now", fixedNow},
    DateCase{"AnHourBefore", "now-3600", fixedNow - 3600},
    DateCase{"ADayAfter", "now+86400", fixedNow + 86400},
    DateCase{"Epoch", "0", 0},
    DateCase{"BeforeEpoch", "-5", -5},
    DateCase{"CutTowardZero", "12.9", 12},
    DateCase{"NotANumber", "soon", 0},
    DateCase{"Beyond32Bits", "4294967296", 4294967296LL},
    DateCase{"FarFutureHeld", "now+1e30", std::numeric_limits<qint64>::max()},
    DateCase{"FarPastHeld", "-1e30", std::numeric_limits<qint64>::min()}),
    [](const auto &c) { return std::string(c.param.name); });

TEST(DateSettingsValue, IsClampedToThe32BitRangeNeverWrapped)
{
    // The values lie on and just beyond the limits, where wrapping would show: 4294967296 + 5 cut
    // to 32 bits would become 5, and 2147483648 would turn negative. Both must give 2147483647,
    // and one below the lowest value must stay at -2147483648.
    EXPECT_EQ(UiDateSpec::settingsValue(0), "0");
    EXPECT_EQ(UiDateSpec::settingsValue(2147483647), "2147483647");
    EXPECT_EQ(UiDateSpec::settingsValue(2147483648LL), "2147483647");
    EXPECT_EQ(UiDateSpec::settingsValue(4294967296LL + 5), "2147483647");
    EXPECT_EQ(UiDateSpec::settingsValue(-2147483649LL), "-2147483648");
}
}
