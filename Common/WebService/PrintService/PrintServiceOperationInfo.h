#pragma once

#include "PrintServiceResults.h"

#include <QLatin1StringView>

#include <array>

// The 17 operations of the resource-list service, in the order of the service's own list.
enum class PrintServiceOperationId {
    getDeviceLinkFileList,
    getCMYKInputProfileList,
    getRGBInputProfileList,
    getOutputProfileList,
    getFontList,
    getUserTrcProfileList,
    getDensityAdjustProfileList,
    getCalibFileList,
    getJobResourceSetList,
    GetJobResourceList,
    getColorSubstListData,
    getSpotColorAllInfoListData,
    getCmsSpotGetAllListData,
    getPrePostDeviceList,
    getJobFolderList,
    getFeederInfoList,
    getStackerInfoList,
};
inline constexpr int printServiceOperationCount = 17;

// A list field of a response record: its element name and whether it holds a dictionary
// (else an array).
struct PrintServiceListField {
    QLatin1StringView name;
    bool isDictionary = false;
};

// What one operation sends and what its reply carries. The server's names are irregular
// ("GetJobResourceSetList" with a capital G, "getPrePostDeviceResponse" without "List"): they
// stand here exactly as the server expects and answers them.
struct PrintServiceOperationInfo {
    PrintServiceOperationId id;
    QLatin1StringView name;          // the operation's own name
    QLatin1StringView elementSent;   // the operation element of the request body
    // The parameter elements of the fixed request body; empty for an operation without
    // parameters. GetJobResourceList fills its own (see PrintServiceRequestBody).
    QLatin1StringView fixedParameters;
    QLatin1StringView replyElement;  // the body child decoded into the response record
    QLatin1StringView resultField;   // "status", or "result" for the fonts
    PrintServiceResultKind resultKind;
    std::array<PrintServiceListField, 2> listFields; // unused slots have an empty name
    bool hasJobResourceFields = false;                // bResult and nDetail
    QLatin1StringView errorDomain;   // of a reply that cannot be parsed

    int listFieldCount() const { return listFields[1].name.isEmpty() ? 1 : 2; }
    // The response record's type name: "PrintService_" and the reply element.
    QString recordTypeName() const;

    static const PrintServiceOperationInfo &of(PrintServiceOperationId id);
    static const std::array<PrintServiceOperationInfo, printServiceOperationCount> &all();
    // The operation whose response record has this type name; nullptr when none has.
    static const PrintServiceOperationInfo *forRecordTypeName(QStringView typeName);
};
