// Opening the favorites sheet over 1,000 favorites of 60 options each (offscreen): from
// showSheet to the sheet shown with its rows and the current-settings row's tree, median of 10,
// beside `cat` of the same files, which reads every byte the sheet reads at least once.
//
// Usage: FavoritesSheetBench [rounds] (default 10).
#include "BenchFigures.h"

#include "FavoriteWindowController.h"
#include "PrintOptionTreePanes.h"

#include "AppPreference.h"
#include "CredentialStore.h"
#include "DictionaryUtil.h"
#include "FavoriteFile.h"
#include "PendingCollaborators.h"
#include "PrintOptionConverter.h"

#include "Bundle.h"
#include "QtPresenter.h"
#include "SystemInfo.h"
#include "UserDefaults.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// isShown derives the expected row count from this, and the file names are padded for numbers of
// up to four digits.
constexpr int favoriteCount = 1000;
constexpr int optionCount = 60;
// Bounds the wait for the sheet and the wait for cat separately, in each round.
constexpr int timeoutMs = 30000;

// The product's panes tree, its items resolved to themselves as the pane manager does.
struct ProductTreePanes : PrintOptionTreePanes {
    // Reads from the main bundle, so main must set that before a sheet asks for the tree.
    std::optional<PlistDictionary> panesTree() override
    {
        return DictionaryNamed(QStringLiteral("PanesTree_X100"), &Bundle::mainBundle());
    }
    // The result is the address of the caller's own item and is valid only as long as that item
    // lives.
    const PlistDictionary *resolveItem(const PlistDictionary &item) override { return &item; }
    const PlistDictionary *resolveItem(const PlistDictionary &item, bool) override { return &item; }
    QString panelNameOfBundleName(const QString &bundleName) override { return bundleName; }
    std::optional<PrintOptions> profileDictionaryWithContentsOfFile(const QString &) override { return std::nullopt; }
};

// The keys are the same for every favorite and the values differ: option 5 of favorite 7 is
// KWOption5 with "value 5 of 7".
PrintOptions sixtyOptions(int favorite)
{
    PrintOptions options;
    for (int option = 0; option < optionCount; ++option)
        options.set(QStringLiteral("KWOption%1").arg(option), QStringLiteral("value %1 of %2").arg(option).arg(favorite));
    return options;
}

// The current settings the sheet gathers.
struct GatheringPanes : PendingCollaborators {
    using PendingCollaborators::PendingCollaborators;
    // The current settings equal those of favorite 0, while the defaults, made with -1, match no
    // favorite.
    PrintOptions gatherPrintOptionValues(bool, int, bool, bool, bool) override { return sixtyOptions(0); }
    PrintOptions defaultSettings() override { return sixtyOptions(-1); }
};

// Answers the paths in the order written, or an empty list as soon as one write fails, which main
// notices by the count.
QStringList writeFavorites(const QString &folder)
{
    QStringList paths;
    for (int favorite = 0; favorite < favoriteCount; ++favorite) {
        FavoriteFile file;
        file.setOptions(sixtyOptions(favorite));
        file.setComment(QStringLiteral("comment of favorite %1").arg(favorite));
        // Padding with zeros makes name order the same as number order: favorite 7 becomes
        // "Favorite 0007".
        const QString path = FavoriteFile::pathWithName(QStringLiteral("Favorite %1").arg(favorite, 4, 10, QLatin1Char('0')), folder);
        if (!file.writeToFile(path, {13, 0, {}}))
            return {};
        paths << path;
    }
    return paths;
}

// Being visible is not enough: the window must be exposed, the list must hold its 1,002 rows (two
// more than the favorites) with the first one current, and the tree must have at least one row.
// The window handle is tested first because it is null until the native window exists.
bool isShown(FavoriteWindowController &sheet)
{
    QDialog *window = sheet.window();
    auto *list = window->findChild<QTableWidget *>(QStringLiteral("_favoriteListView"));
    auto *tree = window->findChild<QTreeView *>(QStringLiteral("_treeView"));
    return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed()
        && list->rowCount() == favoriteCount + 2 && list->currentRow() == 0 && tree->model()->rowCount() > 0;
}

