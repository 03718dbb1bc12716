/*
 * Converts between property-list bytes and PlistValue trees through libplist. Reading goes from a
 * size check to a scanner, then to the library's parser, and last to NodeReader, which copies the
 * library's tree into values; writing goes from NodeWriter to the library's serialiser. Dates
 * travel beside the tree in both directions: a date node holds only an index into a vector of
 * QDateTime, filled by the scanner on reading and by NodeWriter on writing, and restoreDates puts
 * the real dates into the output. The file functions wrap these two conversions and hand failures
 * on as messages.
 */
#include "PropertyList.h"

#include "AtomicFile.h"

#include "BinaryPropertyListScanner.h"
#include "XmlPropertyListScanner.h"


#include <plist/plist.h>

#include <memory>

namespace {

using PlistHandle = std::unique_ptr<std::remove_pointer_t<plist_t>, decltype(&plist_free)>;

// The origin is quoted when there is one, so messages begin with "\"a.plist\" is empty" for a file
// and "data is empty" for bytes without a name.
QString originText(const QString &origin)
{
    return origin.isEmpty() ? QStringLiteral("data") : QStringLiteral("\"%1\"").arg(origin);
}

// Turns the library's tree into values; a date node holds the index of its date in the scan.
class NodeReader {
public:
    explicit NodeReader(const std::vector<QDateTime> &dates) : dates_(dates) {}

    // Converts one node and, through readArray and readDictionary, everything below it. A false
    // answer from any node ends the whole walk, and out is assigned only on success, so a
    // half-read tree never reaches the caller.
    bool read(plist_t node, PlistValue &out, int depth) const
    {
        // The root is at depth 0 and each container adds one, so a value at depth 128 is still
        // read and one at 129 is refused.
        if (depth > PropertyListLimits::maximumDepth)
            return false;
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            out = PlistValue(b != 0);
            return true;
        }
        case PLIST_UINT: {
            uint64_t u = 0;
            plist_get_uint_val(node, &u);
            // NodeWriter casts the other way when it writes, so the 64 bits of an integer pass
            // through a read and a write unchanged.
            out = PlistValue(qint64(u));
            return true;
        }
        case PLIST_UID: {
            uint64_t u = 0;
            plist_get_uid_val(node, &u);
            // A UID turns into a plain integer here; writing the value again therefore gives an
            // integer node, not a UID.
            out = PlistValue(qint64(u));
            return true;
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            out = PlistValue(d);
            return true;
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            // Both accessors hand out a newly allocated copy, which is freed below once the
            // QString has been made. Keys and strings need different accessors, hence the second
            // look at the type.
            char *s = nullptr;
            if (plist_get_node_type(node) == PLIST_KEY)
                plist_get_key_val(node, &s);
            else
                plist_get_string_val(node, &s);
            out = PlistValue(QString::fromUtf8(s ? s : ""));
            free(s);
            return true;
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            // This pointer leads into the node itself and must not be freed; the QByteArray copies
            // the bytes, so the value outlives the tree.
            const char *data = plist_get_data_ptr(node, &length);
            out = PlistValue(QByteArray(data, qsizetype(length)));
            return true;
        }
        case PLIST_DATE: return readDate(node, out);
        case PLIST_ARRAY: return readArray(node, out, depth);
        case PLIST_DICT: return readDictionary(node, out, depth);
        default: return false;
        }
    }

