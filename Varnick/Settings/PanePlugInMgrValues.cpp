// The pane manager's option-value services: gathering, the defaults snapshot, restore, the
// per-pane hooks, the consistency check before printing or saving, and the page-range test.
#include "PanePlugInMgr.h"

#include "AlertUtil.h"
#include "Console.h"
#include "Failure.h"
#include "PaneCall.h"
#include "PanePlugInMgrPageRange.h"
#include "PpdFileExt.h"
#include "Presenter.h"
#include "RLLocalizedString.h"
#include "ZOVAMgr.h"

#include <QTabWidget>

#include <exception>

namespace {

// An empty description never matches, even when the text asked for is empty too, so an option
// without a value cannot switch a rule on.
bool holds(const PlistDictionary &settings, const QString &keyword, const QString &text)
{
    const QString value = settings.value(keyword).description();
    return !value.isEmpty() && value == text;
}

// Not the negation of holds: for an empty description both return false. With RecordDiv empty, the
// test against "Off" fails and the record rule stays quiet.
bool isSetOtherThan(const PlistDictionary &settings, const QString &keyword, const QString &text)
{
    const QString value = settings.value(keyword).description();
    return !value.isEmpty() && value != text;
}

bool isEmpty(const PlistDictionary &settings, const QString &keyword)
{
    return settings.value(keyword).description().isEmpty();
}

// A switch keyword with the value that turns it on, the keyword that must then be filled and the
// key of the alert line.
struct FillRule {
    const char *keyword;
    // Compared exactly, case included: "true" does not match "True".
    const char *onValue;
    // Also the keyword by which isPrintOptionConsistencyCheck looks up the control to focus when
    // this rule is the first to fail.
    const char *mustBeFilled;
    const char *alertKey;
};

// The rules whose condition is one keyword holding one value, in the order their lines appear;
// the rules with compound conditions are checked in their places by collectFillAlerts.
constexpr FillRule leadingRules[] = {
    {"SecPrint", "True", "SecPrintPassword", "Alert_SecPrintPassword"},
    {"MailNotifyJobEnd", "True", "MailAddress", "Alert_MailAddress"},
};
// The tables are cut where a compound rule has to come between them: these rows run after the
// AuthJobUserId rule and before the RecordSpecNumber one. Moving a row to another table changes
// the order of the alert lines and may change which field gets the focus.
constexpr FillRule middleRules[] = {
    {"VQInputSlot", "TrayStk", "StkName", "Alert_StkName"},
    {"PhysicalPageRangeMode", "Appoint", "PhysicalPageRange", "Alert_PhysicalPageRange"},
};
constexpr FillRule afterRecordRules[] = {
    {"LogicalPageRangeMode", "Appoint", "LogicalPageRange", "Alert_LogicalPageRange"},
    {"BlankPapersFrontTray", "TrayStk", "BlankPapersFrontStkName", "Alert_BlankPapersFrontStkName"},
    {"BlankPapersBackTray", "TrayStk", "BlankPapersBackStkName", "Alert_BlankPapersBackStkName"},
    {"SeparatorsTray", "TrayStk", "SeparatorsStkName", "Alert_SeparatorsStkName"},
};
constexpr FillRule afterTemplateRules[] = {
    {"Imposition1stTray", "TrayStk", "Imposition1stStkName", "Alert_Imposition1stStkName"},
    {"ImpositionVariablePrintMode", "UseForm", "ImpositionFormName", "Alert_ImpositionFormName"},
    {"ImpositionPaginationMode", "Template", "ImpositionPaginationTemplate", "Alert_ImpositionPaginationTemplate"},
    {"ImpositionWaterMark", "True", "ImpositionWaterMarkName", "Alert_ImpositionWaterMarkName"},
    {"PaginationMode", "Template", "PaginationTemplate", "Alert_PaginationTemplate"},
    {"VariablePrintMode", "UseForm", "FormName", "Alert_FormName"},
    {"WaterMark", "True", "WaterMarkName", "Alert_WaterMarkName"},
    {"ColorPatch", "True", "ColorPatchFile", "Alert_ColorPatchFile"},
    {"OptionMemo", "True", "OptionMemoFile", "Alert_OptionMemoFile"},
    {"UserDefineMemo", "True", "UserDefineMemoFile", "Alert_UserDefineMemoFile"},
    {"MemoComment", "True", "MemoCommentContent", "Alert_MemoCommentContent"},
};
constexpr FillRule afterRenderingRules[] = {
    {"ImageUserAdjust", "True", "ImageUserAdjustName", "Alert_ImageUserAdjustName"},
    {"ImageTonerCurve", "True", "ImageTonerCurveName", "Alert_ImageTonerCurveName"},
    {"TextUserAdjust", "True", "TextUserAdjustName", "Alert_TextUserAdjustName"},
    {"TextTonerCurve", "True", "TextTonerCurveName", "Alert_TextTonerCurveName"},
    {"ImageCalibrationType", "File", "ImageCalibration", "Alert_ImageCalibration"},
    {"TextCalibrationType", "File", "TextCalibration", "Alert_TextCalibration"},
    {"ReplaceColorSettings", "True", "ReplaceColorSettingsName", "Alert_ReplaceColorSettingsName"},
    {"TrappingProcessMode", "Template", "TrappingProcessFile", "Alert_TrappingProcessFile"},
};

// Gathers alert keys in the order of the calls and remembers the first keyword at fault. It keeps
// only a reference to the settings, so the dictionary must outlive the collector.
class AlertCollector {
public:
    explicit AlertCollector(const PlistDictionary &settings) : settings_(settings) {}

