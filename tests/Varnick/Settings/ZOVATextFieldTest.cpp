/*
 * Tests the plain and the secure option text fields by sending key, paste and focus events to a
 * field in a shown window. While typing, a filter decides on the proposed text; when editing ends,
 * a number is clamped and reformatted, an alert may appear, and the keyword is posted. Type code,
 * range and digit limit steer both stages, and the language in the user defaults chooses the
 * decimal sign. The main bundle, language and presenter are process-wide, so the fixture sets them
 * up before each test and gives the first two back afterwards.
 */
#include "ZOVASecureTextField.h"
#include "ZOVATextField.h"

#include "Bundle.h"
#include "NotificationNames.h"
#include "NotifyUnit.h"
#include "PropertyList.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {
// The name under which the fields announce the end of editing.
const QString keyword = QStringLiteral("TestOption");

// Records every post of the names it listens to, in order.
class PostRecorder : public QObject {
public:
    // Create the recorder after the preparing steps of a test: it starts empty and counts just
    // what comes after it.
    explicit PostRecorder(const QStringList &names)
    {
        for (const QString &name : names)
            NotifyUnit::addObserver(this, [this](const Notification &n) { posts << n.name; }, name);
    }
    QStringList posts;
};

// The field in an active window beside a second control that can take the focus away, the
// language chosen, the main bundle the built application (it holds the alert's resource bundle).
class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestEnvironment::presenter().clear();
        // The main bundle is process-wide. Its path is kept so that TearDown can put it back for
        // other tests.
        previousMain_ = Bundle::mainBundle().bundlePath();
        Bundle::setMainBundle(TestEnvironment::buildDir() + "/Varnick.app");
        useLanguage("en");
    }
    void TearDown() override
    {
        UserDefaults::standard().removeObjectForKey("AppleLanguages");
        Bundle::setMainBundle(previousMain_);
    }
    // Also works on a field that already exists: a later call changes the decimal sign that the
    // field reads and writes.
    static void useLanguage(const char *language)
    {
        UserDefaults::standard().setObject("AppleLanguages", PlistValue::fromStringList({language}));
    }
    // For one call per test: it installs a layout on the window, and a widget takes just one. The
    // field belongs to the window and is deleted with it.
    template <typename Field = ZOVATextField>
    Field *makeField()
    {
        auto *field = new Field(&window_);
        auto *layout = new QVBoxLayout(&window_);
        layout->addWidget(field);
        layout->addWidget(other_);
        window_.show();
        // Focus changes are delivered within an active window; without this the focus-out tests
        // would see no event.
        QApplication::setActiveWindow(&window_);
        // The field must hold the focus first, or moving it to the other control would end
        // nothing.
        field->setFocus(Qt::MouseFocusReason);
        field->setKeyword(keyword);
        return field;
    }
    // As the option control view sets up a number field.
    template <typename Field = ZOVATextField>
    Field *numberField(unsigned unit, double min, double max)
    {
        Field *field = makeField<Field>();
        // The type code comes before the maximum, because setMax derives the digit limit and the
        // decimals count in it.
        field->setNum(true);
        field->setUnit(unit);
        field->setMin(min);
        field->setMax(max);
        // Emptied last, since setting the type code can rewrite the text as a number.
        field->setText(QString());
        return field;
    }
    void moveFocusAway() { other_->setFocus(Qt::TabFocusReason); }
    static std::vector<AlertSpec> alerts() { return TestEnvironment::presenter().alerts(); }

    QWidget window_;
    // Declared after the window it is built on. The window deletes it as a child, so the raw
    // pointer needs no clean-up.
    QLineEdit *other_ = new QLineEdit(&window_);
    QString previousMain_;
};

// The typing filter, one edit at a time through real key events: the field holds the proposed
// text but its last character (set by code), and that character is typed.
struct FilterCase {
    const char *name;
    bool secure;
    bool numeric;
    unsigned unit;
    double min;
    double max;
    unsigned digits;   // 0: the limit that setMax gives
    bool decimalComma;
    // The last character is the one typed: for "1.25" the field is given "1.2" and receives the
    // key 5.
    const char *proposed;
    bool accepted;
};
void PrintTo(const FilterCase &c, std::ostream *os) { *os << c.name; }

