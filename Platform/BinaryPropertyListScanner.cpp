/*
 * Validates a binary property list before the library parses it, and swaps its dates for small
 * indexes and back. Layout reads the trailer and locates objects; Scan walks from the root with an
 * explicit stack, checking each object once and adding its height and value count to the container
 * above. The first error ends the walk and becomes the result. After the walk the dates found are
 * overwritten with their index in the returned list, and restoreDates puts real dates back into
 * what the library writes. Object lookups rely on the checks in Layout::read, so that comes first.
 */
#include "BinaryPropertyListScanner.h"

#include "PropertyListDate.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <optional>

namespace {

constexpr QByteArrayView magic("bplist00");
constexpr qsizetype trailerSize = 32;

// The high four bits of an object's marker byte. The low four hold a count or a size, depending on
// the kind.
enum ObjectKind : uchar {
    DateKind = 0x3,
    DataKind = 0x4,
    AsciiStringKind = 0x5,
    Utf16StringKind = 0x6,
    ArrayKind = 0xA,
    SetKind = 0xC,
    DictionaryKind = 0xD,
};
// Kind 3 with size 3, meaning 2^3 = 8 bytes: the one form of date accepted here.
constexpr uchar dateMarker = 0x33;

// The caller ensures that the bytes exist and that size is at most 8. The two bytes 01 2C give 1 *
// 256 + 44 = 300.
quint64 bigEndian(const QByteArray &data, qsizetype at, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | uchar(data[at + i]);
    return value;
}

double bigEndianDouble(const QByteArray &data, qsizetype at)
{
    return std::bit_cast<double>(bigEndian(data, at, 8));
}

void putBigEndianDouble(QByteArray &data, qsizetype at, double value)
{
    qToBigEndian(std::bit_cast<quint64>(value), data.data() + at);
}

// Where the objects and their offsets lie, from the trailer at the end of the data.
struct Layout {
    // Bytes per entry in the offset table; referenceSize is the bytes per object number inside a
    // container.
    int offsetSize = 0;
    int referenceSize = 0;
    quint64 objectCount = 0;
    quint64 root = 0;
    quint64 tableOffset = 0;

    static std::optional<Layout> read(const QByteArray &data)
    {
        if (data.size() < magic.size() + trailerSize || !data.startsWith(magic))
            return std::nullopt;
        const qsizetype trailer = data.size() - trailerSize;
        Layout layout;
        layout.offsetSize = uchar(data[trailer + 6]);
        layout.referenceSize = uchar(data[trailer + 7]);
        layout.objectCount = bigEndian(data, trailer + 8, 8);
        layout.root = bigEndian(data, trailer + 16, 8);
        layout.tableOffset = bigEndian(data, trailer + 24, 8);
        const bool sizesValid = layout.offsetSize >= 1 && layout.offsetSize <= 8 && layout.referenceSize >= 1
                                && layout.referenceSize <= 8;
        // Dividing the room avoids multiplying an unchecked count, which could overflow. With the
        // trailer at 68, the table at 50 and 2-byte offsets, the room is 18 and at most 9 objects
        // pass. A table that starts past the trailer has no room, so any count fails.
        const quint64 tableRoom = quint64(trailer) >= layout.tableOffset ? quint64(trailer) - layout.tableOffset : 0;
        if (!sizesValid || layout.tableOffset < quint64(magic.size()) || layout.objectCount == 0
            || layout.objectCount > tableRoom / quint64(layout.offsetSize) || layout.root >= layout.objectCount)
            return std::nullopt;
        return layout;
    }

    // An object's offset, or nothing when it does not lie between the header and the table.
    std::optional<qsizetype> offsetOf(const QByteArray &data, quint64 object) const
    {
        // The object number must be below objectCount; read() has then ensured that its table
        // entry lies before the trailer.
        const quint64 offset = bigEndian(data, qsizetype(tableOffset + object * quint64(offsetSize)), offsetSize);
        if (offset < quint64(magic.size()) || offset >= tableOffset)
            return std::nullopt;
        return qsizetype(offset);
    }
};

// One object: its kind, its count (length or number of entries) and where its content starts.
struct Object {
    uchar marker = 0;
    quint64 count = 0;
    qsizetype content = 0;

