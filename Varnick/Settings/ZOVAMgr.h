#pragma once

#include "VarnickSettingsExport.h"

#include "PlistValue.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Bundle;
class ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;
struct Notification;

// The rule engine of the settings window: it keeps the registry option keyword -> the controls
// that show it (the first control of a keyword is the one whose value, old value, default and rule
// tables count), observes the option-keyword notification of every registered keyword, and runs
// that keyword's rules whenever its value changes: unrestorable conflicts (refused with an OK
// alert), conflicts (resolved after a Yes/No alert), conditions and logical sums (enabling),
// hide rules and cooperation rules. Every keyword a rule changed is posted again (the cascade),
// and "ValueChangFinished_" + the keyword ends a change that went through.
//
// A keyword that is already being evaluated is not evaluated again inside its own cascade; when
// its value changed meanwhile it is evaluated once more after the outer evaluation, so cyclic
// tables end. Alerts go through the presenter; while one is open (a nested event loop) the engine
// walks copies of its registrations, and isShowingAlert() tells pane loading to hold still.
//
// One per settings window, owned by the pane manager. Controls are not owned: a destroyed control
// drops out of the registry. Main thread only; notifications are delivered synchronously.
class VARNICK_SETTINGS_EXPORT ZOVAMgr : public QObject {
    Q_OBJECT

public:
    using Control = ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;
    // Answers whether the pane manager's network data is initialised (all panes shown once);
    // unrestorable conflicts are enforced only from then on.
    using NetworkDataQuery = std::function<bool()>;

    explicit ZOVAMgr(QObject *parent = nullptr);
    ~ZOVAMgr() override;

    // Registration: the control and its child controls, each under its keyword (a control without
    // one is ignored together with its children). The same control is never listed twice.
    void addControl(Control *control);
    // The application's resource folder (a bundle's Contents/Resources) whose "UI" strings table
    // holds the alert texts; only the first call counts.
    void setPdeResourcePath(const QString &folder);
    QString pdeResourcePath() const { return pdeResourcePath_; }
    // Without a query the network data counts as not initialised.
    void setNetworkDataQuery(NetworkDataQuery query) { networkDataQuery_ = std::move(query); }

    // The first live control registered under the keyword, or none.
    QWidget *controlOf(const QString &keyword) const;

    // Collective operations.
    // Sets every value (a Boolean as "True" or "False", a string as it is), then evaluates every
    // keyword of the settings in their order, as one collective change.
    void setSettings(const PlistDictionary &settings);
    // Every control takes its default and posts its keyword, as one collective change.
    void setDefaults();
    // Stores the values of all keywords under a new key (the local time to the second, made
    // unique) and answers the key.
    QString backupSettings();
    // Sets the values of that backup (no rules run) and deletes it; an unknown key does nothing.
    void restoreSettings(const QString &key);
    // Keyword -> value of every registered keyword: the unsupported value, else the value read
    // from the control, else "".
    PlistDictionary getAllValueDictionary();
    // Gives the keywords of the value's conflict their restore values (and their cooperation
    // targets theirs), then sets the value on the keyword's controls; nothing is posted. Answers
    // the keywords changed besides the keyword itself, none when the value had no conflict.
    std::optional<QStringList> setStringValueWithRestoreConfliction(const QString &keyword, const QString &value);
    // Asks before a pane sets the value: YES without a conflict; otherwise the Yes/No alert names
    // the setting (`name` looked up, else the keyword's text), and Yes sets and posts the restore
    // values. The value itself is never set.
    bool validateBeforeChange(const QString &keyword, const QString &value, const QString &name = QString());

    // Per-keyword operations; an unregistered keyword is ignored.
    // The first control's value; null when the keyword is not registered.
    QString getStringValue(const QString &keyword) const;
    // Sets the value on every control of the keyword; no rules run.
    void setStringValue(const QString &keyword, const QString &value);
    void updateOldValue(const QString &keyword);
    // The registry in registration order: keyword -> its live controls.
    std::vector<std::pair<QString, QList<Control *>>> getControlsDictionary() const;
    // The keywords shown by a secure text field, in registration order: their values are secrets,
    // never stored with the settings.
    QStringList secureKeywords() const;