class TypingFilter : public TextFieldTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(TypingFilter, AcceptsOrRefusesTheTypedCharacter)
{
    const FilterCase &c = GetParam();
    useLanguage(c.decimalComma ? "de-DE" : "en");
    // The conditional needs one common type, hence the cast to the base class on one side.
    ZOVATextFieldBase *field = c.secure ? static_cast<ZOVATextFieldBase *>(makeField<ZOVASecureTextField>())
                                        : makeField<ZOVATextField>();
    field->setUnit(c.unit);
    field->setNum(c.numeric);
    field->setMin(c.min);
    field->setMax(c.max);
    // Must follow setMax, which sets a limit of its own and would overwrite this one.
    if (c.digits)
        field->setDigit(c.digits);
    const QString proposed = QString::fromUtf8(c.proposed);
    // Text set by code does not pass the typing filter, so even a start such as "1-" is in place
    // before the key arrives.
    field->setText(proposed.chopped(1));
    // Puts the cursor at the end without selecting, so that the key appends instead of replacing
    // text.
    field->end(false);
    bool changed = false;
    // Connected after the text is set, so that the flag reports the typed character alone.
    QObject::connect(field, &ZOVATextFieldBase::textDidChange, [&changed] { changed = true; });

    QTest::keyClicks(field, proposed.right(1));

    // A refusal has to leave the old text, send no change signal and keep the cursor at the end.
    EXPECT_EQ(field->text(), c.accepted ? proposed : proposed.chopped(1));
    EXPECT_EQ(changed, c.accepted);
    EXPECT_EQ(field->cursorPosition(), field->text().size());
}

// So large that the test of "1000" against a limit of three digits cannot fail on the maximum
// instead.
constexpr double big = 1e9;