    uchar kind() const { return marker >> 4; }
    bool isContainer() const { return kind() == ArrayKind || kind() == SetKind || kind() == DictionaryKind; }
    // A dictionary lists all its key references and then all its value references, so 3 entries
    // make 6.
    quint64 referenceCount() const { return kind() == DictionaryKind ? count * 2 : count; }
};

// A container being walked: how far through its references, and what its children add up to.
struct Frame {
    quint64 object = 0;
    Object header;
    quint64 nextReference = 0;
    // Height and values both start at 1 for the container itself.
    int height = 1;
    qint64 values = 1;
};

class Scan {
public:
    // Keeps a reference to the data, which must outlive the scan. The per-object tables are sized
    // from the layout, so object numbers are compared with objectCount before they index them.
    Scan(const QByteArray &data, const Layout &layout)
        : data_(data), layout_(layout), state_(layout.objectCount, Unvisited), height_(layout.objectCount, 0),
          values_(layout.objectCount, 0)
    {
    }

    Result<PropertyListScan> run()
    {
        enter(layout_.root);
        while (error_.isEmpty() && !stack_.empty())
            step();
        // Waits for the whole walk, since a date can be checked for overlap only once every
        // reached object's extent is known.
        if (error_.isEmpty())
            placeDates();
        if (!error_.isEmpty())
            return Result<PropertyListScan>::failure(error_);
        return result_;
    }

private:
    // Walking marks containers still on the stack, so meeting one again means that it contains
    // itself.
    enum State : uchar { Unvisited, Walking, Done };

    void step()
    {
        Frame &frame = stack_.back();
        if (frame.nextReference < frame.header.referenceCount()) {
            const quint64 child = bigEndian(data_, frame.header.content + qsizetype(frame.nextReference) * layout_.referenceSize,
                                            layout_.referenceSize);
            // Advanced before enter(), which may grow the stack and leave frame dangling.
            ++frame.nextReference;
            if (child >= layout_.objectCount) {
                error_ = QStringLiteral("refers to an object that is not there");
                return;
            }
            enter(child);
            return;
        }
        // Copied and popped before finish(), so that the top of the stack is then the parent to
        // add to.
        const Frame finished = frame;
        stack_.pop_back();
        finish(finished.object, finished.height, finished.values);
    }

    // Takes up an object reached from the top of the stack (or the root).
    void enter(quint64 object)
    {
        if (state_[object] == Walking) {
            error_ = QStringLiteral("holds a container that contains itself");
            return;
        }
        // A shared object is walked once but counted for every reference. An array that refers
        // twice to an array of 10 values in total has 1 + 10 + 10 = 21.
        if (state_[object] == Done) {
            addToParent(height_[object], values_[object]);
            return;
        }
        const std::optional<Object> header = read(object);
        if (!header || !checkLeaf(object, *header))
            return;
        extents_.push_back({header->content - 1, header->content + contentSize(*header)});
        if (!header->isContainer()) {
            finish(object, 1, 1);
            return;
        }
        // Checked before pushing, so the stack stays bounded however deep the data goes.
        if (qsizetype(stack_.size()) > PropertyListLimits::maximumDepth) {
            error_ = nestedTooDeep();
            return;
        }
        state_[object] = Walking;
        stack_.push_back(Frame{object, *header, 0, 1, 1});
    }

    void finish(quint64 object, int height, qint64 values)
    {
        state_[object] = Done;
        height_[object] = height;
        values_[object] = values;
        addToParent(height, values);
    }

    void addToParent(int height, qint64 values)
    {
        // The root has nothing above it.
        if (stack_.empty())
            return;
        // The open containers plus the child's height give the full depth, which also covers
        // shared objects that are not walked again. With a limit of 3, a string inside three
        // containers gives 3 + 1 = 4 and passes; inside four it gives 5 and fails.
        if (qsizetype(stack_.size()) + height > PropertyListLimits::maximumDepth + 1) {
            error_ = nestedTooDeep();
            return;
        }
        Frame &parent = stack_.back();
        parent.height = qMax(parent.height, height + 1);
        // Capped just past the limit, so the sum cannot overflow. Arrays that each refer twice to
        // the next double the count per level: thirty levels would expand to over a billion
        // values.
        parent.values = qMin(parent.values + values, PropertyListLimits::maximumValues + 1);
        if (parent.values > PropertyListLimits::maximumValues)
            error_ = QStringLiteral("expands to more than %1 values").arg(PropertyListLimits::maximumValues);
    }

    static QString nestedTooDeep()
    {
        return QStringLiteral("is nested deeper than %1 levels").arg(PropertyListLimits::maximumDepth);
    }

