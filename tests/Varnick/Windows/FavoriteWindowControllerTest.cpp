/*
 * Drives the sheet for managing favorites through its own controls and compares the result with
 * the files on disk. Edits, deletions and imports change only the rows at first; OK applies them
 * to the favorite folder and calls back, while Cancel drops them. The fixture gives each test a
 * temporary home with its own preferences, favorites and Trash, and a presenter whose answers are
 * scripted. Favorites carry a mark in their options, so a content can be followed through renames.
 */
#include "FavoriteWindowController.h"

#include "PrintOptionTreeDataSource.h"
#include "SheetFixture.h"
#include "TreeFixturePanes.h"

#include "AppPreference.h"
#include "CredentialStore.h"
#include "FavoriteFile.h"
#include "PendingCollaborators.h"
#include "PrintOptionConverter.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

// The panes as the sheet sees them: what it gathers is counted and can change under it.
struct SheetPanes : PendingCollaborators {
    using PendingCollaborators::PendingCollaborators;
    // Four copies here against one in the default settings, so a test can tell which of the two
    // the tree shows.
    PrintOptions gathered{{"Copies", "4"}};
    int gatherings = 0;
    PrintOptions gatherPrintOptionValues(bool, int, bool, bool, bool) override
    {
        ++gatherings;
        return gathered;
    }
    PrintOptions defaultSettings() override { return {{"Copies", "1"}}; }
};

