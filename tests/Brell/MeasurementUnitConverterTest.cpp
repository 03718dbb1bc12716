#include "MeasurementUnitConverter.h"

#include "Bundle.h"
#include "PropertyList.h"
#include "SystemInfo.h"
#include "UserDefaults.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

namespace {

// The system answers a unit of the test's choosing for as long as it is installed.
class SystemWithUnits : public SystemInfo {
public:
    explicit SystemWithUnits(QString units) : units_(std::move(units)) {}
    QString measurementUnits() const override { return units_; }

private:
    QString units_;
};

// Swaps the shared SystemInfo in and puts the former one back at the end of the scope, even when
// an assertion leaves the test early.
class InstalledSystem {
public:
    explicit InstalledSystem(const QString &units)
        : previous_(SystemInfo::install(std::make_shared<SystemWithUnits>(units)))
    {
    }
    ~InstalledSystem() { SystemInfo::install(previous_); }

private:
    std::shared_ptr<SystemInfo> previous_;
};

// A bundle whose resources hold the product's unit table (or none), and defaults of its own.
class MeasurementUnitConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(resources()));
        defaults_ = std::make_shared<UserDefaults>(QStringLiteral("units.test"), dir_.filePath("defaults"));
    }
    QString resources() const { return dir_.filePath("Units.app/Contents/Resources"); }
    void writeTable(const PlistDictionary &table)
    {
        ASSERT_TRUE(PropertyList::writeFile(resources() + "/MeasurementUnitConverter.plist", table));
    }
    void writeProductTable()
    {
        // Each factor is the length of the unit in millimetres. The unit with factor 1 is the base
        // unit, and a table without one is refused.
        writeTable({{"Milimeters", 1.0}, {"Centimeters", 10.0}, {"Inches", 25.4}});
    }
    std::shared_ptr<MeasurementUnitConverter> make()
    {
        // The bundle is opened anew at each call, so a table written since the last call is seen.
        // It is kept in a member so that it outlives this function.
        bundle_ = std::make_unique<Bundle>(dir_.filePath("Units.app"));
        return MeasurementUnitConverter::make(*bundle_, defaults_);
    }

    QTemporaryDir dir_;
    std::unique_ptr<Bundle> bundle_;
    std::shared_ptr<UserDefaults> defaults_;
};

TEST_F(MeasurementUnitConverterTest, ConvertsByTheTableAndFormatsInTheCLocale)
{
    writeProductTable();
    const std::shared_ptr<MeasurementUnitConverter> converter = make();
    ASSERT_TRUE(converter);
    EXPECT_EQ(converter->baseUnit(), "Milimeters");
    EXPECT_EQ(converter->defaultOutputUnit(), "Milimeters");
    // 2 × 25.4 / 10 = 5.08.
    EXPECT_DOUBLE_EQ(converter->convert(2, "Inches", "Centimeters"), 5.08);

    const char *previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because the next setlocale call may overwrite the text that the pointer refers to.
    const std::string kept = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const QLocale keptLocale;
    // Both the C library and Qt are switched to German, which writes a decimal comma, so a
    // conversion through either would give "5,08". The checks in between do not end the test on
    // failure, so both locales are restored for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(converter->convertString("2", "Inches", "Centimeters"), "5.08");
    EXPECT_EQ(converter->convertString("2.5", "Centimeters", "Milimeters"), "25.00");
    std::setlocale(LC_NUMERIC, kept.c_str());
    QLocale::setDefault(keptLocale);

    converter->setPrecision(1);
    EXPECT_EQ(converter->convertString("1", "Inches", "Milimeters"), "25.4");
    EXPECT_EQ(converter->allUnits(), QStringList({"Centimeters", "Inches", "Milimeters"}));
}

TEST_F(MeasurementUnitConverterTest, AUnitNotInTheTableOrOfFactorZeroConvertsToZero)
{
    writeTable({{"Milimeters", 1.0}, {"Broken", 0.0}});
    const std::shared_ptr<MeasurementUnitConverter> converter = make();
    ASSERT_TRUE(converter);
    // A unit missing from the table gives 0, and so does a target of factor 0, where a plain
    // division would give infinity.
    EXPECT_EQ(converter->convert(3, "Furlongs", "Milimeters"), 0.0);
    EXPECT_EQ(converter->convert(3, "Milimeters", "Broken"), 0.0);
    EXPECT_EQ(converter->convertString("3", "Broken", "Milimeters"), "0.00");
}

TEST_F(MeasurementUnitConverterTest, NoConverterWithoutAUsableTable)
{
    // First no file exists at all, then a table whose one factor is 10, which leaves no base unit.
    EXPECT_FALSE(make()) << "no resource";
    writeTable({{"Centimeters", 10.0}});
    EXPECT_FALSE(make()) << "no unit of factor 1";
}

TEST_F(MeasurementUnitConverterTest, SystemFollowsTheSystemsUnitAndTheChoiceIsStored)
{
    writeProductTable();
    // Installed before the converter is made, and in place until the test ends.
    const InstalledSystem imperial("Inches");
    const std::shared_ptr<MeasurementUnitConverter> converter = make();
    ASSERT_TRUE(converter);
    EXPECT_EQ(defaults_->stringForKey("MeasurementUnit"), "system");
    EXPECT_EQ(converter->defaultInputUnit(), "Inches");
    // Without named units, conversion goes from the input unit to the output unit: 1 inch is 25.40
    // mm. The reverse call divides: 50.8 / 25.4 = 2.00.
    EXPECT_EQ(converter->convertString("1"), "25.40");
    EXPECT_EQ(converter->convertReverseString("50.8"), "2.00");

    converter->setDefaultInputUnit("Centimeters");
    EXPECT_EQ(converter->defaultInputUnit(), "Centimeters");
    // A fresh object on the same folder can know the choice only from the file.
    UserDefaults reread(QStringLiteral("units.test"), dir_.filePath("defaults"));
    EXPECT_EQ(reread.stringForKey("MeasurementUnit"), "Centimeters") << "stored at once";
}

TEST_F(MeasurementUnitConverterTest, AStoredValueThatIsNotATextCountsAsSystem)
{
    writeProductTable();
    // A number where a unit name belongs must not stop the converter from being made; it falls
    // back to the system's unit.
    defaults_->setObject("MeasurementUnit", PlistValue(qint64(3)));
    const InstalledSystem metric("Centimeters");
    const std::shared_ptr<MeasurementUnitConverter> converter = make();
    ASSERT_TRUE(converter) << "the user must still be able to choose";
    EXPECT_EQ(converter->defaultInputUnit(), "Centimeters");
}

TEST_F(MeasurementUnitConverterTest, ShortNamesComeFromTheStringsTable)
{
    writeProductTable();
    ASSERT_TRUE(QDir().mkpath(resources() + "/en.lproj"));
    ASSERT_TRUE(PropertyList::writeFile(resources() + "/en.lproj/Localizable.strings",
                                        PlistDictionary{{"Inches_short", PlistValue(QStringLiteral("in"))}}));
    const std::shared_ptr<MeasurementUnitConverter> converter = make();
    ASSERT_TRUE(converter);
    // The key is the unit name with "_short" added. Centimeters has no entry, so its key comes
    // back as the text.
    EXPECT_EQ(converter->localizedUnitName("Inches"), "in");
    EXPECT_EQ(converter->localizedUnitName("Centimeters"), "Centimeters_short");
}

} // namespace