// A number's limit counts characters, with one extra for a minus: at a maximum of 100 the limit is
// 3, so "-100" passes and "-1000" does not, although its minimum would allow it. "101" fits the
// length and fails on the maximum. A minimum of 0.5 refuses "0" and "05" but lets "0.5" through,
// as the zero is set by code and the key completes a valid number. The secure field drops the
// maximum and leading-zero tests but keeps the length.
INSTANTIATE_TEST_SUITE_P(All, TypingFilter, ::testing::Values(
    FilterCase{"OneDecimalSecondDecimalRefused", false, true, 3, 0, 99.9, 0, false, "1.25", false},
    FilterCase{"OneDecimalWithinRange", false, true, 3, 0, 99.9, 0, false, "9.9", true},
    FilterCase{"OneDecimalAboveMaximum", false, true, 3, 0, 99.9, 0, false, "99.95", false},
    FilterCase{"WholeNumberRefusesAPoint", false, true, 0, 0, 100, 0, false, "1.", false},
    FilterCase{"TwoDecimalsAccepted", false, true, 1, 0, 100, 0, false, "5.25", true},
    FilterCase{"ThreeDecimalsFourthRefused", false, true, 5, 0, 100, 0, false, "1.2345", false},
    FilterCase{"MinusRefusedWhenMinimumIsZero", false, true, 0, 0, 100, 0, false, "-", false},
    FilterCase{"MinusAcceptedBelowZero", false, true, 0, -10, 100, 0, false, "-5", true},
    FilterCase{"MinusOneLongerThanTheLimit", false, true, 0, -10, 100, 0, false, "-100", true},
    FilterCase{"MinusTwoLongerRefused", false, true, 0, -100000, 100, 0, false, "-1000", false},
    FilterCase{"AboveTheMaximum", false, true, 0, 0, 100, 0, false, "101", false},
    FilterCase{"LongerThanTheLimit", false, true, 0, 0, big, 3, false, "1000", false},
    FilterCase{"LetterRefused", false, true, 0, 0, 100, 0, false, "1a", false},
    FilterCase{"PositiveMinimumRefusesALoneZero", false, true, 3, 0.5, 10, 0, false, "0", false},
    FilterCase{"PositiveMinimumRefusesALeadingZero", false, true, 3, 0.5, 10, 0, false, "05", false},
    FilterCase{"PositiveMinimumAcceptsZeroPoint", false, true, 3, 0.5, 10, 0, false, "0.5", true},
    FilterCase{"ZeroMinimumAcceptsALeadingZero", false, true, 0, 0, 100, 0, false, "05", true},
    FilterCase{"CommaAccepted", false, true, 3, 0, 10, 0, true, "1,5", true},
    FilterCase{"PointRefusedUnderTheComma", false, true, 3, 0, 10, 0, true, "1.5", false},
    FilterCase{"CommaRefusedWithoutIt", false, true, 3, 0, 10, 0, false, "1,5", false},
    FilterCase{"CommaReadAsPointForTheMaximum", false, true, 3, 0, 100, 0, true, "100,5", false},
    FilterCase{"CommaBelowTheMaximum", false, true, 3, 0, 100, 0, true, "99,5", true},
    FilterCase{"ZeroCommaWithPositiveMinimum", false, true, 3, 0.5, 10, 0, true, "0,5", true},
    FilterCase{"PageListAccepted", false, false, 9, 0, 0, 10, false, "1-3,5", true},
    FilterCase{"PageListLeadingHyphen", false, false, 9, 0, 0, 10, false, "-5", true},
    FilterCase{"PageListLeadingZero", false, false, 9, 0, 0, 10, false, "0", false},
    FilterCase{"PageListTwoHyphens", false, false, 9, 0, 0, 10, false, "1--", false},
    FilterCase{"PageListTwoCommas", false, false, 9, 0, 0, 10, false, "1,,", false},
    FilterCase{"PageListLetter", false, false, 9, 0, 0, 10, false, "1a", false},
    FilterCase{"PageListTooLong", false, false, 9, 0, 0, 4, false, "1-3,5", false},
    FilterCase{"SpecialTextWithinLength", false, false, 11, 0, 0, 3, false, "a;b", true},
    FilterCase{"SpecialTextTooLong", false, false, 11, 0, 0, 3, false, "abcd", false},
    FilterCase{"EmailTextAnyLength", false, false, 7, 0, 0, 1, false, "not an @ddress", true},
    FilterCase{"AsciiTextAnyLength", false, false, 8, 0, 0, 1, false, "??", true},
    FilterCase{"PlainTextAnyLength", false, false, 10, 0, 0, 1, false, "long text", true},
    FilterCase{"SecureTextAcceptsAll", true, false, 9, 0, 0, 1, false, "0--", true},
    FilterCase{"SecureNumberWithoutMaximumTest", true, true, 0, 0, 100, 0, false, "101", true},
    FilterCase{"SecureNumberStillLimitsLength", true, true, 0, 0, 100, 0, false, "1000", false},
    FilterCase{"SecureNumberWithoutLeadingZeroRule", true, true, 3, 0.5, 10, 0, false, "05", true},
    FilterCase{"SecureNumberNeverTakesAComma", true, true, 3, 0, 10, 0, true, "1,5", false}),
    [](const auto &c) { return std::string(c.param.name); });

TEST_F(TextFieldTest, APasteThatTheFilterRefusesLeavesTheTextAndCursorAsTheyWere)
{
    ZOVATextField *field = numberField(0, 0, 100);
    QTest::keyClicks(field, "12");
    // Puts the cursor between the digits, so that the paste goes into the middle and the position
    // has to be restored as well.
    QTest::keyClick(field, Qt::Key_Left);
    QGuiApplication::clipboard()->setText("9");
    QTest::keySequence(field, QKeySequence::Paste);   // "192" is above the maximum
    EXPECT_EQ(field->text(), "12");
    // Restoring the text alone would leave the cursor at the end, hence the separate check.
    EXPECT_EQ(field->cursorPosition(), 1);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "");   // an empty text is accepted
    field->paste();                 // as the Edit menu does
    EXPECT_EQ(field->text(), "9");
    field->paste();
    EXPECT_EQ(field->text(), "99");
    // A third paste would give "999", which is above the maximum and too long.
    field->paste();
    EXPECT_EQ(field->text(), "99");
    QGuiApplication::clipboard()->setText("1000");
    // The paste would replace the whole text. As it is refused, the selected text must come back
    // too and not stay deleted.
    field->selectAll();
    field->paste();
    EXPECT_EQ(field->text(), "99");
}

