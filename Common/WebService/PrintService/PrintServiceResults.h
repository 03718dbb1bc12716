#pragma once

#include <QString>
#include <QStringView>

// The service's three result-code enumerations. A value travels as its name (the text of a
// reply's status or result element); the numbers are the ones the records hold and the callers
// compare. 1 is success in all three; 0 means that no name matched. The names are the server's
// own, misspellings included ("Unsupperted", "InndevDataError"): a reply carries exactly these.

#define PRINTSERVICE_CMSRESRESULT_NAMES(X) \
    X(OK) X(Error) X(RscExist) X(CalibTrayAssignError) X(CalibStkAssignError) X(CalibPrtPapsizeTooSmall)

#define PRINTSERVICE_RESOURCERESULT_NAMES(X) \
    X(OK) X(Error) X(RscSetMaxEntry) X(RscMaxEntry) X(RscSetNotExist) X(RscExist) X(RscNotExist) \
    X(RscModifyNG) X(RscUsing) X(DiskFull) X(IllegalData) X(RscLocked) X(PatternNotExist) \
    X(UnmatchPatch) X(UnknError) X(Unsupperted) X(Aborted) X(AllocateError) X(InifileError) \
    X(PressCovNonR) X(PressCovNonG) X(PressCovNonB) X(PressCovNonW) X(PressCovNonC) X(PressCovNonM) \
    X(PressCovNonY) X(PressCovNonK) X(PrinterCovNonW) X(PrinterCovNonC) X(PrinterCovNonM) \
    X(PrinterCovNonY) X(PrinterCovNonK) X(PressNumberDifferent) X(PrinterNumberDifferent) \
    X(IllegalParam) X(IllegalProfile) X(ReadError) X(WriteError) X(DataError) X(IllegalDataFormat) \
    X(AdditionalCMYK) X(InndevDataError) X(OutdevDataError) X(RetryError) X(RetryErrorDetail) \
    X(IccMwpError) X(FileCannotFeedBack) X(MesfileError) X(FbdeltaeToomuch) X(FbprofFormatError) \
    X(IccVersionError)

#define PRINTSERVICE_SERVICERESULT_NAMES(X) \
    X(OK) X(InitializeError) X(OutOfMemory) X(ExceedClientCount) X(DuplicateClientUniqueId) \
    X(HostNotAllowed) X(JobNotFound) X(JobOperationNotAllowed) X(AlreadyRipped) X(InvalidJobStatus) \
    X(ScheduleOperationError) X(ScheduleColorManagementError) X(ScheduleFontDownloadError) \
    X(FileNotFound) X(FileLockError) X(IniFileError) X(DiskFull) X(UnknownUserName) \
    X(UserAlreadyExist) X(BadUserName) X(BadPassword) X(PasswordMismatch) X(ExceedUserCount) \
    X(TooLongUserName) X(TooLongPassword) X(BadUserComment) X(PatliteDefAccess) X(UnknownPatlite) \
    X(PatliteAlreadyExist) X(PatliteBadHost) X(StopScheduling) X(CategoryExisted) \
    X(CategorySelected) X(AppleTalkNeedRebootAfp) X(AppleTalkNeedRebootDriver) \
    X(CollectLogDuplicated) X(JobProcError) X(TagAlreadyExist) X(ExceedTagCount) \
    X(RequestDuplicated) X(Error)

#define PRINTSERVICE_ENUMERATOR(prefix, name) prefix##_##name,
#define PRINTSERVICE_CMSRESRESULT_ENUMERATOR(name) PRINTSERVICE_ENUMERATOR(PrintService_CmsResResult, name)
#define PRINTSERVICE_RESOURCERESULT_ENUMERATOR(name) PRINTSERVICE_ENUMERATOR(PrintService_ResourceResult, name)
#define PRINTSERVICE_SERVICERESULT_ENUMERATOR(name) PRINTSERVICE_ENUMERATOR(PrintService_ServiceResult, name)

enum PrintService_CmsResResult : int {
    PrintService_CmsResResult_none = 0,
    PRINTSERVICE_CMSRESRESULT_NAMES(PRINTSERVICE_CMSRESRESULT_ENUMERATOR)
};
enum PrintService_ResourceResult : int {
    PrintService_ResourceResult_none = 0,
    PRINTSERVICE_RESOURCERESULT_NAMES(PRINTSERVICE_RESOURCERESULT_ENUMERATOR)
};
enum PrintService_ServiceResult : int {
    PrintService_ServiceResult_none = 0,
    PRINTSERVICE_SERVICERESULT_NAMES(PRINTSERVICE_SERVICERESULT_ENUMERATOR)
};

#undef PRINTSERVICE_CMSRESRESULT_ENUMERATOR
#undef PRINTSERVICE_RESOURCERESULT_ENUMERATOR
#undef PRINTSERVICE_SERVICERESULT_ENUMERATOR
#undef PRINTSERVICE_ENUMERATOR

// Which of the three a record's result field holds.
enum class PrintServiceResultKind { CmsResResult, ResourceResult, ServiceResult };

// The number of the first name equal to the text (exact, case-sensitive); 0 when none is.
int PrintService_CmsResResult_enumFromString(QStringView text);
int PrintService_ResourceResult_enumFromString(QStringView text);
int PrintService_ServiceResult_enumFromString(QStringView text);
int PrintServiceResultFromString(PrintServiceResultKind kind, QStringView text);

// The name of a value; the empty text for 0 and for any number outside the enumeration.
QString PrintService_CmsResResult_stringFromEnum(int value);
QString PrintService_ResourceResult_stringFromEnum(int value);
QString PrintService_ServiceResult_stringFromEnum(int value);
