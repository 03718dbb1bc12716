/*
 * Exercises the window in which documents are put into printing order, by buttons, keys, dragging
 * and column sorting. The fixture writes five files and installs a presenter that runs a test's
 * function in place of a modal loop, so a window is opened, used and closed within one call.
 * Results are read from the controller's edited path list, mostly written as indexes into the
 * fixture's original paths. The launcher tests switch the process variant and use a second
 * controller, whose window stays open after the call and reports its codes later.
 */
#include "PrintOrderWinController.h"

#include "ScopedProcessVariant.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"

#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// A presenter whose modal run lets the test act as the user in the open window, then answers
// the code the window ended with.
class ActingPresenter : public ScriptedPresenter {
public:
    // May be empty, in which case the window is left as it opened.
    std::function<void(QDialog *)> user;

protected:
    int doRunModal(QDialog *dialog) override
    {
        // A QDialog's result starts at 0, the same as Cancel, and may be left over from an earlier
        // run. With -1 set first, a window that the test did not close can be told from a
        // cancelled one.
        dialog->setResult(-1);
        if (user)
            user(dialog);
        return dialog->result();
    }
};

// Five documents with distinct sizes and names, listed in a fixed order; a fresh controller.
class PrintOrderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto acting = std::make_unique<ActingPresenter>();
        // Ownership moves to the installed presenter on the next line, so this plain pointer is
        // kept for setting the user function and the panel answers.
        presenter = acting.get();
        previous = Presenter::install(std::move(acting));
        // The names are deliberately out of alphabetical order, so that a sort by name visibly
        // changes the list.
        const QStringList names{"d.pdf", "b.ps", "e.tif", "a.eps", "c.pdf"};
        for (int i = 0; i < names.size(); ++i) {
            const QString path = dir.filePath(names[i]);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Sizes rise with the index: d.pdf has 10 bytes and c.pdf has 50. Sorting by size
            // ascending therefore gives the original order.
            file.write(QByteArray((i + 1) * 10, 'x'));
            paths.append(path);
        }
    }
    void TearDown() override { Presenter::install(std::move(previous)); }

    // Opens the window over the paths; `user` acts in it; answers the callback's code.
    int open(const QStringList &list, std::function<void(QDialog *)> user)
    {
        presenter->user = std::move(user);
        // Comes back unchanged if the callback was not called. The callback writes to this local
        // variable by reference, so it has to run before modalWindow returns, as it does in a
        // modal run.
        int code = -99;
        controller.modalWindow([&code](int c) { code = c; }, list);
        return code;
    }
    QTableView *table() { return controller.window()->findChild<QTableView *>("orderTable"); }
    QPushButton *button(const char *name) { return controller.window()->findChild<QPushButton *>(name); }
    void selectRows(std::initializer_list<int> rows)
    {
        // The selection below adds row by row, so whatever was selected before has to be cleared
        // first.
        table()->clearSelection();
        for (int row : rows)
            table()->selectionModel()->select(table()->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The indexes refer to the fixture's original paths, not to the rows now in the table.
    QStringList order(std::initializer_list<int> indexes) const
    {
        QStringList list;
        for (int i : indexes)
            list.append(paths[i]);
        return list;
    }
    std::vector<int> selected()
    {
        std::vector<int> rows;
        for (const QModelIndex &index : table()->selectionModel()->selectedRows())
            rows.push_back(index.row());
        // The selection model promises no row order, so the rows are sorted before they are
        // compared.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    QTemporaryDir dir;
    QStringList paths;
    ActingPresenter *presenter = nullptr;
    std::shared_ptr<Presenter> previous;
    PrintOrderWinController controller;
};

TEST_F(PrintOrderFixture, OkReportsOneAndTheListStaysForTheCaller)
{
    // Before the first opening there is no list at all, which is different from an empty one.
    EXPECT_FALSE(controller.editedFilePathArray());
    const int code = open(paths, [this](QDialog *) {
        selectRows({0});
        button("downButton")->click();
        button("okButton")->click();
    });
    EXPECT_EQ(code, 1);
    // Moving row 0 down swaps the first two documents, so d.pdf now follows b.ps.
    EXPECT_EQ(controller.editedFilePathArray(), order({1, 0, 2, 3, 4}));
}

TEST_F(PrintOrderFixture, CancelReportsZeroAndLeavesTheCallersListUnchanged)
{
    const QStringList given = paths;
    const int code = open(given, [this](QDialog *) {
        selectRows({1});
        button("deleteButton")->click();
        button("cancelButton")->click();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(given, paths);
}

TEST_F(PrintOrderFixture, RowsShowTheDocumentAndAMissingFileStillHasItsRow)
{
    // The folder does not exist either. Name and folder are still shown because they come from the
    // path alone, while columns 1 to 3 need the file itself and answer invalid values.
    const QString missing = dir.filePath("gone/missing.pdf");
    open({paths[0], missing}, [](QDialog *) {});
    const QAbstractItemModel *model = table()->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 0).data().toString(), "d.pdf");
    EXPECT_FALSE(model->index(0, 1).data().toString().isEmpty());
    EXPECT_FALSE(model->index(0, 2).data().toString().isEmpty());
    EXPECT_EQ(model->index(0, 3).data().toString(), "10");
    EXPECT_EQ(model->index(0, 4).data().toString(), dir.path());
    EXPECT_EQ(model->index(1, 0).data().toString(), "missing.pdf");
    EXPECT_FALSE(model->index(1, 1).data().isValid());
    EXPECT_FALSE(model->index(1, 2).data().isValid());
    EXPECT_FALSE(model->index(1, 3).data().isValid());
    EXPECT_EQ(model->index(1, 4).data().toString(), dir.filePath("gone"));
    EXPECT_EQ(controller.editedFilePathArray(), QStringList({paths[0], missing}));
    EXPECT_FALSE(model->index(5, 0).data().isValid());
}

// One opening of the window with the first rowCount documents and the given rows selected,
// followed by the enabled states expected of the buttons. The Add button has no field, since it is
// expected to be enabled in each case.
struct ButtonCase {
    const char *name;
    int rowCount;
    std::vector<int> selection;
    bool up, down, remove, ok;
};

class ButtonStates : public PrintOrderFixture, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonStates, FollowRowsAndSelection)
{
    const ButtonCase &c = GetParam();
    open(paths.mid(0, c.rowCount), [](QDialog *) {});
    // Drops any selection made by the opening, so that the case's own rows are the whole
    // selection.
    table()->clearSelection();
    for (int row : c.selection)
        table()->selectionModel()->select(table()->model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(button("upButton")->isEnabled(), c.up);
    EXPECT_EQ(button("downButton")->isEnabled(), c.down);
    EXPECT_EQ(button("deleteButton")->isEnabled(), c.remove);
    EXPECT_EQ(button("okButton")->isEnabled(), c.ok);
    EXPECT_TRUE(button("addButton")->isEnabled());
}

// Up and Down need exactly one selected row with room to move: of three rows, row 0 can only go
// down and row 2 only up. Delete needs at least one selected row, so selecting rows 0 and 2
// enables it while both moves stay off. OK depends on there being rows, not on the selection.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonStates,
    ::testing::Values(ButtonCase{"NoRows", 0, {}, false, false, false, false},
                      ButtonCase{"OneRowSelected", 1, {0}, false, false, true, true},
                      ButtonCase{"NothingSelected", 3, {}, false, false, false, true},
                      ButtonCase{"FirstOfThree", 3, {0}, false, true, true, true},
                      ButtonCase{"MiddleOfThree", 3, {1}, true, true, true, true},
                      ButtonCase{"LastOfThree", 3, {2}, true, false, true, true},
                      ButtonCase{"TwoSelected", 3, {0, 2}, false, false, true, true}),
    [](const auto &c) { return std::string(c.param.name); });

struct DragCase {
    const char *name;
    std::vector<int> dragged;
    int dropRow;   // -1: below the last row
    // The original index of the document expected at each row after the drop.
    std::vector<int> order;
    // The rows where the dragged documents end up, which must be selected afterwards.
    std::vector<int> selected;
};

class DragRows : public PrintOrderFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragRows, MoveTheDraggedRowsToTheGapInTheirOrder)
{
    const DragCase &c = GetParam();
    open(paths, [](QDialog *) {});
    QAbstractItemModel *model = table()->model();
    QModelIndexList indexes;
    // Each dragged row is passed once per column, as a view does when whole rows are selected, so
    // the model has to count a row once however many of its cells arrive.
    for (int row : c.dragged)
        for (int column = 0; column < model->columnCount(); ++column)
            indexes.append(model->index(row, column));
    std::unique_ptr<QMimeData> data(model->mimeData(indexes));
    // An invalid parent with a row number means the gap above that row, as opposed to a drop on a
    // row.
    ASSERT_TRUE(model->canDropMimeData(data.get(), Qt::MoveAction, c.dropRow, 0, QModelIndex()));
    ASSERT_TRUE(model->dropMimeData(data.get(), Qt::MoveAction, c.dropRow, 0, QModelIndex()));
    QStringList expected;
    for (int i : c.order)
        expected.append(paths[i]);
    EXPECT_EQ(controller.editedFilePathArray(), expected);
    EXPECT_EQ(selected(), c.selected);
}

