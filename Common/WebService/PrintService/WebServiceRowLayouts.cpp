/*
 * Turns one decoded reply of the print server into rows of text. Small helpers walk its
 * dictionaries and arrays, passing over whatever has another type, and the row functions pick the
 * wanted entries and append them to the caller's list, which they never clear. Walking visits
 * repeated keys each time, while a lookup through firstEntry stops at the first one. Nothing is
 * kept between calls.
 */
#include "WebServiceRowLayouts.h"

#include "PrintServiceRecords.h"

namespace {

using namespace Qt::Literals::StringLiterals;

// The key-value entries of a dictionary, in order.
template <class Visit>
void forEachEntry(const PrintService_PropDict &dict, Visit visit)
{
    for (const PrintServiceRecordPtr &item : dict.item) {
        // A null item casts to null as well, so the visitor only sees real key-value entries.
        if (const auto *entry = dynamic_cast<const PrintService_PropKeyValue *>(item.get()))
            visit(*entry);
    }
}

// The dictionaries among an array's entries, in order.
template <class Visit>
void forEachRecord(const PrintService_PropArray *array, Visit visit)
{
    // A field that is absent counts as no records, so callers pass the looked-up pointer on
    // without testing it.
    if (!array)
        return;
    for (const PrintServiceValue &item : array->item) {
        if (const auto *record = printServiceRecord<PrintService_PropDict>(item))
            visit(*record);
    }
}

// The first entry with that key, or null. The pointer belongs to the dictionary and is valid only
// as long as that lives.
const PrintService_PropKeyValue *firstEntry(const PrintService_PropDict &dict, const QString &key)
{
    for (const PrintServiceRecordPtr &item : dict.item) {
        const auto *entry = dynamic_cast<const PrintService_PropKeyValue *>(item.get());
        // An entry without a key compares unequal to every text, so it is never found.
        if (entry && entry->key == key)
            return entry;
    }
    return nullptr;
}

// Null when the dictionary, the entry or its value is absent, or when the value is no array. Only
// the first entry with the key is tried.
const PrintService_PropArray *arrayUnder(const PrintService_PropDict *dict, const QString &key)
{
    const PrintService_PropKeyValue *entry = dict ? firstEntry(*dict, key) : nullptr;
    return entry && entry->val ? printServiceRecord<PrintService_PropArray>(*entry->val) : nullptr;
}

// A value that is absent or no string still fills its column, so the columns after it keep their
// places.
QString textOrEmpty(const PrintService_PropKeyValue &entry)
{
    const QString *text = entry.textVal();
    return text ? *text : QString(""_L1);
}

} // namespace

void WebServiceRowLayouts::keyedEntries(const PrintServiceResponseRecord &reply, const QString &key, ServerList &rows)
{
    forEachRecord(reply.array("ary"_L1), [&](const PrintService_PropDict &record) {
        forEachEntry(record, [&](const PrintService_PropKeyValue &entry) {
            if (entry.key == key && entry.textVal())
                rows.append(QStringList{*entry.textVal(), key});
        });
    });
}

void WebServiceRowLayouts::deviceEntries(const PrintServiceResponseRecord &reply, ServerList &rows)
{
    if (const PrintService_PropDict *dict = reply.dictionary("dict"_L1)) {
        forEachEntry(*dict, [&](const PrintService_PropKeyValue &entry) {
            if (entry.key && entry.textVal())
                rows.append(QStringList{*entry.textVal(), *entry.key});
        });
    }
}

void WebServiceRowLayouts::customPapers(const PrintServiceResponseRecord &reply, ServerList &rows)
{
    forEachRecord(arrayUnder(reply.dictionary("dict"_L1), u"CustomPaperArray"_s), [&](const PrintService_PropDict &paper) {
        const PrintService_PropKeyValue *index = firstEntry(paper, u"Index"_s);
        const PrintService_PropKeyValue *name = firstEntry(paper, u"Name"_s);
        // Both parts must be strings. Index "3" and Name "A4" give ["3-A4",
        // "Custom_Off_Uncoated_Off_None_3"]; the return skips this paper only.
        if (!index || !name || !index->textVal() || !name->textVal())
            return;
        rows.append(QStringList{*index->textVal() + u'-' + *name->textVal(),
                                u"Custom_Off_Uncoated_Off_None_"_s + *index->textVal()});
    });
}

void WebServiceRowLayouts::jobFolders(const PrintServiceResponseRecord &reply, const QString &commonFolderText,
                                      ServerList &rows)
{
    const PrintService_PropDict *dict = reply.dictionary("dict"_L1);
    // Without a "FolderArray" entry there is not even the common row; with one that is empty or no
    // array, the common row stands alone.
    if (!dict || !firstEntry(*dict, u"FolderArray"_s))
        return;
    rows.append(QStringList{commonFolderText, QString(""_L1)});
    const PrintService_PropArray *folders = arrayUnder(dict, u"FolderArray"_s);
    if (!folders)
        return;
    // A folder comes either as plain text or as a dictionary with "Name" entries; both give the
    // name in both columns.
    for (const PrintServiceValue &folder : folders->item) {
        if (const QString *name = printServiceText(folder)) {
            rows.append(QStringList{*name, *name});
        } else if (const auto *record = printServiceRecord<PrintService_PropDict>(folder)) {
            forEachEntry(*record, [&](const PrintService_PropKeyValue &entry) {
                if (entry.key == u"Name"_s && entry.textVal())
                    rows.append(QStringList{*entry.textVal(), *entry.textVal()});
            });
        }
    }
}

// With keys {"Name", "ID"}, a record listing ID=7 before Name=X gives [7, X], and one without ID
// gives [X]. An absent key leaves no gap, so readers go through field().
void WebServiceRowLayouts::recordColumns(const PrintServiceResponseRecord &reply, QLatin1StringView field,
                                         const Columns &columns, ServerList &rows)
{
    forEachRecord(reply.array(field), [&](const PrintService_PropDict &record) {
        if (!columns.requiredType.isEmpty()) {
            bool typed = false;
            forEachEntry(record, [&](const PrintService_PropKeyValue &entry) {
                // One matching "Type" entry is enough, even if the record has others.
                typed = typed || (entry.key == u"Type"_s && entry.textVal() && *entry.textVal() == columns.requiredType);
            });
            if (!typed)
                return;
        }
        QStringList row;
        forEachEntry(record, [&](const PrintService_PropKeyValue &entry) {
            if (entry.key && columns.keys.contains(*entry.key))
                row.append(textOrEmpty(entry));
        });
        // A second pass puts these values last, wherever the record lists them; a key that is also
        // in `keys` would appear twice.
        if (!columns.trailingKey.isEmpty()) {
            forEachEntry(record, [&](const PrintService_PropKeyValue &entry) {
                if (entry.key == columns.trailingKey)
                    row.append(textOrEmpty(entry));
            });
        }
        if (!row.isEmpty() || !columns.dropEmptyRows)
            rows.append(row);
    });
}