    // Adds a line only when the condition holds and the keyword is empty; callers may thus pass
    // true and still get no line for a filled keyword.
    void require(bool condition, const QString &mustBeFilled, const QString &alertKey)
    {
        collect(condition && isEmpty(settings_, mustBeFilled), alertKey, mustBeFilled);
    }
    // Taking the array by reference lets the compiler deduce its length, so a row added to a table
    // needs no count changed elsewhere.
    template <std::size_t N>
    void apply(const FillRule (&rules)[N])
    {
        for (const FillRule &rule : rules) {
            require(holds(settings_, QLatin1String(rule.keyword), QLatin1String(rule.onValue)),
                    QLatin1String(rule.mustBeFilled), QLatin1String(rule.alertKey));
        }
    }
    void collect(bool condition, const QString &alertKey, const QString &atFault = QString())
    {
        if (!condition)
            return;
        keys_.append(alertKey);
        // Once set, the keyword stays. A line collected without a keyword leaves the place open,
        // so a later line can still name the field to focus.
        if (firstAtFault_.isEmpty())
            firstAtFault_ = atFault;
    }
    const PlistDictionary &settings() const { return settings_; }
    QStringList keys() const { return keys_; }
    QString firstAtFault() const { return firstAtFault_; }

private:
    const PlistDictionary &settings_;
    QStringList keys_;
    QString firstAtFault_;
};

// The user goes on at the field at fault: every page holding it comes to the front.
void focusControl(QWidget *control)
{
    // The walk goes on to the outermost ancestor instead of stopping at the first tab widget,
    // since a field may sit in tabs within tabs and each level has to show its page.
    for (QWidget *ancestor = control->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        auto *tabs = qobject_cast<QTabWidget *>(ancestor);
        for (int i = 0; tabs && i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(control))
                tabs->setCurrentIndex(i);
        }
    }
    // The control may be a container that takes no input itself, so the first descendant reachable
    // by Tab gets the focus. The bit test also accepts strong and wheel focus, which include the
    // Tab bit. Without such a descendant the control itself is used.
    QWidget *field = control;
    for (QWidget *child : control->findChildren<QWidget *>()) {
        if (child->focusPolicy() & Qt::TabFocus) {
            field = child;
            break;
        }
    }
    field->setFocus(Qt::OtherFocusReason);
}

// The keys are written for the front and turned into those of the other side: with "Back",
// SpTonerOverlayObjectFrontPhoto becomes SpTonerOverlayObjectBackPhoto; with "Front" the text
// stays as it is.
QString sided(const char *text, const QString &side)
{
    return QString::fromLatin1(text).replace(QStringLiteral("Front"), side);
}