// The drop row is counted before anything moves, so dragged rows above the gap shift the target
// up. In TwoRowsDown, rows 0 and 2 both lie above gap 4, so they land at 4 - 2 = 2 and at 3. In
// RowsAroundTheGap only row 1 lies above gap 3, so the pair lands at 2 and 3. A drop row of -1
// counts as the end: row 1 goes to 5 - 1 = 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, DragRows,
    ::testing::Values(DragCase{"TwoRowsDown", {0, 2}, 4, {1, 3, 0, 2, 4}, {2, 3}},
                      DragCase{"OneRowToTheTop", {3}, 0, {3, 0, 1, 2, 4}, {0}},
                      DragCase{"BelowTheLastRow", {1}, -1, {0, 2, 3, 4, 1}, {4}},
                      DragCase{"OntoItsOwnGap", {2}, 2, {0, 1, 2, 3, 4}, {2}},
                      DragCase{"RowsAroundTheGap", {1, 4}, 3, {0, 2, 1, 4, 3}, {2, 3}}),
    [](const auto &c) { return std::string(c.param.name); });

// The columns are as wide as what they show when the window opens, so that no name, date or kind
// is cut short.
TEST_F(PrintOrderFixture, ColumnsFitTheTextsTheyShow)
{
    const QString longName = dir.filePath("a document with a rather long name.pdf");
    QFile file(longName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    open({paths[0], longName}, [](QDialog *) {});
    const QAbstractItemModel *model = table()->model();
    const QFontMetrics metrics(table()->font());
    // The last column, which holds the folder, is left out of the check.
    for (int column = 0; column < model->columnCount() - 1; ++column) {
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString text = model->index(row, column).data().toString();
            EXPECT_GE(table()->columnWidth(column), metrics.horizontalAdvance(text))
                << "column " << column << ": " << text.toStdString();
        }
    }
}