// The end of editing of a number field out of range, by focus-out and by Return, typed (below
// the minimum: the filter keeps typing within the maximum) or set by code: the alert through the
// presenter, the clamped text, the field's action and one post of the keyword.
struct EndCase {
    const char *name;
    bool byReturn;
    // Needed for values above the maximum, which the filter would not let through when typed.
    bool setByCode;
    const char *text;
    const char *clamped;
};
void PrintTo(const EndCase &c, std::ostream *os) { *os << c.name; }

class EndOfEditingOutOfRange : public TextFieldTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndOfEditingOutOfRange, AlertsAndClamps)
{
    const EndCase &c = GetParam();
    // The filter does not test typing against the minimum, since 5 could be the start of 50. That
    // makes "5" possible here, to be corrected when editing ends.
    ZOVATextField *field = numberField(0, 10, 100);
    if (c.setByCode)
        field->setText(c.text);
    else
        QTest::keyClicks(field, c.text);
    // Makes sure that the text got in; a refused key would otherwise let the test go on with an
    // empty field.
    ASSERT_EQ(field->text(), c.text);
    PostRecorder recorder({keyword});
    int actions = 0;
    QObject::connect(field, &ZOVATextFieldBase::editingEnded, [&actions] { ++actions; });

    if (c.byReturn)
        QTest::keyClick(field, Qt::Key_Return);
    else
        moveFocusAway();

    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts().front().title, "");
    // The limits are written in the field's number format, here without decimals.
    EXPECT_EQ(alerts().front().message, "Enter a value from 10 to 100.");
    EXPECT_EQ(field->text(), c.clamped);
    // One end of editing gives one post, although both an alert and a rewritten text are involved.
    EXPECT_EQ(recorder.posts, QStringList{keyword});
    EXPECT_EQ(actions, 1);
}

INSTANTIATE_TEST_SUITE_P(All, EndOfEditingOutOfRange, ::testing::Values(
    EndCase{"FocusOutTyped", false, false, "5", "10"},
    EndCase{"ReturnTyped", true, false, "5", "10"},
    EndCase{"FocusOutSetByCode", false, true, "150", "100"},
    EndCase{"ReturnSetByCode", true, true, "150", "100"}),
    [](const auto &c) { return std::string(c.param.name); });

TEST_F(TextFieldTest, ANumberInRangeIsReformattedWithoutAlertAndPostedAtEveryEnd)
{
    // This type code writes two decimals, so "5.5" becomes "5.50" at the end of editing.
    ZOVATextField *field = numberField(4, 0, 100);
    QTest::keyClicks(field, "5.5");
    PostRecorder recorder({keyword});
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), "5.50");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(alerts().empty());
    // The second Return changes nothing and still posts. Number fields differ in this from text
    // fields, which post again just for a changed text.
    EXPECT_EQ(recorder.posts, QStringList({keyword, keyword}));
}

TEST_F(TextFieldTest, UnderTheDecimalCommaTheValueStaysWithItsComma)
{
    useLanguage("fr");
    // The limits are passed as numbers with a point, while the field's text uses the comma of the
    // language.
    ZOVATextField *field = numberField(3, 1.2, 10);
    QTest::keyClicks(field, "1,5");
    moveFocusAway();
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(field->text(), "1,5");

    field->setText("0,5");   // below the minimum, read with the comma
    // Called directly because the focus has already left the field and would bring no further
    // event.
    field->textDidEndEditing(true);
    EXPECT_EQ(alerts().size(), 1u);
    // The clamped minimum is written back with the comma, so that the field can read its own text
    // again.
    EXPECT_EQ(field->text(), "1,2");
}

TEST_F(TextFieldTest, ATextFieldPostsItsKeywordOnlyWhenTheTextChanged)
{
    ZOVATextField *field = makeField();
    field->setUnit(10);
    field->setDigit(256);
    PostRecorder recorder({keyword});
    int actions = 0;
    QObject::connect(field, &ZOVATextFieldBase::editingEnded, [&actions] { ++actions; });

    moveFocusAway();   // the first end of editing, even of an empty text
    EXPECT_EQ(recorder.posts.size(), 1);
    field->setFocus();
    moveFocusAway();
    EXPECT_EQ(recorder.posts.size(), 1);
    field->setFocus();
    QTest::keyClicks(field, "job");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(recorder.posts.size(), 2);
    moveFocusAway();   // Return already ended editing of this text
    // Return has already handled this text, so leaving the field adds no second post.
    EXPECT_EQ(recorder.posts.size(), 2);
    // The action runs together with the posts: on the first end and after "job", not on the two
    // ends without a change.
    EXPECT_EQ(actions, 2);
}

