#include "taskInfo.h"

void taskInfo::copyFromParam(const QString &srcFilePath, const DestinationInfo *destination,
                             const PrintOptions &printOption, bool serverSettingPriority, bool saveToFile)
{
    if (!srcFilePath.isNull())
        _srcFilePath = srcFilePath;
    if (destination)
        _destination = *destination;
    _printOption = printOption;
    _isServerSettingPriority = serverSettingPriority;
    _isSaveToFile = saveToFile;
}
