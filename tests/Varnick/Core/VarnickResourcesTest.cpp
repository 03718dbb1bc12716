// The resources of the built Varnick bundle: the menus of the main interface file get their
// texts from the strings tables, and the desktop entry opens documents with the program.
#include "StartupFakes.h"

#include "MenuUtil.h"
#include "VarnickApplication.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The program lies two directories below the bundle's root, so the path climbs from the program's
// own directory. QDir leaves the "../.." in the result: a program at /b/App/Contents/P/prog gives
// /b/App/Contents/P/../.., which still works as the front of a longer path.
QString bundlePath()
{
    return QFileInfo(QStringLiteral(VARNICK_PROGRAM)).dir().absoluteFilePath("../..");
}

// Goes depth first and visits an item before the items of its submenu. It takes a QWidget because
// the walk starts at the menu bar and goes on into QMenus, and both keep their items as actions.
void forEachItem(QWidget *menu, const std::function<void(QAction *)> &visit)
{
    for (QAction *item : menu->actions()) {
        visit(item);
        if (item->menu())
            forEachItem(item->menu(), visit);
    }
}

TEST(VarnickResources, EveryMenuItemHasItsTextWithTheBundleName)
{
    StartupFakes fakes;
    const Bundle bundle(bundlePath());
    VarnickApplication app({bundle, fakes.defaults, fakes.queue, fakes.paneManager, fakes.fileTypes,
                            fakes.settingsWindow, fakes.jobQueue, fakes.aboutPanel, fakes.preferences});
    app.finishLaunching({});
    int items = 0;
    forEachItem(app.mainMenu(), [&items](QAction *item) {
        // Separators carry no text to check and would inflate the count below.
        if (item->isSeparator())
            return;
        ++items;
        // These are expectations rather than assertions, so one run names each item at fault; an
        // ASSERT would leave only this lambda, not the test.
        EXPECT_FALSE(item->text().startsWith("MenuItem:")) << item->text().toStdString();
        EXPECT_FALSE(item->text().startsWith("(")) << item->text().toStdString();
        EXPECT_FALSE(item->text().contains("%@")) << item->text().toStdString();
    });
    // Without a minimum, an empty menu bar would pass, since the checks above would not have run.
    // Titles of submenus count as items too.
    EXPECT_GT(items, 15);
    EXPECT_EQ(app.mainMenu()->actions().at(0)->text(), "Varnick");
    EXPECT_EQ(MenuUtil::findMenuItemWithAction(app.mainMenu(), "terminate")->text(), "Quit Varnick");
}

TEST(VarnickResources, DesktopEntryOpensDocumentsWithTheProgram)
{
    const QString path = bundlePath() + "/Contents/Resources/Varnick.desktop";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "[Desktop Entry]");
    QMap<QByteArray, QByteArray> entry;
    for (const QByteArray &line : lines.mid(1)) {
        // Splits at the first '=' so that later ones stay in the value: "Exec=Varnick %F" has it
        // at 4 and gives "Exec" and "Varnick %F". Lines without one (-1), such as the empty piece
        // after a final newline, are skipped.
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            entry.insert(line.left(equals), line.mid(equals + 1));
    }
    EXPECT_EQ(entry.value("Type"), "Application");
    EXPECT_EQ(entry.value("Name"), "Varnick");
    EXPECT_EQ(entry.value("Exec"), "Varnick %F");   // each document as its own path
    const QList<QByteArray> types = entry.value("MimeType").split(';');
    for (const char *type : {"application/pdf", "application/postscript", "image/tiff", "image/x-eps"})
        EXPECT_TRUE(types.contains(type)) << type;
}

} // namespace

// A key written twice in a strings table silently loses one of its texts.
TEST(VarnickResources, NoStringsTableHoldsAKeyTwice)
{
    const QStringList tables = QDir(bundlePath() + "/Contents/Resources/en.lproj").entryList({"*.strings"}, QDir::Files);
    ASSERT_FALSE(tables.isEmpty());
    // The lazy match stops at the nearest closing tag, so two keys on one line are found as two.
    const QRegularExpression key(QStringLiteral("<key>(.*?)</key>"));
    for (const QString &table : tables) {
        QFile file(bundlePath() + "/Contents/Resources/en.lproj/" + table);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << table.toStdString();
        // Starts empty for each table: the same key may stand in two different tables.
        QSet<QString> seen;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &match : key.globalMatch(text)) {
            EXPECT_FALSE(seen.contains(match.captured(1))) << table.toStdString() << ": " << match.captured(1).toStdString();
            seen.insert(match.captured(1));
        }
    }
}