    // Whether an alert of the engine is open.
    bool isShowingAlert() const { return openAlerts_ > 0; }

signals:
    // An alert of the engine closed and no other is open: held pane loading may go on.
    void alertsClosed();

private:
    struct ConflictRecord;
    struct KeywordControls {
        QString keyword;
        QList<QPointer<Control>> controls;
    };

    void registerOne(Control *control);
    void validateMainKeyword(const Notification &notification);
    void _validateMainKeyword(const QString &keyword, const QString &newValue);
    QString evaluateChange(const QString &keyword, const QString &newValue);

    bool validateUnrestorableConflict(const QString &keyword, QStringList &names);
    bool validateAfterChange(const QString &keyword, QStringList &names);
    void conditionSetting(const QString &keyword, QStringList &names);
    void applyHide(const QString &keyword, QStringList &names);
    void cooperate(const QString &keyword, QStringList &names);

    // The first pattern of a level's keyword (a registered one) that the keyword's value matches.
    struct PatternMatch {
        const QString &keyword;
        int code;
        QString number;
        const PlistDictionary &patterns;
        const PlistDictionary &leaf;
    };
    // Visits the first match of each keyword of the level, in key order, while the visitor answers
    // YES; the unrestorable table's "title" and "message" are skipped with skipTexts.
    void forEachFirstMatch(const PlistDictionary &level, bool skipTexts,
                           const std::function<bool(const PatternMatch &)> &visit) const;
    std::unique_ptr<ConflictRecord> conflictInfo(const QString &keyword, const QString &value) const;
    std::unique_ptr<ConflictRecord> findConflictInfo(const PlistDictionary &level, int ownCode, const QString &ownText) const;
    std::unique_ptr<ConflictRecord> findUnrestorableConflictInfo(const PlistDictionary &level, int ownCode,
                                                                 const QString &ownText) const;

    // What both checks start from: the first control's value and the value to revert to (its old
    // value, else its default). An answer when the check is decided before any table is read: YES
    // when there is nothing to check, NO when the value did not change.
    struct Change {
        QString value;
        QString revertTo;
    };
    std::optional<bool> startCheck(const QString &keyword, Change &change) const;
    // NO when the keyword has no control.
    bool setOnAll(const QString &keyword, const QString &value);
    void applyRestores(const ConflictRecord &record, QStringList &names);
    void postNames(const QStringList &names);
    void postFinish(const QString &keyword);

    // Texts of the alerts.
    QString uiText(const QString &key) const;
    QString sourceKeywordText(const QString &keyword) const;
    QString keywordText(const QString &keyword) const;
    QString valueText(const QString &keyword, int code, const QString &number) const;
    QString optionText(const QString &keyword, const QString &value) const;
    QString conflictLines(const ConflictRecord &record) const;
    QString restoreLines(const ConflictRecord &record) const;
    bool askYesNo(const QString &text);
    int _alertDialogMessage(const QString &text, const QString &button1, const QString &button2);

    Control *firstControl(const QString &keyword) const;
    // A copy: alerts run nested event loops, in which panes may register more controls.
    QList<Control *> controlsOf(const QString &keyword) const;
    bool networkDataInitialized() const { return networkDataQuery_ && networkDataQuery_(); }

    std::vector<KeywordControls> mainKeywordAndControls;
    QHash<QString, size_t> registryIndex_;
    PlistDictionary backups;
    QString pdeResourcePath_;
    const Bundle *resourceBundle_ = nullptr;
    std::unique_ptr<Bundle> ownResourceBundle_;   // when it is not the main bundle
    bool isCollectiveChange = false;
    NetworkDataQuery networkDataQuery_;
    int openAlerts_ = 0;
    QSet<QString> evaluating_;    // keywords whose evaluation is under way
    QSet<QString> skipped_;       // keywords posted again during their own evaluation
};
