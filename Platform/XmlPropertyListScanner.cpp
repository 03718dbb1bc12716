/*
 * Walks an XML property list once from front to back, refuses input that breaks its rules, and
 * swaps the text of each date element for a numbered placeholder. Scan::run looks for "&" and "<"
 * and hands over to a handler, which either moves at_ past what it has read or sets error_, and
 * that ends the loop. The result holds the bytes for the library and the dates in document order,
 * so placeholder n stands for dates[n]. restoreDates goes the other way: it reads the number back
 * from each placeholder in the written text and puts the real date there.
 */
#include "XmlPropertyListScanner.h"

#include "PropertyListDate.h"

#include <cctype>

namespace {

// The plist element, then the root value and the values nested below it.
constexpr int maximumElementDepth = PropertyListLimits::maximumDepth + 2;

// The index is carried as whole seconds after the reference date: index 0 is the reference date
// itself, index 75 lies one minute and 15 seconds later.
QByteArray placeholderDate(qsizetype index)
{
    return PropertyListDate::toXmlText(*PropertyListDate::fromReferenceSeconds(double(index)));
}

// Answers -1 for a character that is no digit in the chosen base, which ends the digit loop in
// checkReference.
int digitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Zero would be a NUL, 0xD800 to 0xDFFF are surrogate halves and not characters, and 0x10FFFF is
// the last Unicode code point.
bool isValidCodePoint(quint64 value)
{
    return value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

// The state of one pass over the data. It holds the input by reference, so the array must outlive
// it, and run() is meant for one call, as nothing resets the position or the result.
class Scan {
public:
    explicit Scan(const QByteArray &data) : data_(data) {}

    Result<PropertyListScan> run()
    {
        // Looked for in the whole input first, because the regions skipped later are not examined
        // byte by byte.
        if (data_.contains('\0'))
            return failure(QStringLiteral("holds a NUL character"));
        while (error_.isEmpty() && at_ < data_.size()) {
            if (data_[at_] == '&')
                checkReference();
            else if (data_[at_] == '<')
                markup();
            else
                ++at_;
        }
        if (!error_.isEmpty())
            return failure(error_);
        // With dates, result_.bytes reaches only as far as copiedUpTo_, so the tail is still to be
        // added. Without dates the input is handed on unchanged.
        if (!result_.dates.empty())
            result_.bytes.append(data_.sliced(copiedUpTo_));
        else
            result_.bytes = data_;
        return result_;
    }

private:
    static Result<PropertyListScan> failure(const QString &why) { return Result<PropertyListScan>::failure(why); }

    bool startsWith(QByteArrayView prefix) const { return QByteArrayView(data_).sliced(at_).startsWith(prefix); }

    void markup()
    {
        // Comments and CDATA sections also begin with "<!", so they must be tested before the
        // declaration branch.
        if (startsWith("<!--"))
            skipRegion("-->", QStringLiteral("an unfinished comment"));
        else if (startsWith("<![CDATA["))
            skipRegion("]]>", QStringLiteral("an unfinished CDATA section"));
        else if (startsWith("<?"))
            skipRegion("?>", QStringLiteral("an unfinished processing instruction"));
        else if (startsWith("<!"))
            declaration();
        else if (startsWith("</"))
            closingTag();
        else
            openingTag();
    }

    // Whatever another reader might take for markup inside the region counts as an opening.
    void skipRegion(QByteArrayView end, const QString &unfinished)
    {
        // Starting two bytes in keeps the "?" of "<?" from also serving as the start of "?>".
        const qsizetype found = data_.indexOf(end, at_ + 2);
        if (found < 0) {
            error_ = QStringLiteral("holds %1").arg(unfinished);
            return;
        }
        // The region's own "<" is left out of the count. A comment holding "<a></a>" adds 2, and
        // since the sum never falls, it weighs on every later depth check.
        hiddenOpenings_ += QByteArrayView(data_).sliced(at_ + 1, found - at_ - 1).count('<');
        at_ = found + end.size();
        checkDepth();
    }

    // The end of the markup at `at_`: the first ">". A "<" or a quoted ">" inside would let two
    // readers disagree on where a tag ends, so either refuses the list.
    qsizetype markupEnd()
    {
        const qsizetype end = data_.indexOf('>', at_ + 1);
        const qsizetype nextOpen = data_.indexOf('<', at_ + 1);
        if (end < 0 || (nextOpen >= 0 && nextOpen < end)) {
            error_ = QStringLiteral("is not well-formed (a tag is not closed)");
            return -1;
        }
        // In <a b="x>y"> the first ">" lies inside the value; the text before it holds one double
        // quote, an odd number, so the list is refused.
        const QByteArrayView inside = QByteArrayView(data_).sliced(at_, end - at_);
        if (inside.count('"') % 2 != 0 || inside.count('\'') % 2 != 0) {
            error_ = QStringLiteral("is not well-formed (a \">\" inside a quoted value)");
            return -1;
        }
        return end;
    }

    void declaration()
    {
        // A "[" before the first ">" opens an internal subset; one further on belongs to later
        // text. Without any ">" the comparison fails and markupEnd reports the unclosed tag.
        const qsizetype subset = data_.indexOf('[', at_);
        if (subset >= 0 && subset < data_.indexOf('>', at_)) {
            error_ = QStringLiteral("holds an internal document type definition, which is not read");
            return;
        }
        const qsizetype end = markupEnd();
        if (end >= 0)
            at_ = end + 1;
    }

    void closingTag()
    {
        const qsizetype end = markupEnd();
        if (end < 0)
            return;
        // Only the count is kept; the names of opening and closing tags are not compared.
        if (--depth_ < 0) {
            error_ = QStringLiteral("is not well-formed (a closing tag without its opening)");
            return;
        }
        at_ = end + 1;
    }

    void openingTag()
    {
        const qsizetype end = markupEnd();
        if (end < 0)
            return;
        // The ">" is found at at_ + 1 or later, so end - 1 is at the least the "<" itself.
        const bool isEmptyElement = data_[end - 1] == '/';
        const bool isDate = tagName(end) == "date";
        if (isDate && isEmptyElement) {
            error_ = QStringLiteral("holds a date that cannot be read (an empty one)");
            return;
        }
        at_ = end + 1;
        if (isEmptyElement)
            return;
        // A self-closed element has returned by now: nothing can nest in it, so it does not count
        // towards the depth.
        ++depth_;
        checkDepth();
        // date() reads from at_, which must already stand behind the tag. The test of error_ keeps
        // a depth error from being replaced by a date error.
        if (isDate && error_.isEmpty())
            date();
    }

    // The name of the tag at `at_` that ends at `end`.
    QByteArrayView tagName(qsizetype end) const
    {
        qsizetype i = at_ + 1;
        // Both "date/" and "date x" give "date". The cast is needed because isspace is undefined
        // for negative char values.
        while (i < end && data_[i] != '/' && !std::isspace(uchar(data_[i])))
            ++i;
        return QByteArrayView(data_).sliced(at_ + 1, i - at_ - 1);
    }

    // The text up to the next tag is the date; the library is given a placeholder in its place.
    void date()
    {
        const qsizetype end = data_.indexOf('<', at_);
        const QByteArrayView text = QByteArrayView(data_).sliced(at_, (end < 0 ? data_.size() : end) - at_);
        const std::optional<QDateTime> date = PropertyListDate::fromXmlText(text);
        if (!date) {
            error_ = QStringLiteral("holds a date that cannot be read (\"%1\")")
                         .arg(QString::fromUtf8(text.first(qMin<qsizetype>(text.size(), 40))));
            return;
        }
        // Copies what lies between the last date and this one, opening tag included. The
        // placeholder takes its number before the push_back, so the first date gets 0.
        result_.bytes.append(data_.sliced(copiedUpTo_, at_ - copiedUpTo_));
        result_.bytes.append(placeholderDate(qsizetype(result_.dates.size())));
        result_.dates.push_back(*date);
        // Leaves at_ on the next "<", so the main loop handles the closing tag and lowers the
        // depth.
        at_ += text.size();
        copiedUpTo_ = at_;
    }

    void checkDepth()
    {
        if (depth_ + hiddenOpenings_ > maximumElementDepth)
            error_ = QStringLiteral("is nested deeper than %1 levels").arg(PropertyListLimits::maximumDepth);
    }

    // "&#N;" and "&#xH;" must name a character a string can hold; named entities pass.
    void checkReference()
    {
        if (!startsWith("&#")) {
            // Only the "&" is stepped over; the name after it is scanned as plain text.
            ++at_;
            return;
        }
        qsizetype i = at_ + 2;
        // Only a small "x" marks hexadecimal; with "&#X41;" no digit is read and the reference is
        // refused.
        const bool hex = i < data_.size() && data_[i] == 'x';
        if (hex)
            ++i;
        const qsizetype digitsStart = i;
        // "&#x41;" gives 4 * 16 + 1 = 65. Nine hexadecimal digits need 36 bits, so the value
        // cannot overflow; after a longer run the next character is a digit and not ";", which
        // refuses it.
        quint64 value = 0;
        // Nine digits are more than any code point has; a longer run is refused below.
        for (int digit = 0; i < data_.size() && i - digitsStart < 9 && (digit = digitValue(data_[i], hex)) >= 0; ++i)
            value = value * (hex ? 16 : 10) + quint64(digit);
        if (i == digitsStart || i >= data_.size() || data_[i] != ';' || !isValidCodePoint(value)) {
            error_ = QStringLiteral("holds a character reference that no string can hold (\"%1\")")
                         .arg(QString::fromLatin1(QByteArrayView(data_).sliced(at_, qMin<qsizetype>(i + 1, data_.size()) - at_)));
            return;
        }
        at_ = i + 1;
    }

    const QByteArray &data_;
    qsizetype at_ = 0;
    qsizetype depth_ = 0;
    qsizetype hiddenOpenings_ = 0;
    // Input before this offset is already in result_.bytes, with placeholders for its dates.
    qsizetype copiedUpTo_ = 0;
    QString error_;
    PropertyListScan result_;
};

} // namespace

Result<PropertyListScan> XmlPropertyListScanner::scan(const QByteArray &data)
{
    return Scan(data).run();
}

QByteArray XmlPropertyListScanner::restoreDates(const QByteArray &written, const std::vector<QDateTime> &dates)
{
    static constexpr QByteArrayView open("<date>");
    QByteArray restored;
    qsizetype copied = 0;
    for (qsizetype at = written.indexOf(open); at >= 0; at = written.indexOf(open, at)) {
        at += open.size();
        const qsizetype end = written.indexOf('<', at);
        // An unclosed date ends the search; the rest is appended as it stands.
        if (end < 0)
            break;
        const std::optional<QDateTime> placeholder = PropertyListDate::fromXmlText(QByteArrayView(written).sliced(at, end - at));
        const qint64 index = placeholder ? qint64(PropertyListDate::referenceSeconds(*placeholder)) : -1;
        // A date that is no placeholder of ours stays as written: copied does not move, so a later
        // append takes it along, and the search goes on behind its opening tag.
        if (index < 0 || index >= qint64(dates.size()))
            continue;
        restored.append(written.sliced(copied, at - copied));
        restored.append(PropertyListDate::toXmlText(dates[size_t(index)]));
        copied = end;
        at = end;
    }
    restored.append(written.sliced(copied));
    return restored;
}