// Fixture for the sheet tests. Favorites are written with favorite() before open(), because the
// sheet lists the folder as it opens; the other helpers work the controls like a user and read
// files back.
class FavoriteSheet : public SheetFixture {
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        previousHome = qgetenv("HOME");
        previousDataHome = qgetenv("XDG_DATA_HOME");
        // Both variables point into the temporary home, so the favorites and the Trash of the
        // person running the tests are not touched.
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
        defaults = std::make_shared<UserDefaults>(QStringLiteral("com.norvel.varnick"), home.filePath("config"));
        previousPreferences = AppPreference::install(std::make_shared<AppPreference>(
            Bundle::mainBundle(), defaults, CredentialStore::shared(),
            AppPreference::Folders{home.filePath("prefs"), home.filePath("lib"), home.filePath("handoff")}));
        previousConverter = PrintOptionConverter::install(
            std::make_shared<PrintOptionConverter>(Bundle::mainBundle(), QStringLiteral("ConvertTable")));
        tree.tree = root({group("Layout", {option("Copies")})});
        // Made last, after the bundle-wide preferences, the converter and the tree it works with
        // are in place.
        controller = std::make_unique<FavoriteWindowController>(panes, tree);
    }
    void TearDown() override
    {
        // The controller goes first, while the preferences and the converter it may use are still
        // installed.
        controller.reset();
        PrintOptionConverter::install(previousConverter);
        AppPreference::install(previousPreferences);
        qputenv("HOME", previousHome);
        qputenv("XDG_DATA_HOME", previousDataHome);
        SheetFixture::TearDown();
    }

    // The first favorite folder, or an empty string when there is none.
    QString folder() { return AppPreference::sharedInstance().favoriteFolderPathArray(true).value(0); }
    QString pathOf(const QString &name) { return FavoriteFile::pathWithName(name, folder()); }
    // A favorite file whose one option tells its content apart.
    void favorite(const QString &name, const QString &comment = QString())
    {
        // Saves through the preferences, as the program does, and uses the name as the mark. After
        // a rename from Glossy to Shiny, the file Shiny.pfj still has the mark Glossy.
        ASSERT_TRUE(AppPreference::sharedInstance()
                        .saveFavoriteOnFavoriteDirectory(name, comment, {{"KWMark", name}}, {})
                        .ok());
    }
    QString markOf(const QString &name)
    {
        // Reads the file anew each time, so it shows what is on disk and not what the sheet
        // believes.
        return FavoriteFile::favoriteFileWithContentsOfFile(pathOf(name), 13).options().value("KWMark");
    }
    // Lists hidden files as well, so that a leftover from a rename in several steps makes a test
    // fail.
    QStringList filesInFolder() { return QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    void open()
    {
        // The callback only counts; tests expect 1 after OK and 0 after Cancel.
        controller->showSheet(&opener, QString(), [this](FavoriteWindowController &) { ++calledBack; });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet()));
        // Keyboard focus works only in an active window, and several tests depend on focus in the
        // name field or the list.
        QApplication::setActiveWindow(sheet());
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet()));
    }
    QDialog *sheet() { return controller->window(); }
    template <typename T>
    T *find(const char *name) { return sheet()->findChild<T *>(QLatin1String(name)); }
    QTableWidget *list() { return find<QTableWidget>("_favoriteListView"); }
    QLineEdit *nameField() { return find<QLineEdit>("_nameEditField"); }
    QLineEdit *commentField() { return find<QLineEdit>("_commentEditField"); }
    void click(const char *button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    void clickRow(int row)
    {
        // The cell's rectangle is in coordinates of the viewport, so the click has to go to the
        // viewport and not to the table.
        const QRect cell = list()->visualItemRect(list()->item(row, 0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cell.center());
    }
    int rowNamed(const QString &name)
    {
        for (int row = 0; row < list()->rowCount(); ++row)
            if (list()->item(row, 0)->text() == name)
                return row;
        // No such row. clickRow() must not be given this value, as it looks up the item without a
        // check.
        return -1;
    }
    QStringList listedNames()
    {
        QStringList names;
        for (int row = 0; row < list()->rowCount(); ++row)
            names << list()->item(row, 0)->text();
        return names;
    }
    // Selects the row by a click and types over its name.
    void rename(const QString &from, const QString &to)
    {
        clickRow(rowNamed(from));
        // Makes sure the click selected the row; otherwise the typing would rename another
        // favorite.
        ASSERT_EQ(nameField()->text(), from);
        nameField()->setFocus(Qt::OtherFocusReason);
        // With everything selected, the first key replaces the old name.
        nameField()->selectAll();
        QTest::keyClicks(nameField(), to);
    }
    QStringList alertMessages()
    {
        QStringList messages;
        for (const AlertSpec &alert : presenter->alerts())
            messages << alert.message;
        return messages;
    }
    // The Trash lies in the data folder that SetUp set through XDG_DATA_HOME.
    QString trashFolder() { return home.filePath("data/Trash"); }

    QTemporaryDir home;
    QByteArray previousHome;
    QByteArray previousDataHome;
    std::shared_ptr<UserDefaults> defaults;
    std::shared_ptr<AppPreference> previousPreferences;
    std::shared_ptr<PrintOptionConverter> previousConverter;
    SheetPanes panes{Bundle::mainBundle()};
    TreeFixturePanes tree;
    // Declared after panes and tree, which it works with, so it would be destroyed before them
    // even without the reset in TearDown.
    std::unique_ptr<FavoriteWindowController> controller;
    int calledBack = 0;
};

TEST_F(FavoriteSheet, OpensWithTheFixedRowsTheFavoritesAndItsTexts)
{
    favorite("Glossy", "for covers");
    favorite("Matt");
    open();
    EXPECT_EQ(sheet()->parentWidget(), &opener);
    EXPECT_EQ(sheet()->windowTitle(), "Favorites");
    EXPECT_EQ(find<QLabel>("_nameTitle")->text(), "Name:");
    EXPECT_EQ(find<QLabel>("_commentTitle")->text(), "Comment:");
    EXPECT_EQ(nameField()->placeholderText(), "Up to 27 characters");
    EXPECT_EQ(commentField()->toolTip(), "Up to 255 characters");
    // Two fixed rows come first, so the favorites begin at row 2, sorted by name. Other tests rely
    // on that number.
    EXPECT_EQ(listedNames(), (QStringList{"<Current Settings>", "Default Settings", "Glossy", "Matt"}));
    EXPECT_EQ(list()->item(2, 1)->text(), "for covers");
    // The fixed rows cannot be edited, deleted or exported.
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_FALSE(nameField()->isEnabled());
    EXPECT_FALSE(find<QPushButton>("_deleteButton")->isEnabled());
    clickRow(2);
    EXPECT_TRUE(nameField()->isEnabled());
    EXPECT_TRUE(find<QPushButton>("_exportButton")->isEnabled());
    EXPECT_EQ(commentField()->text(), "for covers");
}

// One name the sheet refuses: name labels the case in the test's title, typed goes into the field,
// and messageStart is how the alert has to begin.
struct RefusedNameCase {
    const char *name;
    const char *typed;
    const char *messageStart;
};

class RefusedName : public FavoriteSheet, public ::testing::WithParamInterface<RefusedNameCase> {};

// The refused name keeps the sheet open with the focus in the name field, and OK stays refused
// until the name is changed.
TEST_P(RefusedName, KeepsTheSheetOpenUntilTheNameIsChanged)
{
    favorite("Glossy");
    favorite("Matt");
    open();
    rename("Glossy", GetParam().typed);
    click("_okButton");
    ASSERT_EQ(presenter->alerts().size(), 1u);
    EXPECT_TRUE(presenter->alerts()[0].message.startsWith(QString::fromUtf8(GetParam().messageStart)))
        << presenter->alerts()[0].message.toStdString();
    // The focus comes back only after events have run, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return nameField()->hasFocus(); }, 5000));
    click("_okButton");
    // The same name again gives a second alert, not a silent close.
    EXPECT_EQ(presenter->alerts().size(), 2u);
    EXPECT_TRUE(sheet()->isVisible());
    nameField()->setText("Shiny");
    click("_okButton");
    EXPECT_FALSE(sheet()->isVisible());
    EXPECT_EQ(calledBack, 1);
    // The content of Glossy is now under Shiny, and the other favorite was not touched by the
    // refused attempts.
    EXPECT_EQ(markOf("Shiny"), "Glossy");
    EXPECT_EQ(markOf("Matt"), "Matt");
}

INSTANTIATE_TEST_SUITE_P(
    All, RefusedName,
    ::testing::Values(RefusedNameCase{"TheDefaultFavoritesName", "Default Settings", "This name is reserved"},
                      RefusedNameCase{"AnotherFavoritesName", "Matt", "A favorite named “Matt” already exists"},
                      RefusedNameCase{"AHiddenFileName", ".hidden", "The favorite name \".hidden\" cannot be"}),
    test_support::CaseName());

// The first Return takes the name over into the row, while the file keeps its old name. The second
// finds nothing left to take over and acts as OK, which renames the file.
TEST_F(FavoriteSheet, ReturnInTheNameRenamesTheRowAndReturnAgainEndsTheSheet)
{
    favorite("Glossy");
    open();
    rename("Glossy", "Shiny");
    QTest::keyClick(nameField(), Qt::Key_Return);
    EXPECT_TRUE(sheet()->isVisible());
    EXPECT_EQ(listedNames().value(2), "Shiny");
    EXPECT_TRUE(QFile::exists(pathOf("Glossy")));
    QTest::keyClick(nameField(), Qt::Key_Return);
    EXPECT_FALSE(sheet()->isVisible());
    EXPECT_EQ(filesInFolder(), QStringList{"Shiny.pfj"});
}

TEST_F(FavoriteSheet, AKeyboardMoveCommitsTheRowLikeAClick)
{
    favorite("Glossy");
    favorite("Matt");
    open();
    rename("Glossy", "Shiny");
    list()->setFocus(Qt::OtherFocusReason);
    // Moves from row 2 to row 3. Leaving the row takes over the typed name, as the list shows
    // below.
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(list()->currentRow(), 3);
    EXPECT_EQ(nameField()->text(), "Matt");
    EXPECT_EQ(listedNames().value(2), "Shiny");

    // A refused name keeps the selection where it is.
    list()->setCurrentCell(3, 0);
    // Row 2 has been called Shiny since the first half of the test, so this name is a duplicate.
    nameField()->setText("Shiny");
    list()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(list(), Qt::Key_Up);
    // The Up key would lead to row 2, but the refused name brings the selection back to row 3.
    // Events have to run for that.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list()->currentRow() == 3; }, 5000));
    EXPECT_EQ(presenter->alerts().size(), 1u);
    EXPECT_EQ(list()->selectedItems().value(0)->row(), 3);
    // The refused text stays in the field, so that the user can correct it.
    EXPECT_EQ(nameField()->text(), "Shiny");
}

TEST_F(FavoriteSheet, CancelChangesNothing)
{
    favorite("Glossy");
    open();
    rename("Glossy", "Shiny");
    // Scripts a yes to the question whether to delete.
    presenter->answerAlerts({AlertAnswer::Default});
    click("_deleteButton");
    // Only the two fixed rows are left in the list, yet the file must still be there after Cancel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listedNames().size() == 2; }, 5000));
    click("_cancelButton");
    EXPECT_EQ(filesInFolder(), QStringList{"Glossy.pfj"});
    EXPECT_EQ(calledBack, 0);
    // The rows are dropped with the sheet, so a rename or deletion given up here cannot come back
    // at the next opening.
    EXPECT_TRUE(controller->rows().empty());
}

TEST_F(FavoriteSheet, DeletingAndCancellingTheQuestionKeepsTheRow)
{
    favorite("Glossy");
    open();
    clickRow(2);
    // Alternate is the answer that keeps the favorite.
    presenter->answerAlerts({AlertAnswer::Alternate});
    click("_deleteButton");
    EXPECT_EQ(alertMessages().value(0).toStdString(),
              "Delete the favorite “Glossy”? Its file goes to the Trash when you confirm the favorites with OK.");
    // Lets the answer arrive first; without this the list would be unchanged simply because
    // nothing had happened yet.
    QCoreApplication::processEvents();   // the answer
    EXPECT_EQ(listedNames().size(), 3);
    click("_okButton");
    EXPECT_EQ(filesInFolder(), QStringList{"Glossy.pfj"});
}

TEST_F(FavoriteSheet, DeletingThenOkMovesTheFileToTheTrash)
{
    favorite("Glossy");
    favorite("Matt");
    open();
    clickRow(2);
    // No answer is scripted here, and the deletion goes ahead, so the presenter confirms the
    // question by itself.
    click("_deleteButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return listedNames().size() == 3; }, 5000));
    EXPECT_EQ(listedNames(), (QStringList{"<Current Settings>", "Default Settings", "Matt"}));
    // The selection falls back to the first fixed row, not to the favorite that moved up into row
    // 2.
    EXPECT_EQ(list()->currentRow(), 0);
    click("_okButton");
    EXPECT_EQ(filesInFolder(), QStringList{"Matt.pfj"});
    EXPECT_TRUE(QFile::exists(trashFolder() + "/files/Glossy.pfj"));
    // The desktop's Trash keeps two entries for a file: the file itself under files and a
    // .trashinfo note under info.
    EXPECT_TRUE(QFile::exists(trashFolder() + "/info/Glossy.pfj.trashinfo"));
    EXPECT_EQ(alertMessages().size(), 1);   // the question only
}

TEST_F(FavoriteSheet, ATrashThatCannotBeMadeIsToldAndTheFileStays)
{
    favorite("Glossy");
    QDir().mkpath(home.filePath("data"));
    // An ordinary file with the Trash folder's name, so the folder cannot be made.
    QFile blocker(trashFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    open();
    clickRow(2);
    click("_deleteButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return listedNames().size() == 2; }, 5000));
    click("_okButton");
    EXPECT_EQ(filesInFolder(), QStringList{"Glossy.pfj"});
    ASSERT_EQ(presenter->alerts().size(), 2u);
    EXPECT_EQ(presenter->alerts()[1].title, "Some changes to the favorites could not be made:");
    EXPECT_EQ(presenter->alerts()[1].message,
              "The favorite “Glossy” could not be moved to the Trash (the Trash folder “" + trashFolder()
                  + "” cannot be made); its file stays in the favorite folder.");
    // The sheet ended through OK, so the callback comes even though one change failed.
    EXPECT_EQ(calledBack, 1);
}

// One set of renames and the files expected after it. Each pair in contents gives a file name and
// the mark of the favorite whose content it should hold.
struct RenameCase {
    const char *name;
    std::vector<std::pair<const char *, const char *>> renames;   // in the order typed
    std::vector<std::pair<const char *, const char *>> contents;  // file name -> content's mark
};

class RenamesInOneOk : public FavoriteSheet, public ::testing::WithParamInterface<RenameCase> {};

// Several renames are applied by one OK, and a new name may still be in use on disk. In the
// chained case A becomes B while B.pfj exists until B has become C, so a plain rename in row order
// could lose a content.
TEST_P(RenamesInOneOk, KeepEveryContentUnderItsNewNameWithNothingLeftOver)
{
    favorite("A");
    favorite("B");
    open();
    for (const auto &[from, to] : GetParam().renames) {
        rename(from, to);
        // Takes the name over into its row before the next one is typed. For the swap the rows go
        // A to T, B to A, T to B: file A ends with mark B and file B with mark A. T is only ever a
        // row name.
        QTest::keyClick(nameField(), Qt::Key_Return);
        ASSERT_TRUE(alertMessages().isEmpty()) << alertMessages().join("\n").toStdString();
    }
    click("_okButton");
    EXPECT_TRUE(alertMessages().isEmpty()) << alertMessages().join("\n").toStdString();
    QStringList expectedFiles;
    for (const auto &[file, mark] : GetParam().contents) {
        expectedFiles << QString::fromUtf8(file) + ".pfj";
        EXPECT_EQ(markOf(QString::fromUtf8(file)), mark) << file;
    }
    // The folder listing is sorted by name, so the expected names have to be as well.
    expectedFiles.sort();
    EXPECT_EQ(filesInFolder(), expectedFiles);
}

INSTANTIATE_TEST_SUITE_P(
    All, RenamesInOneOk,
    ::testing::Values(RenameCase{"Swapped", {{"A", "T"}, {"B", "A"}, {"T", "B"}}, {{"A", "B"}, {"B", "A"}}},
                      RenameCase{"Chained", {{"B", "C"}, {"A", "B"}}, {{"B", "A"}, {"C", "B"}}}),
    test_support::CaseName());

TEST_F(FavoriteSheet, ANameTakenAfterTheSheetOpenedIsRefusedAndBothFilesStay)
{
    favorite("Glossy");
    open();
    rename("Glossy", "Shiny");
    favorite("Shiny");   // another program, meanwhile
    // The rows do not know of the new Shiny file, so the name passes in the sheet and the clash is
    // found only when the files are changed. Writing over it would lose the other program's
    // favorite.
    click("_okButton");
    EXPECT_EQ(markOf("Glossy"), "Glossy");
    EXPECT_EQ(markOf("Shiny"), "Shiny");
    ASSERT_EQ(presenter->alerts().size(), 1u);
    EXPECT_EQ(presenter->alerts()[0].message.toStdString(), "“Glossy” was not saved as “Shiny”: a favorite of that name already exists.");
}

TEST_F(FavoriteSheet, ACommentChangeIsWrittenIntoTheFile)
{
    favorite("Glossy", "old");
    open();
    clickRow(2);
    commentField()->setText("new");
    // The comment was not confirmed with Return; OK takes over the edits of the selected row
    // itself.
    click("_okButton");
    EXPECT_EQ(FavoriteFile::favoriteFileWithContentsOfFile(pathOf("Glossy"), 13).comment(), "new");
    // Rewriting the comment must not lose the options in the same file.
    EXPECT_EQ(markOf("Glossy"), "Glossy");
}

TEST_F(FavoriteSheet, AnImportKeepsItsCommentAndIsCopiedInAtOk)
{
    QTemporaryDir elsewhere;
    const QString imported = FavoriteFile::pathWithName("Outside", elsewhere.path());
    FavoriteFile file;
    file.setOptions({{"KWMark", "Outside"}});
    file.setComment("brought along");
    ASSERT_TRUE(file.writeToFile(imported, {13, 0, {}}).ok());
    open();
    presenter->answerOpenPanel({imported});
    click("_importButton");
    const int row = rowNamed("Outside");
    // Below the two fixed rows, which an import must not push down.
    ASSERT_GE(row, 2);
    EXPECT_EQ(list()->item(row, 1)->text(), "brought along");
    // A file outside the home folder has the classic icon, the rows of the home folder the other.
    const auto image = [](const QIcon &icon) { return icon.pixmap(16, 16).toImage(); };
    EXPECT_EQ(image(list()->item(row, 0)->icon()), image(AppPreference::sharedInstance().clasicIcon()));
    EXPECT_NE(image(list()->item(0, 0)->icon()), image(AppPreference::sharedInstance().clasicIcon()));
    // Imported again: the same name is a duplicate.
    presenter->answerOpenPanel({imported});
    click("_importButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return presenter->alerts().size() == 1; }, 5000));
    EXPECT_TRUE(presenter->alerts()[0].message.startsWith("A favorite named “Outside”"));
    // The duplicate was refused and added no second row.
    EXPECT_EQ(listedNames().count("Outside"), 1);
    click("_okButton");
    EXPECT_EQ(markOf("Outside"), "Outside");
    EXPECT_EQ(FavoriteFile::favoriteFileWithContentsOfFile(pathOf("Outside"), 13).comment(), "brought along");
    // The import is a copy; the file outside the favorite folder stays.
    EXPECT_TRUE(QFile::exists(imported));
}

TEST_F(FavoriteSheet, AFileThatIsNoFavoriteIsNotImported)
{
    QTemporaryDir elsewhere;
    QFile junk(elsewhere.filePath("junk.pfj"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a favorite\n");
    junk.close();
    open();
    presenter->answerOpenPanel({junk.fileName()});
    click("_importButton");
    // Told once the panel has gone, not from inside it.
    EXPECT_TRUE(presenter->alerts().empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return presenter->alerts().size() == 1; }, 5000));
    EXPECT_EQ(presenter->alerts()[0].message, "The file could not be read as a favorite.");
    // Just the two fixed rows: the unreadable file added none.
    EXPECT_EQ(listedNames().size(), 2);
}

TEST_F(FavoriteSheet, ExportWritesTheRowsComment)
{
    favorite("Glossy", "old");
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("Exported.pfj");
    open();
    clickRow(2);
    // Typed but not confirmed; the export has to take the text from the field's row and not the
    // old comment from the file.
    commentField()->setText("for the customer");
    presenter->answerSavePanel(target);
    click("_exportButton");
    const auto shown = presenter->shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().savePanel.fileName, "Glossy.pfj");
    EXPECT_EQ(shown.back().savePanel.directory, folder());
    const FavoriteFile exported = FavoriteFile::favoriteFileWithContentsOfFile(target, 13);
    // The new comment is written together with the options of the stored favorite.
    EXPECT_EQ(exported.comment(), "for the customer");
    EXPECT_EQ(exported.options().value("KWMark"), "Glossy");
}

TEST_F(FavoriteSheet, TheCurrentSettingsRowShowsWhatWasGatheredWhenTheSheetOpened)
{
    favorite("Glossy");
    open();
    auto *source = qobject_cast<PrintOptionTreeDataSource *>(find<QTreeView>("_treeView")->model());
    ASSERT_TRUE(source);
    EXPECT_EQ(panes.gatherings, 1);
    // What a new gathering would give from now on. If 9 turned up below, the sheet would have
    // gathered again.
    panes.gathered = PrintOptions{{"Copies", "9"}};
    clickRow(2);
    // The favorite holds only its mark, so the number of copies shown for it comes from the
    // default settings.
    EXPECT_EQ(source->currentPrintOption().value_or(PrintOptions()).value("Copies"), "1");
    clickRow(0);
    // Back on the first row the tree shows the 4 gathered at opening, and the count below confirms
    // that nothing was gathered since.
    EXPECT_EQ(source->currentPrintOption().value_or(PrintOptions()).value("Copies"), "4");
    EXPECT_EQ(panes.gatherings, 1);
    click("_okButton");
    // Released with the sheet.
    EXPECT_TRUE(source->currentPrintOption().value_or(PrintOptions()).isEmpty());
}

} // namespace