void collectSpecialTonerAlerts(AlertCollector &c, const QString &side, PanePlugInMgr &manager)
{
    const PlistDictionary &s = c.settings();
    if (holds(s, sided("SpTonerPageRangeModeFront", side), QStringLiteral("Appoint"))) {
        const QString rangeKey = sided("SpTonerPageRangeFront", side);
        // Emptiness is tested before the syntax, so a missing range gives one line and not a
        // second one about its form.
        if (isEmpty(s, rangeKey)) {
            c.collect(true, sided("Alert_SpTonerPageRangeFront", side), rangeKey);
        } else {
            // The result chooses the line: 2 reports an incorrect range, 1 a page beyond the
            // maximum, and other results add nothing.
            const int check = manager.checkPageRangeForTonquil(s.value(rangeKey).description());
            c.collect(check == 2, sided("Alert_SpTonerPageRangeFront_Incorrect", side), rangeKey);
            c.collect(check == 1, sided("Alert_SpTonerPageRangeFront_MaxPage", side), rangeKey);
        }
    }
    c.require(holds(s, sided("SpTonerPlateReplaceSpotFront", side), QStringLiteral("Specified")),
              sided("SpTonerPlateReplaceSpotNameFront", side), sided("Alert_PlateReplaceSpotFront", side));
    // Tests for the explicit text "False". An object kind with an empty value does not count as
    // switched off, so it keeps the alert below from appearing.
    const auto isFalse = [&](const char *keyword) {
        return s.value(sided(keyword, side)).description() == QLatin1String("False");
    };
    // Overlay on specified objects needs at least one kind of object. Three keywords share the
    // fault, so none is passed: this line alone moves no focus.
    c.collect(holds(s, sided("SpTonerOverlayFront", side), QStringLiteral("True"))
                  && holds(s, sided("SpTonerOverlayModeFront", side), QStringLiteral("SpecifiedObject"))
                  && isFalse("SpTonerOverlayObjectFrontPhoto") && isFalse("SpTonerOverlayObjectFrontText")
                  && isFalse("SpTonerOverlayObjectFrontDrawing"),
              sided("Alert_SpecifiedObjectFront", side));
}

} // namespace

// No value means that the server's settings apply. Both restorePrintOptionValues and
// isPrintOptionConsistencyCheck accept that and return true. Only useServerSetting has an effect
// here.
std::optional<PlistDictionary> PanePlugInMgr::gatherPrintOptionValues(int, bool useServerSetting, bool, bool)
{
    if (useServerSetting)
        return std::nullopt;
    return _zovaMgr->getAllValueDictionary();
}

// The first call decides what counts as default: it stores the values the manager gives at that
// moment, and later calls return the stored ones while they are set. Options changed in between do
// not show up here.
const PlistDictionary &PanePlugInMgr::defaultSnapshot()
{
    if (!_defaultDictionary)
        _defaultDictionary = _zovaMgr->getAllValueDictionary();
    return *_defaultDictionary;
}

PlistDictionary PanePlugInMgr::defaultSettings()
{
    return defaultSnapshot();
}

// Answers from the defaults snapshot, not from the current values, and may create that snapshot. A
// null keyword or a null value gives a null string.
QString PanePlugInMgr::selectedOptionKeyword(const QString &keyword)
{
    if (keyword.isNull())
        return {};
    const PlistValue &value = defaultSnapshot().value(keyword);
    if (value.isNull())
        return {};
    const QString text = value.description();
    const QString colorModel = QStringLiteral("ColorModel");
    // CMYK1 is reported as CMYK2 only when the PPD offers CMYK2 for ColorModel; otherwise CMYK1 is
    // returned unchanged.
    if (keyword == colorModel && text == QLatin1String("CMYK1") && isExistsInPpd(colorModel, QStringLiteral("CMYK2")))
        return QStringLiteral("CMYK2");
    return text;
}

// True also when there are no panes or no settings, as nothing had to be restored; false only
// after the user has seen an alert.
bool PanePlugInMgr::restorePrintOptionValues(const std::optional<PlistDictionary> &settings)
{
    if (_plugInTable.empty() || !settings)
        return true;
    try {
        // The settings go in before the panes are visited, because the panes are then asked to
        // show them.
        _zovaMgr->setSettings(*settings);
        restoreEachPane();
    } catch (...) {
        // A pane may throw anything; the restore stops there, as for a failure of its own.
        ExceptionAlert(Failure::fromCurrentException());
        return false;
    }
    return true;
}

