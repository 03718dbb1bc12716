/*
 * Holds the controls of the panes by keyword and applies their rules whenever a value changes. A
 * change notice leads through _validateMainKeyword to evaluateChange, which checks conflicts, then
 * sets conditions, hiding and cooperating values, and at last posts notices for the keywords it
 * touched; these start evaluations of their own. The conflict searches only read controls and fill
 * a ConflictRecord, from which the alert texts and the restores are made. Controls are held weakly
 * and may vanish while an alert is open, so each step looks them up again by keyword.
 */
#include "ZOVAMgr.h"

#include "ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.h"
#include "UiEntry.h"
#include "ZOVASecureTextField.h"
#include "ZOVAValuePattern.h"

#include "Bundle.h"
#include "Console.h"
#include "NotificationNames.h"
#include "NotifyUnit.h"
#include "Placeholders.h"
#include "Presenter.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>

using ZOVAValuePattern::conflictedType;
using ZOVAValuePattern::conflictedValue;

namespace {
const QString titleKey = QStringLiteral("title");
const QString messageKey = QStringLiteral("message");
const QString restoreKey = QStringLiteral("restore");
const QString resourceFolderTail = QStringLiteral("/Contents/Resources");
const QString uiTable = QStringLiteral("UI");

// The alert texts, also the keys of the application's "UI" strings table.
namespace AlertText {
const QString lessThan = QStringLiteral("Less Than %@");
const QString moreThan = QStringLiteral("More Than %@");
// This format and sourceLine are pure layout and are filled without a lookup in the strings table;
// the others go through uiText first.
const QString line = QStringLiteral("[%@]:[%@]\r");
const QString sourceLine = QStringLiteral("\r[%@]:[%@]\r");
const QString cannotSetTogether = QStringLiteral("The following properties cannot be set at the same time.\r[%@]:[%@]\r");
const QString revertToFollowing = QStringLiteral("選択を無効にして、以下の設定に戻します。");
const QString changeToEnable = QStringLiteral("\rDo you want to change to the following settings to enable the selection?\r");
const QString changeInOrderTo = QStringLiteral("Do you want to change the settings to the following in order to change [%@]?\r");
const QString cannotBeSet = QStringLiteral("When the following settings are made, %@ cannot be set.\r");
const QString changeToFollowing = QStringLiteral("\rDo you want to change the settings to the following?\r");
const QString ok = QStringLiteral("OK");
const QString yes = QStringLiteral("Yes");
const QString no = QStringLiteral("No");
}

// The responses of the engine's alerts: the first button and the second.
constexpr int firstButton = 1000;
constexpr int secondButton = 1001;

// In the unrestorable tables these two keys stand beside keywords and patterns, so the walk there
// must not take them for either.
bool isLevelText(const QString &key) { return key == titleKey || key == messageKey; }

// The settings-form text of a property-list value: a Boolean is "True" or "False" (the
// option-dictionary conversion would write "1"), a string is itself.
QString settingsText(const PlistValue &value)
{
    if (value.isBoolean())
        return value.boolValue() ? QStringLiteral("True") : QStringLiteral("False");
    return value.isString() ? value.toString() : value.description();
}

void appendOnce(QStringList &names, const QString &keyword)
{
    if (!names.contains(keyword))
        names.append(keyword);
}

// A format has to be localized before it is filled, because the strings table is keyed by the text
// with its "%@" still in place.
QString fill(const QString &format, const QStringList &values) { return Placeholders::fill(format, u"@", values); }
}

// The result of one conflict search: the source's own match, the other keywords in conflict, and
// the values that would resolve it. The lists keep the order for the alert and for the restores,
// since the hashes have none; each listed keyword must have its entry in the matching hash.
struct ZOVAMgr::ConflictRecord {
    ConflictRecord(int code, QString number) : conflictedTypeSelf(code), conflictedValueSelf(std::move(number))
    {
        conflictedKeyList.reserve(100);
        restoreKeyList.reserve(100);
    }
    void addConflicted(const QString &keyword, int code, const QString &number)
    {
        // The first match recorded for a keyword stays, so its code and number always belong
        // together.
        if (conflictedKeyList.contains(keyword))
            return;
        conflictedKeyList.append(keyword);
        conflictedTypeOthersDict.insert(keyword, code);
        conflictedValueOthersDict.insert(keyword, number);
    }
    // The first value given for a keyword stays.
    void addRestore(const QString &keyword, const QString &value)
    {
        if (restoreKeyList.contains(keyword))
            return;
        restoreKeyList.append(keyword);
        restoreDict.insert(keyword, value);
    }
    // What this record already holds wins over the other one. The other's own match, title and
    // message are not taken over.
    void merge(const ConflictRecord &other)
    {
        for (const QString &k : other.conflictedKeyList)
            addConflicted(k, other.conflictedTypeOthersDict.value(k), other.conflictedValueOthersDict.value(k));
        for (const QString &k : other.restoreKeyList)
            addRestore(k, other.restoreDict.value(k));
    }
    // The level's title and message replace those held, where the level has them.
    void takeTexts(const PlistDictionary &level)
    {
        if (level.contains(titleKey))
            title = settingsText(level.value(titleKey));
        if (level.contains(messageKey))
            message = settingsText(level.value(messageKey));
    }

