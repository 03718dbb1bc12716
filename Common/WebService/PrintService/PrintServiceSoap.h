#pragma once

#include "PrintServiceRequests.h"
#include "PrintServiceSoapResponse.h"

#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

struct PrintServiceOperationInfo;
class PrintServiceSoapOperation;

// The binding of the resource-list service for one server address: one synchronous call per
// operation. Every call is a new HTTP exchange on a new connection, carried by a
// PrintServiceSoapOperation on a worker thread while the calling thread waits in
// SynchronousWait (no user input is served meanwhile); the call returns once the reply has been
// decoded or the call failed.
//
// Thread: a binding carries one call at a time and is used on one thread.
class PrintServiceSoap {
public:
    explicit PrintServiceSoap(const QString &address);

    QUrl address() const { return address_; }
    void setAddress(const QUrl &address) { address_ = address; }
    // Seconds without progress after which a call fails (connecting, or no byte moving).
    double defaultTimeout() const { return defaultTimeout_; }
    void setDefaultTimeout(double seconds) { defaultTimeout_ = seconds; }
    // Seconds after which a call fails however it progresses: a server that trickles its reply
    // holds the waiting window no longer than this.
    double totalTimeout() const { return totalTimeout_; }
    void setTotalTimeout(double seconds) { totalTimeout_ = seconds; }
    // Whether a failed transport writes "###ResponseError:" and the error to the console.
    bool logXMLInOut() const { return logXMLInOut_; }
    void setLogXMLInOut(bool log) { logXMLInOut_ = log; }
    // The cookies of the last reply received through this binding; sent with later calls.
    QList<QNetworkCookie> cookies() const { return cookies_; }
    void setCookies(const QList<QNetworkCookie> &cookies) { cookies_ = cookies; }

    // The languages getFontList chooses its body by; the user's preferred languages unless a
    // test sets them.
    void setPreferredLanguages(const QStringList &languages) { languages_ = languages; }

    PrintServiceSoapResponse getDeviceLinkFileListUsingParameters(const PrintService_getDeviceLinkFileList &);
    PrintServiceSoapResponse getCMYKInputProfileListUsingParameters(const PrintService_getCMYKInputProfileList &);
    PrintServiceSoapResponse getRGBInputProfileListUsingParameters(const PrintService_getRGBInputProfileList &);
    PrintServiceSoapResponse getOutputProfileListUsingParameters(const PrintService_getOutputProfileList &);
    PrintServiceSoapResponse getFontListUsingParameters(const PrintService_getFontList &);
    PrintServiceSoapResponse getUserTrcProfileListUsingParameters(const PrintService_getUserTrcProfileList &);
    PrintServiceSoapResponse getDensityAdjustProfileListUsingParameters(
        const PrintService_getDensityAdjustProfileList &);
    PrintServiceSoapResponse getCalibFileListUsingParameters(const PrintService_getCalibFileList &);
    PrintServiceSoapResponse getJobResourceSetListUsingParameters(const PrintService_getJobResourceSetList &);
    PrintServiceSoapResponse GetJobResourceListUsingParameters(const PrintService_GetJobResourceList &request);
    PrintServiceSoapResponse getColorSubstListDataUsingParameters(const PrintService_getColorSubstListData &);
    PrintServiceSoapResponse getSpotColorAllInfoListDataUsingParameters(
        const PrintService_getSpotColorAllInfoListData &);
    PrintServiceSoapResponse getCmsSpotGetAllListDataUsingParameters(const PrintService_getCmsSpotGetAllListData &);
    PrintServiceSoapResponse getPrePostDeviceListUsingParameters(const PrintService_getPrePostDeviceList &);
    PrintServiceSoapResponse getJobFolderListUsingParameters(const PrintService_getJobFolderList &);
    PrintServiceSoapResponse getFeederInfoListUsingParameters(const PrintService_getFeederInfoList &);
    PrintServiceSoapResponse getStackerInfoListUsingParameters(const PrintService_getStackerInfoList &);

    // The operation object a call of that operation with that body would send (its header
    // fields and body), without sending it.
    PrintServiceSoapOperation operationFor(const PrintServiceOperationInfo &operation, QByteArray body) const;
    // The body getFontList sends from this binding.
    QByteArray fontListBody() const;

    // Sends the operation and waits for its end: the decoded reply, or the error.
    PrintServiceSoapResponse performSynchronousOperation(PrintServiceSoapOperation &operation);

private:
    PrintServiceSoapResponse callFixed(const PrintServiceOperationInfo &operation);

    QUrl address_;
    double defaultTimeout_ = 30.0;
    double totalTimeout_ = 60.0;
    QList<QNetworkCookie> cookies_;
    bool logXMLInOut_ = false;
    std::optional<QStringList> languages_;
};