TEST_F(PrintOrderFixture, DropOnARowOrOfForeignDataIsRefused)
{
    open(paths, [](QDialog *) {});
    QAbstractItemModel *model = table()->model();
    std::unique_ptr<QMimeData> data(model->mimeData({model->index(0, 0)}));
    // Qt reports a drop on an item as row -1 and column -1 with that item as the parent. Rows are
    // only placed between others, so this is refused.
    EXPECT_FALSE(model->canDropMimeData(data.get(), Qt::MoveAction, -1, -1, model->index(2, 0)));
    EXPECT_FALSE(model->dropMimeData(data.get(), Qt::MoveAction, -1, -1, model->index(2, 0)));
    EXPECT_FALSE(model->canDropMimeData(data.get(), Qt::CopyAction, 2, 0, QModelIndex()));
    QMimeData foreign;
    foreign.setText("0");
    EXPECT_FALSE(model->canDropMimeData(&foreign, Qt::MoveAction, 2, 0, QModelIndex()));
    QMimeData forged;
    // The type is the model's own, but the content does not describe rows. The drop itself has to
    // refuse it and leave the list as it was.
    forged.setData("application/x-norvel-print-order-rows", "garbage");
    EXPECT_FALSE(model->dropMimeData(&forged, Qt::MoveAction, 2, 0, QModelIndex()));
    EXPECT_EQ(controller.editedFilePathArray(), paths);
    EXPECT_EQ(model->supportedDragActions(), Qt::MoveAction);
    // After a move the view asks the source to remove the dragged rows; the drop moved them
    // already, so the model must refuse.
    EXPECT_FALSE(model->removeRows(0, 1));
    EXPECT_EQ(controller.editedFilePathArray(), paths);
}