    int conflictedTypeSelf;
    QString conflictedValueSelf;
    QStringList conflictedKeyList;
    QHash<QString, int> conflictedTypeOthersDict;
    QHash<QString, QString> conflictedValueOthersDict;
    QStringList restoreKeyList;
    QHash<QString, QString> restoreDict;
    std::optional<QString> title;
    std::optional<QString> message;
};

ZOVAMgr::ZOVAMgr(QObject *parent) : QObject(parent) {}

// The observers capture this object, so they have to be removed before it is gone.
ZOVAMgr::~ZOVAMgr() { NotifyUnit::removeObserver(this); }

// --- registry -----------------------------------------------------------------------------------

void ZOVAMgr::addControl(Control *control)
{
    // A control without a keyword is passed over together with its children, as the walk ends
    // before reaching them.
    if (!control || control->mainKeyword().isEmpty())
        return;
    registerOne(control);
    // The child list is copied, so a change to it during the recursion cannot disturb the loop.
    for (Control *child : QList<Control *>(control->childControls()))
        addControl(child);
    const QString keyword = control->mainKeyword();
    // Removing first keeps one observer per keyword, however many controls share it or however
    // often one is added. Without this a single change would run the rules several times.
    NotifyUnit::removeObserver(this, NotificationNames::optionChanged(keyword));
    NotifyUnit::addObserver(this, [this](const Notification &n) { validateMainKeyword(n); },
                            NotificationNames::optionChanged(keyword));
}

// The index maps a keyword to its position in the vector, which keeps the order of registration.
// Entries are only appended here, so a stored position stays right even when all controls of the
// keyword are gone.
void ZOVAMgr::registerOne(Control *control)
{
    const QString keyword = control->mainKeyword();
    const auto found = registryIndex_.constFind(keyword);
    if (found == registryIndex_.constEnd()) {
        registryIndex_.insert(keyword, mainKeywordAndControls.size());
        mainKeywordAndControls.push_back({keyword, {QPointer<Control>(control)}});
        return;
    }
    QList<QPointer<Control>> &controls = mainKeywordAndControls[*found].controls;
    if (!controls.contains(control))
        controls.append(control);
}

// The first control still alive speaks for its keyword: its value, its rule tables and its texts
// are the ones used. Deleted controls leave null pointers behind and are skipped; an unknown
// keyword and one whose controls are all gone both give null.
ZOVAMgr::Control *ZOVAMgr::firstControl(const QString &keyword) const
{
    const auto found = registryIndex_.constFind(keyword);
    if (found == registryIndex_.constEnd())
        return nullptr;
    for (const QPointer<Control> &control : mainKeywordAndControls[*found].controls)
        if (control)
            return control;
    return nullptr;
}

QWidget *ZOVAMgr::controlOf(const QString &keyword) const
{
    return firstControl(keyword);
}

QList<ZOVAMgr::Control *> ZOVAMgr::controlsOf(const QString &keyword) const
{
    QList<Control *> live;
    const auto found = registryIndex_.constFind(keyword);
    if (found == registryIndex_.constEnd())
        return live;
    for (const QPointer<Control> &control : mainKeywordAndControls[*found].controls)
        if (control)
            live.append(control);
    return live;
}

std::vector<std::pair<QString, QList<ZOVAMgr::Control *>>> ZOVAMgr::getControlsDictionary() const
{
    std::vector<std::pair<QString, QList<Control *>>> registry;
    registry.reserve(mainKeywordAndControls.size());
    // A keyword whose controls are all gone stays in the result with an empty list.
    for (const KeywordControls &entry : mainKeywordAndControls)
        registry.emplace_back(entry.keyword, controlsOf(entry.keyword));
    return registry;
}

QStringList ZOVAMgr::secureKeywords() const
{
    QStringList secure;
    for (const KeywordControls &entry : mainKeywordAndControls) {
        const QList<Control *> controls = controlsOf(entry.keyword);
        // One secure field among the controls is enough to mark the whole keyword.
        if (std::any_of(controls.begin(), controls.end(),
                        [](const Control *control) { return qobject_cast<ZOVASecureTextField *>(control->textField()); }))
            secure.append(entry.keyword);
    }
    return secure;
}

