/*
 * Checks the mapping between result names and their numbers in both directions. The parameterised
 * test looks a name up together with its result kind, because one word can have several numbers:
 * "Error" is 2 for CmsResResult and 41 for ServiceResult. The plain test turns numbers into names
 * and feeds the resource names back through the lookup. A name that is not found gives 0, and a
 * number out of range gives an empty string.
 */
#include "PrintServiceResults.h"

#include <gtest/gtest.h>

namespace {

struct ResultCase {
    const char *name;
    PrintServiceResultKind kind;
    const char16_t *text;
    int value;
};
// GoogleTest picks this overload by the argument's type, so a failing case shows its name and not
// the raw bytes of the struct.
void PrintTo(const ResultCase &c, std::ostream *os) { *os << c.name; }

using Kind = PrintServiceResultKind;

class ResultFromString : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultFromString, MatchesTheServersNamesExactly)
{
    EXPECT_EQ(PrintServiceResultFromString(GetParam().kind, QStringView(GetParam().text)), GetParam().value);
}

// "Unsupperted" must keep this spelling to give 16. The cases that expect 0 are misses: "ok"
// differs in case, " OK" in its leading blank, and "DiskFull" is 10 as a ResourceResult but no
// name of CmsResResult.
INSTANTIATE_TEST_SUITE_P(
    Names, ResultFromString,
    ::testing::Values(ResultCase{"CmsOK", Kind::CmsResResult, u"OK", 1},
                      ResultCase{"CmsLast", Kind::CmsResResult, u"CalibPrtPapsizeTooSmall", 6},
                      ResultCase{"CmsErrorIsTwo", Kind::CmsResResult, u"Error", 2},
                      ResultCase{"ResourceDiskFull", Kind::ResourceResult, u"DiskFull", 10},
                      ResultCase{"ResourceMisspelled", Kind::ResourceResult, u"Unsupperted", 16},
                      ResultCase{"ResourcePressCovNonR", Kind::ResourceResult, u"PressCovNonR", 20},
                      ResultCase{"ResourceIllegalDataFormat", Kind::ResourceResult, u"IllegalDataFormat", 40},
                      ResultCase{"ResourceInndev", Kind::ResourceResult, u"InndevDataError", 42},
                      ResultCase{"ResourceFbprof", Kind::ResourceResult, u"FbprofFormatError", 50},
                      ResultCase{"ResourceLast", Kind::ResourceResult, u"IccVersionError", 51},
                      ResultCase{"ServiceInvalidJobStatus", Kind::ServiceResult, u"InvalidJobStatus", 10},
                      ResultCase{"ServiceBadUserName", Kind::ServiceResult, u"BadUserName", 20},
                      ResultCase{"ServicePatliteBadHost", Kind::ServiceResult, u"PatliteBadHost", 30},
                      ResultCase{"ServiceRequestDuplicated", Kind::ServiceResult, u"RequestDuplicated", 40},
                      ResultCase{"ServiceErrorIsFortyOne", Kind::ServiceResult, u"Error", 41},
                      ResultCase{"CaseMatters", Kind::ServiceResult, u"ok", 0},
                      ResultCase{"NoBlanksTrimmed", Kind::ServiceResult, u" OK", 0},
                      ResultCase{"OtherEnumerationsName", Kind::CmsResResult, u"DiskFull", 0},
                      ResultCase{"Empty", Kind::ResourceResult, u"", 0}),
    test_support::CaseName());

TEST(ResultToString, NamesEveryValueAndNothingOutside)
{
    EXPECT_EQ(PrintService_CmsResResult_stringFromEnum(4), QStringLiteral("CalibTrayAssignError"));
    EXPECT_EQ(PrintService_ResourceResult_stringFromEnum(15), QStringLiteral("UnknError"));
    EXPECT_EQ(PrintService_ServiceResult_stringFromEnum(PrintService_ServiceResult_AppleTalkNeedRebootAfp),
              QStringLiteral("AppleTalkNeedRebootAfp"));
    // The last CmsResResult is 6, so 0 and 7 are the nearest numbers outside the range.
    for (int outside : {0, -1, 7})
        EXPECT_EQ(PrintService_CmsResResult_stringFromEnum(outside), QString()) << outside;
    EXPECT_EQ(PrintService_ResourceResult_stringFromEnum(52), QString());
    EXPECT_EQ(PrintService_ServiceResult_stringFromEnum(42), QString());
    // Two numbers that shared one name, or a number without a name, would break this round trip.
    for (int value = 1; value <= 51; ++value)
        EXPECT_EQ(PrintService_ResourceResult_enumFromString(PrintService_ResourceResult_stringFromEnum(value)), value);
}

} // namespace
