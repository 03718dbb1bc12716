/*
 * Writes a dictionary as property list XML and restores it, then checks that texts which are no
 * complete property list restore to nothing instead of to an empty value.
 */
#include "XMLDataParsingExtensionMethods.h"
#include "XMLDescription.h"

#include <gmock/gmock.h>

namespace {

TEST(PropertyListText, DictionaryRoundTripsThroughItsXmlText)
{
    const PlistDictionary options{{"Zeta", "1"}, {"Alpha", "\u65e5\u672c <&>"}, {"Copies", 3}};
    const QString xml = XMLDescription::xmlDescription(options);
    EXPECT_TRUE(xml.startsWith("<?xml")) << xml.toStdString();
    EXPECT_THAT(xml.toStdString(), ::testing::HasSubstr("\u65e5\u672c"));

    const auto restored = XMLDataParsingExtensionMethods::restoreFromXMLString(xml);
    ASSERT_TRUE(restored.has_value());
    ASSERT_TRUE(restored->isDictionary());
    EXPECT_EQ(restored->toDictionary(), options);
    // The keys are compared as a list because their order must survive: Zeta was put in before
    // Alpha, so a sorted result would fail.
    EXPECT_EQ(restored->toDictionary().keys(), QStringList({"Zeta", "Alpha", "Copies"}));
}

// The texts are empty, not XML, cut off, and well-formed XML with another root.
class NotAPropertyList : public ::testing::TestWithParam<const char *> {};

TEST_P(NotAPropertyList, GivesNothing)
{
    EXPECT_FALSE(XMLDataParsingExtensionMethods::restoreFromXMLString(QString::fromUtf8(GetParam())).has_value());
}

INSTANTIATE_TEST_SUITE_P(Texts, NotAPropertyList,
                         ::testing::Values("", "Duplex=True", "<plist version=\"1.0\"><dict><key>a</key>",
                                           "<html><body>x</body></html>"));

} // namespace