void ZOVAMgr::setPdeResourcePath(const QString &folder)
{
    // The first folder that is not empty stays; later calls change nothing, even when that first
    // folder had the wrong form.
    if (!pdeResourcePath_.isEmpty() || folder.isEmpty())
        return;
    pdeResourcePath_ = folder;
    const QString clean = QDir::cleanPath(folder);
    // Cleaning removes a trailing "/", so "/Apps/Host.app/Contents/Resources/" passes the test and
    // gives "/Apps/Host.app" below.
    if (!clean.endsWith(resourceFolderTail)) {
        Console::line(QStringLiteral("### the folder \"%1\" is not a bundle's Contents/Resources: rule alerts show their keys")
                          .arg(folder));
        return;
    }
    // The main bundle's folder, as a rule: its information is read already.
    const QString bundlePath = clean.chopped(resourceFolderTail.size());
    if (bundlePath == Bundle::mainBundle().bundlePath()) {
        resourceBundle_ = &Bundle::mainBundle();
        return;
    }
    ownResourceBundle_ = std::make_unique<Bundle>(bundlePath);
    resourceBundle_ = ownResourceBundle_.get();
}

// --- per keyword --------------------------------------------------------------------------------

QString ZOVAMgr::getStringValue(const QString &keyword) const
{
    Control *first = firstControl(keyword);
    return first ? first->getStringValue() : QString();
}

// False means that no live control has the keyword. Callers use this to leave it out of the names
// they collect, so that no notice is posted for a value nobody holds.
bool ZOVAMgr::setOnAll(const QString &keyword, const QString &value)
{
    const QList<Control *> controls = controlsOf(keyword);
    for (Control *control : controls)
        control->setStringValue(value);
    return !controls.isEmpty();
}

void ZOVAMgr::setStringValue(const QString &keyword, const QString &value) { setOnAll(keyword, value); }

void ZOVAMgr::updateOldValue(const QString &keyword)
{
    for (Control *control : controlsOf(keyword))
        control->updateOldValue();
}

// --- collective operations ----------------------------------------------------------------------

PlistDictionary ZOVAMgr::getAllValueDictionary()
{
    PlistDictionary values;
    // The loop runs over a copy of the registry, because calling a control could lead to a
    // registration, and a growing vector would invalidate the iteration.
    for (const KeywordControls &entry : std::vector<KeywordControls>(mainKeywordAndControls)) {
        Control *first = firstControl(entry.keyword);
        if (!first)
            continue;
        // A text from getUnsportValue that is not empty takes the place of the control's ordinary
        // value.
        const QString unsupported = first->getUnsportValue();
        const QString value = unsupported.isEmpty() ? first->getStringValue() : unsupported;
        // A null value is stored as "", so the keyword is present in the dictionary all the same.
        values.set(entry.keyword, value.isEmpty() ? QStringLiteral("") : value);
    }
    return values;
}

void ZOVAMgr::setSettings(const PlistDictionary &settings)
{
    // The former flag is kept and put back at the end, so a collective change started inside
    // another one does not end the outer one early.
    const bool outer = std::exchange(isCollectiveChange, true);
    for (qsizetype i = 0; i < settings.size(); ++i)
        setOnAll(settings.keyAt(i), settingsText(settings.valueAt(i)));
    // The rules run only after the loop above has set all values, so that they judge the complete
    // settings rather than a half-applied mixture. The null value tells the evaluation to keep
    // what the control now holds.
    for (const QString &keyword : settings.keys())
        _validateMainKeyword(keyword, QString());
    isCollectiveChange = outer;
}

void ZOVAMgr::setDefaults()
{
    // The flag covers whatever the controls set off while they change. Unlike setSettings, no
    // rules are evaluated from here afterwards.
    const bool outer = std::exchange(isCollectiveChange, true);
    for (const KeywordControls &entry : std::vector<KeywordControls>(mainKeywordAndControls))
        for (Control *control : controlsOf(entry.keyword))
            control->setDefault();
    isCollectiveChange = outer;
}

QString ZOVAMgr::backupSettings()
{
    const QString second = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    // Two backups within one second keep their own keys.
    QString key = second;
    // The second backup of the same second gets the ending ".2", the third ".3".
    for (int n = 2; backups.contains(key); ++n)
        key = second + u'.' + QString::number(n);
    backups.set(key, getAllValueDictionary());
    return key;
}

void ZOVAMgr::restoreSettings(const QString &key)
{
    // An unknown key changes nothing. As the backup is removed at the end, a second call with the
    // same key ends here.
    if (!backups.contains(key))
        return;
    const PlistDictionary values = backups.value(key).toDictionary();
    const bool outer = std::exchange(isCollectiveChange, true);
    for (qsizetype i = 0; i < values.size(); ++i)
        setOnAll(values.keyAt(i), settingsText(values.valueAt(i)));
    isCollectiveChange = outer;
    backups.remove(key);
}

