#pragma once

#include "PrintServiceRecords.h"

#include <QString>

#include <memory>
#include <optional>

// The request objects of the 17 operations. Every request body is a fixed text; only
// GetJobResourceList fills values from its request into its body, so the other fields are
// carried but never sent.

struct PrintService_getDeviceLinkFileList {
    std::shared_ptr<PrintService_PropDict> initDict;
};
struct PrintService_getCMYKInputProfileList {};
struct PrintService_getRGBInputProfileList {};
struct PrintService_getOutputProfileList {
    quint32 iotId = 0;
};
struct PrintService_getFontList {
    QString lang;
};
struct PrintService_getUserTrcProfileList {
    quint32 iotId = 0;
    QString resourceSet;
};
struct PrintService_getDensityAdjustProfileList {
    quint32 iotId = 0;
    QString resourceSet;
};
struct PrintService_getCalibFileList {
    std::shared_ptr<PrintService_PropDict> initDict;
};
struct PrintService_getJobResourceSetList {
    std::shared_ptr<PrintService_PropDict> initDict;
};
struct PrintService_GetJobResourceList {
    std::optional<double> type;    // the resource type code; a missing one is sent as 0
    std::optional<QString> select; // the resource-set name; a missing one is sent as "(null)"
};
struct PrintService_getColorSubstListData {
    std::shared_ptr<PrintService_PropDict> dict;
};
struct PrintService_getSpotColorAllInfoListData {
    std::shared_ptr<PrintService_PropDict> dict;
};
struct PrintService_getCmsSpotGetAllListData {
    std::shared_ptr<PrintService_PropDict> dict;
};
struct PrintService_getPrePostDeviceList {
    quint32 iotId = 0;
};
struct PrintService_getJobFolderList {};
struct PrintService_getFeederInfoList {
    quint32 iotId = 0;
};
struct PrintService_getStackerInfoList {
    quint32 iotId = 0;
};
