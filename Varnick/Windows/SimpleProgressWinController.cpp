/*
 * Drives a progress window that is built on first need and then kept for later runs. setMaxValue
 * loads it and starts a run at 0, and each incrementValue adds to a running total that the bar
 * shows rounded. Showing and closing the window is left to callers, who get it from window().
 */
#include "SimpleProgressWinController.h"

#include "ui_SimpleProgress.h"

#include "Bundle.h"
#include "ProcessObjectSlot.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
ProcessObjectSlot<SimpleProgressWinController> &waitWindowSlot()
{
    static ProcessObjectSlot<SimpleProgressWinController> slot("wait window");
    return slot;
}
}

SimpleProgressWinController &SimpleProgressWinController::sharedInstance()
{
    return waitWindowSlot().get();
}

std::shared_ptr<SimpleProgressWinController>
SimpleProgressWinController::install(std::shared_ptr<SimpleProgressWinController> controller)
{
    return waitWindowSlot().exchange(std::move(controller));
}

SimpleProgressWinController::SimpleProgressWinController() = default;

SimpleProgressWinController::~SimpleProgressWinController() = default;

QWidget *SimpleProgressWinController::window()
{
    if (!_window) {
        _window = std::make_unique<QWidget>();
        _ui = std::make_unique<Ui::SimpleProgressWindow>();
        _ui->setupUi(_window.get());
        windowDidLoad();
    }
    return _window.get();
}

void SimpleProgressWinController::windowDidLoad()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = _window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        _window->move(frame.topLeft());
    }
    _window->setWindowTitle(Bundle::mainBundle().localizedString(QStringLiteral("Please wait")));
}

void SimpleProgressWinController::setMaxValue(double maximum)
{
    window();
    _value = 0;
    _ui->_progress->setRange(0, qRound(maximum));
    _ui->_progress->setValue(0);
}

void SimpleProgressWinController::incrementValue(double amount)
{
    if (!_window)
        return;
    // The total keeps its fractions so that small steps add up: three steps of 0.4 show as 0, 1,
    // 1.
    _value += amount;
    // QProgressBar ignores a value above its maximum, so the shown value is capped: with a maximum
    // of 5, steps of 2 show 2, 4, 5.
    _ui->_progress->setValue(qRound(qMin(_value, double(_ui->_progress->maximum()))));
    _window->repaint();
}
