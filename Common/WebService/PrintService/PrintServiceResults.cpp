/*
 * Converts result names to numbers and back by position in three constant tables. The tables
 * expand the same name lists as the enumerations, so the name at index i belongs to value i + 1
 * and the two cannot drift apart. The public functions only choose a table for the two shared
 * helpers.
 */
#include "PrintServiceResults.h"

#include <array>
#include <span>

namespace {

// The empty u"" literal joins the stringized name and makes the whole text char16_t.
#define PRINTSERVICE_NAME_TEXT(name) u"" #name,

constexpr std::array cmsResResultNames{PRINTSERVICE_CMSRESRESULT_NAMES(PRINTSERVICE_NAME_TEXT)};
constexpr std::array resourceResultNames{PRINTSERVICE_RESOURCERESULT_NAMES(PRINTSERVICE_NAME_TEXT)};
constexpr std::array serviceResultNames{PRINTSERVICE_SERVICERESULT_NAMES(PRINTSERVICE_NAME_TEXT)};

#undef PRINTSERVICE_NAME_TEXT

int enumFromString(std::span<const char16_t *const> names, QStringView text)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (text == QStringView(names[i]))
            return int(i) + 1;
    }
    return 0;
}

QString stringFromEnum(std::span<const char16_t *const> names, int value)
{
    // The sign is tested before the cast, since a negative number would turn into a huge index.
    if (value < 1 || std::size_t(value) > names.size())
        return QString();
    return QString::fromUtf16(names[std::size_t(value) - 1]);
}

} // namespace

int PrintService_CmsResResult_enumFromString(QStringView text)
{
    return enumFromString(cmsResResultNames, text);
}

int PrintService_ResourceResult_enumFromString(QStringView text)
{
    return enumFromString(resourceResultNames, text);
}

int PrintService_ServiceResult_enumFromString(QStringView text)
{
    return enumFromString(serviceResultNames, text);
}

// The kind matters because one name can have different numbers: "RscExist" is 3 as CmsResResult, 6
// as ResourceResult and 0 as ServiceResult.
int PrintServiceResultFromString(PrintServiceResultKind kind, QStringView text)
{
    switch (kind) {
    case PrintServiceResultKind::CmsResResult:
        return PrintService_CmsResResult_enumFromString(text);
    case PrintServiceResultKind::ResourceResult:
        return PrintService_ResourceResult_enumFromString(text);
    case PrintServiceResultKind::ServiceResult:
        // Leaves the switch for the final return, which also serves a kind outside the three
        // enumerators.
        break;
    }
    return PrintService_ServiceResult_enumFromString(text);
}

QString PrintService_CmsResResult_stringFromEnum(int value)
{
    return stringFromEnum(cmsResResultNames, value);
}

QString PrintService_ResourceResult_stringFromEnum(int value)
{
    return stringFromEnum(resourceResultNames, value);
}

QString PrintService_ServiceResult_stringFromEnum(int value)
{
    return stringFromEnum(serviceResultNames, value);
}
