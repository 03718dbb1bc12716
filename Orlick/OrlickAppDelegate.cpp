/*
 * Builds the launcher window from its form and fills the menu bar from a table. Each entry of the
 * table becomes a disabled action whose object name is the key by which it is found later. The
 * form is set up first: menuBar() creates a bar when the window has none, and a form that brings
 * its own would replace one filled earlier.
 */
#include "OrlickAppDelegate.h"

#include <QMenuBar>

namespace {

// One item of the main menu: its action name (empty: a separator), placeholder title, shortcut.
struct MenuItemSpec {
    const char *action;
    const char *title;
    QKeySequence shortcut;
};

struct MenuSpec {
    const char *title;
    // The list does not own its items, so a MenuSpec must not outlive the scope in which it was
    // written.
    std::initializer_list<MenuItemSpec> items;
};

// The empty action name is what buildMainMenu tests to recognise a separator.
const MenuItemSpec separator{"", "", {}};

} // namespace

OrlickAppDelegate::OrlickAppDelegate()
{
    outlets_.setupUi(&window_);
    buildMainMenu();
}

void OrlickAppDelegate::buildMainMenu()
{
    // The order matters: OrlickController titles these five menus by index.
    const MenuSpec menus[] = {
        {"(application)",
         {{"about", "About", {}}, separator, {"_showPreferencePanel", "(preferences)", QKeySequence::Preferences},
          separator, {"terminate", "Quit", QKeySequence::Quit}}},
        {"(file)", {{"chooseFiles", "Choose Files...", QKeySequence::Open}, separator,
                    {"performClose", "Close", QKeySequence::Close}}},
        {"(edit)",
         {{"undo", "Undo", QKeySequence::Undo}, {"redo", "Redo", QKeySequence::Redo}, separator,
          {"cut", "Cut", QKeySequence::Cut}, {"copy", "Copy", QKeySequence::Copy},
          {"paste", "Paste", QKeySequence::Paste}, {"delete", "Delete", {}},
          {"selectAll", "Select All", QKeySequence::SelectAll}}},
        {"(window)", {{"performMiniaturize", "Minimize", QKeySequence(Qt::CTRL | Qt::Key_M)}, separator,
                      {"arrangeInFront", "Bring All to Front", {}}}},
        {"(help)", {{"showHelp", "Help", QKeySequence::HelpContents}}},
    };
    for (const MenuSpec &spec : menus) {
        QMenu *menu = mainMenu()->addMenu(QString::fromLatin1(spec.title));
        for (const MenuItemSpec &item : spec.items) {
            if (!*item.action) {
                menu->addSeparator();
                continue;
            }
            QAction *action = menu->addAction(QString::fromLatin1(item.title));
            action->setObjectName(QString::fromLatin1(item.action));
            action->setShortcut(item.shortcut);
            action->setEnabled(false);
        }
    }
}