TEST_F(PrintOrderFixture, ForwardDeleteRemovesTheSelectedRowsOtherKeysDoNothing)
{
    open(paths, [](QDialog *) {});
    selectRows({1, 3});
    QTest::keyClick(table(), Qt::Key_A);
    QTest::keyClick(table(), Qt::Key_Backspace);
    EXPECT_EQ(controller.editedFilePathArray()->size(), 5);
    // Selected anew because item views search for typed letters, so the A key can have moved the
    // selection.
    selectRows({1, 3});
    QTest::keyClick(table(), Qt::Key_Delete);
    EXPECT_EQ(controller.editedFilePathArray(), order({0, 2, 4}));
    EXPECT_TRUE(selected().empty());
    EXPECT_FALSE(button("deleteButton")->isEnabled());
}

TEST_F(PrintOrderFixture, UpAndDownMoveTheSelectedRowAndTheSelectionFollows)
{
    open(paths, [](QDialog *) {});
    selectRows({2});
    button("upButton")->click();
    EXPECT_EQ(controller.editedFilePathArray(), order({0, 2, 1, 3, 4}));
    EXPECT_EQ(selected(), std::vector<int>{1});
    // Called directly because a click on a disabled button does nothing. The first call takes the
    // document from row 1 to row 0, and the second has to stop at the top by the method's own
    // check.
    controller.clickedUp();
    controller.clickedUp();   // at the first row: nothing happens
    EXPECT_EQ(controller.editedFilePathArray(), order({2, 0, 1, 3, 4}));
    EXPECT_EQ(selected(), std::vector<int>{0});
    selectRows({4});
    controller.clickedDown();
    EXPECT_EQ(controller.editedFilePathArray(), order({2, 0, 1, 3, 4}));
}

struct SortCase {
    const char *name;
    int column;
    Qt::SortOrder order;
    // Original path indexes in the order expected after the sort.
    std::vector<int> expected;
};

class SortRows : public PrintOrderFixture, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortRows, ByAColumnHeaderAndTheEditedListFollows)
{
    open(paths, [](QDialog *) {});
    // Makes the header emit sortIndicatorChanged, the signal that a click on a sortable header
    // also leads to.
    table()->horizontalHeader()->setSortIndicator(GetParam().column, GetParam().order);
    QStringList expected;
    for (int i : GetParam().expected)
        expected.append(paths[i]);
    EXPECT_EQ(controller.editedFilePathArray(), expected);
}

// By name the files run a.eps, b.ps, c.pdf, d.pdf, e.tif, which are the original indexes 3, 1, 4,
// 0, 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortRows,
    ::testing::Values(SortCase{"NameAscending", 0, Qt::AscendingOrder, {3, 1, 4, 0, 2}},
                      SortCase{"NameDescending", 0, Qt::DescendingOrder, {2, 0, 4, 1, 3}},
                      SortCase{"SizeDescending", 3, Qt::DescendingOrder, {4, 3, 2, 1, 0}},
                      SortCase{"SizeAscending", 3, Qt::AscendingOrder, {0, 1, 2, 3, 4}}),
    [](const auto &c) { return std::string(c.param.name); });

TEST_F(PrintOrderFixture, OpeningKeepsTheCallersOrderEvenAfterASort)
{
    open(paths, [this](QDialog *) { table()->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder); });
    // The first opening left the table sorted by name. The second must show the order it is given
    // and not apply that sort again.
    open(paths, [](QDialog *) {});
    EXPECT_EQ(controller.editedFilePathArray(), paths);
}

