/*
 * Checks which texts a mail address field accepts and how its text is converted when stored and
 * read back. The first part asks isValid directly, without typing; the second goes through the
 * field's object value in both directions.
 */
#include "MailAddressFormatter.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

struct AddressCase {
    const char *name;
    QString text;
    bool valid;
};

void PrintTo(const AddressCase &c, std::ostream *os) { *os << c.name; }

class MailAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(MailAddresses, NeedAtLeastOneAddressInHundredTwentyEightBytes)
{
    QLineEdit field;
    // Declared after the field and so destroyed before it; the field would otherwise try to delete
    // a formatter that lives on the stack. The maximum passed is 255, yet isValid draws its line
    // at 128 bytes.
    const MailAddressFormatter formatter(&field, 0, 255, std::nullopt, "bad address");
    EXPECT_EQ(formatter.isValid(GetParam().text), GetParam().valid);
}

// Commas, semicolons, blanks and line ends separate addresses, and something must remain between
// them. The form of an address is not examined: 128 letters without an at sign pass.
INSTANTIATE_TEST_SUITE_P(
    Texts, MailAddresses,
    ::testing::Values(AddressCase{"One", "op@press.example", true},
                      AddressCase{"TwoByCommaAndBlank", "a@x.example, b@y.example", true},
                      AddressCase{"SemicolonsAndLineEnds", ";\na@x.example;", true},
                      AddressCase{"OnlyBlanksAndCommas", " , ,  ", false},
                      AddressCase{"OnlySemicolons", ";;", false},
                      AddressCase{"Empty", "", false},
                      AddressCase{"HundredTwentyEightBytes", QString(128, u'a'), true},
                      AddressCase{"HundredTwentyNineBytes", QString(129, u'a'), false},
                      // 64 characters, 128 bytes of UTF-8.
                      AddressCase{"MultibyteAtTheLimit", QString(64, QChar(0x00e9)), true},
                      AddressCase{"MultibytePastTheLimit", QString(65, QChar(0x00e9)), false}),
    [](const ::testing::TestParamInfo<AddressCase> &row) { return std::string(row.param.name); });

TEST(MailAddressField, StoresThroughItsEscapeTable)
{
    QLineEdit field;
    auto *formatter = new MailAddressFormatter(&field, 0, 255, std::nullopt, "bad address");
    field.setText("a;b");
    EXPECT_EQ(FieldFormatter::objectValue(&field), "a;b");
    // The pair works both ways: a semicolon in the field is stored as a comma, and a stored comma
    // is shown as a semicolon. Before this call the text was stored unchanged.
    formatter->replace(";", ",");
    EXPECT_EQ(FieldFormatter::objectValue(&field), "a,b");
    FieldFormatter::setObjectValue(&field, "c,d");
    EXPECT_EQ(field.text(), "c;d");
}

} // namespace
