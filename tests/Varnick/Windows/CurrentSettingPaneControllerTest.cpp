/*
 * Checks that a pane gathers the print settings anew at each showing and displays them as an
 * expanded tree. A counting subclass of the collaborators supplies the settings and a fixture tree
 * supplies the groups.
 */
#include "CurrentSettingPaneController.h"

#include "TreeFixturePanes.h"

#include "PendingCollaborators.h"

#include "Bundle.h"
#include "TestEnvironment.h"

#include <QAbstractItemModel>
#include <QProgressBar>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct CountingPanes : PendingCollaborators {
    using PendingCollaborators::PendingCollaborators;
    int gatherings = 0;
    PrintOptions gatherPrintOptionValues(bool, int, bool, bool, bool) override
    {
        ++gatherings;
        return {{"Copies", "2"}};
    }
};

TEST(CurrentSettingPane, GathersTheSettingsEachTimeItIsShownAndShowsTheirTree)
{
    CountingPanes panes{Bundle::mainBundle()};
    TreeFixturePanes tree;
    tree.tree = root({group("Layout", {option("Copies", true)})});
    CurrentSettingPaneController pane(panes, tree);
    QWidget *view = pane.panelView();
    // A second call returns the same widget, so the view is built once.
    EXPECT_EQ(pane.panelView(), view);
    ASSERT_TRUE(pane.answersWillShow());
    pane.willShow();
    pane.willShow();
    // Two showings, two gatherings: a kept result would show settings that have changed since.
    EXPECT_EQ(panes.gatherings, 2);
    auto *outline = view->findChild<QTreeView *>("_outlineView");
    ASSERT_TRUE(outline);
    const QModelIndex layout = outline->model()->index(0, 0);
    EXPECT_EQ(layout.data().toString(), "Layout");
    EXPECT_TRUE(outline->isExpanded(layout));
    // The progress bar must be gone once the tree is filled.
    EXPECT_TRUE(view->findChild<QProgressBar *>("_progressIndicator")->isHidden());
}

} // namespace
