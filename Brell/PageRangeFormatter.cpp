/*
 * Validates page range text in one pass over its tokens. isValid encodes the text and hands it to
 * _isValidPageRange, which strips blanks, cuts at commas and line feeds, parses each piece with
 * readToken and asks touches whether it meets the window. One malformed token rejects the whole
 * text.
 */
#include "PageRangeFormatter.h"

#include "CodePageConverter.h"

#include <limits>
#include <optional>

namespace {

constexpr quint64 highestPage = 2147483647;

struct PageToken {
    quint64 start;
    quint64 end;
};

// Leading decimal digits from the position on, saturating at the largest quint64.
std::optional<quint64> readNumber(const QByteArray &token, qsizetype &pos)
{
    if (pos >= token.size() || token[pos] < '0' || token[pos] > '9')
        return std::nullopt;
    quint64 value = 0;
    constexpr quint64 top = std::numeric_limits<quint64>::max();
    for (; pos < token.size() && token[pos] >= '0' && token[pos] <= '9'; ++pos) {
        const quint64 digit = quint64(token[pos] - '0');
        // Compares before multiplying, so nothing wraps: 1844674407370955161 followed by 5 still
        // fits exactly, followed by 6 it becomes top, and top stays top.
        value = value > (top - digit) / 10 ? top : value * 10 + digit;
    }
    return value;
}

// N, N-M, -M or N-; nothing when the token is malformed (a lone "-", something after the
// numbers, a start of 0 or after the end).
std::optional<PageToken> readToken(const QByteArray &token, quint64 min)
{
    if (token == "-")
        return std::nullopt;
    qsizetype pos = 0;
    const std::optional<quint64> first = readNumber(token, pos);
    std::optional<quint64> last;
    if (pos < token.size() && token[pos] == '-') {
        ++pos;
        last = readNumber(token, pos);
    }
    if (pos != token.size())
        return std::nullopt;
    const quint64 start = first.value_or(min);
    // With min 1, "5" and "5-" both give 5 to 5, and "-5" gives 1 to 5.
    const quint64 end = last.value_or(start);
    if (start == 0 || start > end)
        return std::nullopt;
    return PageToken{start, end};
}

bool touches(const PageToken &token, quint64 min, quint64 max)
{
    if (token.start >= min)
        return token.start <= max;
    return token.end >= min && token.end <= max;
}

QByteArray withoutBlanks(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (char c : text) {
        // Blanks go even between digits, so "1 2" reads as page 12. Dropping '\r' makes a CR LF
        // pair a single separator.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f')
            continue;
        out += c;
    }
    return out;
}

} // namespace

bool PageRangeFormatter::isValid(const QString &text) const
{
    const std::optional<QByteArray> bytes = CodePageConverter::encode(text, CodePageConverter::defaultCStringEncoding());
    return bytes && _isValidPageRange(*bytes, 1, highestPage);
}

bool PageRangeFormatter::_isValidPageRange(const QByteArray &text, quint64 min, quint64 max)
{
    const QByteArray remainder = withoutBlanks(text);
    if (remainder.isEmpty())
        return true;
    bool anyTouches = false;
    qsizetype from = 0;
    while (from <= remainder.size()) {
        qsizetype to = from;
        while (to < remainder.size() && remainder[to] != ',' && remainder[to] != '\n')
            ++to;
        const QByteArray token = remainder.mid(from, to - from);
        from = to + 1;
        // Empty pieces are skipped, so "1,,2" is valid, but "," alone has no token that touches
        // and is not.
        if (token.isEmpty())
            continue;
        const std::optional<PageToken> range = readToken(token, min);
        if (!range)
            return false;
        // Goes on after a hit because a later token can still reject the text: "1,5-3" is invalid.
        anyTouches = anyTouches || touches(*range, min, max);
    }
    return anyTouches;
}
