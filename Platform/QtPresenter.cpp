/*
 * Shows alerts, dialogs and file panels with Qt widgets and turns their outcome into the
 * presenter's answers. Alerts share makeBox, which builds the box and lists its buttons in order,
 * and answerOf, which turns the clicked button's place in that list into a number. The run methods
 * block in exec(), while the begin methods open the window, return, and call done when it
 * finishes.
 */
#include "QtPresenter.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Warning is also the answer for a style outside the listed ones.
QMessageBox::Icon iconOf(AlertStyle style)
{
    switch (style) {
    case AlertStyle::Informational: return QMessageBox::Information;
    case AlertStyle::Critical: return QMessageBox::Critical;
    case AlertStyle::Warning: break;
    }
    return QMessageBox::Warning;
}

// Builds the message box; the buttons' answers are 1, 0, -1 in the order given.
QMessageBox *makeBox(QWidget *parent, const AlertSpec &alert, QList<QAbstractButton *> &buttons)
{
    auto *box = new QMessageBox(parent);
    box->setIcon(iconOf(alert.style));
    box->setTextFormat(Qt::PlainText);
    // Without a title the message moves up into the main text, so the box never shows an empty
    // heading above it.
    box->setText(alert.title.isEmpty() ? alert.message : alert.title);
    if (!alert.title.isEmpty())
        box->setInformativeText(alert.message);
    const QStringList titles = alert.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : alert.buttons;
    // Answers exist for three buttons only; a fourth title gets no button.
    for (qsizetype i = 0; i < titles.size() && i < 3; ++i) {
        QPushButton *b = box->addButton(titles[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        buttons.append(b);
        if (i == 0)
            box->setDefaultButton(b);
    }
    return box;
}

// Place 0 gives 1, place 1 gives 0 and place 2 gives -1. When no listed button was clicked, the
// answer is Alternate if there was a choice and Default if there was a single button.
int answerOf(const QList<QAbstractButton *> &buttons, QAbstractButton *clicked)
{
    const qsizetype i = buttons.indexOf(clicked);
    if (i < 0)
        return buttons.size() > 1 ? AlertAnswer::Alternate : AlertAnswer::Default;
    return int(1 - i);
}
}

int QtPresenter::doRunAlert(const AlertSpec &alert)
{
    QList<QAbstractButton *> buttons;
    // The box may have a parent, but it is deleted here first and leaves the parent's children by
    // itself.
    std::unique_ptr<QMessageBox> box(makeBox(QApplication::activeWindow(), alert, buttons));
    if (!box)
        return AlertAnswer::Failed;
    box->setWindowModality(Qt::ApplicationModal);
    box->exec();
    return answerOf(buttons, box->clickedButton());
}

void QtPresenter::doBeginAlertSheet(QWidget *window, const AlertSpec &alert, std::function<void(int)> done)
{
    QList<QAbstractButton *> buttons;
    QMessageBox *box = makeBox(window, alert, buttons);
    // Nobody holds the box after this method returns, so it deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // The button list is captured by value because the local one is gone by the time the box
    // finishes.
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, done = std::move(done)](int) {
        if (done)
            done(answerOf(buttons, box->clickedButton()));
    });
    box->open();
}

int QtPresenter::doRunModal(QDialog *dialog)
{
    if (!dialog)
        return AlertAnswer::Failed;
    dialog->setWindowModality(Qt::ApplicationModal);
    return dialog->exec() == QDialog::Accepted ? 1 : 0;
}

void QtPresenter::doBeginSheet(QDialog *sheet, QWidget *window, std::function<void(int)> done)
{
    if (!sheet)
        return;
    // setParent without flags would make the sheet an embedded child, so its window flags are
    // passed again along with Qt::Sheet.
    if (window && sheet->parentWidget() != window)
        sheet->setParent(window, sheet->windowFlags() | Qt::Sheet);
    sheet->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // The sheet belongs to the caller and may be opened again; a lasting connection would then
    // call the earlier done a second time.
    QObject::connect(sheet, &QDialog::finished, sheet, [done = std::move(done)](int result) {
        if (done)
            done(result == QDialog::Accepted ? 1 : 0);
    }, Qt::SingleShotConnection);
    sheet->open();
}

QStringList QtPresenter::doRunOpenPanel(const OpenPanelSpec &panel)
{
    QFileDialog dialog(QApplication::activeWindow(), panel.title, panel.directory);
    if (panel.canChooseDirectories && !panel.canChooseFiles)
        dialog.setFileMode(QFileDialog::Directory);
    else
        dialog.setFileMode(panel.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!panel.fileTypes.isEmpty()) {
        QStringList patterns;
        for (const QString &t : panel.fileTypes)
            patterns.append(QStringLiteral("*.") + t);
        // Types "txt" and "rtf" become the single filter "*.txt *.rtf".
        dialog.setNameFilter(patterns.join(u' '));
    }
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

std::optional<QString> QtPresenter::doRunSavePanel(const SavePanelSpec &panel)
{
    QFileDialog dialog(panel.window ? panel.window->window() : QApplication::activeWindow(), panel.title, panel.directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (panel.window)
        dialog.setWindowModality(Qt::WindowModal);
    dialog.selectFile(panel.fileName);
    if (!panel.requiredFileType.isEmpty()) {
        dialog.setDefaultSuffix(panel.requiredFileType);
        dialog.setNameFilter(QStringLiteral("*.") + panel.requiredFileType);
    }
    QWidget *accessory = panel.accessoryView;
    // Remembered so that the accessory can go back after the panel; it is only lent to the dialog.
    QWidget *accessoryHome = accessory ? accessory->parentWidget() : nullptr;
    if (accessory) {
        // Only the panel of our own has room for it.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The accessory gets a new row below the existing ones, across all columns.
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
            grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
            accessory->show();
        }
    }
    const bool saved = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // Must happen before the dialog goes out of scope, which would delete the accessory as its
    // child.
    if (accessory) {
        accessory->hide();
        accessory->setParent(accessoryHome);
    }
    if (!saved)
        return std::nullopt;
    return dialog.selectedFiles().first();
}

void QtPresenter::doBeep()
{
    QApplication::beep();
}