// Milliseconds from showSheet to the sheet shown; negative when it never is.
double msToShowSheet(FavoriteWindowController &sheet, QWidget &opener)
{
    QElapsedTimer clock;
    clock.start();
    sheet.showSheet(&opener, QString(), nullptr);
    // Exposure arrives as an event, so the loop has to process events between its tests; the 5 ms
    // limit keeps a long queue from delaying the next test much.
    while (!isShown(sheet) && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Tested again because the loop also ends on the timeout, which must count as a failure and
    // not as a slow sample.
    const double elapsed = isShown(sheet) ? double(clock.nsecsElapsed()) / 1e6 : -1;
    // Closing happens after the time is taken, so it costs the sample nothing and the next round
    // starts from a cancelled sheet.
    sheet.sheetCancel();
    QCoreApplication::processEvents();
    return elapsed;
}

// The time includes starting the process. Output goes to the null device, so no pipe to this
// program slows cat down.
double msToCat(const QStringList &paths)
{
    QProcess cat;
    cat.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    cat.start(QStringLiteral("cat"), paths);
    // The exit status and code mean something only once the process has finished, so the wait
    // comes first; it also fails when cat cannot be started.
    const bool ok = cat.waitForFinished(timeoutMs) && cat.exitStatus() == QProcess::NormalExit && cat.exitCode() == 0;
    return ok ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

} // namespace

int main(int argc, char **argv)
{
    // Must precede the application object, which picks its platform plug-in when it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number gives 0 and is raised to 1, so the medians never see an empty
    // list.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    Bundle::setMainBundle(QStringLiteral(VARNICK_BUILD_DIR "/Varnick.app"));
    SystemInfo::install(std::make_shared<SystemInfo>());
    QTemporaryDir folders;
    const auto defaults = std::make_shared<UserDefaults>(QStringLiteral("com.norvel.varnick.bench"), folders.filePath("config"));
    UserDefaults::setStandard(defaults);
    // Its folders lie in the temporary folder, so the favorites written below vanish with it.
    AppPreference::install(std::make_shared<AppPreference>(
        Bundle::mainBundle(), defaults, CredentialStore::shared(),
        AppPreference::Folders{folders.filePath("prefs"), folders.filePath("lib"), folders.filePath("handoff")}));
    PrintOptionConverter::install(std::make_shared<PrintOptionConverter>(Bundle::mainBundle(), QStringLiteral("ConvertTable")));
    Presenter::install(std::make_shared<QtPresenter>());

    const QStringList paths = writeFavorites(AppPreference::sharedInstance().favoriteFolderPathArray(true).value(0));
    if (paths.size() != favoriteCount) {
        std::fprintf(stderr, "##### cannot write the favorites into %s\n", qPrintable(folders.path()));
        return 1;
    }
    GatheringPanes panes{Bundle::mainBundle()};
    ProductTreePanes tree;
    QWidget opener;
    opener.resize(800, 600);
    opener.show();
    std::vector<double> sheet, cat;
    {
        // One controller serves all rounds, so its construction is in no sample. The block
        // destroys it before the shared objects are taken away below.
        FavoriteWindowController controller(panes, tree);
        for (int round = 1; round <= rounds; ++round) {
            sheet.push_back(msToShowSheet(controller, opener));
            // Alternating the two within a round lets a change in the machine's load affect both
            // series alike.
            cat.push_back(msToCat(paths));
            // A single failure ends the program, since a -1 among the samples would distort the
            // median.
            if (sheet.back() < 0 || cat.back() < 0) {
                std::fprintf(stderr, "##### round %d: %s did not finish\n", round, sheet.back() < 0 ? "the sheet" : "cat");
                return 1;
            }
            std::printf("round %d: sheet %.1f ms, cat %.1f ms\n", round, sheet.back(), cat.back());
            std::fflush(stdout);
        }
    }
    Presenter::install(nullptr);
    PrintOptionConverter::install(nullptr);
    AppPreference::install(nullptr);
    SystemInfo::install(nullptr);
    const double t = BenchFigures::median(sheet);
    const double c = BenchFigures::median(cat);
    // Covers this process alone; the memory of the cat processes is not in it.
    std::printf("peak memory: %.1f MiB\n", BenchFigures::peakMiB());
    std::printf("favorites sheet with %d favorites: %.1f ms, cat of the files: %.1f ms, ratio: %.2f\n", favoriteCount, t, c,
                t / c);
    return 0;
}
