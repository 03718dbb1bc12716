// A document printed through the settings window with the special-toner pane as the host loads
// it: the built bundle from the build tree's Varnick.app, changed through the rule engine, sent
// by the job queue to the print-server simulator.
#include "OptionRunFixture.h"

#include "FavoriteWindowController.h"
#include "NotificationNames.h"
#include "NotifyUnit.h"
#include "PaneManagerPanes.h"
#include "PaneManagerTreePanes.h"
#include "PanePlugInMgr.h"
#include "SheetPresenter.h"
#include "PropertyList.h"
#include "ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.h"
#include "SoapServer.h"
#include "../../Tonquil/DrivingPresenter.h"

#include <QAbstractButton>
#include <QTableView>
#include <QTableWidget>
#include <QTreeView>

namespace {

using ZOVAUI = ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;

class SpecialTonerRun : public OptionRun {
protected:
    // The product whose panes tree and PPD the manager reads.
    virtual QString product() const { return QStringLiteral("X100"); }
    void SetUp() override
    {
        app.emplace(productAppPath());
        manager = std::make_unique<PanePlugInMgr>(
            PanePlugInMgr::Environment{*app, [this] { return QStringLiteral("PanesTree_") + product(); },
                                       [this] { return product(); }, [] {},
                                       [](const QString &) { return std::optional<PlistDictionary>(); },
                                       [this] { return server ? server->host() : QString(); }});
        ASSERT_TRUE(manager->loadPlugIns());
        ASSERT_EQ(manager->paneKeys(), QStringList{QStringLiteral("Tonquil")});
        panes = std::make_unique<PaneManagerPanes>(*manager);
        OptionRun::SetUp();
    }
    void TearDown() override
    {
        OptionRun::TearDown();
        panes.reset();
        manager.reset();
    }
    SettingsPanes &windowPanes() override { return *panes; }

    // A user's change as the pane's control posts it; the rule engine carries it through.
    static void change(const char *keyword, const char *value)
    {
        NotifyUnit::postNotificationName(NotificationNames::optionChanged(QLatin1String(keyword)),
                                         PlistDictionary{{NotificationNames::Key::parameter, PlistValue(QString::fromLatin1(value))}});
    }
    // The simulator with its resource lists, on a loopback address of its own.
    bool startListServer()
    {
        SoapServer lists;
        const bool started = lists.start();
        EXPECT_TRUE(started) << lists.errorText().toStdString();
        server = lists.takeProcess();
        qputenv(VarnickHttpCmdExtensionMethods::serverPortVariable, QByteArray::number(server->port()));
        return started;
    }
    QByteArray ticketOfOnlyJob()
    {
        EXPECT_TRUE(waitForJobs(1));
        return server->finishedSessions().isEmpty() ? QByteArray() : jobFile(0, QStringLiteral("ticket"));
    }

