#pragma once

#include "PrintServiceRecords.h"

#include <QString>

#include <optional>
#include <vector>

// Why a call gave no reply records: the transport failed, timed out, or the reply could not be
// parsed (domain "PrintServiceSoapResponseXML" or "PrintServiceResponseXML", code 1).
struct PrintServiceError {
    QString domain;
    qint64 code = 0;
    QString description;

    // "Error Domain=D Code=C "DESCRIPTION"", as the console shows it.
    QString text() const;
};

// The result of one call: the decoded children of the reply's body (the operation's response
// record and SOAP fault records, in reply order) and the error, if any.
class PrintServiceSoapResponse {
public:
    std::vector<PrintServiceRecordPtr> bodyParts;
    std::optional<PrintServiceError> error;
};
