// The pane manager's callback operations that panes send about their controls, menus and the PPD.
#include "PanePlugInMgr.h"

#include "Bundle.h"
#include "ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.h"
#include "ControlUtil.h"
#include "NotifyUnit.h"
#include "PaneCall.h"
#include "PasswordScrambler.h"
#include "PpdFileExt.h"
#include "RepresentedObject.h"
#include "ZOVAMgr.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>

namespace {

using ZOVAUI = ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;

// A position outside the list, negative ones included, gives a null PlistValue, so a caller may
// pass the result of a subtraction unchecked. An empty list gives null for every position.
PlistValue optionKeywordsElement(const QWidget *control, qsizetype position)
{
    // The local keeps the value alive while the array taken from it on the next line is in use.
    const PlistValue held = representedObjectForKey(control, PanePlugInContract::optionKeywordsKey);
    const PlistArray &keywords = held.toArray();
    if (position < 0 || position >= qsizetype(keywords.size()))
        return {};
    return keywords[std::size_t(position)];
}

// A button without a keyword array answers its checked state as a boolean. With an array, index 0
// is the unchecked keyword and index 1 the checked one: with ["Off", "On"], a checked button gives
// "On".
PlistValue valueOfButton(const QAbstractButton *button)
{
    const PlistValue keywords = representedObjectForKey(button, PanePlugInContract::optionKeywordsKey);
    if (!keywords.isArray())
        return PlistValue(button->isChecked());
    // Both states need a keyword. A shorter array gives null whatever the state, so index 1 is not
    // read past the end.
    if (keywords.toArray().size() < 2)
        return {};
    return keywords.toArray()[button->isChecked() ? 1 : 0];
}

// In the Normal echo mode a string held as the represented object wins over the visible text. In
// the other echo modes the represented object is not consulted, and a failed encryption gives null
// rather than the plain text.
PlistValue valueOfTextField(const QLineEdit *field)
{
    if (field->echoMode() == QLineEdit::Normal) {
        const PlistValue object = ::representedObject(field);
        return object.isString() ? object : PlistValue(field->text());
    }
    // A secure field's text leaves the pane only scrambled.
    const Result<QString> scrambled =
        PasswordScrambler::encryptString(PasswordScrambler::scramblerKey(), field->text());
    return scrambled ? PlistValue(scrambled.value()) : PlistValue();
}

// Posts one notification named after the control's own keyword, then one for each direct child.
// Children of children are not visited.
void postKeyword(const ZOVAUI *control)
{
    NotifyUnit::postNotificationName(control->mainKeyword());
    for (const ZOVAUI *child : control->childControls())
        NotifyUnit::postNotificationName(child->mainKeyword());
}

} // namespace

QString PanePlugInMgr::getStringValueFromKey(const QString &keyword)
{
    return _zovaMgr->getStringValue(keyword);
}

// The engine takes the keyword first, this callback the value first. Both are QString, so the
// compiler would not notice a swapped pair.
void PanePlugInMgr::setStringValue(const QString &value, const QString &keyword)
{
    _zovaMgr->setStringValue(keyword, value);
}

void PanePlugInMgr::updateOldValue(const QString &keyword)
{
    _zovaMgr->updateOldValue(keyword);
}

// Swaps the arguments like setStringValue and hands the engine's answer back unchanged, an absent
// list included.
std::optional<QStringList> PanePlugInMgr::setStringValueWithRestoreConfliction(const QString &value,
                                                                               const QString &keyword)
{
    return _zovaMgr->setStringValueWithRestoreConfliction(keyword, value);
}

bool PanePlugInMgr::validateBeforeChange(const QString &keyword, const QString &value, const QString &name)
{
    return _zovaMgr->validateBeforeChange(keyword, value, name);
}

