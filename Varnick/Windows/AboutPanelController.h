#pragma once

#include "AboutPanelRunner.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class AboutPanel;
class Bundle;
class QLabel;
namespace Ui {
class AboutContents;
}

// The about panel of the application, run modally: the picture the main bundle's VQAboutImage
// names, the version line and the rights notice of the principal bundle. The run ends with
// AboutPanel::endedByUser on a click or key in the panel and AboutPanel::endedByClosing when it
// is closed. The panel comes from the interface file "About". Main thread only.
class AboutPanelController : public QObject {
    Q_OBJECT
public:
    // Without a principal bundle the version and rights fields stay empty.
    explicit AboutPanelController(const Bundle &mainBundle, const Bundle *principalBundle);
    AboutPanelController();
    ~AboutPanelController() override;

    // The class operation of the About command: a new controller runs its panel once.
    static void runModalPanel();

    // Centres the panel, runs it modally, closes it and answers how the run ended.
    int runModal();
    AboutPanel *window();

    // The version line for the principal bundle's keys: short version, a point, the build
    // version and, in parentheses, the bundle version followed by "-1" for the VQPOD "EXP", by
    // "-" and the VQPOD for any other VQPOD but "DOM", by nothing without one. A missing key is
    // an empty part. Filled by replacement: no key's text is read as a format.
    static QString versionLine(const Bundle &principalBundle);
    // Fills a panel made from the interface file "About" (the non-modal About window too).
    static void fillPanel(Ui::AboutContents &contents, const Bundle &mainBundle, const Bundle *principalBundle);

private:
    void windowDidLoad();
    bool eventFilter(QObject *watched, QEvent *event) override;

    const Bundle &mainBundle_;
    const Bundle *principalBundle_;
    QPointer<AboutPanel> window_;
    std::unique_ptr<Ui::AboutContents> ui_;
    // How the panel's last run ended; nothing while it runs, or when it was never shown.
    std::optional<int> endCode_;
};

// The application delegate's About command: the about panel, run once by a new controller.
class AboutPanelCommand final : public AboutPanelRunner {
public:
    void runModal() override { AboutPanelController::runModalPanel(); }
};
