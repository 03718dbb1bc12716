/*
 * Checks helpers that work on Qt widgets: picking popup entries by title, enabling groups of
 * controls, reading values attached to controls, handling the colon of a caption and giving a
 * table column a wrapping cell. The tests build small widgets of their own, call a helper and read
 * the outcome from the widget, the return value or both. Several cases cover a missing widget, no
 * match or an empty selection, where the answer is a null value, -1 or false.
 */
#include "ControlUtil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <gmock/gmock.h>

namespace {

struct SelectCase {
    const char *title;
    QString wanted;
    int fallback;
    bool answer;
    int selected;   // the popup starts on index 1
    // GoogleTest finds this by argument-dependent lookup and prints the title on failure instead
    // of the raw bytes.
    friend void PrintTo(const SelectCase &c, std::ostream *os) { *os << c.title; }
};

class SelectWithTitle : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectWithTitle, SelectsTheTitleOrTheFallback)
{
    QComboBox popup;
    popup.addItems({"A4", "Letter", "A3"});
    // Starting on index 1 keeps the outcomes apart: 2 is the match, 0 the fallback, 1 no change
    // and -1 cleared.
    popup.setCurrentIndex(1);
    EXPECT_EQ(selectWithTitle(&popup, GetParam().wanted, GetParam().fallback), GetParam().answer);
    EXPECT_EQ(popup.currentIndex(), GetParam().selected);
}

// The answer is true for an exact title alone; taking the fallback gives false. Three entries have
// indexes 0 to 2, so fallback 3 leaves the popup on 1, while -1 clears it. With a null title not
// even the valid fallback 0 is taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectWithTitle,
    ::testing::Values(SelectCase{"ExactTitle", "A3", 0, true, 2},
                      SelectCase{"CaseDiffersTakesFallback", "a3", 0, false, 0},
                      SelectCase{"FallbackEqualToCountChangesNothing", "B5", 3, false, 1},
                      SelectCase{"NegativeFallbackClears", "B5", -1, false, -1},
                      SelectCase{"NullTitleChangesNothing", QString(), 0, false, 1}),
    [](const auto &c) { return std::string(c.param.title); });

// Asks for the colour in the role the widget itself uses for its text, in the group matching its
// enabled state, so labels and line edits can be measured the same way.
QColor shownTextColour(const QWidget &w)
{
    return w.palette().color(w.isEnabled() ? QPalette::Active : QPalette::Disabled, w.foregroundRole());
}

TEST(SetEnabledConrtols, GreysLabelsAndOnlyTogglesOtherControls)
{
    QLabel label("Copies:");
    QLineEdit readOnly("fixed");
    readOnly.setReadOnly(true);
    QLineEdit editable("3");
    QPushButton button("Apply");
    const QColor editableColour = shownTextColour(editable);

    setEnabledConrtols(false, {&label, &readOnly, &editable, &button});

    EXPECT_FALSE(label.isEnabled());
    EXPECT_FALSE(readOnly.isEnabled());
    EXPECT_FALSE(editable.isEnabled());
    EXPECT_FALSE(button.isEnabled());
    const QColor disabledCaption = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    EXPECT_EQ(shownTextColour(label), disabledCaption);
    // A read-only field is greyed like a caption; the editable one below keeps its own palette and
    // is merely disabled.
    EXPECT_EQ(shownTextColour(readOnly), disabledCaption);
    EXPECT_EQ(editable.palette().color(QPalette::Active, editable.foregroundRole()), editableColour);

    setEnabledConrtols(true, {&label, &readOnly, &editable, &button});
    EXPECT_TRUE(label.isEnabled() && readOnly.isEnabled() && editable.isEnabled() && button.isEnabled());
    EXPECT_EQ(shownTextColour(label), QApplication::palette(&label).color(QPalette::Active, label.foregroundRole()));
}

struct CheckBoxCase {
    const char *title;
    bool checked;
    bool enabled;
    bool on;
    friend void PrintTo(const CheckBoxCase &c, std::ostream *os) { *os << c.title; }
};

class EnabledByCheckBox : public ::testing::TestWithParam<CheckBoxCase> {};

