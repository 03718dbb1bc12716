/*
 * Checks how the manager fills pop-up menus with numbered profile entries from a pane's
 * descriptions. A ProfilePane made in the test hands descriptions to buildPaneUi, which appends
 * items to the combo box named there. The tests then read titles and represented objects back
 * through the manager. In the table-driven test the items already in the menu decide the first new
 * number and both prefixes. buildPaneUi takes the pane directly, so no plug-in library is loaded
 * here.
 */
#include "PanePlugInMgrFixture.h"

#include <QComboBox>

#include <optional>
#include <ostream>

namespace {

using namespace Qt::Literals::StringLiterals;

// A pane made in the test that describes one profile menu.
class ProfilePane final : public PanePlugInInterface {
public:
    // What the manager gets when it asks for profile menus; empty until the test sets it.
    std::optional<ProfileUiInformations> descriptions;
    bool initializePanel(const Bundle *, PanePlugInCallbackProtocol *) override { return true; }
    QWidget *panelView() override { return nullptr; }
    QString panelName() override { return {}; }
    std::optional<ProfileUiInformations> profileUiInformations() override { return descriptions; }
};

struct MenuItem {
    QString title;
    std::optional<QString> value;   // the represented object's "optionKeyword"; none: no object
    // Lets EXPECT_EQ compare whole lists, title and value together; an item without an object
    // differs from one with an empty value.
    bool operator==(const MenuItem &) const = default;
};
void PrintTo(const MenuItem &item, std::ostream *os)
{
    *os << '"' << item.title.toStdString() << "\" -> " << (item.value ? item.value->toStdString() : "(no object)");
}

struct ProfileMenuCase {
    const char *name;
    QList<MenuItem> before;   // the pop-up's items before the pane is built
    // The highest number a menu may reach, not how many items are added: from "Cust2" with a
    // maximum of 3 only one item follows.
    int maximum;
    // Its text before %d is the prefix for an empty menu. With items present the prefixes come
    // from the last one: after "Custom 2"/"Cust2" comes "Custom 3"/"Cust3", although the format
    // says "Prof%d".
    QString format;
    // Just the new items; the earlier ones are checked to be unchanged.
    QList<MenuItem> appended;
};
void PrintTo(const ProfileMenuCase &c, std::ostream *os) { *os << c.name; }

// The fixture's strings table titles the prefix "Prof" as "Profile ".
const ProfileMenuCase profileMenuCases[] = {
    {"EmptyMenuGetsOneToTheMaximum", {}, 3, u"Prof%d"_s,
     {{u"Profile 1"_s, u"Prof1"_s}, {u"Profile 2"_s, u"Prof2"_s}, {u"Profile 3"_s, u"Prof3"_s}}},
    {"PrefixWithoutATitleIsItsOwnTitle", {}, 2, u"Set%d"_s, {{u"Set1"_s, u"Set1"_s}, {u"Set2"_s, u"Set2"_s}}},
    {"FormatWithoutNumberGivesBareNumbers", {}, 2, u"Prof"_s, {{u"1"_s, u"1"_s}, {u"2"_s, u"2"_s}}},
    {"LastItemNumberedTwoContinuesAtThree", {{u"None"_s, u"None"_s}, {u"Custom 2"_s, u"Cust2"_s}}, 3, u"Prof%d"_s,
     {{u"Custom 3"_s, u"Cust3"_s}}},
    {"MultiDigitNumberContinues", {{u"Custom 12"_s, u"Cust12"_s}}, 13, u"Prof%d"_s, {{u"Custom 13"_s, u"Cust13"_s}}},
    {"TitleWithoutTheNumberGivesNoTitlePrefix", {{u"Second"_s, u"Cust2"_s}}, 3, u"Prof%d"_s, {{u"3"_s, u"Cust3"_s}}},
    {"MaximumReachedAddsNothing", {{u"Custom 3"_s, u"Cust3"_s}}, 3, u"Prof%d"_s, {}},
    {"MaximumZeroAddsNothing", {}, 0, u"Prof%d"_s, {}},
    {"NoRepresentedObjectStartsAtOneWithoutPrefixes", {{u"Custom"_s, std::nullopt}}, 2, u"Prof%d"_s,
     {{u"1"_s, u"1"_s}, {u"2"_s, u"2"_s}}},
    {"ValueWithoutDigitStartsAtOneWithoutPrefixes", {{u"Off"_s, u"Off"_s}}, 1, u"Prof%d"_s, {{u"1"_s, u"1"_s}}},
};

class ProfileMenus : public PanePlugInMgrFixture, public ::testing::WithParamInterface<ProfileMenuCase> {
protected:
    // The base makes the Resources folder, so it runs first; the strings table is written before
    // make() so that it is there when the Bundle is created.
    void SetUp() override
    {
        PanePlugInMgrFixture::SetUp();
        QDir().mkpath(resources() + u"/en.lproj"_s);
        ASSERT_TRUE(PropertyList::writeFile(resources() + u"/en.lproj/Localizable.strings"_s,
                                            PlistDictionary{{"Prof", "Profile "}}));
        make();
    }
    // An item with a value goes through the manager, which gives it a represented object. One
    // without is added by Qt alone, which is how the case of a missing object comes about.
    void addItem(QComboBox &menu, const MenuItem &item)
    {
        if (item.value)
            manager->addMenuItem(&menu, u"Profile"_s, item.title, *item.value);
        else
            menu.addItem(item.title);
    }
    // Reads the menu from the given index to its end. A null "optionKeyword" becomes an empty
    // optional, so the result compares directly with the table's rows.
    QList<MenuItem> itemsFrom(const QComboBox &menu, int first)
    {
        QList<MenuItem> items;
        for (int i = first; i < menu.count(); ++i) {
            const PlistValue value = manager->representedObjectOfMenuItem(&menu, i, u"optionKeyword"_s);
            items.append({menu.itemText(i), value.isNull() ? std::nullopt : std::optional(value.toString())});
        }
        return items;
    }
};

TEST_P(ProfileMenus, AreNumberedFromTheLastItem)
{
    QComboBox menu;
    for (const MenuItem &item : GetParam().before)
        addItem(menu, item);
    ProfilePane pane;
    pane.descriptions = PanePlugInInterface::ProfileUiInformations{
        {u"ProfileKey"_s, {&menu, GetParam().maximum, GetParam().format}}};

    // The bundle passed is the one whose Resources hold the strings table, where "Prof" has the
    // title "Profile ".
    manager->buildPaneUi(&pane, bundle.get());

    EXPECT_EQ(itemsFrom(menu, 0).mid(0, GetParam().before.size()), GetParam().before);
    EXPECT_EQ(itemsFrom(menu, int(GetParam().before.size())), GetParam().appended);
    // The items set up by addItem carry "Profile" as their main keyword, so finding "ProfileKey"
    // shows that new items take it from the description and not from the item before them.
    for (int i = int(GetParam().before.size()); i < menu.count(); ++i)
        EXPECT_EQ(manager->representedObjectOfMenuItem(&menu, i, u"mainKeyword"_s), PlistValue(u"ProfileKey"_s));
}

INSTANTIATE_TEST_SUITE_P(All, ProfileMenus, ::testing::ValuesIn(profileMenuCases),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

// The middle description has no control and must be passed over without stopping the one after it.
// Building twice must add nothing: the last items, A1 and C2, already stand at their maxima of 1
// and 2.
TEST_F(PanePlugInMgrFixture, ProfileMenusAreBuiltInTheDescriptionsOrderAndSkipAMissingControl)
{
    make();
    QComboBox first;
    QComboBox second;
    ProfilePane pane;
    pane.descriptions = PanePlugInInterface::ProfileUiInformations{
        {u"First"_s, {&first, 1, u"A%d"_s}}, {u"None"_s, {nullptr, 5, u"B%d"_s}}, {u"Second"_s, {&second, 2, u"C%d"_s}}};

    manager->buildPaneUi(&pane, nullptr);
    manager->buildPaneUi(&pane, nullptr);   // built again: the menus already reach their maximum

    ASSERT_EQ(first.count(), 1);
    EXPECT_EQ(first.itemText(0), u"A1"_s);
    ASSERT_EQ(second.count(), 2);
    EXPECT_EQ(manager->representedObjectOfMenuItem(&second, 1, u"optionKeyword"_s), PlistValue(u"C2"_s));
    EXPECT_EQ(manager->representedObjectOfMenuItem(&second, 1, u"mainKeyword"_s), PlistValue(u"Second"_s));
}

} // namespace