private:
    // Takes the node's seconds as an index into the scanned dates. With three dates in the scan, 0
    // to 2 are accepted and 3 fails; microseconds other than 0 cannot come from an index and fail
    // too.
    bool readDate(plist_t node, PlistValue &out) const
    {
        int32_t index = 0, usec = 0;
        plist_get_date_val(node, &index, &usec);
        if (index < 0 || size_t(index) >= dates_.size() || usec != 0)
            return false;
        out = PlistValue(dates_[size_t(index)]);
        return true;
    }

    // Reads the items in order into a local array, so one unreadable item fails the array as a
    // whole instead of leaving a gap.
    bool readArray(plist_t node, PlistValue &out, int depth) const
    {
        PlistArray array;
        const uint32_t n = plist_array_get_size(node);
        array.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            PlistValue item;
            if (!read(plist_array_get_item(node, i), item, depth + 1))
                return false;
            array.push_back(std::move(item));
        }
        out = PlistValue(std::move(array));
        return true;
    }

    // Walks the dictionary with the library's iterator. The iterator and each key are allocated by
    // the library and belong to this method, so every way out of the loop has to free both.
    bool readDictionary(plist_t node, PlistValue &out, int depth) const
    {
        PlistDictionary dict;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            // A missing value marks the end of the dictionary, not an empty entry.
            if (!value) {
                free(key);
                break;
            }
            PlistValue item;
            const bool ok = read(value, item, depth + 1);
            if (ok)
                dict.set(QString::fromUtf8(key ? key : ""), std::move(item));
            // Freed before the result is looked at, so that the failing path releases the key as
            // well.
            free(key);
            if (!ok) {
                free(it);
                return false;
            }
        }
        free(it);
        out = PlistValue(std::move(dict));
        return true;
    }

    // Only a reference: the scan has to outlive the reader, as it does in fromData.
    const std::vector<QDateTime> &dates_;
};

// Turns values into the library's tree. The library keeps 32-bit seconds, so each date is
// written as its index here and put back whole into the output.
class NodeWriter {
public:
    // A null value has no property-list form; it is left out of arrays and dictionaries.
    plist_t write(const PlistValue &value)
    {
        // A node belongs to the caller until it is attached to an array or dictionary, which then
        // owns it. Freeing the root therefore frees the whole tree.
        switch (value.type()) {
        case PlistValue::Type::Null: return nullptr;
        case PlistValue::Type::String: return plist_new_string(value.toString().toUtf8().constData());
        case PlistValue::Type::Integer: return plist_new_uint(uint64_t(value.longLongValue()));
        case PlistValue::Type::Real: return plist_new_real(value.doubleValue());
        case PlistValue::Type::Boolean: return plist_new_bool(value.boolValue() ? 1 : 0);
        case PlistValue::Type::Date:
            // The index is the position in dates_: the first date written becomes 0 seconds, the
            // second 1. Adding the date before taking the size is what makes size - 1 its own
            // index.
            dates_.push_back(value.toDate());
            return plist_new_date(int32_t(dates_.size() - 1), 0);
        case PlistValue::Type::Data: {
            const QByteArray data = value.toData();
            return plist_new_data(data.constData(), uint64_t(data.size()));
        }
        case PlistValue::Type::Array: {
            plist_t array = plist_new_array();
            // Leaving out a null moves later items down: an array of "a", null, "b" is written
            // with two items.
            for (const PlistValue &item : value.toArray())
                if (plist_t node = write(item))
                    plist_array_append_item(array, node);
            return array;
        }
        case PlistValue::Type::Dictionary: {
            plist_t dict = plist_new_dict();
            const PlistDictionary &d = value.toDictionary();
            for (qsizetype i = 0; i < d.size(); ++i)
                if (plist_t node = write(d.valueAt(i)))
                    plist_dict_set_item(dict, d.keyAt(i).toUtf8().constData(), node);
            return dict;
        }
        }
        return nullptr;
    }

    // Complete only after write has returned for the root; the order must stay as it is, since the
    // indices in the tree refer to it.
    const std::vector<QDateTime> &dates() const { return dates_; }

private:
    std::vector<QDateTime> dates_;
};

} // namespace

bool PropertyList::isBinary(const QByteArray &data)
{
    // The library takes a 32-bit length. Capping the size keeps a larger array from wrapping to a
    // small or zero length; this method can be called without the size check in fromData.
    return plist_is_binary(data.constData(), uint32_t(qMin<qsizetype>(data.size(), UINT32_MAX))) != 0;
}