TEST_F(PrintOrderFixture, AddAppendsTheChosenFilesAndACancelledPanelAddsNothing)
{
    open(paths.mid(0, 1), [](QDialog *) {});
    // No answer has been set for the open panel, which counts as a cancelled panel.
    controller.clickedAdd();
    EXPECT_EQ(controller.editedFilePathArray(), paths.mid(0, 1));
    presenter->answerOpenPanel({paths[3], paths[4]});
    controller.clickedAdd();
    EXPECT_EQ(controller.editedFilePathArray(), order({0, 3, 4}));
    EXPECT_TRUE(selected().empty());
}

TEST_F(PrintOrderFixture, WindowTextsAndMinimumSize)
{
    QDialog *window = controller.window();
    EXPECT_EQ(window->minimumSize(), QSize(500, 300));
    EXPECT_EQ(window->windowTitle(), "Order widow title");   // no text in the test bundle: the key
    EXPECT_EQ(table()->model()->headerData(3, Qt::Horizontal).toString(), "Order column title fileSize");
    EXPECT_EQ(button("upButton")->text(), "Order Upward");
}

// The launcher's window: shown without a modal run, ended by its own buttons.
class LauncherPrintOrder : public PrintOrderFixture {
protected:
    // Opens the window over the list; answers the codes the callback got so far.
    void show(const QStringList &list) { launcher.modalWindow([this](int c) { codes.push_back(c); }, list); }
    void press(const char *name) { launcher.window()->findChild<QPushButton *>(name)->click(); }

    // Declared before the launcher's controller, so the variant is already in force when that
    // controller is made and stays until it is gone. The base fixture's controller was made
    // earlier, before the switch.
    ScopedProcessVariant launcherProcess{ProcessVariant::Value::Launcher};
    PrintOrderWinController launcher;
    // Collects the codes over several openings. It is a member because the callback runs after
    // show() has returned, when a local variable would be gone.
    std::vector<int> codes;
};

TEST_F(LauncherPrintOrder, ShowsWithoutAModalRunAndListsThePathsLastFirst)
{
    show(order({0, 1, 2}));
    EXPECT_TRUE(launcher.window()->isVisible());
    // Nothing went through the presenter, and no code arrives until a button is pressed.
    EXPECT_TRUE(presenter->shown().empty());
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(launcher.editedFilePathArray(), order({2, 1, 0}));

    presenter->answerOpenPanel({paths[3], paths[4]});
    launcher.clickedAdd();
    // Added files are reversed among themselves and put at the end: choosing 3 and 4 appends 4,
    // then 3.
    EXPECT_EQ(launcher.editedFilePathArray(), order({2, 1, 0, 4, 3}));
    press("okButton");
    EXPECT_FALSE(launcher.window()->isVisible());
    EXPECT_EQ(codes, std::vector<int>{1});
}

TEST_F(LauncherPrintOrder, CancelRestoresTheListLastConfirmedWithOk)
{
    show(order({0, 1}));
    press("cancelButton");
    EXPECT_EQ(codes, std::vector<int>{0});
    // Nothing has been confirmed yet, so cancelling goes back to an empty list, not to an absent
    // one.
    EXPECT_EQ(launcher.editedFilePathArray(), QStringList());

    show(order({2}));
    press("okButton");
    show(order({2, 3}));
    launcher.window()->reject();   // closed from its title bar
    // Closing the window gives the same code 0 as the Cancel button. The list returns to the one
    // document confirmed by the second opening, without the one that the third had added.
    EXPECT_EQ(codes, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(launcher.editedFilePathArray(), order({2}));
}

TEST_F(LauncherPrintOrder, OkIsPossibleWithAnEmptyList)
{
    show({});
    QPushButton *ok = launcher.window()->findChild<QPushButton *>("okButton");
    // Unlike the modal window, where the NoRows case expects OK to be disabled, the launcher lets
    // an empty order be confirmed.
    EXPECT_TRUE(ok->isEnabled());
    ok->click();
    EXPECT_EQ(codes, std::vector<int>{1});
    EXPECT_EQ(launcher.editedFilePathArray(), QStringList());
}

} // namespace
