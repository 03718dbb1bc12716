/*
 * Drives the length-limiting formatters of line edits with real key presses and pastes in a shown
 * window, then compares the text, the caret, the beeps and the stored value. A table of single
 * edits covers the limits in bytes and in characters; separate tests cover texts set by the
 * program, escaping, replacing a formatter and the minimum length. Beeps and alerts are collected
 * by one presenter shared by the whole test program, so it is cleared before each test. Formatters
 * are attached before the text is entered, since they judge each edit as it happens.
 */
#include "LimitedTextFormatter.h"

#include "FormatterAttachment.h"
#include "MaxBytesFormatter.h"

#include "EmptyMainBundle.h"
#include "RepresentedObject.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "FieldWindow.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A main bundle without texts, so that every localized text is its key.
class FormatterFixture : public ::testing::Test {
protected:
    void SetUp() override { TestEnvironment::presenter().clear(); }
    static int beeps() { return TestEnvironment::presenter().beeps(); }

    EmptyMainBundle bundle;
};

// One edit on a limited field: the field is set up, holds a text with the caret at a place,
// then gets typed or pasted text.
struct EditCase {
    const char *name;
    // A function rather than a formatter, because the field exists only once the test runs.
    std::function<void(QLineEdit *)> attach;
    QString before;
    int caret;
    QString typed;          // typed key by key
    QString pasted;         // pasted at once, when not null
    QString after;
    int beeps;
};

// Found by the test framework when it prints a parameter, so a failing row is reported by its name
// instead of as raw bytes.
void PrintTo(const EditCase &c, std::ostream *os) { *os << c.name; }

class Edits : public FormatterFixture, public ::testing::WithParamInterface<EditCase> {};

TEST_P(Edits, KeepTheLastGoodTextAndCaret)
{
    const EditCase &c = GetParam();
    FieldWindow window;
    QLineEdit *field = window.add();
    c.attach(field);
    field->setText(c.before);
    ASSERT_TRUE(window.showWithFocusIn(field));
    // Placed after the focus has come in, since gaining focus may select the text or move the
    // caret.
    field->setCursorPosition(c.caret);
    // A row with {} for pasted has a null string and is typed. A row that pastes leaves typed
    // empty.
    if (c.pasted.isNull()) {
        FieldWindow::type(field, c.typed);
    } else {
        QGuiApplication::clipboard()->setText(c.pasted);
        // The paste reaches the field as one edit, so it is accepted or refused as a whole.
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(field->text(), c.after);
    EXPECT_EQ(beeps(), c.beeps);
    if (c.beeps > 0) {
        // Checked for refused edits alone, because an accepted one moves the caret on.
        EXPECT_EQ(field->cursorPosition(), c.caret);
    }
}

auto bytes(quint32 max)
{
    // The limit is captured by value, as the closure is kept in the table and runs long after this
    // call.
    return [max](QLineEdit *field) { attachMaxBytesFormatter(field, max, QString()); };
}
auto characters(quint32 max)
{
    return [max](QLineEdit *field) { attachMaxLengthFormatter(field, max, QString()); };
}
auto bytesOf(quint32 max, const QString &set)
{
    return [max, set](QLineEdit *field) { attachMaxBytesFormatter(field, max, QString(), set); };
}

const QString twentySeven(27, u'a');
const QString eAcute = QStringLiteral("\u00e9");   // two bytes in UTF-8

// An e acute added to "ab" makes 2 + 2 = 4 bytes, over a limit of 3, but 2 + 1 = 3 characters,
// which just fits. The pasted tab and line feed are refused although the result would be far below
// the limit, so control characters are refused for themselves. "\b" is typed as the Backspace key.
INSTANTIATE_TEST_SUITE_P(
    Limits, Edits,
    ::testing::Values(
        EditCase{"TwentySeventhByteFits", bytes(27), QString(26, u'a'), 26, "a", {}, twentySeven, 0},
        EditCase{"TwentyEighthByteRefused", bytes(27), twentySeven, 10, "b", {}, twentySeven, 1},
        EditCase{"TwoByteCharacterCountsTwoInBytes", bytes(3), "ab", 2, eAcute, {}, "ab", 1},
        EditCase{"TwoByteCharacterCountsOneInLength", characters(3), "ab", 2, eAcute, {}, "ab" + eAcute, 0},
        EditCase{"LengthLimitRefusesTheFourth", characters(3), "abc", 0, "x", {}, "abc", 1},
        EditCase{"PastedTabRefused", bytes(27), "xy", 1, {}, "a\tb", "xy", 1},
        EditCase{"PastedLineFeedRefused", characters(255), "xy", 1, {}, "a\nb", "xy", 1},
        EditCase{"PastedTextThatFits", bytes(27), "xy", 1, {}, "ab", "xaby", 0},
        EditCase{"OnlyTheSetsCharacters", bytesOf(27, "abc"), "ab", 1, "d", {}, "ab", 1},
        EditCase{"ACharacterOfTheSet", bytesOf(27, "abc"), "ab", 1, "c", {}, "acb", 0},
        EditCase{"DeletingAlwaysFits", bytes(3), "abc", 3, "\b", {}, "ab", 0}),
    [](const ::testing::TestParamInfo<EditCase> &row) { return std::string(row.param.name); });

TEST_F(FormatterFixture, AnOverlongTextFromTheProgramMayBeShortenedWithoutBeeps)
{
    FieldWindow window;
    QLineEdit *field = window.add();
    attachMaxBytesFormatter(field, 3, QString());
    // The six bytes are taken over although the limit is 3. Backspace leaves five, still too many,
    // but the edit passes because it makes the text shorter; otherwise the user could never bring
    // such a text down to the limit.
    FieldFormatter::setObjectValue(field, "abcdef");
    ASSERT_TRUE(window.showWithFocusIn(field));
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "abcde");
    EXPECT_EQ(beeps(), 0);
}

