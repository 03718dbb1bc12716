/*
 * Offers the service's operations as blocking calls. Each public call picks an operation and its
 * body, operationFor() joins them with the address, timeouts and cookies held here, and
 * performSynchronousOperation() runs the result and returns the response. Cookies from one reply
 * are stored and go out with the next call, so the calls on one object depend on their order.
 */
#include "PrintServiceSoap.h"

#include "PrintServiceOperationInfo.h"
#include "PrintServiceRequestBody.h"
#include "PrintServiceSoapOperation.h"

#include "Console.h"
#include "PreferredLanguage.h"
#include "SynchronousWait.h"

namespace {
using Id = PrintServiceOperationId;
const PrintServiceOperationInfo &info(Id id)
{
    return PrintServiceOperationInfo::of(id);
}
} // namespace

// The text is parsed by QUrl in its default tolerant mode. A malformed address raises no error
// here and just leaves an invalid URL for the later calls.
PrintServiceSoap::PrintServiceSoap(const QString &address)
    : address_(QUrl(address))
{
}

// Reads the current cookies and timeouts, so an operation has to be built after the previous call
// has stored its cookies. Building one ahead of time would miss them.
PrintServiceSoapOperation PrintServiceSoap::operationFor(const PrintServiceOperationInfo &operation,
                                                         QByteArray body) const
{
    return PrintServiceSoapOperation(operation, {address_, defaultTimeout_, cookies_, totalTimeout_}, std::move(body));
}

// The steps depend on their order: the operation must have run before its cookies are read and its
// response is taken with finish(). The lambda holds the operation by reference, so the caller's
// object has to outlive the run.
PrintServiceSoapResponse PrintServiceSoap::performSynchronousOperation(PrintServiceSoapOperation &operation)
{
    SynchronousWait::run([&operation] { operation.run(); });
    // New cookies replace the stored value as a whole, with no merging. A reply without cookies
    // leaves the earlier ones in place. This happens before the outcome is looked at, so a call
    // that ends in an error can still update them.
    if (operation.replyCookies())
        cookies_ = *operation.replyCookies();
    PrintServiceSoapResponse response = operation.finish();
    // Only transport failures are logged here; other errors reach the caller in the response
    // alone. Reading `error` without a check relies on finish() having set it whenever
    // transportFailed() is true.
    if (logXMLInOut_ && operation.transportFailed())
        Console::line(QStringLiteral("###ResponseError:\n") + response.error->text());
    return response;
}

// Uses the same record for the body and for the operation, so the two cannot belong to different
// calls. `call` needs a name because performSynchronousOperation() takes a non-const reference.
PrintServiceSoapResponse PrintServiceSoap::callFixed(const PrintServiceOperationInfo &operation)
{
    PrintServiceSoapOperation call = operationFor(operation, PrintServiceRequestBody::fixed(operation));
    return performSynchronousOperation(call);
}

// A language list set on this object wins over the one from PreferredLanguage, even when it is
// empty, and an empty list leads to "en-US". Without one, PreferredLanguage is asked again on
// every call.
QByteArray PrintServiceSoap::fontListBody() const
{
    return PrintServiceRequestBody::fontList(languages_ ? *languages_ : PreferredLanguage::languages());
}

// The request is left unnamed because only its type matters: calls with different `initDict`
// values send the same bytes. The other methods built on callFixed() work the same way.
PrintServiceSoapResponse PrintServiceSoap::getDeviceLinkFileListUsingParameters(const PrintService_getDeviceLinkFileList &)
{
    return callFixed(info(Id::getDeviceLinkFileList));
}

PrintServiceSoapResponse PrintServiceSoap::getCMYKInputProfileListUsingParameters(
    const PrintService_getCMYKInputProfileList &)
{
    return callFixed(info(Id::getCMYKInputProfileList));
}

PrintServiceSoapResponse PrintServiceSoap::getRGBInputProfileListUsingParameters(
    const PrintService_getRGBInputProfileList &)
{
    return callFixed(info(Id::getRGBInputProfileList));
}

// `iotId` does not select anything here: 0 and 5 lead to the same request.
PrintServiceSoapResponse PrintServiceSoap::getOutputProfileListUsingParameters(const PrintService_getOutputProfileList &)
{
    return callFixed(info(Id::getOutputProfileList));
}

// The request's `lang` is ignored; the language comes from fontListBody().
PrintServiceSoapResponse PrintServiceSoap::getFontListUsingParameters(const PrintService_getFontList &)
{
    PrintServiceSoapOperation call = operationFor(info(Id::getFontList), fontListBody());
    return performSynchronousOperation(call);
}

PrintServiceSoapResponse PrintServiceSoap::getUserTrcProfileListUsingParameters(
    const PrintService_getUserTrcProfileList &)
{
    return callFixed(info(Id::getUserTrcProfileList));
}

PrintServiceSoapResponse PrintServiceSoap::getDensityAdjustProfileListUsingParameters(
    const PrintService_getDensityAdjustProfileList &)
{
    return callFixed(info(Id::getDensityAdjustProfileList));
}

PrintServiceSoapResponse PrintServiceSoap::getCalibFileListUsingParameters(const PrintService_getCalibFileList &)
{
    return callFixed(info(Id::getCalibFileList));
}

PrintServiceSoapResponse PrintServiceSoap::getJobResourceSetListUsingParameters(
    const PrintService_getJobResourceSetList &)
{
    return callFixed(info(Id::getJobResourceSetList));
}

// The one call whose request values reach the server. A `type` of 3.9 with `select` "A&B" is sent
// as 3 and "A&amp;B".
PrintServiceSoapResponse PrintServiceSoap::GetJobResourceListUsingParameters(const PrintService_GetJobResourceList &request)
{
    PrintServiceSoapOperation call =
        operationFor(info(Id::GetJobResourceList), PrintServiceRequestBody::jobResourceList(request));
    return performSynchronousOperation(call);
}

PrintServiceSoapResponse PrintServiceSoap::getColorSubstListDataUsingParameters(
    const PrintService_getColorSubstListData &)
{
    return callFixed(info(Id::getColorSubstListData));
}

PrintServiceSoapResponse PrintServiceSoap::getSpotColorAllInfoListDataUsingParameters(
    const PrintService_getSpotColorAllInfoListData &)
{
    return callFixed(info(Id::getSpotColorAllInfoListData));
}

PrintServiceSoapResponse PrintServiceSoap::getCmsSpotGetAllListDataUsingParameters(
    const PrintService_getCmsSpotGetAllListData &)
{
    return callFixed(info(Id::getCmsSpotGetAllListData));
}

PrintServiceSoapResponse PrintServiceSoap::getPrePostDeviceListUsingParameters(const PrintService_getPrePostDeviceList &)
{
    return callFixed(info(Id::getPrePostDeviceList));
}

PrintServiceSoapResponse PrintServiceSoap::getJobFolderListUsingParameters(const PrintService_getJobFolderList &)
{
    return callFixed(info(Id::getJobFolderList));
}

PrintServiceSoapResponse PrintServiceSoap::getFeederInfoListUsingParameters(const PrintService_getFeederInfoList &)
{
    return callFixed(info(Id::getFeederInfoList));
}

// As with the other fixed calls, a different `iotId` does not change what is sent, so callers
// cannot use it to narrow the reply.
PrintServiceSoapResponse PrintServiceSoap::getStackerInfoListUsingParameters(const PrintService_getStackerInfoList &)
{
    return callFixed(info(Id::getStackerInfoList));
}