std::optional<QStringList> ZOVAMgr::setStringValueWithRestoreConfliction(const QString &keyword, const QString &value)
{
    // The search has to come before any value is changed, since it compares the wanted value with
    // what the other controls hold now. Restores go first and the wanted value last. No question
    // is asked and no notice is posted here: the caller gets the changed names, or nullopt when
    // there was no conflict. An empty list therefore means a conflict whose restores reached no
    // control.
    const std::unique_ptr<ConflictRecord> record = conflictInfo(keyword, value);
    QStringList changed;
    if (record)
        applyRestores(*record, changed);
    setOnAll(keyword, value);
    if (!record)
        return std::nullopt;
    return changed;
}

bool ZOVAMgr::validateBeforeChange(const QString &keyword, const QString &value, const QString &name)
{
    // Asks before the change is made, so the wanted value itself is not set here. True lets the
    // caller go on, either because nothing conflicts or because the user agreed and the restores
    // are done; false means that nothing was touched.
    const std::unique_ptr<ConflictRecord> record = conflictInfo(keyword, value);
    if (!record)
        return true;
    const QString shownName = name.isEmpty() ? sourceKeywordText(keyword) : uiText(name);
    const QString text = fill(uiText(AlertText::cannotBeSet), {shownName}) + conflictLines(*record)
                         + uiText(AlertText::changeToFollowing) + restoreLines(*record);
    if (!askYesNo(text))
        return false;
    QStringList names;
    applyRestores(*record, names);
    postNames(names);
    return true;
}

void ZOVAMgr::applyRestores(const ConflictRecord &record, QStringList &names)
{
    for (const QString &keyword : record.restoreKeyList) {
        // A restored value may bring cooperating values with it, so these are applied at once and
        // their keywords join the same list. A keyword without a live control is skipped with its
        // cooperation.
        if (!setOnAll(keyword, record.restoreDict.value(keyword)))
            continue;
        appendOnce(names, keyword);
        cooperate(keyword, names);
    }
}

// --- evaluation ---------------------------------------------------------------------------------

void ZOVAMgr::validateMainKeyword(const Notification &notification)
{
    const PlistValue *parameter = notification.userInfo.find(NotificationNames::Key::parameter);
    // A missing parameter becomes a null string, which means "keep the control's value"; an empty
    // string is a value like any other and would be set.
    _validateMainKeyword(notification.name, parameter ? settingsText(*parameter) : QString());
}

void ZOVAMgr::_validateMainKeyword(const QString &keyword, const QString &newValue)
{
    // Notices can lead back to their origin. If A sets B and B sets A, evaluating A posts B, whose
    // evaluation posts A again; A is still in this set, so the circle ends here. A value that came
    // with the notice is still given to the first control, and the keyword is noted for a later
    // look.
    if (evaluating_.contains(keyword)) {
        Console::line(QStringLiteral("### the rules of \"%1\" are under way: not evaluated again inside their own cascade")
                          .arg(keyword));
        if (Control *first = !newValue.isNull() ? firstControl(keyword) : nullptr)
            first->setStringValue(newValue);
        skipped_.insert(keyword);
        return;
    }
    evaluating_.insert(keyword);
    const QString settled = evaluateChange(keyword, newValue);
    // A value that the cascade changed behind the guard gets its own rules once more.
    if (skipped_.remove(keyword) && getStringValue(keyword) != settled)
        evaluateChange(keyword, QString());
    // The second evaluation also runs under the guard and may mark the keyword again. Clearing the
    // mark here without looking limits each call to two evaluations, even for rules that never
    // settle.
    skipped_.remove(keyword);
    evaluating_.remove(keyword);
}

QString ZOVAMgr::evaluateChange(const QString &keyword, const QString &newValue)
{
    // The pointer is used only before the first check. The checks may open alerts, during which
    // the control can be destroyed, so the later steps find it again by keyword.
    Control *first = firstControl(keyword);
    if (!first)
        return QString();
    if (!newValue.isNull())
        first->setStringValue(newValue);
    QStringList names;
    // Conflicts without a way out come first: when one has reverted the value, asking about
    // restores for the refused value would make no sense.
    bool ok = validateUnrestorableConflict(keyword, names);
    if (ok)
        ok = validateAfterChange(keyword, names);
    // Conditions are applied after a refusal too, because the value has gone back and the enabled
    // state of the targets must fit the value now held.
    conditionSetting(keyword, names);
    // Hiding, cooperation and the new old value belong only to an accepted change. Updating the
    // old value last keeps the way back open until the checks are over.
    if (ok) {
        applyHide(keyword, names);
        cooperate(keyword, names);
        updateOldValue(keyword);
    }
    // Read before the notices go out, since their cascade may change the value. The caller
    // compares this with the later value to see whether the rules must run once more.
    const QString settled = getStringValue(keyword);
    postNames(names);
    if (ok)
        postFinish(keyword);
    return settled;
}

