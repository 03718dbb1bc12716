/*
 * Converts lengths between named units through a table of factors and keeps the user's input unit
 * in the defaults. make registers the fallback preference, then readPreference loads the table,
 * finds the base unit and takes the stored choice; a converter is handed out only when all of that
 * succeeds. The conversions without unit names go from the input unit to the output unit, and the
 * reverse ones swap the two. The process-wide instance lives in a slot that sharedConverter fills
 * on demand and install replaces.
 */
#include "MeasurementUnitConverter.h"

#include "Bundle.h"
#include "Console.h"
#include "ProcessObjectSlot.h"
#include "PropertyList.h"
#include "SystemInfo.h"
#include "UserDefaults.h"

#include <algorithm>

const QString MeasurementUnitConverter::measurementUnitKey = QStringLiteral("MeasurementUnit");
const QString MeasurementUnitConverter::systemUnit = QStringLiteral("system");

namespace {

const QString tableResource = QStringLiteral("MeasurementUnitConverter.plist");
// Looked up in the table by its exact text, so this spelling has to match a key there; without
// one, conversions to the default output unit give 0.
const QString millimetres = QStringLiteral("Milimeters");

// A static inside the function is built on first use, so it does not depend on the initialization
// order of other files.
ProcessObjectSlot<MeasurementUnitConverter> &converterSlot()
{
    static ProcessObjectSlot<MeasurementUnitConverter> slot("measurement unit converter");
    return slot;
}

} // namespace

MeasurementUnitConverter::MeasurementUnitConverter(const Bundle &bundle, std::shared_ptr<UserDefaults> defaults)
    : bundle_(bundle), defaults_(std::move(defaults))
{
}

std::shared_ptr<MeasurementUnitConverter> MeasurementUnitConverter::make(const Bundle &bundle,
                                                                         std::shared_ptr<UserDefaults> defaults)
{
    // Must come before readPreference, which would otherwise find no text under the key for a user
    // who has never chosen a unit.
    defaults->registerDefaults(PlistDictionary{{measurementUnitKey, PlistValue(systemUnit)}});
    std::shared_ptr<MeasurementUnitConverter> converter(new MeasurementUnitConverter(bundle, std::move(defaults)));
    if (!converter->readPreference())
        return nullptr;
    return converter;
}

MeasurementUnitConverter *MeasurementUnitConverter::sharedConverter()
{
    if (!converterSlot().isRegistered())
        converterSlot().exchange(make(Bundle::mainBundle(), UserDefaults::sharedStandard()));
    // The plain pointer carries no ownership: the slot holds the converter, so do not keep the
    // pointer across a call to install.
    return converterSlot().shared().get();
}

std::shared_ptr<MeasurementUnitConverter> MeasurementUnitConverter::install(
    std::shared_ptr<MeasurementUnitConverter> converter)
{
    return converterSlot().exchange(std::move(converter));
}

bool MeasurementUnitConverter::readPreference()
{
    const QString path = bundle_.pathForResource(tableResource, QString());
    if (path.isEmpty()) {
        Console::line(QStringLiteral("### no measurement units: %1 is missing").arg(tableResource));
        return false;
    }
    Result<PlistDictionary> table = PropertyList::readDictionaryFile(path);
    if (!table) {
        Console::line(QStringLiteral("### no measurement units: %1").arg(table.error()));
        return false;
    }
    convertTable_ = *table;
    baseUnit_.clear();
    // The base unit is the key whose factor is exactly 1; if several have it, the last in the
    // table's order wins.
    for (qsizetype i = 0; i < convertTable_.size(); ++i) {
        const PlistValue &factor = convertTable_.valueAt(i);
        if (factor.isNumber() && factor.doubleValue() == 1.0)
            baseUnit_ = convertTable_.keyAt(i);
    }
    if (baseUnit_.isEmpty()) {
        Console::line(QStringLiteral("### no measurement units: %1 has no unit of factor 1").arg(path));
        return false;
    }
    const PlistValue stored = defaults_->objectForKey(measurementUnitKey);
    if (stored.isString()) {
        defaultInputUnit_ = stored.toString();
    } else {
        // A value of another type would leave no converter, and the user no way to choose again.
        Console::line(QStringLiteral("### \"%1\" is not a text: the system's unit is used").arg(measurementUnitKey));
        defaultInputUnit_ = systemUnit;
    }
    // The output unit and the precision are not read from the defaults; their setters change this
    // object only.
    defaultOutputUnit_ = millimetres;
    precision_ = 2;
    return true;
}

double MeasurementUnitConverter::factorOf(const QString &unit) const
{
    // 0.0 stands for an unknown unit as well as for an entry that is not a number, and convert
    // treats it as no factor.
    const PlistValue &factor = convertTable_.value(unit);
    return factor.isNumber() ? factor.doubleValue() : 0.0;
}

double MeasurementUnitConverter::convert(double value, const QString &from, const QString &to) const
{
    const double fromFactor = factorOf(from);
    const double toFactor = factorOf(to);
    // Both factors are checked before dividing, so an unknown unit on either side yields 0 rather
    // than an infinity.
    if (fromFactor == 0.0 || toFactor == 0.0)
        return 0.0;
    // Goes through the base unit: with factors 25.4 and 1, a value of 2 becomes 2 * 25.4 / 1 =
    // 50.8, and the reverse gives 50.8 * 1 / 25.4 = 2.
    return value * fromFactor / toFactor;
}

double MeasurementUnitConverter::convertReverse(double value) const
{
    return convert(value, defaultOutputUnit_, defaultInputUnit());
}

double MeasurementUnitConverter::convert(double value) const
{
    return convert(value, defaultInputUnit(), defaultOutputUnit_);
}

// A negative precision counts as 0 decimals. With precision 2 a result of 50.8 is written "50.80",
// and an unknown unit gives "0.00".
QString MeasurementUnitConverter::convertString(const QString &text, const QString &from, const QString &to) const
{
    // Numbers in text are the C locale's, whatever the user's locale is.
    return QString::number(convert(PlistValue(text).doubleValue(), from, to), 'f', std::max(precision_, 0));
}

QString MeasurementUnitConverter::convertReverseString(const QString &text) const
{
    return convertString(text, defaultOutputUnit_, defaultInputUnit());
}

QString MeasurementUnitConverter::convertString(const QString &text) const
{
    return convertString(text, defaultInputUnit(), defaultOutputUnit_);
}

QString MeasurementUnitConverter::localizedUnitName(const QString &unit) const
{
    return bundle_.localizedString(unit + QStringLiteral("_short"));
}

QStringList MeasurementUnitConverter::allUnits() const
{
    QStringList units = convertTable_.keys();
    // Sorted by the unit keys, not by their localized names, so the order is the same in every
    // language.
    std::sort(units.begin(), units.end());
    return units;
}

void MeasurementUnitConverter::setDefaultInputUnit(const QString &unit)
{
    // The new unit takes effect in this object first, so it stays in use even when saving fails.
    defaultInputUnit_ = unit;
    defaults_->setObject(measurementUnitKey, PlistValue(unit));
    // Written at once: a choice made in the preferences window must survive a crash.
    const Result<void> written = defaults_->synchronize();
    if (!written)
        Console::line(QStringLiteral("##### the measurement unit was not saved: %1").arg(written.error()));
}

QString MeasurementUnitConverter::defaultInputUnit() const
{
    // Resolved on each call, so the stored preference remains "system" instead of being fixed to
    // the unit it stood for.
    return defaultInputUnit_ == systemUnit ? SystemInfo::instance().measurementUnits() : defaultInputUnit_;
}
