/*
 * Keeps a flat list of controls and finds them by keyword with a linear search. The values stay in
 * the controls themselves; reads and writes go straight through to the control found, and an
 * unknown keyword is ignored or answered with a null string. Registration order matters, because
 * the search stops at the first live match.
 */
#include "PanePlugInMgrControlTable.h"

#include "ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.h"

using ZOVAUI = ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;

void PanePlugInMgrControlTable::addControl(ZOVAUI *control)
{
    if (!control)
        return;
    addOne(control);
    for (ZOVAUI *child : control->childControls())
        addOne(child);
}

// A keyword already held by a live control is not added again, and an empty keyword never is. Once
// the holder is destroyed, a later control can take the keyword.
void PanePlugInMgrControlTable::addOne(ZOVAUI *control)
{
    if (!control->mainKeyword().isEmpty() && !controlOf(control->mainKeyword()))
        controls_.append(control);
}

ZOVAUI *PanePlugInMgrControlTable::controlOf(const QString &keyword) const
{
    for (const QPointer<ZOVAUI> &control : controls_) {
        if (control && control->mainKeyword() == keyword)
            return control;
    }
    return nullptr;
}

PlistDictionary PanePlugInMgrControlTable::getAllValueDictionary()
{
    PlistDictionary values;
    for (const QPointer<ZOVAUI> &control : controls_) {
        if (!control)
            continue;
        // A null string becomes an empty one, so a registered control without a value still has a
        // non-null entry, unlike a keyword with no control.
        const QString value = control->getStringValue();
        values.set(control->mainKeyword(), value.isNull() ? QString(QLatin1String("")) : value);
    }
    return values;
}

void PanePlugInMgrControlTable::setSettings(const PlistDictionary &settings)
{
    for (qsizetype i = 0; i < settings.size(); ++i) {
        // Settings without a control are skipped, and each value is passed on as its description
        // text.
        if (ZOVAUI *control = controlOf(settings.keyAt(i)))
            control->setStringValue(settings.valueAt(i).description());
    }
}

QString PanePlugInMgrControlTable::getStringValue(const QString &keyword)
{
    ZOVAUI *control = controlOf(keyword);
    return control ? control->getStringValue() : QString();
}

void PanePlugInMgrControlTable::setStringValue(const QString &keyword, const QString &value)
{
    if (ZOVAUI *control = controlOf(keyword))
        control->setStringValue(value);
}

void PanePlugInMgrControlTable::updateOldValue(const QString &keyword)
{
    if (ZOVAUI *control = controlOf(keyword))
        control->updateOldValue();
}

// With no rules there is no conflict to report, so the value is simply set and the list is absent.
std::optional<QStringList> PanePlugInMgrControlTable::setStringValueWithRestoreConfliction(const QString &keyword,
                                                                                         const QString &value)
{
    setStringValue(keyword, value);
    return std::nullopt;
}

bool PanePlugInMgrControlTable::validateBeforeChange(const QString &, const QString &, const QString &)
{
    return true;
}