void ZOVAMgr::postNames(const QStringList &names)
{
    // Posted only when this keyword's own changes are complete, so receivers see its final state.
    for (const QString &name : names)
        NotifyUnit::postNotificationName(NotificationNames::optionChanged(name));
}

void ZOVAMgr::postFinish(const QString &keyword)
{
    // The flag travels as the text "True" or "False", not as a Boolean.
    NotifyUnit::postNotificationName(
        NotificationNames::valueChangeFinished(keyword),
        PlistDictionary{{NotificationNames::Key::isCollectiveChange, settingsText(PlistValue(isCollectiveChange))}});
}

// Prepares both conflict checks. A Boolean result is the final answer of the check, while nullopt
// means that the change is filled in and the rules must be searched. A keyword without a control
// or value has nothing to check and passes.
std::optional<bool> ZOVAMgr::startCheck(const QString &keyword, Change &change) const
{
    Control *first = firstControl(keyword);
    if (!first)
        return true;
    change.value = first->getStringValue();
    if (change.value.isNull())
        return true;
    // The old value is the one to go back to, with the default standing in when there is none. If
    // the old value equals the present one the answer is false, so evaluateChange leaves out
    // hiding, cooperation and the finish notice. A default equal to the value does not count as
    // unchanged.
    change.revertTo = first->getOldValue();
    if (change.revertTo.isNull())
        change.revertTo = first->getDefault();
    else if (change.revertTo == change.value)
        return false;
    return std::nullopt;
}

// --- unrestorable conflicts ---------------------------------------------------------------------

bool ZOVAMgr::validateUnrestorableConflict(const QString &keyword, QStringList &)
{
    Change change;
    if (const std::optional<bool> decided = startCheck(keyword, change))
        return *decided;
    const PlistDictionary table = firstControl(keyword)->getUnrestorableConflictDictionary();
    std::unique_ptr<ConflictRecord> record;
    // The search ends at the first pattern that yields a record; a pattern that matches without
    // yielding one lets the next be tried.
    for (qsizetype i = 0; i < table.size() && !record; ++i) {
        const QString &pattern = table.keyAt(i);
        const int code = isLevelText(pattern) ? 0 : conflictedType(pattern, change.value);
        if (code != ZOVAValuePattern::NoMatch && table.valueAt(i).isDictionary())
            record = findUnrestorableConflictInfo(table.valueAt(i).toDictionary(), code, conflictedValue(pattern, change.value));
    }
    if (!record)
        return true;
    // The texts of the whole table are taken last and so replace those found deeper in the rules.
    record->takeTexts(table);

    const QString source = sourceKeywordText(keyword);
    const QString sourceValue = valueText(keyword, record->conflictedTypeSelf, record->conflictedValueSelf);
    // A title from the rules replaces the standard opening sentence, but the line with the source
    // and its value follows in both cases.
    QString text = record->title ? uiText(*record->title) + fill(AlertText::sourceLine, {source, sourceValue})
                                 : fill(uiText(AlertText::cannotSetTogether), {source, sourceValue});
    text += conflictLines(*record) + u'\r';
    // A message from the rules replaces the whole closing part, including the line that shows the
    // value to be set again.
    if (record->message)
        text += uiText(*record->message);
    else
        text += uiText(AlertText::revertToFollowing)
                + fill(AlertText::sourceLine, {source, optionText(keyword, change.revertTo)});
    // With a single button there is nothing to decide, so the answer is ignored and the value goes
    // back in any case.
    _alertDialogMessage(text, uiText(AlertText::ok), QString());
    setOnAll(keyword, change.revertTo);
    return false;
}

std::unique_ptr<ZOVAMgr::ConflictRecord> ZOVAMgr::findUnrestorableConflictInfo(const PlistDictionary &level, int ownCode,
                                                                               const QString &ownText) const
{
    // While networkDataInitialized is false no level yields a record, so a change passes this
    // check.
    if (!networkDataInitialized())
        return nullptr;
    std::unique_ptr<ConflictRecord> found;
    // A level maps keywords to patterns and each pattern to a leaf. A leaf with nothing but texts,
    // or an empty one, completes the conflict; any other key makes it a further level that must
    // match as well. With {B: {x: {C: {y: {}}}}} a record needs B at x and C at y, and it lists C
    // before B.
    forEachFirstMatch(level, true, [&](const PatternMatch &match) {
        const bool nested = std::any_of(match.leaf.keys().begin(), match.leaf.keys().end(),
                                        [](const QString &k) { return !isLevelText(k); });
        std::unique_ptr<ConflictRecord> record;
        if (nested) {
            record = findUnrestorableConflictInfo(match.leaf, ownCode, ownText);
        } else {
            record = std::make_unique<ConflictRecord>(ownCode, ownText);
            record->takeTexts(match.leaf);
        }
        if (!record)
            return true;
        // Texts are taken from the inside outward, each replacing the one before, so the outermost
        // title and message are shown.
        record->takeTexts(match.patterns);
        record->takeTexts(level);
        record->addConflicted(match.keyword, match.code, match.number);
        found = std::move(record);
        return false;   // the first keyword that yields a record ends the walk
    });
    return found;
}

