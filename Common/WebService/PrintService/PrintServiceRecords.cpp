/*
 * Reads values and list fields out of decoded records, finding a field by its position in the
 * operation's table row.
 */
#include "PrintServiceRecords.h"

const QString *printServiceText(const PrintServiceValue &value)
{
    return std::get_if<QString>(&value);
}

const PrintServiceRecord *PrintServiceResponseRecord::list(QLatin1StringView field) const
{
    for (int i = 0; i < operation_->listFieldCount(); ++i) {
        if (operation_->listFields[std::size_t(i)].name == field)
            return lists[std::size_t(i)].get();
    }
    return nullptr;
}

const PrintService_PropArray *PrintServiceResponseRecord::array(QLatin1StringView field) const
{
    // The cast also passes on the nullptr of an unknown name or an unfilled slot.
    return dynamic_cast<const PrintService_PropArray *>(list(field));
}

const PrintService_PropDict *PrintServiceResponseRecord::dictionary(QLatin1StringView field) const
{
    return dynamic_cast<const PrintService_PropDict *>(list(field));
}

PrintServiceRecordPtr *PrintServiceResponseRecord::listSlot(QStringView field)
{
    for (int i = 0; i < operation_->listFieldCount(); ++i) {
        // The decoder takes the slot's distance from lists.data() as the field index, so the
        // pointer must lead into lists itself.
        if (field == operation_->listFields[std::size_t(i)].name)
            return &lists[std::size_t(i)];
    }
    return nullptr;
}