TEST_F(TextFieldTest, LeavingTheWindowOrOpeningAMenuDoesNotEndEditing)
{
    ZOVATextField *field = numberField(0, 0, 100);
    PostRecorder recorder({keyword});
    // The events are sent by hand, so the reason is exact and no real window or menu is needed.
    // With these two reasons the user is expected to come back to the field.
    QFocusEvent windowLeft(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(field, &windowLeft);
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(field, &popup);
    EXPECT_TRUE(recorder.posts.isEmpty());
}

TEST_F(TextFieldTest, TakingAWholeNumberEndsEditingWithoutTheAction)
{
    ZOVATextField *field = numberField(0, 0, 100);
    PostRecorder recorder({keyword});
    int actions = 0;
    QObject::connect(field, &ZOVATextFieldBase::editingEnded, [&actions] { ++actions; });
    // The number goes through the same end of editing as typed text: 250 is clamped to 100 with an
    // alert and a post. The action is left out, as no user edit lies behind it.
    field->takeIntValueFrom(250);
    EXPECT_EQ(field->text(), "100");
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_EQ(recorder.posts, QStringList{keyword});
    EXPECT_EQ(actions, 0);
    EXPECT_TRUE(field->commitEditing());
}

TEST_F(TextFieldTest, TheTypeCodeSetsFormatsDigitLimitAndRewritesTheNumber)
{
    ZOVATextField *field = makeField();
    field->setText("12.345");
    // Three decimals, so the number already has its form and stays unchanged.
    field->setUnit(5);
    EXPECT_EQ(field->text(), "12.345");
    EXPECT_EQ(field->unitFormat(), "%.03f");
    field->setUnit(1);
    // The field rounds its own text, so decimals are lost for good: going back to three decimals
    // would not bring 12.345 back.
    EXPECT_EQ(field->text(), "12.35");
    EXPECT_EQ(field->unitCFormat(), "%.2f");
    field->setUnit(0);
    EXPECT_EQ(field->text(), "12");
    // Codes for text do no number formatting, so "abc" survives the change to another text code
    // below.
    field->setUnit(10);   // a text code leaves the text alone
    field->setText("abc");
    field->setUnit(9);
    EXPECT_EQ(field->text(), "abc");

    field->setUnit(3);
    field->setMax(99.9);
    // The limit covers the characters of the maximum, the point included: "99.9" gives 4 and "100"
    // gives 3.
    EXPECT_EQ(field->maxDigit(), 4u);
    field->setUnit(0);
    field->setMax(100);
    EXPECT_EQ(field->maxDigit(), 3u);
}

TEST_F(TextFieldTest, ValuesInRangeAndNumbersSetByCode)
{
    ZOVATextField *field = numberField(3, -5, 10);
    field->setText("12.7");
    // Asking for the value in range clamps the result that is returned and raises no alert.
    EXPECT_DOUBLE_EQ(field->doubleValueInRange(), 10);
    field->setText("-7.9");
    EXPECT_EQ(field->intValueInRange(), -5);
    field->setText("3.9x");
    // The leading number is read and its decimals are cut off, not rounded.
    EXPECT_EQ(field->intValueInRange(), 3);
    field->setDoubleValue(2.25);
    // 2.25 lies exactly between two display values, and the formatting rounds such a tie to the
    // even digit.
    EXPECT_EQ(field->text(), "2.2");   // the display format of one decimal
    field->setIntValue(42);
    // Setting a number clamps it first and then writes it in the display format, so 42 turns into
    // the maximum with one decimal.
    EXPECT_EQ(field->text(), "10.0");

    useLanguage("es");
    field->setDoubleValueforNumber(2.5);
    EXPECT_EQ(field->text(), "2,5");
    field->setText("7,5");
    field->validateTextFieldforNumber();
    EXPECT_EQ(field->text(), "7,5");
    field->setText("-1,5");   // read further with the point: larger in magnitude
    field->validateTextFieldforNumber();
    // The value lies within -5 to 10, so validation must neither clamp it nor turn the comma into
    // a point.
    EXPECT_EQ(field->text(), "-1,5");
    EXPECT_TRUE(alerts().empty());
}

TEST_F(TextFieldTest, TextFormatsOfTheTypeCodes)
{
    ZOVATextField *field = makeField();
    ZOVASecureTextField *secure = new ZOVASecureTextField(&window_);
    // A limit well above the lengths of the first samples, so that they pass or fail on their
    // pattern alone.
    for (ZOVATextFieldBase *f : {static_cast<ZOVATextFieldBase *>(field), static_cast<ZOVATextFieldBase *>(secure)})
        f->setDigit(40);
    field->setUnit(7);
    EXPECT_TRUE(field->isTextFormat("press.op@example.com"));
    // The part after the at sign needs a dot and an ending; "ex" alone is refused.
    EXPECT_FALSE(field->isTextFormat("press.op@ex"));
    EXPECT_FALSE(field->isTextFormat("@example.com"));
    // An empty text passes, so this check cannot be used to require an entry.
    EXPECT_TRUE(field->isTextFormat(""));
    field->setUnit(9);
    EXPECT_TRUE(field->isTextFormat("1-3,5"));
    EXPECT_FALSE(field->isTextFormat("1 3"));
    // The same code gives different patterns in the two classes: the plain field refuses a simple
    // "A", the secure one takes letters and signs.
    field->setUnit(11);
    EXPECT_FALSE(field->isTextFormat("A"));
    secure->setUnit(11);   // the general pattern in the secure field
    EXPECT_TRUE(secure->isTextFormat("A.b%"));
    secure->setUnit(10);
    EXPECT_FALSE(secure->isTextFormat("a b"));
    // The digit limit is part of the format check: the sample is made of plain letters and fails
    // on its length.
    secure->setDigit(3);
    EXPECT_FALSE(secure->isTextFormat("abcd"));
}

TEST_F(TextFieldTest, InterfaceFileFieldsTakeTheirDefaultsAndValidateOnRequest)
{
    ZOVATextField *field = makeField();
    // Never gets awakeFromNib, and so serves as the comparison for what that call adds.
    ZOVATextField *unobserving = new ZOVATextField(&window_);
    moveFocusAway();   // what follows is done by code
    // Makes the field numeric with an open range and lets it answer the validate notification.
    field->awakeFromNib();
    EXPECT_TRUE(field->isNumeric());
    EXPECT_EQ(field->unit(), 2u);
    EXPECT_EQ(field->maxDigit(), 4u);
    EXPECT_EQ(field->maxValue(), std::numeric_limits<double>::max());
    EXPECT_EQ(field->minValue(), -std::numeric_limits<double>::max());
    EXPECT_FALSE(unobserving->isNumeric());
    // Set after awakeFromNib, which puts its own defaults in place and would undo an earlier
    // range.
    field->setMin(0);
    field->setMax(50);
    field->setText("80");
    // Given the same numeric state, maximum and text as the first field, so the one difference
    // left is that it does not observe.
    unobserving->setNum(true);
    unobserving->setMax(50);
    unobserving->setText("80");
    PostRecorder recorder({NotificationNames::textFieldValidateCancel});

    // Observers run before this returns, so the results can be checked at once.
    NotifyUnit::postNotificationName(NotificationNames::validate);

    // The cancel notification tells the sender that a number was out of range. One entry also
    // shows that the second field stayed silent.
    EXPECT_EQ(recorder.posts, QStringList{NotificationNames::textFieldValidateCancel});
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_EQ(field->text(), "50");
    EXPECT_EQ(unobserving->text(), "80");

    // Out of range again, so that a field that did react would show it by changing to 50.
    field->setText("80");
    field->setEnabled(false);
    NotifyUnit::postNotificationName(NotificationNames::validate);
    EXPECT_EQ(field->text(), "80");   // a disabled field does nothing
    field->setEnabled(true);
    field->setNum(false);
    NotifyUnit::postNotificationName(NotificationNames::validate);
    EXPECT_EQ(field->text(), "80");   // nor does a text-mode field
    EXPECT_EQ(recorder.posts.size(), 1);

    // Deleting a child takes it out of its window, so the window does not delete it a second time.
    delete field;   // a destroyed field no longer observes
    NotifyUnit::postNotificationName(NotificationNames::validate);
    EXPECT_EQ(recorder.posts.size(), 1);
}

TEST_F(TextFieldTest, UnderTheDecimalCommaValidationKeepsTheComma)
{
    useLanguage("it");
    ZOVATextField *field = numberField(3, 0, 10);
    moveFocusAway();
    field->awakeFromNib();
    // The type code and range are set again because awakeFromNib has replaced those given by
    // numberField.
    field->setUnit(3);
    field->setMin(0);
    field->setMax(10);
    field->setText("2,5");
    NotifyUnit::postNotificationName(NotificationNames::validate);
    // A comma read as the end of the number would give 2 and a rewritten text.
    EXPECT_EQ(field->text(), "2,5");
    EXPECT_TRUE(alerts().empty());
}

TEST_F(TextFieldTest, TheSecureFieldMasksAndAlwaysUsesThePoint)
{
    useLanguage("de");
    ZOVASecureTextField *field = numberField<ZOVASecureTextField>(3, 0, 10);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    QTest::keyClicks(field, "12.5");   // no maximum test while typing
    EXPECT_EQ(field->text(), "12.5");
    moveFocusAway();
    // The typing filter let 12.5 through, so the maximum takes effect here. The result has a point
    // although German uses the comma.
    EXPECT_EQ(field->text(), "10.0");
    EXPECT_EQ(alerts().size(), 1u);
}

// The alert's text comes from a resource bundle found by its identifier; outside text is never a
// format.
class AlertResources : public TextFieldTest {
protected:
    // Builds a small application in a temporary folder and makes it the main bundle. Without a
    // text the resource bundle is left out altogether, so the search by identifier finds nothing.
    void useApplicationWith(const std::optional<QString> &alertText)
    {
        const QString app = dir_.filePath("App.app");
        QDir().mkpath(app + "/Contents");
        PropertyList::writeFile(app + "/Contents/Info.plist", PlistDictionary{{"CFBundleIdentifier", "com.example.app"}});
        if (alertText) {
            const QString bundle = app + "/Contents/Resources/Texts.bundle";
            QDir().mkpath(bundle + "/Contents/Resources/en.lproj");
            // Uses the identifier constant of the field class, so that the bundle is the one the
            // class looks for.
            PropertyList::writeFile(bundle + "/Contents/Info.plist",
                                    PlistDictionary{{"CFBundleIdentifier", ZOVATextFieldBase::resourceBundleIdentifier}});
            // Written for English, the language that SetUp chooses; another language would need
            // its own folder.
            PropertyList::writeFile(bundle + "/Contents/Resources/en.lproj/Localizable.strings",
                                    PlistDictionary{{"IDM_MSG58", *alertText}});
        }
        Bundle::setMainBundle(app);
    }
    // Removed with the fixture, after TearDown has already set the main bundle back to the
    // previous one.
    QTemporaryDir dir_;
};

TEST_F(AlertResources, WithoutTheBundleNoAlertIsShownButTheNumberIsClamped)
{
    useApplicationWith(std::nullopt);
    ZOVATextField *field = numberField(0, 0, 100);
    field->setText("150");
    moveFocusAway();
    EXPECT_TRUE(alerts().empty());
    // Clamping does not depend on the alert: the number is corrected even when the user is told
    // nothing.
    EXPECT_EQ(field->text(), "100");
}

TEST_F(AlertResources, PrintfDirectivesInTheTextAreShownAsText)
{
    // The first two "%s" are places for the limits. The other directives, and a third "%s", would
    // read arguments that do not exist if the text were used as a format.
    useApplicationWith(QStringLiteral("%n%x from %s to %s%s"));
    ZOVATextField *field = numberField(1, 0.5, 9.75);
    field->setText("10");
    moveFocusAway();
    ASSERT_EQ(alerts().size(), 1u);
    // The limits appear with the two decimals of the type code, so 0.5 is written "0.50"; what is
    // left over stays in the message as plain characters.
    EXPECT_EQ(alerts().front().message, "%n%x from 0.50 to 9.75%s");
}
}