void ZOVAMgr::forEachFirstMatch(const PlistDictionary &level, bool skipTexts,
                                const std::function<bool(const PatternMatch &)> &visit) const
{
    // Shared walk of both conflict searches. The visitor gets at most one match per keyword and
    // ends the whole walk by returning false; returning true goes on with the next keyword.
    for (qsizetype i = 0; i < level.size(); ++i) {
        const QString &keyword = level.keyAt(i);
        // A keyword without a live control is left out, so a rule about a setting that is not
        // present cannot cause a conflict. The title and message keys are passed over only where
        // the caller asks for it.
        Control *other = skipTexts && isLevelText(keyword) ? nullptr : firstControl(keyword);
        if (!other)
            continue;
        const PlistDictionary &patterns = level.valueAt(i).toDictionary();
        const QString value = other->getStringValue();
        for (qsizetype p = 0; p < patterns.size(); ++p) {
            const QString &pattern = patterns.keyAt(p);
            const int code = skipTexts && isLevelText(pattern) ? 0 : conflictedType(pattern, value);
            if (code == ZOVAValuePattern::NoMatch)
                continue;
            // Only the first matching pattern decides for a keyword, even when it yields nothing.
            if (!visit({keyword, code, conflictedValue(pattern, value), patterns, patterns.valueAt(p).toDictionary()}))
                return;
            break;
        }
    }
}

// --- conflicts ----------------------------------------------------------------------------------

bool ZOVAMgr::validateAfterChange(const QString &keyword, QStringList &names)
{
    Change change;
    if (const std::optional<bool> decided = startCheck(keyword, change))
        return *decided;
    std::unique_ptr<ConflictRecord> record;
    // A single change is first tested against the rules stored for ZOVAValuePattern::all, before
    // those for its value. In a collective change this step is left out and only the value itself
    // is tested.
    if (!isCollectiveChange)
        record = conflictInfo(keyword, ZOVAValuePattern::all);
    const bool allChanges = record != nullptr;
    if (!record)
        record = conflictInfo(keyword, change.value);
    if (!record)
        return true;

    const QString source = sourceKeywordText(keyword);
    // The lines about the conflicting settings belong to the second choice only, as "+" binds
    // tighter than "?:". For a rule found through ZOVAValuePattern::all the restore lines follow
    // the opening question directly.
    const QString text = allChanges
        ? fill(uiText(AlertText::changeInOrderTo), {source})
        : fill(uiText(AlertText::cannotSetTogether),
               {source, valueText(keyword, record->conflictedTypeSelf, record->conflictedValueSelf)})
              + conflictLines(*record) + uiText(AlertText::changeToEnable);
    if (!askYesNo(text + restoreLines(*record))) {
        // A "No" puts all controls of the keyword back, not only the first, and leaves the
        // conflicting settings as they are.
        setOnAll(keyword, change.revertTo);
        return false;
    }
    // The names are only collected here; evaluateChange posts them when the remaining rules have
    // been applied.
    applyRestores(*record, names);
    return true;
}

std::unique_ptr<ZOVAMgr::ConflictRecord> ZOVAMgr::conflictInfo(const QString &keyword, const QString &value) const
{
    Control *first = firstControl(keyword);
    if (!first)
        return nullptr;
    // A matching pattern whose table yields no record does not end this search: later patterns
    // that also match the value are still tried. In the levels below, by contrast, the first
    // matching pattern of a keyword decides.
    const PlistDictionary table = first->getConflictDictionary();
    for (qsizetype i = 0; i < table.size(); ++i) {
        const QString &pattern = table.keyAt(i);
        const int code = conflictedType(pattern, value);
        if (code == ZOVAValuePattern::NoMatch || !table.valueAt(i).isDictionary())
            continue;
        if (std::unique_ptr<ConflictRecord> record =
                findConflictInfo(table.valueAt(i).toDictionary(), code, conflictedValue(pattern, value)))
            return record;
    }
    return nullptr;
}

