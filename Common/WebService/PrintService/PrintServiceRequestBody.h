#pragma once

#include <QByteArray>
#include <QStringList>

struct PrintServiceOperationInfo;
struct PrintService_GetJobResourceList;

// The request bodies of the service: one line of UTF-8, no XML declaration, no white space
// between tags: the SOAP 1.1 envelope, a body declaring xsi and xsd, and the operation element
// in the default namespace "vq:zova" holding its parameters. The server matches these bytes,
// so they are fixed texts, never built from a record.
class PrintServiceRequestBody {
public:
    // The fixed body of an operation without values of its own (not getFontList or
    // GetJobResourceList).
    static QByteArray fixed(const PrintServiceOperationInfo &operation);
    // getFontList: "ja-HJP" when the first preferred language contains "ja" anywhere, else
    // "en-US".
    static QByteArray fontList(const QStringList &preferredLanguages);
    // GetJobResourceList: `type` as a signed 32-bit decimal, `select` as XML character data.
    static QByteArray jobResourceList(const PrintService_GetJobResourceList &request);
};