    // Returns nothing with error_ set, or a header whose counted content is known to end before
    // the offset table. Dates, numbers and other kinds without a length are not measured here;
    // date() checks its own 8 bytes.
    std::optional<Object> read(quint64 object)
    {
        const std::optional<qsizetype> offset = layout_.offsetOf(data_, object);
        if (!offset) {
            error_ = QStringLiteral("has an object outside its data");
            return std::nullopt;
        }
        Object header;
        header.marker = uchar(data_[*offset]);
        header.count = header.marker & 0xF;
        header.content = *offset + 1;
        const bool hasLength = header.kind() == DataKind || header.kind() == AsciiStringKind
                               || header.kind() == Utf16StringKind || header.isContainer();
        // A count of 15 is not a count but the sign that the real one follows.
        if (hasLength && header.count == 0xF && !readLength(header))
            return std::nullopt;
        const quint64 room = layout_.tableOffset - quint64(header.content);
        const quint64 unit = header.isContainer() ? quint64(layout_.referenceSize) : header.kind() == Utf16StringKind ? 2 : 1;
        const quint64 units = header.isContainer() ? header.referenceCount() : hasLength ? header.count : 0;
        // The count is compared on its own first, because doubling a huge dictionary count could
        // wrap to a small number. Dividing the room avoids the same in a product: 3 references of
        // 2 bytes in 5 bytes of room fail, as 3 > 5 / 2 = 2.
        if (hasLength && (header.count > room || units > room / unit)) {
            error_ = QStringLiteral("has an object larger than its data");
            return std::nullopt;
        }
        return header;
    }

    // A length of 15 or more follows the marker as an integer object.
    bool readLength(Object &header)
    {
        const qsizetype at = header.content;
        // The size is a power of two given by the low bits: 11 01 2C has 2^1 = 2 bytes and reads
        // as 300. Content that would start at the table gets size 0 and is refused.
        const int size = at < qsizetype(layout_.tableOffset) ? 1 << (uchar(data_[at]) & 0xF) : 0;
        if (size == 0 || (uchar(data_[at]) >> 4) != 0x1 || size > 8 || quint64(at + 1 + size) > layout_.tableOffset) {
            error_ = QStringLiteral("has an object whose length cannot be read");
            return false;
        }
        header.count = bigEndian(data_, at + 1, size);
        header.content = at + 1 + size;
        return true;
    }

    bool checkLeaf(quint64 object, const Object &header)
    {
        const QByteArrayView content = QByteArrayView(data_).sliced(header.content);
        switch (header.kind()) {
        case AsciiStringKind:
            // read() has checked that count bytes are there.
            if (content.first(qsizetype(header.count)).contains('\0'))
                error_ = QStringLiteral("holds a NUL character");
            break;
        case Utf16StringKind:
            // Both bytes of a unit must be zero; a single zero byte is ordinary, as in 00 41 for
            // the letter A.
            for (quint64 i = 0; i < header.count && error_.isEmpty(); ++i)
                if (content[qsizetype(2 * i)] == 0 && content[qsizetype(2 * i + 1)] == 0)
                    error_ = QStringLiteral("holds a NUL character");
            break;
        case DateKind:
            date(object, header);
            break;
        default:
            break;
        }
        return error_.isEmpty();
    }

    void date(quint64 object, const Object &header)
    {
        const std::optional<QDateTime> value = header.marker == dateMarker && quint64(header.content + 8) <= layout_.tableOffset
                                                   ? PropertyListDate::fromReferenceSeconds(bigEndianDouble(data_, header.content))
                                                   : std::nullopt;
        if (!value) {
            error_ = QStringLiteral("holds a date that cannot be read (object %1)").arg(object);
            return;
        }
        // The two lists grow together, so a position in one is the date's index in the other. A
        // shared date is entered once and has one index.
        dateContents_.push_back(header.content);
        result_.dates.push_back(*value);
    }

    // Kinds 0x1 and 0x2 hold a power of two, so marker 0x12 has 4 bytes; kind 0x8 holds the low
    // bits plus one, so 0x83 has 4 too. Kinds not listed have just their marker.
    qsizetype contentSize(const Object &header) const
    {
        switch (header.kind()) {
        case 0x1: case 0x2: return qsizetype(1) << (header.marker & 0xF);
        case DateKind: return 8;
        case DataKind: case AsciiStringKind: return qsizetype(header.count);
        case Utf16StringKind: return 2 * qsizetype(header.count);
        case 0x8: return (header.marker & 0xF) + 1;
        default: return header.isContainer() ? qsizetype(header.referenceCount()) * layout_.referenceSize : 0;
        }
    }