std::unique_ptr<ZOVAMgr::ConflictRecord> ZOVAMgr::findConflictInfo(const PlistDictionary &level, int ownCode,
                                                                  const QString &ownText) const
{
    std::unique_ptr<ConflictRecord> record;
    forEachFirstMatch(level, false, [&](const PatternMatch &match) {
        // A `restore` ends the rule. A plain value is meant for the matched keyword itself: {B:
        // {x: {restore: y}}} with B at x records B going to y. A dictionary names its own targets:
        // {restore: {C: z}} records C going to z.
        if (const PlistValue *restore = match.leaf.find(restoreKey)) {
            if (!record)
                record = std::make_unique<ConflictRecord>(ownCode, ownText);
            if (restore->isDictionary()) {
                const PlistDictionary &targets = restore->toDictionary();
                // Targets without a live control are left out of the restores, but the conflict
                // itself is still recorded.
                for (qsizetype t = 0; t < targets.size(); ++t)
                    if (firstControl(targets.keyAt(t)))
                        record->addRestore(targets.keyAt(t), settingsText(targets.valueAt(t)));
            } else {
                record->addRestore(match.keyword, settingsText(*restore));
            }
        } else {
            std::unique_ptr<ConflictRecord> nested = findConflictInfo(match.leaf, ownCode, ownText);
            // The outer match alone is no conflict when the level below finds none, so this
            // keyword is not counted and the walk goes on.
            if (!nested)
                return true;
            // The first nested record becomes the record of this level and later ones are merged
            // in, so for a keyword restored twice the earlier value stays.
            if (!record)
                record = std::move(nested);
            else
                record->merge(*nested);
        }
        record->addConflicted(match.keyword, match.code, match.number);
        return true;   // every conflicting keyword of the level counts
    });
    return record;
}

// --- conditions, hide and cooperation -----------------------------------------------------------

void ZOVAMgr::conditionSetting(const QString &keyword, QStringList &names)
{
    Control *first = firstControl(keyword);
    if (!first)
        return;
    const QString value = first->getStringValue();

    const PlistDictionary sums = first->getLogicalSumConditionDictionary().value(value).toDictionary();
    for (qsizetype i = 0; i < sums.size(); ++i) {
        const QList<Control *> targets = controlsOf(sums.keyAt(i));
        // Each source passes its vote with its own keyword, so a target can tell the votes of
        // several sources apart.
        const bool vote = UiEntry::booleanOf(sums.valueAt(i));
        for (Control *target : targets)
            target->setEnabledPositivelyFrom(vote, keyword);
        if (!targets.isEmpty())
            appendOnce(names, sums.keyAt(i));
    }

    const PlistDictionary table = first->getConditionDictionary();
    // Leaving here also skips the product rule below, which is therefore reached only by a control
    // that has a condition table.
    if (table.isEmpty())
        return;
    const bool spread = first->getSpreadValue();
    const PlistDictionary entry = table.value(value).toDictionary();
    for (qsizetype i = 0; i < entry.size(); ++i) {
        const PlistValue &rule = entry.valueAt(i);
        for (Control *target : controlsOf(entry.keyAt(i))) {
            // A dictionary rule sets single options of the target. The target as a whole first
            // follows the source, and its options are touched only while the source is enabled.
            if (rule.isDictionary()) {
                const bool sourceEnabled = first->isControlEnabled();
                target->setEnabledFrom(sourceEnabled, keyword);
                if (sourceEnabled)
                    target->setEnabledByDictionary(rule.toDictionary());
            } else if (UiEntry::booleanOf(rule)) {
                // A YES enables the target only if the source is enabled itself or its spread
                // value is set; a NO disables it whatever the source's state.
                target->setEnabledFrom(spread || first->isControlEnabled(), keyword);
            } else {
                target->setEnabledFrom(false, keyword);
            }
        }
    }

    // A product rule of the special-toner pane: its front colour stays choosable while gloss
    // emphasis is disabled, when the special toner is used on the front.
    if (keyword == QLatin1String("SpTonerGlossEmphasis") && !first->isControlEnabled()
        && getStringValue(QStringLiteral("UseSpToner")) == QLatin1String("True")) {
        // This must come after the table walk, whose rules may just have disabled the front colour
        // because the source is disabled.
        const QString mode = getStringValue(QStringLiteral("SpTonerUseMode"));
        Control *front = firstControl(QStringLiteral("SpTonerSpecifyColorFront_SpTonerColorFront"));
        if (front && (mode == QLatin1String("All") || mode == QLatin1String("SpFront")))
            front->setControlEnabled(true);
    }

    // A disabled source does not announce its condition targets, although their enabled state was
    // set above. The targets of the logical sums are named in either case.
    if (first->isControlEnabled())
        for (const QString &target : entry.keys())
            if (firstControl(target))
                appendOnce(names, target);
}