void PanePlugInMgr::restoreEachPane()
{
    bool allBuilt = true;
    for (const Entry &entry : _plugInTable) {
        PanePlugInInterface *pane = entry.controller.get();
        // These two preparations come before the pane's view is invoked below, and only for the
        // panes named here.
        if (entry.key == QLatin1String("Page"))
            pane->writeAutomaticPapaerTraySelection();
        if (entry.key == QLatin1String("Layout") || entry.key == QLatin1String("SpoolOptions"))
            pane->willShow();
        // The call stands left of the && on purpose: the other way round, one failed pane would
        // keep the later ones from being invoked. If the second of three fails, the third is still
        // built and allBuilt ends as false.
        allBuilt = safeInvokePanelViewFor(pane) && allBuilt;
        // Progress advances for a failed pane too, one step per pane; the callback is optional.
        if (env_.advanceProgress)
            env_.advanceProgress();
    }
    // Thrown only after the loop, so that the remaining panes get their turn;
    // restorePrintOptionValues turns it into the alert and a false result.
    if (!allBuilt)
        throw Failure(QStringLiteral("Exception"), QStringLiteral("A pane could not show the settings."));
}

void PanePlugInMgr::updateEnabledStates(int fileType, bool unifiedFileType, bool useServerSetting,
                                        bool sameSettingForNext)
{
    // Without panes there is nothing to enable; a product without panes must still print.
    if (_plugInTable.empty()) {
        Console::line(QStringLiteral("## plug-in table is nil"));
        return;
    }
    for (const Entry &entry : _plugInTable)
        updateEnabledStatesByBundleName(entry.key, fileType, unifiedFileType, useServerSetting, sameSettingForNext);
}

void PanePlugInMgr::updateEnabledStatesByBundleName(const QString &, int, bool, bool, bool)
{
}

// Unlike updateEnabledStates, this takes an empty table as an error and throws, so the panes must
// be loaded before the call.
void PanePlugInMgr::updateProfilesOfAllBundles(const QString &profilePath)
{
    if (_plugInTable.empty())
        throw Failure(QStringLiteral("Internal inconsistency"), QStringLiteral("## plug-in table is nil"));
    for (const QString &key : paneKeys())
        updateProfileByBundleName(key, profilePath);
}

// An unknown pane key is ignored, and the path is then not stored either.
void PanePlugInMgr::updateProfileByBundleName(const QString &paneKey, const QString &profilePath)
{
    Entry *entry = entryOf(paneKey);
    if (!entry)
        return;
    // The path is stored first because the pane is called without it. The call below stays outside
    // the condition: when all panes are updated, the first one already stores the path, and the
    // others must still be told.
    if (_currentProfilePath != profilePath)
        _currentProfilePath = profilePath;
    PaneCall::guarded(QStringLiteral("### pane %1 failed to take the profile").arg(paneKey),
                      [entry] { entry->controller->profileUiInformations(); });
}