    // The library is given each date's index in its place. A date whose bytes lie inside another
    // object would change that object too (a string could gain a NUL character, a container other
    // references than were checked), so such a list is refused.
    void placeDates()
    {
        if (dateContents_.empty()) {
            result_.bytes = data_;
            return;
        }
        // Sorted by start, so furthestEnd[i] is the furthest end among the first i + 1 extents.
        // One lookup then tells whether anything that starts earlier reaches into a date, even
        // when a long object is followed by short ones.
        std::sort(extents_.begin(), extents_.end());
        std::vector<qsizetype> furthestEnd(extents_.size());
        for (size_t i = 0; i < extents_.size(); ++i)
            furthestEnd[i] = qMax(extents_[i].second, i > 0 ? furthestEnd[i - 1] : 0);
        QByteArray patched(data_.constData(), data_.size());
        for (size_t index = 0; index < dateContents_.size(); ++index) {
            const qsizetype content = dateContents_[index];
            // The date's own extent starts at content - 1 and falls between the two lookups. For a
            // marker at 20 and content from 21 to 28, the first covers extents that start before
            // 20 and end past 21, the second those that start from 21 to 28.
            const auto startingBefore = std::lower_bound(extents_.begin(), extents_.end(), std::pair{content - 1, qsizetype(0)});
            const auto startingInside = std::lower_bound(extents_.begin(), extents_.end(), std::pair{content, qsizetype(0)});
            const bool coveredFromBefore = startingBefore != extents_.begin()
                                           && furthestEnd[size_t(startingBefore - extents_.begin()) - 1] > content;
            const bool coveredFromInside = startingInside != extents_.end() && startingInside->first < content + 8;
            if (coveredFromBefore || coveredFromInside) {
                error_ = QStringLiteral("holds a date that overlaps another object");
                return;
            }
            putBigEndianDouble(patched, content, double(index));
        }
        result_.bytes = patched;
    }

    const QByteArray &data_;
    const Layout layout_;
    std::vector<State> state_;
    std::vector<int> height_;
    std::vector<qint64> values_;
    std::vector<Frame> stack_;
    std::vector<std::pair<qsizetype, qsizetype>> extents_;  // [marker, end of content) of each object
    std::vector<qsizetype> dateContents_;
    QString error_;
    PropertyListScan result_;
};

} // namespace

Result<PropertyListScan> BinaryPropertyListScanner::scan(const QByteArray &data)
{
    const std::optional<Layout> layout = Layout::read(data);
    if (!layout)
        return Result<PropertyListScan>::failure(QStringLiteral("has no readable binary property-list trailer"));
    // Refused before Scan is built, since its tables take memory for every object.
    if (layout->objectCount > quint64(PropertyListLimits::maximumValues))
        return Result<PropertyListScan>::failure(
            QStringLiteral("holds more than %1 values").arg(PropertyListLimits::maximumValues));
    return Scan(data, *layout).run();
}

// Goes through the offset table instead of walking from the root, so every date object is reached
// once per entry. Data whose trailer cannot be read is returned unchanged.
QByteArray BinaryPropertyListScanner::restoreDates(const QByteArray &written, const std::vector<QDateTime> &dates)
{
    const std::optional<Layout> layout = Layout::read(written);
    if (!layout || dates.empty())
        return written;
    QByteArray restored = written;
    for (quint64 object = 0; object < layout->objectCount; ++object) {
        const std::optional<qsizetype> offset = layout->offsetOf(written, object);
        // Skips anything that is not a date with its marker and 8 bytes, 9 in all, before the
        // table.
        if (!offset || uchar(written[*offset]) != dateMarker || quint64(*offset + 9) > layout->tableOffset)
            continue;
        // Read from the untouched input, so a date already restored is not taken for an index when
        // two entries share an offset.
        const double index = bigEndianDouble(written, *offset + 1);
        // Compared before the conversion to an integer, which also keeps out negative numbers and
        // NaN. With 3 dates, 2.0 is replaced by the last one and 3.0 is left alone.
        if (index >= 0 && index < double(dates.size()))
            putBigEndianDouble(restored, *offset + 1, PropertyListDate::referenceSeconds(dates[size_t(index)]));
    }
    return restored;
}