TEST_F(FormatterFixture, EscapingFieldShowsTheTypedTextAndStoresItEscaped)
{
    FieldWindow window;
    QLineEdit *field = window.add();
    attachMaxLengthFormatterWithEscape(field, 255, QString());
    ASSERT_TRUE(window.showWithFocusIn(field));
    QTest::keyClicks(field, "say \"hi\" \\");
    EXPECT_EQ(field->text(), "say \"hi\" \\");
    // In plain characters, each quote and each backslash of the shown text is stored with a
    // backslash in front.
    EXPECT_EQ(FieldFormatter::objectValue(field), "say \\\"hi\\\" \\\\");

    // The way back: the stored backslash and n become one real line feed in the field. Text set by
    // the program may hold one, while a pasted line feed is refused.
    FieldFormatter::setObjectValue(field, "a\\\"b\\nc");
    EXPECT_EQ(field->text(), "a\"b\nc");
    EXPECT_EQ(beeps(), 0);
}

TEST_F(FormatterFixture, EscapingFieldCountsTheShownText)
{
    FieldWindow window;
    QLineEdit *field = window.add();
    attachMaxLengthFormatterWithEscape(field, 255, QString());
    field->setText(QString(254, u'x'));
    ASSERT_TRUE(window.showWithFocusIn(field));
    // Moves the caret to the end without selecting, so that the quote is appended and replaces
    // nothing.
    field->end(false);
    QTest::keyClicks(field, "\"");
    EXPECT_EQ(field->text().size(), 255);
    // 254 letters and a quote show as 255 characters and are stored as 256, because the quote
    // gains a backslash. The limit applies to the shown text: the quote still fits, and the y
    // after it is refused.
    EXPECT_EQ(FieldFormatter::objectValue(field).size(), 256);
    QTest::keyClicks(field, "y");
    EXPECT_EQ(field->text().size(), 255);
    EXPECT_EQ(beeps(), 1);
}

TEST_F(FormatterFixture, AttachingGivesPlaceholderAndToolTipAndReplacesTheFormerFormatter)
{
    QLineEdit field;
    attachMaxLengthFormatterWithEscape(&field, 255, "Up to %d");
    attachMaxBytesFormatter(&field, 27, "Up to %d");
    // A null field is accepted and changes nothing.
    attachMaxBytesFormatter(nullptr, 27, "Up to %d");
    EXPECT_EQ(field.toolTip(), "Up to 27");
    EXPECT_EQ(field.placeholderText(), "Up to 27");
    EXPECT_EQ(field.findChildren<FieldFormatter *>().size(), 1);
    ASSERT_NE(qobject_cast<MaxBytesFormatter *>(FieldFormatter::formatterOf(&field)), nullptr);
    field.setText("a\"b");
    // The quote comes back without a backslash, which proves that the escaping formatter attached
    // first no longer acts.
    EXPECT_EQ(FieldFormatter::objectValue(&field), "a\"b");
}

TEST_F(FormatterFixture, AShortTextKeepsEditingOpenUntilItReachesTheMinimum)
{
    FieldWindow window;
    QLineEdit *field = window.add();
    QLineEdit *next = window.add();
    // The field becomes the parent and deletes the formatter, so no pointer is kept. The minimum
    // is 3 and the maximum 10.
    new MaxBytesFormatter(field, 3, 10);
    // The alert takes the field's name, "Name", from this dictionary.
    setRepresentedObject(field, PlistDictionary{{"title", "Name"}});
    ASSERT_TRUE(window.showWithFocusIn(field));
    QTest::keyClicks(field, "ab");
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(field->hasFocus());
    const auto alerts = TestEnvironment::presenter().alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, "Please specify at least 3 characters for Name.");

    QTest::keyClicks(field, "c");
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    // Still the one alert from the first Tab: at three characters the field lets go without a
    // second.
    EXPECT_EQ(TestEnvironment::presenter().alerts().size(), 1u);
}

TEST_F(FormatterFixture, AnEmptyTextPassesTheMinimum)
{
    FieldWindow window;
    QLineEdit *field = window.add();
    QLineEdit *next = window.add();
    new MaxBytesFormatter(field, 3, 10);
    // No character is typed, so an optional field can be left blank in spite of its minimum of 3.
    ASSERT_TRUE(window.showWithFocusIn(field));
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_TRUE(TestEnvironment::presenter().alerts().empty());
}

} // namespace
