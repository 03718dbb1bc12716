#pragma once

#include "Presenter.h"

#include <QStringList>

#include <deque>
#include <mutex>
#include <vector>

// A presenter for tests: it records every request and answers from scripted queues (alerts and
// modal windows answer 1 when nothing is scripted; panels answer "cancelled"). Sheets are
// answered at once, on the main thread, like a user who clicks straight away.
class PLATFORM_EXPORT ScriptedPresenter : public Presenter {
public:
    struct Shown {
        enum class Kind { Alert, AlertSheet, Modal, Sheet, OpenPanel, SavePanel, Beep } kind;
        AlertSpec alert;         // alerts
        QString panelTitle;      // panels and dialogs (window title)
        bool onMainThread = true;
        SavePanelSpec savePanel = {};   // save panels
    };

    void answerAlerts(std::initializer_list<int> codes);
    void answerModals(std::initializer_list<int> codes);
    void answerOpenPanel(const QStringList &paths);
    void answerSavePanel(const QString &path);
    // The user first acts in the panel (its accessory view), then saves at the path.
    void answerSavePanel(const QString &path, std::function<void(const SavePanelSpec &)> user);

    std::vector<Shown> shown() const;
    std::vector<AlertSpec> alerts() const;   // alerts and alert sheets, in order
    int beeps() const;
    void clear();

protected:
    int doRunAlert(const AlertSpec &alert) override;
    void doBeginAlertSheet(QWidget *window, const AlertSpec &alert, std::function<void(int)> done) override;
    int doRunModal(QDialog *dialog) override;
    void doBeginSheet(QDialog *sheet, QWidget *window, std::function<void(int)> done) override;
    QStringList doRunOpenPanel(const OpenPanelSpec &panel) override;
    std::optional<QString> doRunSavePanel(const SavePanelSpec &panel) override;
    void doBeep() override;

private:
    int next(std::deque<int> &queue);
    void record(Shown shown);

    mutable std::mutex mutex_;
    std::deque<int> alertAnswers_;
    std::deque<int> modalAnswers_;
    std::deque<QStringList> openAnswers_;
    struct SaveAnswer {
        QString path;
        std::function<void(const SavePanelSpec &)> user;
    };
    std::deque<SaveAnswer> saveAnswers_;
    std::vector<Shown> shown_;
};
