#pragma once

#include "PlistValue.h"

#include <QString>
#include <QStringList>

#include <memory>

class Bundle;
class UserDefaults;

// The user's preferred length unit and conversions between named units, by a table of factors
// (the length of one unit in base units) read from the resource "MeasurementUnitConverter.plist".
// One for the process, made at start-up; absent while its table cannot be read. Main thread only.
class MeasurementUnitConverter {
public:
    static const QString measurementUnitKey; // "MeasurementUnit"
    static const QString systemUnit;         // "system": follow the system's setting

    // Registers "MeasurementUnit" = "system" in the defaults, then loads the table and the
    // preference; nothing when either cannot be had (the reason on the console).
    static std::shared_ptr<MeasurementUnitConverter> make(const Bundle &bundle,
                                                          std::shared_ptr<UserDefaults> defaults);
    // The converter start-up registered; nullptr while there is none. Each call without one
    // tries to make it again from the main bundle and the standard defaults.
    static MeasurementUnitConverter *sharedConverter();
    // Registers CONVERTER (nullptr: none) and answers the one it replaces.
    static std::shared_ptr<MeasurementUnitConverter> install(std::shared_ptr<MeasurementUnitConverter> converter);

    QString convertString(const QString &text, const QString &from, const QString &to) const;
    QString convertReverseString(const QString &text) const;
    QString convertString(const QString &text) const;
    double convert(double value, const QString &from, const QString &to) const;
    double convertReverse(double value) const;
    double convert(double value) const;

    QString localizedUnitName(const QString &unit) const;
    QStringList allUnits() const;

    void setPrecision(int precision) { precision_ = precision; }
    void setDefaultOutputUnit(const QString &unit) { defaultOutputUnit_ = unit; }
    // Keeps the unit and stores it under "MeasurementUnit".
    void setDefaultInputUnit(const QString &unit);

    QString defaultOutputUnit() const { return defaultOutputUnit_; }
    // The preferred unit; "system" resolves to the system's unit.
    QString defaultInputUnit() const;
    QString baseUnit() const { return baseUnit_; }

private:
    MeasurementUnitConverter(const Bundle &bundle, std::shared_ptr<UserDefaults> defaults);
    bool readPreference();
    double factorOf(const QString &unit) const;

    const Bundle &bundle_;
    std::shared_ptr<UserDefaults> defaults_;
    PlistDictionary convertTable_;
    QString baseUnit_;
    QString defaultInputUnit_;
    QString defaultOutputUnit_;
    int precision_ = 2;
};