TEST_P(EnabledByCheckBox, FollowsTheBoxWhenItIsOnAndEnabled)
{
    QCheckBox box("Staple");
    box.setChecked(GetParam().checked);
    box.setEnabled(GetParam().enabled);
    QLineEdit field;
    // The field starts in the opposite state, so the helper has to change it in every case.
    field.setEnabled(!GetParam().on);
    EXPECT_EQ(setEnabledConrtolsByCheckBox(&box, {&field}), GetParam().on);
    EXPECT_EQ(isOnAndEnabled(&box), GetParam().on);
    EXPECT_EQ(field.isEnabled(), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(States, EnabledByCheckBox,
                         ::testing::Values(CheckBoxCase{"OnAndEnabled", true, true, true},
                                           CheckBoxCase{"Off", false, true, false},
                                           CheckBoxCase{"OnButDisabled", true, false, false}),
                         [](const auto &c) { return std::string(c.param.title); });

// A missing key, a value that is not a dictionary and a null control all give the same null value,
// so a caller cannot tell them apart by the result.
TEST(RepresentedObject, KeysOfADictionaryOnly)
{
    QLineEdit field;
    EXPECT_TRUE(representedObjectForKey(&field, "title").isNull());
    setRepresentedObject(&field, PlistDictionary{{"title", "Job name"}});
    EXPECT_EQ(representedObjectForKey(&field, "title").toString(), "Job name");
    EXPECT_TRUE(representedObjectForKey(&field, "other").isNull());
    setRepresentedObject(&field, PlistValue("not a dictionary"));
    EXPECT_TRUE(representedObjectForKey(&field, "title").isNull());
    EXPECT_TRUE(representedObjectForKey(nullptr, "title").isNull());
}

TEST(RepresentedObject, OfTheSelectedPopupItem)
{
    QComboBox popup;
    const PlistDictionary tray{{"optionKeyword", "Tray1"}, {"mainKeyword", "InputSlot"}};
    // One item carries a wrapped PlistValue and the next a plain string; the helper has to read
    // both.
    popup.addItem("Tray 1", QVariant::fromValue(PlistValue(tray)));
    popup.addItem("Auto", QStringLiteral("auto"));
    popup.addItem("None");
    popup.setCurrentIndex(0);
    EXPECT_EQ(representedObjectOfSelectedItem(&popup).toDictionary(), tray);
    popup.setCurrentIndex(1);
    EXPECT_EQ(representedObjectOfSelectedItem(&popup).toString(), "auto");
    popup.setCurrentIndex(2);
    EXPECT_TRUE(representedObjectOfSelectedItem(&popup).isNull());
    popup.setCurrentIndex(-1);
    EXPECT_TRUE(representedObjectOfSelectedItem(&popup).isNull());
}

TEST(ControlTitle, AddsAndRemovesOneColon)
{
    EXPECT_EQ(controlTitleString("Name"), "Name:");
    // Just the last colon goes: two leave one behind.
    EXPECT_EQ(stringByDeletingControlTitleSuffix("Name::"), "Name:");
    EXPECT_EQ(stringByDeletingControlTitleSuffix("Name"), "Name");
    QLabel label;
    setTitleString(&label, "Comment");
    EXPECT_EQ(label.text(), "Comment:");
}

class BrowserCell : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.setColumnCount(1);
        auto *header = new QStandardItem("Name");
        // Columns are found by this role, not by the visible header: "name" matches although the
        // header reads "Name".
        header->setData("name", columnIdentifierRole);
        model.setHorizontalHeaderItem(0, header);
        model.appendRow(new QStandardItem("a destination name long enough to need several lines"));
        view.setModel(&model);
    }

    QStandardItemModel model;
    QTableView view;
};

TEST_F(BrowserCell, ColumnGetsAWrappingCell)
{
    QStyledItemDelegate *cell = setBrowserCellToColumn(&view, "name");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(view.itemDelegateForColumn(0), cell);

    QStyleOptionViewItem option;
    option.initFrom(&view);
    // 60 pixels are too narrow for the text on one line, so the wrapping cell must ask for more
    // height than the plain delegate given the same option.
    option.rect = QRect(0, 0, 60, 20);
    QStyledItemDelegate plain;
    const QModelIndex index = model.index(0, 0);
    EXPECT_GT(cell->sizeHint(option, index).height(), plain.sizeHint(option, index).height());
}

TEST_F(BrowserCell, MissingViewOrColumnGivesNothing)
{
    EXPECT_EQ(setBrowserCellToColumn(&view, "object"), nullptr);
    EXPECT_EQ(setBrowserCellToColumn(nullptr, "name"), nullptr);
    // The failed calls must leave no delegate installed on the column.
    EXPECT_EQ(view.itemDelegateForColumn(0), nullptr);
    EXPECT_EQ(columnWithIdentifier(&model, "name"), 0);
    EXPECT_EQ(columnWithIdentifier(nullptr, "name"), -1);
}

} // namespace