Result<PlistValue> PropertyList::fromData(const QByteArray &data, const QString &origin)
{
    const QString what = originText(origin);
    if (data.isEmpty())
        return Result<PlistValue>::failure(QStringLiteral("%1 is empty, not a property list").arg(what));
    if (data.size() > maximumFileSize)
        return Result<PlistValue>::failure(QStringLiteral("%1 is too large for a property list").arg(what));
    // The scan comes first: the library asserts on some input and recurses without a bound.
    const bool binary = isBinary(data);
    const Result<PropertyListScan> scan = binary ? BinaryPropertyListScanner::scan(data) : XmlPropertyListScanner::scan(data);
    if (!scan)
        return Result<PlistValue>::failure(QStringLiteral("%1 is not a property list we read: it %2").arg(what, scan.error()));
    plist_t root = nullptr;
    // The scanner's bytes, not the caller's, have to be parsed: only in them do the dates stand as
    // indices that NodeReader can look up.
    const QByteArray &bytes = scan->bytes;
    if (binary)
        plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
    else
        plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
    // Failure is recognised by the root still being null, which is why it is initialised above.
    if (!root)
        return Result<PlistValue>::failure(QStringLiteral("%1 is not a property list").arg(what));
    // From here on every return frees the tree. The values read from it are copies and do not
    // depend on it.
    PlistHandle handle(root, &plist_free);
    PlistValue value;
    if (!NodeReader(scan->dates).read(root, value, 0))
        return Result<PlistValue>::failure(QStringLiteral("%1 holds a value that cannot be read").arg(what));
    return value;
}

Result<PlistValue> PropertyList::readFile(const QString &path, PlainFile::Links links)
{
    const Result<QByteArray> bytes = PlainFile::readAll(path, maximumFileSize, links);
    if (!bytes)
        return Result<PlistValue>::failure(bytes.error());
    // Passing the path as origin makes the messages of fromData name the file.
    return fromData(bytes.value(), path);
}

Result<PlistDictionary> PropertyList::readDictionaryFile(const QString &path, PlainFile::Links links)
{
    Result<PlistValue> value = readFile(path, links);
    if (!value)
        return Result<PlistDictionary>::failure(value.error());
    // Checked after reading, so a damaged file is reported as such and only a readable one of
    // another type gets this message.
    if (!value->isDictionary())
        return Result<PlistDictionary>::failure(QStringLiteral("\"%1\" is not a dictionary property list").arg(path));
    return value->toDictionary();
}

Result<PlistArray> PropertyList::readArrayFile(const QString &path, PlainFile::Links links)
{
    Result<PlistValue> value = readFile(path, links);
    if (!value)
        return Result<PlistArray>::failure(value.error());
    if (!value->isArray())
        return Result<PlistArray>::failure(QStringLiteral("\"%1\" is not an array property list").arg(path));
    return value->toArray();
}

QByteArray PropertyList::toData(const PlistValue &value, Format format)
{
    NodeWriter writer;
    plist_t root = writer.write(value);
    // A null value makes no node, so the answer is empty, which writeFile reports as a failure.
    if (!root)
        return QByteArray();
    PlistHandle handle(root, &plist_free);
    char *bytes = nullptr;
    uint32_t length = 0;
    if (format == Format::Binary)
        plist_to_bin(root, &bytes, &length);
    else
        plist_to_xml(root, &bytes, &length);
    QByteArray data(bytes, qsizetype(length));
    free(bytes);
    // Without dates the library's output is final. Otherwise it still holds indices in place of
    // dates and must go through restoreDates before anyone sees it.
    if (writer.dates().empty())
        return data;
    return format == Format::Binary ? BinaryPropertyListScanner::restoreDates(data, writer.dates())
                                    : XmlPropertyListScanner::restoreDates(data, writer.dates());
}

Result<void> PropertyList::writeFile(const QString &path, const PlistValue &value, Format format)
{
    // The bytes are made before the file is touched, so a value with nothing to write leaves an
    // existing file alone.
    const QByteArray data = toData(value, format);
    if (data.isEmpty())
        return Result<void>::failure(QStringLiteral("nothing to write to \"%1\"").arg(path));
    return AtomicFile::write(path, data);
}
