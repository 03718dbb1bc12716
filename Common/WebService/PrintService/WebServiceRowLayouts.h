#pragma once

#include <QList>
#include <QStringList>

class PrintServiceResponseRecord;

using ServerList = QList<QStringList>;

// The rows the settings panes read from each list, by position: columns from a record come in
// the order the record lists its entries, "" for a listed key whose value is absent. Each
// function appends the rows of one response record; entries that do not fit are skipped.
class WebServiceRowLayouts {
public:
    // Field `index` of a row, "" beyond its end or before its start: rows from the server may be
    // short, and their readers never index past them.
    static QString field(const QStringList &row, qsizetype index)
    {
        return index >= 0 && index < row.size() ? row[index] : QString(QLatin1StringView(""));
    }

    // [value, KEY] for every entry with that key in any record of `ary` (strings only).
    static void keyedEntries(const PrintServiceResponseRecord &reply, const QString &key, ServerList &rows);
    // [value, key] for every entry of `dict` whose key and value are strings.
    static void deviceEntries(const PrintServiceResponseRecord &reply, ServerList &rows);
    // The custom papers of `dict`'s "CustomPaperArray": ["INDEX-NAME", "Custom_Off_Uncoated_Off_None_INDEX"].
    static void customPapers(const PrintServiceResponseRecord &reply, ServerList &rows);
    // The job folders of `dict`'s "FolderArray", after a first row [commonFolderText, ""].
    static void jobFolders(const PrintServiceResponseRecord &reply, const QString &commonFolderText, ServerList &rows);
    // One row per record of the array field: its entries with one of `keys`, in record order;
    // then, with `trailingKey`, the value of every entry of that key. Empty rows are kept unless
    // `dropEmptyRows`.
    struct Columns {
        QStringList keys;
        QString trailingKey;
        bool dropEmptyRows = false;
        // Only records with an entry "Type" of this value, when set.
        QString requiredType;
    };
    static void recordColumns(const PrintServiceResponseRecord &reply, QLatin1StringView field, const Columns &columns,
                              ServerList &rows);
};
