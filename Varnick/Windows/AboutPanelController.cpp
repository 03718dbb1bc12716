/*
 * Loads the about panel from its interface file, fills it from two bundles and runs it modally.
 * window() builds it on first use, and windowDidLoad() leaves mouse input to the panel itself and
 * connects its finished signal to endCode_. runModal() waits for the run to end and returns that
 * code; eventFilter() turns a close request into done(), so that closing ends the run too.
 */
#include "AboutPanelController.h"

#include "AboutPanel.h"
#include "ui_About.h"

#include "RLLocalizedString.h"
#include "StringUtil.h"

#include "Bundle.h"
#include "Presenter.h"

#include <QEvent>
#include <QScreen>

namespace {

QString infoText(const Bundle &bundle, const char *key)
{
    return bundle.objectForInfoDictionaryKey(QString::fromLatin1(key)).toString();
}

// The image file the name stands for among the bundle's resources: the name with its extension,
// or a PNG of that name.
QString imagePath(const Bundle &bundle, const QString &name)
{
    if (name.isEmpty())
        return {};
    const QString withExtension = bundle.pathForResource(name, QString());
    return withExtension.isEmpty() ? bundle.pathForResource(name, QStringLiteral("png")) : withExtension;
}

} // namespace

// The main bundle is held by reference and the principal one by pointer, so both must outlive the
// controller.
AboutPanelController::AboutPanelController(const Bundle &mainBundle, const Bundle *principalBundle)
    : mainBundle_(mainBundle), principalBundle_(principalBundle)
{
}

AboutPanelController::AboutPanelController() : AboutPanelController(Bundle::mainBundle(), &RLPrincipalBundle()) {}

AboutPanelController::~AboutPanelController()
{
    // Members are still alive in the destructor's body, so eventFilter() can run while the panel
    // is destroyed.
    delete window_.data();
}

void AboutPanelController::runModalPanel()
{
    // Its destructor deletes the panel when the run is over.
    AboutPanelController controller;
    controller.runModal();
}

AboutPanel *AboutPanelController::window()
{
    if (!window_) {
        window_ = new AboutPanel;
        ui_ = std::make_unique<Ui::AboutContents>();
        ui_->setupUi(window_);
        windowDidLoad();
    }
    return window_;
}

void AboutPanelController::windowDidLoad()
{
    // The panel itself takes every press: nothing inside reacts to the mouse or the keyboard.
    for (QWidget *child : window_->findChildren<QWidget *>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
        child->setFocusPolicy(Qt::NoFocus);
    }
    fillPanel(*ui_, mainBundle_, principalBundle_);
    window_->awakeFromNib();
    window_->installEventFilter(this);
    connect(window_, &QDialog::finished, this, [this](int code) { endCode_ = code; });
}

void AboutPanelController::fillPanel(Ui::AboutContents &contents, const Bundle &mainBundle, const Bundle *principalBundle)
{
    const QString image = imagePath(mainBundle, infoText(mainBundle, "VQAboutImage"));
    if (!image.isEmpty())
        contents.backgroundImage->setPixmap(QPixmap(image));
    if (!principalBundle)
        return;
    contents.versionField->setText(versionLine(*principalBundle));
    contents.copyrightField->setText(infoText(*principalBundle, "NSHumanReadableCopyright"));
}

QString AboutPanelController::versionLine(const Bundle &principalBundle)
{
    // The order is that of the placeholders: "2.1", "340" and "7" give "2.1.340 (7)", or "2.1.340
    // (7-1)" for "EXP" and "2.1.340 (7-ABC)" for "ABC".
    const QStringList versions{infoText(principalBundle, "CFBundleShortVersionString"),
                               infoText(principalBundle, "VQBuildVersion"), infoText(principalBundle, "CFBundleVersion")};
    const PlistValue pod = principalBundle.objectForInfoDictionaryKey(QStringLiteral("VQPOD"));
    const QString podText = pod.toString();
    if (pod.isNull() || podText == QLatin1String("DOM"))
        return fillPlaceholders(QStringLiteral("%@.%@ (%@)"), versions);
    if (podText == QLatin1String("EXP"))
        return fillPlaceholders(QStringLiteral("%@.%@ (%@-1)"), versions);
    return fillPlaceholders(QStringLiteral("%@.%@ (%@-%@)"), versions + QStringList{podText});
}

int AboutPanelController::runModal()
{
    AboutPanel *panel = window();
    if (QWidget *focus = panel->focusWidget())
        focus->clearFocus();
    // On a screen whose available centre is (960, 540), a panel of 400 by 300 has its own centre
    // at (199, 149) and moves to (761, 391).
    if (QScreen *screen = panel->screen())
        panel->move(screen->availableGeometry().center() - panel->rect().center());
    // Keeps the code of an earlier run from being returned for this one.
    endCode_.reset();
    const int answered = Presenter::instance().runModal(panel);
    panel->close();
    // If no finished signal came, the presenter's answer is used.
    return endCode_.value_or(answered);
}

// Closing the panel ends its run (windowWillClose). The type is asked first: the panel's own
// events while it is destroyed must not go through its pointer, which still names it as a panel.
bool AboutPanelController::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden panel is left alone, so the close() after a finished run does not overwrite its
    // code.
    if (event->type() == QEvent::Close && watched == window_ && window_->isVisible())
        window_->done(AboutPanel::endedByClosing);
    return QObject::eventFilter(watched, event);
}