    std::optional<Bundle> app;
    std::unique_ptr<PanePlugInMgr> manager;
    std::unique_ptr<PaneManagerPanes> panes;
};

// Only the front side, glossy, on pages 2-5: the dependent options go with the switch, the other
// side keeps its defaults. The tail (job name, user) is the run's own and is checked elsewhere.
TEST_F(SpecialTonerRun, ChangedSpecialTonerSettingsReachTheTicketAsTheirTags)
{
    ASSERT_TRUE(startServer());
    start({handOverFile(), document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    change("UseSpToner", "True");
    change("SpTonerUseMode", "SpFront");
    change("SpTonerGlossEmphasis", "True");
    change("SpTonerPageRangeModeFront", "Appoint");
    change("SpTonerPageRangeFront", "2-5");
    pressPrint();
    ASSERT_TRUE(waitForRunEnd());
    const QByteArray expected =
        "ST_USE=1&ST_SIDE=1&ST_GLOSS=1&ST_PGMODEF=1&ST_PAGESF=2-5&ST_PATTERNF=&ST_IMPPATTERNF=&ST_CALIBF="
        "&ST_PLATEF=0&ST_SPOTNAMESF=&ST_OVERLAYF=0&ST_OVLMODEF=0&ST_CREPLACEF=0&ST_CRSPACEF=0&ST_CRRF=0"
        "&ST_CRGF=0&ST_CRBF=0&ST_CRCF=0&ST_CRMF=0&ST_CRYF=0&ST_CRKF=0&ST_CRTOLF=0&ST_PGMODEB=0&ST_PAGESB="
        "&ST_PATTERNB=&ST_IMPPATTERNB=&ST_CALIBB=&ST_PLATEB=0&ST_SPOTNAMESB=&ST_OVERLAYB=0&ST_OVLMODEB=0"
        "&ST_CREPLACEB=0&ST_CRSPACEB=0&ST_CRRB=0&ST_CRGB=0&ST_CRBB=0&ST_CRCB=0&ST_CRMB=0&ST_CRYB=0&ST_CRKB=0"
        "&ST_CRTOLB=0&ST_OVLOBJF=0&ST_OVLOBJB=0&JJN=a.pdf&";
    EXPECT_EQ(ticketOfOnlyJob().left(expected.size()), expected);
}

// Options that reach the panes from outside, in canonical form: a colour replacement of 12 % is
// 1200 there and must leave in the ticket as 1200 again (the field holds whole percents).
PrintOptions cyanReplacedBy12Percent()
{
    return {{QStringLiteral("UseSpToner"), QStringLiteral("True")},
            {QStringLiteral("SpTonerUseMode"), QStringLiteral("SpFront")},
            {QStringLiteral("SpTonerColorReplaceFront"), QStringLiteral("True")},
            {QStringLiteral("SpTonerColorReplaceCyanFront"), QStringLiteral("1200")}};
}

TEST_F(SpecialTonerRun, AChosenFavoriteLeavesInTheTicketAsItWasSaved)
{
    ASSERT_TRUE(startServer());
    const Result<QString> saved = AppPreference::sharedInstance().saveFavoriteOnFavoriteDirectory(
        QStringLiteral("Cyan"), QString(),
        PrintOptions::fromDictionary(PrintOptionConverter::sharedInstance().toInputMgrFormat(cyanReplacedBy12Percent())), {});
    ASSERT_TRUE(saved) << saved.error().toStdString();
    start({handOverFile(), document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    QComboBox *favorites = control<QComboBox>("_favoritePopup");
    favorites->setCurrentIndex(favorites->findText(QStringLiteral("Cyan")));
    window->selectFavoritePopup();
    pressPrint();
    ASSERT_TRUE(waitForRunEnd());
    const QByteArray ticket = ticketOfOnlyJob();
    EXPECT_TRUE(ticket.contains("&ST_CREPLACEF=1&")) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains("&ST_CRCF=1200&")) << ticket.toStdString();
}

// The scripted option text (the applet's "option", `--option`) and a typed job name both reach
// the ticket.
TEST_F(SpecialTonerRun, ScriptedOptionTextAndATypedJobNameReachTheTicket)
{
    ASSERT_TRUE(startServer());
    PlistDictionary arguments;
    arguments.set(ScriptCommandKey::toPrinter, PlistValue(destinationLine()));
    arguments.set(ScriptCommandKey::printOption,
                  PlistValue(QString::fromUtf8(PropertyList::toData(
                      PlistValue(PrintOptionConverter::sharedInstance().toInputMgrFormat(cyanReplacedBy12Percent())),
                      PropertyList::Format::Xml))));
    window->loadAppleScriptArguments(arguments);
    start({document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    JobNameWinController::sharedInstance().restoreValues(QStringLiteral("Input"), QStringLiteral("Proof A"));
    pressPrint();
    ASSERT_TRUE(waitForRunEnd());
    const QByteArray ticket = ticketOfOnlyJob();
    EXPECT_TRUE(ticket.contains("&ST_CRCF=1200&")) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains("JJN=Proof%20A&")) << ticket.toStdString();
}

// After the alert of an empty page range the user goes on in that field, its page in front.
TEST_F(SpecialTonerRun, AnEmptyPageRangeAlertLeavesTheFocusInItsField)
{
    ASSERT_TRUE(startServer());
    start({handOverFile(), document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    change("UseSpToner", "True");
    change("SpTonerUseMode", "SpFront");
    change("SpTonerPageRangeModeFront", "Appoint");
    pressPrint();
    ASSERT_EQ(TestEnvironment::presenter().alerts().size(), 1u);
    QWidget *focused = window->window()->focusWidget();
    ASSERT_TRUE(focused);
    const ZOVAUI *field = nullptr;
    for (QWidget *at = focused; at && !field; at = at->parentWidget())
        field = qobject_cast<const ZOVAUI *>(at);
    ASSERT_TRUE(field) << focused->metaObject()->className();
    EXPECT_EQ(field->mainKeyword(), QStringLiteral("SpTonerPageRangeFront"));
    for (QWidget *at = focused->parentWidget(); at; at = at->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(at)) {
            EXPECT_TRUE(tabs->currentWidget()->isAncestorOf(focused)) << "its page is in front";
        }
    }
    control<QPushButton>("_cancelButton")->click();
}

// Tab goes through the settings (the header, then the pane) before the row of buttons below.
TEST_F(SpecialTonerRun, TabReachesThePaneBeforeTheBottomRow)
{
    start({document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    QWidget *shown = window->window();
    QWidget *pane = control<QTabWidget>("_tabView")->widget(0);
    ASSERT_TRUE(pane);
    int firstInPane = -1;
    int bottomRow = -1;
    QWidget *at = shown;
    for (int step = 0; step < 2000 && (firstInPane < 0 || bottomRow < 0); ++step) {
        at = at->nextInFocusChain();
        if (at == shown)
            break;
        if (firstInPane < 0 && at != pane && pane->isAncestorOf(at) && at->focusPolicy() & Qt::TabFocus)
            firstInPane = step;
        if (bottomRow < 0 && (at == control<QPushButton>("_printButton") || at == control<QPushButton>("_printOrderButton")))
            bottomRow = step;
    }
    ASSERT_GE(firstInPane, 0);
    ASSERT_GE(bottomRow, 0);
    EXPECT_LT(firstInPane, bottomRow);
    control<QPushButton>("_cancelButton")->click();
}

template <typename T> T *in(QDialog *dialog, const char *name) { return dialog->findChild<T *>(QString::fromLatin1(name)); }

// The operator in the plate editor: opens the library, fetches it from the server, picks the second
// row ("Corporate Red" of the simulator's list) and adds it to the plates.
void pickSecondLibraryColourAndAdd(QDialog *dialog)
{
    if (QPushButton *fetch = in<QPushButton>(dialog, "_updateButton")) {
        fetch->click();
        in<QTableView>(dialog, "_tableView")->selectRow(1);
        in<QPushButton>(dialog, "_ok")->click();
        return;
    }
    in<QPushButton>(dialog, "selectButton")->click();
    in<QPushButton>(dialog, "buttonAdd")->click();
    in<QPushButton>(dialog, "okButton")->click();
}

TEST_F(SpecialTonerRun, ASpotColourPickedFromTheServersLibraryReachesTheTicket)
{
    ASSERT_TRUE(startListServer());
    start({handOverFile(), document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    change("UseSpToner", "True");
    change("SpTonerPlateReplaceSpotFront", "Specified");
    auto driving = std::make_unique<DrivingPresenter>();
    driving->user = pickSecondLibraryColourAndAdd;
    std::shared_ptr<Presenter> scripted = Presenter::install(std::move(driving));
    NotifyUnit::postNotificationName(NotificationNames::button(QStringLiteral("SpTonerPlateReplaceSpotNameFront")));
    Presenter::install(std::move(scripted));
    pressPrint();
    ASSERT_TRUE(waitForRunEnd());
    const QByteArray ticket = ticketOfOnlyJob();
    EXPECT_TRUE(ticket.contains("&ST_PLATEF=1&ST_SPOTNAMESF=Corporate%20Red&")) << ticket.toStdString();
}

// The second sample product as the launcher embeds it: its own information property list asks
// for the panes tree.
class TabTreeProductRun : public SpecialTonerRun {
protected:
    QString product() const override { return QStringLiteral("X200"); }
    QString productAppPath() const override
    {
        return TestEnvironment::buildDir() + QStringLiteral("/Orlick.app/Contents/Resources/VQ Tamsel for X200.app");
    }
    QStringList rows(const QModelIndex &parent)
    {
        QStringList texts;
        for (int r = 0; r < outline()->model()->rowCount(parent); ++r)
            texts << outline()->model()->index(r, 0, parent).data().toString();
        return texts;
    }
    QTreeView *outline() { return control<QTreeView>("_outlineView"); }
    // The pane's own page container, found from one of its pages (which may sit in a scroll area).
    QTabWidget *paneTabs()
    {
        for (QWidget *up = control<QWidget>("pageFront"); up; up = up->parentWidget()) {
            if (auto *tabs = qobject_cast<QTabWidget *>(up))
                return tabs;
        }
        return nullptr;
    }
    void chooseStyle(int index)
    {
        auto *style = control<QComboBox>("_viewStyle");
        style->setCurrentIndex(index);
        emit style->activated(index);
    }
    QList<QWidget *> fakeTabButtons()
    {
        QList<QWidget *> buttons;
        for (const char *name : {"_tabBasic", "_tabFront", "_tabBack"})
            buttons << control<QWidget>(name);
        return buttons;
    }
};

TEST_F(TabTreeProductRun, TheTreeListsThePaneAndItsPagesAndPrintSendsItsValues)
{
    ASSERT_TRUE(startServer());
    start({handOverFile(), document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    ASSERT_FALSE(outline()->isHidden());
    EXPECT_EQ(control<QComboBox>("_viewStyle")->currentIndex(), 1);
    EXPECT_EQ(rows({}), QStringList{"Special Toner"});
    const QModelIndex pane = outline()->model()->index(0, 0);
    // The colour-space pages stay the pane's own: no row below the sides.
    EXPECT_EQ(rows(pane), (QStringList{"Basic", "Front", "Back"}));
    EXPECT_EQ(outline()->currentIndex().data().toString(), "Basic") << "the row of the page on show";
    for (int side = 0; side < 3; ++side)
        EXPECT_FALSE(outline()->model()->hasChildren(outline()->model()->index(side, 0, pane)));
    for (QWidget *button : fakeTabButtons())
        EXPECT_TRUE(button->isHidden());

    outline()->expandAll();
    const QModelIndex back = outline()->model()->index(2, 0, pane);
    QTest::mouseClick(outline()->viewport(), Qt::LeftButton, {}, outline()->visualRect(back).center());
    ASSERT_TRUE(paneTabs());
    QWidget *shown = paneTabs()->currentWidget();
    EXPECT_TRUE(shown == control<QWidget>("pageBack") || shown->isAncestorOf(control<QWidget>("pageBack")));

    chooseStyle(0);
    EXPECT_TRUE(outline()->isHidden());
    for (QWidget *button : fakeTabButtons())
        EXPECT_FALSE(button->isHidden());
    EXPECT_TRUE(control<QAbstractButton>("_tabBack")->isChecked());
    EXPECT_FALSE(control<QAbstractButton>("_tabBasic")->isChecked());
    chooseStyle(1);
    EXPECT_EQ(rows(outline()->model()->index(0, 0)), (QStringList{"Basic", "Front", "Back"}));
    // The tree comes back on the page on show, not collapsed without a row.
    EXPECT_EQ(outline()->currentIndex().data().toString(), "Back");
    EXPECT_TRUE(outline()->isExpanded(outline()->model()->index(0, 0)));
    EXPECT_TRUE(paneTabs()->currentWidget() == control<QWidget>("pageBack")
                || paneTabs()->currentWidget()->isAncestorOf(control<QWidget>("pageBack")));

    change("UseSpToner", "True");
    change("SpTonerGlossEmphasis", "True");
    pressPrint();
    ASSERT_TRUE(waitForRunEnd());
    const QByteArray ticket = ticketOfOnlyJob();
    EXPECT_TRUE(ticket.startsWith("ST_USE=1&")) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains("&ST_GLOSS=1&")) << ticket.toStdString();
}

// The favorites sheet over the real settings window and pane manager: a favorite renamed and
// confirmed is a file of the new name, and the opener's callback rebuilds the favorites popup.
TEST_F(SpecialTonerRun, AFavoriteRenamedInTheSheetIsListedUnderItsNewName)
{
    ASSERT_TRUE(startServer());
    ASSERT_TRUE(AppPreference::sharedInstance().saveFavoriteOnFavoriteDirectory("Glossy", "", {{"ST_USE", "1"}}, {}).ok());
    start({handOverFile(), document("a.pdf")});
    ASSERT_TRUE(waitForDialog());
    PaneManagerTreePanes treePanes(*manager);
    FavoriteWindowController favorites(*panes, treePanes);
    std::shared_ptr<Presenter> scripted = Presenter::install(std::make_shared<SheetPresenter>());
    auto *popup = control<QComboBox>("_favoritePopup");
    favorites.showSheet(window->window(), QString(), [popup](FavoriteWindowController &) {
        AppPreference::sharedInstance().buildFavoritePopup(popup);
    });
    QDialog *sheet = favorites.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    auto *tree = sheet->findChild<QTreeView *>("_treeView");
    EXPECT_EQ(tree->model()->index(0, 0).data().toString(), manager->panelNameOfBundleName("Tonquil"));
    EXPECT_EQ(tree->model()->rowCount(tree->model()->index(0, 0)), 3);
    auto *list = sheet->findChild<QTableWidget *>("_favoriteListView");
    ASSERT_EQ(list->rowCount(), 3);
    list->selectRow(2);
    sheet->findChild<QLineEdit *>("_nameEditField")->setText("Matt");
    sheet->findChild<QPushButton *>("_okButton")->click();
    Presenter::install(std::move(scripted));
    const QString folder = AppPreference::sharedInstance().favoriteFolderPathArray(true).value(0);
    EXPECT_TRUE(QFile::exists(FavoriteFile::pathWithName("Matt", folder)));
    EXPECT_FALSE(QFile::exists(FavoriteFile::pathWithName("Glossy", folder)));
    EXPECT_GE(popup->findText("Matt"), 0);
    EXPECT_LT(popup->findText("Glossy"), 0);
}

} // namespace
