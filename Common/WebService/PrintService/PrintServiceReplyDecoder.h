#pragma once

#include <QByteArray>

class PrintServiceSoapResponse;
struct PrintServiceError;
struct PrintServiceOperationInfo;

// Turns the reply of one call into records: the children of the envelope's body that are the
// operation's reply element become its response record, SOAP faults become fault records,
// everything else is passed over. Entries and lists take their record type from the element
// name and the declared XML Schema type (xsi:type), resolved through the namespace table.
//
// Limits, checked before or while libxml2 reads the reply: at most `maxReplyBytes`; no
// DOCTYPE at all (SOAP forbids one, and an internal subset's entities would still expand), so
// no entity is defined, no DTD loaded and no file or network resource read; nesting as deep as
// libxml2 allows without its huge-input option (256 levels), which also bounds the decoder's
// own recursion.
class PrintServiceReplyDecoder {
public:
    static constexpr qsizetype maxReplyBytes = 64 * 1024 * 1024;

    // Fills `response` from the reply bytes. An empty reply gives no body parts and no error;
    // a reply that cannot be parsed, is too large or carries a DOCTYPE gives parseError() and
    // no body parts. Thread: any; replies are decoded independently.
    static void decode(const QByteArray &reply, const PrintServiceOperationInfo &operation,
                       PrintServiceSoapResponse &response);
    // The error of a reply of that operation that cannot be parsed.
    static PrintServiceError parseError(const PrintServiceOperationInfo &operation);
};