void ZOVAMgr::applyHide(const QString &keyword, QStringList &names)
{
    Control *first = firstControl(keyword);   // gone when its pane was destroyed during an alert
    if (!first)
        return;
    // The table is read by the present value first and by target second. A value without an entry
    // changes nothing, so a target hidden under one value reappears only if the entry of another
    // value names it with NO.
    const PlistDictionary entry = first->getHideDictionary().value(first->getStringValue()).toDictionary();
    for (qsizetype i = 0; i < entry.size(); ++i) {
        const QList<Control *> targets = controlsOf(entry.keyAt(i));
        for (Control *target : targets)
            target->setControlHidden(UiEntry::booleanOf(entry.valueAt(i)));
        if (!targets.isEmpty())
            appendOnce(names, entry.keyAt(i));
    }
}

void ZOVAMgr::cooperate(const QString &keyword, QStringList &names)
{
    Control *first = firstControl(keyword);
    if (!first)
        return;
    const PlistDictionary entry = first->getCooperationDictionary().value(first->getStringValue()).toDictionary();
    // Only direct partners are set here. Their own rules run later, when notices for the collected
    // names are posted, which keeps this step free of recursion.
    for (qsizetype i = 0; i < entry.size(); ++i)
        if (setOnAll(entry.keyAt(i), settingsText(entry.valueAt(i))))
            appendOnce(names, entry.keyAt(i));
}

// --- alert texts --------------------------------------------------------------------------------

QString ZOVAMgr::uiText(const QString &key) const
{
    // Without a resource bundle the key itself is shown, which is why the alert keys are readable
    // sentences.
    return resourceBundle_ && !key.isEmpty() ? resourceBundle_->localizedString(key, uiTable) : key;
}

QString ZOVAMgr::sourceKeywordText(const QString &keyword) const { return uiText(keywordText(keyword)); }

QString ZOVAMgr::keywordText(const QString &keyword) const
{
    Control *first = firstControl(keyword);
    // The bare keyword stands in when no control can give its display text.
    return first ? first->mainKeywordText() : keyword;
}

// Controls without display texts (fields, sliders, dates) show the value itself.
QString ZOVAMgr::valueText(const QString &keyword, int code, const QString &number) const
{
    // For these two codes the text shows the limit from the rule rather than the present value: a
    // number of 5 reads "Less Than 5" when the format is not translated.
    if (code == ZOVAValuePattern::Less)
        return fill(uiText(AlertText::lessThan), {number});
    if (code == ZOVAValuePattern::Greater)
        return fill(uiText(AlertText::moreThan), {number});
    Control *first = firstControl(keyword);
    if (!first)
        return QString();
    const QString shown = first->getSelectedOptionText();
    // Only a null text means that there is none; an empty display text is shown as empty.
    return shown.isNull() ? first->getStringValue() : uiText(shown);
}

QString ZOVAMgr::optionText(const QString &keyword, const QString &value) const
{
    Control *first = firstControl(keyword);
    // Unlike valueText this describes a value the control need not hold now, such as one to be
    // restored, so the value is passed in. Without a display text the raw value is shown.
    const QString shown = first ? first->getOptionText(value) : QString();
    return shown.isNull() ? value : uiText(shown);
}

QString ZOVAMgr::conflictLines(const ConflictRecord &record) const
{
    QString lines;
    // One line for each keyword in the order of the record, such as "[Paper]:[A4]" followed by a
    // carriage return.
    for (const QString &keyword : record.conflictedKeyList)
        lines += fill(AlertText::line, {keywordText(keyword), valueText(keyword, record.conflictedTypeOthersDict.value(keyword),
                                                                        record.conflictedValueOthersDict.value(keyword))});
    return lines;
}

QString ZOVAMgr::restoreLines(const ConflictRecord &record) const
{
    QString lines;
    // The lines follow the same list as applyRestores, so the user reads the changes in the order
    // in which they would be made.
    for (const QString &keyword : record.restoreKeyList)
        lines += fill(AlertText::line, {keywordText(keyword), optionText(keyword, record.restoreDict.value(keyword))});
    return lines;
}

bool ZOVAMgr::askYesNo(const QString &text)
{
    return _alertDialogMessage(text, uiText(AlertText::yes), uiText(AlertText::no)) == firstButton;
}

// The one place that maps the presenter's answers to the engine's responses: only the first
// button is 1000; the second, any other answer and an alert that failed (-2) are 1001, so that a
// failed Yes/No alert never restores settings.
int ZOVAMgr::_alertDialogMessage(const QString &text, const QString &button1, const QString &button2)
{
    AlertSpec alert;
    alert.title = text;
    // A null second text asks for a single button; an empty one would still count as a button.
    alert.buttons = button2.isNull() ? QStringList{button1} : QStringList{button1, button2};
    // Another alert may open while this one runs. The count then goes 1, 2, 1, 0, and alertsClosed
    // is emitted once, after the last has closed.
    ++openAlerts_;
    const int answer = Presenter::instance().runAlert(alert);
    if (--openAlerts_ == 0)
        emit alertsClosed();
    return answer == AlertAnswer::Default ? firstButton : secondButton;
}