// Tries the control types in turn and reads the value in the form that type stores it. A null
// control or an unlisted type fails all the casts and ends in the null value. The parameter is a
// QObject because QButtonGroup is not a widget.
PlistValue PanePlugInMgr::getValueFromControl(const QObject *control)
{
    if (const auto *popup = qobject_cast<const QComboBox *>(control)) {
        const PlistValue selected = representedObjectOfSelectedItem(popup);
        // The item's dictionary has the layout that setMenuItem writes. Only its option keyword is
        // the value, not the title shown to the user.
        return selected.toDictionary().value(PanePlugInContract::optionKeywordKey);
    }
    if (const auto *slider = qobject_cast<const QSlider *>(control)) {
        // The slider runs opposite to the keyword list. With 5 keywords, slider value 0 gives
        // position 4, the last, and value 4 gives position 0. Value 5 would give -1, which
        // optionKeywordsElement answers with null.
        const qsizetype count =
            qsizetype(representedObjectForKey(slider, PanePlugInContract::optionKeywordsKey).toArray().size());
        return optionKeywordsElement(slider, count - slider->value() - 1);
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return valueOfButton(button);
    if (const auto *field = qobject_cast<const QLineEdit *>(control))
        return valueOfTextField(field);
    // The leading :: is needed because the member representedObject hides the free function here.
    // A group with no checked button gives null.
    if (const auto *matrix = qobject_cast<const QButtonGroup *>(control))
        return matrix->checkedButton() ? ::representedObject(matrix->checkedButton()) : PlistValue();
    return {};
}

// Collects the controls lying directly on the view and, through tab widgets, those on their pages,
// nested tab widgets included. A control inside another kind of container is not found, and
// neither are widgets inside a found control. A null view gives an empty list.
QList<ZOVAUI *> PanePlugInMgr::getZOVAUIControls(const QWidget *view)
{
    QList<ZOVAUI *> controls;
    if (!view)
        return controls;
    // A tab widget's pages are not its direct children in Qt, so this search does not reach them
    // and the loop below asks for each page by index.
    for (QWidget *child : view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (auto *tabs = qobject_cast<QTabWidget *>(child)) {
            for (int i = 0; i < tabs->count(); ++i)
                controls.append(getZOVAUIControls(tabs->widget(i)));
        } else if (auto *control = qobject_cast<ZOVAUI *>(child)) {
            controls.append(control);
        }
    }
    return controls;
}

// The first match in list order wins, and the comparison is case sensitive. Null entries are
// skipped.
ZOVAUI *PanePlugInMgr::getZOVAUIOneControl(const QList<ZOVAUI *> &controls, const QString &keyword)
{
    for (ZOVAUI *control : controls) {
        if (control && control->mainKeyword() == keyword)
            return control;
    }
    return nullptr;
}

// Each control's tool tip carries its keyword on entry; controls without one are passed over. The
// result is false only for a missing argument, so true does not mean that every control was set
// up.
bool PanePlugInMgr::setupZOVAUIControls(const QList<ZOVAUI *> *controls, const PlistDictionary *definitions,
                                        QHash<QString, ZOVAUI *> *output, const Bundle *bundle)
{
    if (!controls || !definitions || !output)
        return false;
    for (ZOVAUI *control : *controls) {
        const QString keyword = control->toolTip();
        if (keyword.isEmpty())
            continue;
        control->setControlDictionary(definitions->value(keyword).toDictionary(), bundle);
        control->updateControl();
        // Clearing the tip keeps the raw keyword from appearing as hover text. It also makes a
        // second call on the same controls skip them.
        control->setToolTip(QString());
        // Inserting replaces an earlier entry, so when two controls share a keyword both are set
        // up but the output holds the later one.
        output->insert(keyword, control);
    }
    return true;
}

// Fills the profile menus before asking the pane for its controls, so the menus already have their
// items at registration. A pane that answers no list still gets its menus.
void PanePlugInMgr::buildPaneUi(PanePlugInInterface *pane, const Bundle *bundle)
{
    if (!pane)
        return;
    // What a pane raises while its menus are built or its controls registered ends the building;
    // what was built or registered stays.
    PaneCall::guarded(QStringLiteral("### a pane failed to register its controls"), [&] {
        buildProfileMenus(*pane, bundle);
        const std::optional<QList<ZOVAUI *>> controls = pane->getListZOVAUI();
        if (!controls)
            return;
        // Registration and notification are separate passes: no keyword is posted until the whole
        // list has been handed to the engine, so an observer can ask about any other control of
        // the pane.
        for (ZOVAUI *control : *controls)
            _zovaMgr->addControl(control);
        for (ZOVAUI *control : *controls)
            postKeyword(control);
    });
}

// Does for a single control what buildPaneUi does for a list, in the same order: register first,
// then notify.
void PanePlugInMgr::setZovaUiToZovaMgr(ZOVAUI *control)
{
    if (!control)
        return;
    _zovaMgr->addControl(control);
    postKeyword(control);
}

void PanePlugInMgr::setHidden(bool hidden, const QList<QWidget *> &conrtols)
{
    for (QWidget *control : conrtols) {
        if (control)
            control->setHidden(hidden);
    }
}

void PanePlugInMgr::setEnabled(bool enabled, const QList<QWidget *> &dependentConrtols)
{
    setEnabledConrtols(enabled, dependentConrtols);
}

// Runs the action from the event loop, after the current handler has returned. The sender is also
// the timer's context object, so Qt drops the call if the sender is destroyed first, and the
// captured pointer is not used after that.
void PanePlugInMgr::delayedAction(QObject *sender, std::function<void(QObject *)> action)
{
    if (!sender || !action)
        return;
    QTimer::singleShot(0, sender, [sender, action = std::move(action)] { action(sender); });
}

// The name is looked up as given, then as a png resource. The first path found decides: if that
// file cannot be loaded the result is a null pixmap, and the second path is not tried.
QPixmap PanePlugInMgr::imageWithName(const QString &name, const Bundle *bundle)
{
    if (name.isEmpty() || !bundle)
        return {};
    const QString path = bundle->pathForResource(name, QString());
    for (const QString &candidate : {path, bundle->pathForResource(name, QStringLiteral("png"))}) {
        if (!candidate.isEmpty())
            return QPixmap(candidate);
    }
    return {};
}

// Appends an empty item, which makes it the last one, and leaves title and data to setMenuItem so
// that both ways of filling an item store the same layout.
void PanePlugInMgr::addMenuItem(QComboBox *menu, const QString &mainKeyword, const QString &optionAlias,
                                const QString &optionKeyword)
{
    if (!menu)
        return;
    menu->addItem(QString());
    setMenuItem(menu, menu->count() - 1, mainKeyword, optionAlias, optionKeyword);
}

// The alias becomes the visible title, while the two keywords go into the item data that
// representedObjectOfMenuItem reads. Null strings or a bad index leave the item untouched; empty
// strings are accepted.
void PanePlugInMgr::setMenuItem(QComboBox *menu, int index, const QString &mainKeyword, const QString &optionAlias,
                                const QString &optionKeyword)
{
    if (!menu || index < 0 || index >= menu->count() || mainKeyword.isNull() || optionAlias.isNull()
        || optionKeyword.isNull())
        return;
    menu->setItemText(index, optionAlias);
    const PlistDictionary object{{PanePlugInContract::optionKeywordKey, optionKeyword},
                                 {PanePlugInContract::mainKeywordKey, mainKeyword}};
    menu->setItemData(index, QVariant::fromValue(PlistValue(object)));
}

// Index -1, which QComboBox reports when nothing is selected, gives null, as does item data of
// another type. buildProfileMenus relies on this to read the last item's keyword.
PlistValue PanePlugInMgr::representedObjectOfMenuItem(const QComboBox *menu, int index, const QString &key)
{
    if (!menu || index < 0 || index >= menu->count() || key.isNull())
        return {};
    const QVariant data = menu->itemData(index);
    return data.canConvert<PlistValue>() ? data.value<PlistValue>().toDictionary().value(key) : PlistValue();
}

PlistValue PanePlugInMgr::representedObject(const QWidget *control, const QString &key)
{
    return representedObjectForKey(control, key);
}

// A null option keyword asks about the main keyword alone; an empty one is still looked up as an
// option. Without a PPD nothing exists.
bool PanePlugInMgr::isExistsInPpd(const QString &mainKeyword, const QString &optionKeyword)
{
    const PpdFileExt *ppd = mainKeyword.isNull() ? nullptr : ppdInformation();
    if (!ppd)
        return false;
    return optionKeyword.isNull() ? ppd->isExists(mainKeyword) : ppd->isExists(mainKeyword, optionKeyword);
}

// Either output pointer may be null. Those given are always written, with a null string when there
// is no PPD or keyword, so no earlier text survives in them.
void PanePlugInMgr::getAlias(QString *mainAlias, QString *optionAlias, const QString &mainKeyword,
                             const QString &optionKeyword)
{
    const PpdFileExt *ppd = mainKeyword.isNull() ? nullptr : ppdInformation();
    if (mainAlias)
        *mainAlias = ppd ? ppd->mainAlias(mainKeyword) : QString();
    if (optionAlias)
        *optionAlias = ppd && !optionKeyword.isNull() ? ppd->optionAlias(mainKeyword, optionKeyword) : QString();
}

// No current path, no reader and a failed read all give the same empty dictionary, so a caller
// cannot tell them apart.
PlistDictionary PanePlugInMgr::dictionaryOfCurrentProfile()
{
    const std::optional<PlistDictionary> profile =
        _currentProfilePath.isEmpty() || !env_.readProfile ? std::nullopt : env_.readProfile(_currentProfilePath);
    return profile.value_or(PlistDictionary());
}
