/*
 * Checks which XML property lists PropertyList::fromData accepts and which it refuses. The refused
 * ones form a table that runs one test per row and compares the error text, so a document turned
 * down for another reason also fails. The last test covers the accepted side: nesting exactly at
 * the limit, ordinary character references and a date tag containing a blank.
 */
#include "PropertyList.h"

#include <gtest/gtest.h>

namespace {

// Wraps the body in a header whose document type names only an external definition. The accepted
// cases use it too, so a refusal comes from the body and not from the header.
QByteArray xmlPlist(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// Puts inner inside the innermost of depth arrays: depth 2 with x gives two opening tags, x, then
// two closing tags. Without inner the deepest array is empty.
QByteArray nestedArrays(int depth, const QByteArray &inner = QByteArray())
{
    return QByteArray("<array>").repeated(depth) + inner + QByteArray("</array>").repeated(depth);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The reason is a fragment the error has to contain, not the whole message.
struct RefusedXmlCase {
    const char *name;
    QByteArray bytes;
    const char *reason;
};

// Google Test finds this function by its name and argument type; without it, a failure would print
// the raw bytes of the struct.
void PrintTo(const RefusedXmlCase &c, std::ostream *os)
{
    *os << c.name;
}

class XmlPropertyListRefused : public ::testing::TestWithParam<RefusedXmlCase> {};

// Each of these would reach an assertion or an unbounded recursion in the library, or let a
// reader that sees markup differently hide nesting from the depth bound.
TEST_P(XmlPropertyListRefused, WithAReasonBeforeTheLibrarySeesIt)
{
    // The second argument is a label for the data, and the error must quote it so that a reader
    // knows which input was refused.
    const Result<PlistValue> value = PropertyList::fromData(GetParam().bytes, QStringLiteral("message"));
    ASSERT_FALSE(value.ok());
    EXPECT_TRUE(value.error().contains(QStringLiteral("\"message\""))) << value.error().toStdString();
    EXPECT_TRUE(value.error().contains(QString::fromUtf8(GetParam().reason))) << value.error().toStdString();
}

// The NUL rows give their length, 20 and 32 bytes, because a QByteArray made from a plain literal
// would stop at the NUL. In the comment row 100 arrays are open, the comment holds 100 closing
// tags and 100 more arrays follow: the true depth is 200, but a reader counting the commented tags
// would see only 100 and let it pass.
INSTANTIATE_TEST_SUITE_P(
    All, XmlPropertyListRefused,
    ::testing::Values(
        RefusedXmlCase{"rawNulInString", xmlPlist(QByteArray("<string>a\0b</string>", 20)), "NUL character"},
        RefusedXmlCase{"rawNulInKey", xmlPlist(QByteArray("<dict><key>\0</key><true/></dict>", 32)), "NUL character"},
        RefusedXmlCase{"decimalNulReference", xmlPlist("<string>a&#0;b</string>"), "character reference"},
        RefusedXmlCase{"hexNulReference", xmlPlist("<dict><key>&#x00;</key><true/></dict>"), "character reference"},
        RefusedXmlCase{"referenceBeyondUnicode", xmlPlist("<string>&#x110000;</string>"), "character reference"},
        RefusedXmlCase{"referenceToASurrogate", xmlPlist("<string>&#xD800;</string>"), "character reference"},
        RefusedXmlCase{"unfinishedReference", xmlPlist("<string>&#65</string>"), "character reference"},
        RefusedXmlCase{"hugeReference", xmlPlist("<string>&#99999999999999999999;</string>"), "character reference"},
        RefusedXmlCase{"aHundredSeventyFiveThousandArrays", xmlPlist(nestedArrays(175000)), "nested deeper than 128"},
        RefusedXmlCase{"oneLevelTooDeep", xmlPlist(nestedArrays(129, "<true/><string>x</string>")),
                       "nested deeper than 128"},
        RefusedXmlCase{"closingTagsInACommentHideNothing",
                       xmlPlist(QByteArray("<array>").repeated(100) + "<!--" + QByteArray("</array>").repeated(100)
                                + "-->" + nestedArrays(100) + QByteArray("</array>").repeated(100)),
                       "nested deeper than 128"},
        RefusedXmlCase{"quotedGreaterThanCannotEndATagTwice",
                       xmlPlist(QByteArray("<array x=\">\"/>").repeated(200)), "not well-formed"},
        RefusedXmlCase{"internalDocumentTypeDefinition",
                       "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"b\">]><plist><string>&a;</string></plist>",
                       "internal document type definition"},
        RefusedXmlCase{"unreadableDate", xmlPlist("<date>tomorrow</date>"), "date that cannot be read"},
        RefusedXmlCase{"emptyDate", xmlPlist("<array><date>2001-01-01T00:00:00Z</date><date/></array>"),
                       "date that cannot be read"},
        RefusedXmlCase{"unfinishedComment", xmlPlist("<!-- <array>"), "unfinished comment"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(XmlPropertyListScanner, AcceptsNestingUpToTheLimitAndOrdinaryReferences)
{
    // Values nest 128 levels below the root: a string in the 128th array, or an empty 129th.
    for (const QByteArray &deepest : {nestedArrays(128, "<string>x</string>"), nestedArrays(129)}) {
        const Result<PlistValue> value = PropertyList::fromData(xmlPlist(deepest));
        EXPECT_TRUE(value.ok()) << value.error().toStdString();
    }

    // Mixes decimal, hexadecimal and named references. The last lies beyond the 16-bit range, so
    // it takes a surrogate pair in the QString and four bytes in the expected UTF-8.
    const Result<PlistValue> text = PropertyList::fromData(
        xmlPlist("<!-- written by hand --><string>&#65;&#x42;&amp;&lt;&#x1F600;</string>"));
    ASSERT_TRUE(text.ok()) << text.error().toStdString();
    EXPECT_EQ(text->toString(), QString::fromUtf8("AB&<\xF0\x9F\x98\x80"));

    // A date tag with blanks inside is still a date of its own.
    const Result<PlistValue> dates = PropertyList::fromData(
        xmlPlist("<array><date>2001-01-01T00:00:00Z</date><date >2150-01-01T00:00:00Z</date></array>"));
    ASSERT_TRUE(dates.ok()) << dates.error().toStdString();
    // Index 1 is the date whose opening tag has the blank, so it must be read with its own value.
    EXPECT_EQ(dates->toArray().at(1).toDate(), QDateTime(QDate(2150, 1, 1), QTime(0, 0), Qt::UTC));
}

} // namespace