// Returns the keys of all failed rules, an empty list meaning consistent settings. The order of
// the calls is the order of the lines, and the first failed rule with a keyword fills
// firstAtFault, which may be null.
QStringList PanePlugInMgr::consistencyAlertKeys(const PlistDictionary &s, QString *firstAtFault)
{
    AlertCollector c(s);
    c.apply(leadingRules);
    // Read directly because an empty type counts as "ID" here, whereas holds would reject it.
    const QString userIdType = s.value(QStringLiteral("AuthJobUserIdType")).description();
    c.require(holds(s, QStringLiteral("AuthJob"), QStringLiteral("True"))
                  && (userIdType.isEmpty() || userIdType == QLatin1String("ID")),
              QStringLiteral("AuthJobUserId"), QStringLiteral("Alert_AuthJobUserId"));
    c.apply(middleRules);
    c.require(isSetOtherThan(s, QStringLiteral("RecordDiv"), QStringLiteral("Off"))
                  && holds(s, QStringLiteral("RecordSpec"), QStringLiteral("True")),
              QStringLiteral("RecordSpecNumber"), QStringLiteral("Alert_RecordSpecNumber"));
    c.apply(afterRecordRules);
    // Either of the two mode keywords can ask for the template, yet both lead to the same single
    // line.
    c.require(holds(s, QStringLiteral("ImpositionMode"), QStringLiteral("Template"))
                  || holds(s, QStringLiteral("ImpositionMode_ImpositionCustomMode"), QStringLiteral("Template")),
              QStringLiteral("ImpositionTemplate"), QStringLiteral("Alert_ImpositionTemplate"));
    c.apply(afterTemplateRules);
    // The profile type selects which file must be named, so at most one of the two lines appears;
    // with another type neither is needed.
    if (holds(s, QStringLiteral("CmykColorCorrection"), QStringLiteral("True"))) {
        if (holds(s, QStringLiteral("CmykColorCorrectionProfileType"), QStringLiteral("DeviceLink")))
            c.require(true, QStringLiteral("CmykDeviceLinkProfile"), QStringLiteral("Alert_CmykDeviceLinkProfile"));
        else if (holds(s, QStringLiteral("CmykColorCorrectionProfileType"), QStringLiteral("Profile")))
            c.require(true, QStringLiteral("CmykImageProfileName"), QStringLiteral("Alert_CmykImageProfileName"));
    }
    c.require(holds(s, QStringLiteral("RgbColorCorrection"), QStringLiteral("True"))
                  && holds(s, QStringLiteral("RgbImageCcMode"), QStringLiteral("Custom")),
              QStringLiteral("RgbImageCcModeCustomName"), QStringLiteral("Alert_RgbImageCcModeCustomName"));
    c.require(holds(s, QStringLiteral("SpotColorCorrection"), QStringLiteral("True"))
                  && holds(s, QStringLiteral("SpotColorCorrectionProfile"), QStringLiteral("Profile")),
              QStringLiteral("SpotColorCorrectionProfileName"), QStringLiteral("Alert_SpotColorCorrectionProfileName"));
    // Either condition is enough. An empty RenderingProfileType does not ask for a name by itself,
    // since isSetOtherThan is false for it.
    c.require(holds(s, QStringLiteral("RenderingProfile"), QStringLiteral("False"))
                  || isSetOtherThan(s, QStringLiteral("RenderingProfileType"), QStringLiteral("PrinterStandard")),
              QStringLiteral("RenderingProfileName"), QStringLiteral("Alert_RenderingProfileName"));
    c.apply(afterRenderingRules);
    // "All" checks the front and then the back. With both ranges set to "Appoint" and left empty,
    // two lines result and the front range is the field at fault.
    if (holds(s, QStringLiteral("UseSpToner"), QStringLiteral("True"))) {
        const QString mode = s.value(QStringLiteral("SpTonerUseMode")).description();
        if (mode == QLatin1String("All") || mode == QLatin1String("SpFront"))
            collectSpecialTonerAlerts(c, QStringLiteral("Front"), *this);
        if (mode == QLatin1String("All") || mode == QLatin1String("SpBack"))
            collectSpecialTonerAlerts(c, QStringLiteral("Back"), *this);
    }
    if (firstAtFault)
        *firstAtFault = c.firstAtFault();
    return c.keys();
}

// Returns true without an alert when there are no settings to check.
bool PanePlugInMgr::isPrintOptionConsistencyCheck(const std::optional<PlistDictionary> &settings)
{
    QString atFault;
    const QStringList keys = settings ? consistencyAlertKeys(*settings, &atFault) : QStringList();
    if (keys.isEmpty())
        return true;
    QString lines;
    // The keys are translated only here, so consistencyAlertKeys can be used without any texts;
    // each line, the last included, ends with a carriage return.
    for (const QString &key : keys)
        lines += RLLocalizedString(key) + QLatin1Char('\r');
    Presenter::instance().runAlert(AlertSpec{RLLocalizedString(QStringLiteral("Alert_ChkMsg")), lines,
                                             {QStringLiteral("OK")}, AlertStyle::Warning});
    // The focus moves only after the alert call has returned. No keyword at fault, or no control
    // for it, leaves the focus alone, and the result is false all the same.
    if (QWidget *control = atFault.isEmpty() ? nullptr : _zovaMgr->controlOf(atFault))
        focusControl(control);
    return false;
}

int PanePlugInMgr::checkPageRangeForTonquil(const QString &pageRange)
{
    return PanePlugInMgrPageRange::check(pageRange);
}
