#pragma once

#include "PrintServiceOperationInfo.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

// The records a reply of the resource-list service is decoded into. They are plain data, made
// fresh for each reply and owned by the list or field that holds them; the response owns the
// top records (PrintServiceSoapResponse::bodyParts).

class PrintServiceRecord {
public:
    virtual ~PrintServiceRecord() = default;
    // The record type's name as a reply's declared type resolves to it ("PrintService_PropDict").
    virtual QString typeName() const = 0;
};

using PrintServiceRecordPtr = std::unique_ptr<PrintServiceRecord>;
// An entry of an array, or the value of a key-value entry: a text or a nested record.
using PrintServiceValue = std::variant<QString, PrintServiceRecordPtr>;

// The text of a value; nullptr when it holds a record.
const QString *printServiceText(const PrintServiceValue &value);
// The record of a value as type T; nullptr when it holds a text or another record.
template <class T>
const T *printServiceRecord(const PrintServiceValue &value)
{
    const auto *record = std::get_if<PrintServiceRecordPtr>(&value);
    return record ? dynamic_cast<const T *>(record->get()) : nullptr;
}

// One entry of a dictionary.
class PrintService_PropKeyValue : public PrintServiceRecord {
public:
    QString typeName() const override { return QStringLiteral("PrintService_PropKeyValue"); }
    std::optional<PrintServiceValue> val;
    std::optional<QString> key;

    // The value's text; nullptr when the value is absent or a record.
    const QString *textVal() const { return val ? printServiceText(*val) : nullptr; }
};

// An ordered dictionary: its entries in reply order, duplicate keys kept.
class PrintService_PropDict : public PrintServiceRecord {
public:
    QString typeName() const override { return QStringLiteral("PrintService_PropDict"); }
    std::vector<PrintServiceRecordPtr> item; // normally PrintService_PropKeyValue
    std::optional<qint32> d;

    void addItem(PrintServiceRecordPtr entry)
    {
        if (entry)
            item.push_back(std::move(entry));
    }
};

// An ordered array of texts and records.
class PrintService_PropArray : public PrintServiceRecord {
public:
    QString typeName() const override { return QStringLiteral("PrintService_PropArray"); }
    std::vector<PrintServiceValue> item; // normally PrintService_PropDict records
    std::optional<qint32> d;

    void addItem(PrintServiceValue entry) { item.push_back(std::move(entry)); }
};

// The response record of one operation (its type is "PrintService_" and the reply element,
// e.g. PrintService_getFontListResponse): a result code and one or two lists.
class PrintServiceResponseRecord : public PrintServiceRecord {
public:
    explicit PrintServiceResponseRecord(const PrintServiceOperationInfo &operation) : operation_(&operation) {}
    QString typeName() const override { return operation_->recordTypeName(); }
    const PrintServiceOperationInfo &operation() const { return *operation_; }

    // `status`, or `result` for the fonts: a value of the operation's enumeration, 0 for none.
    qint32 status = 0;
    // The list fields in the order of PrintServiceOperationInfo::listFields.
    std::array<PrintServiceRecordPtr, 2> lists;
    // GetJobResourceList only.
    std::optional<bool> bResult;
    std::optional<double> nDetail;

    // The list field of that name as an array or a dictionary; nullptr when it is none or of
    // the other kind.
    const PrintService_PropArray *array(QLatin1StringView field) const;
    const PrintService_PropDict *dictionary(QLatin1StringView field) const;
    // The slot of a list field; nullptr for a name that is not one of this record's.
    PrintServiceRecordPtr *listSlot(QStringView field);

private:
    const PrintServiceRecord *list(QLatin1StringView field) const;
    const PrintServiceOperationInfo *operation_;
};

// A SOAP fault among a reply's body parts (SOAP 1.1 or 1.2 form).
class PrintServiceSoapFault : public PrintServiceRecord {
public:
    QString typeName() const override { return QStringLiteral("SOAPFault"); }
    QString faultCode;
    QString faultString;
    QString faultActor;
    QString detail;
};
