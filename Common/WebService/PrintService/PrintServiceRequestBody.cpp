/*
 * Builds request bytes by plain concatenation. Each public builder takes the element name from the
 * operation's info, prepares the parameter markup and passes both to envelope(), which adds the
 * SOAP wrapping. Of the values a caller supplies, a number goes through typeCode() and a name
 * through characterData() before element() puts tags around it. Nothing is kept between calls.
 */
#include "PrintServiceRequestBody.h"

#include "PrintServiceOperationInfo.h"
#include "PrintServiceRequests.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr char envelopeStart[] = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                 "<s:Body xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                 "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">";
constexpr char envelopeEnd[] = "</s:Body></s:Envelope>";

// `parameters` is inserted unescaped, so it must already be well-formed markup. When it is empty
// the operation element closes itself instead of getting an end tag.
QByteArray envelope(QLatin1StringView element, const QByteArray &parameters)
{
    QByteArray body(envelopeStart);
    body += '<' + QByteArray(element.data(), element.size()) + " xmlns=\"vq:zova\"";
    if (parameters.isEmpty())
        body += "/>";
    else
        body += '>' + parameters + "</" + QByteArray(element.data(), element.size()) + '>';
    return body + envelopeEnd;
}

QByteArray element(const char *name, const QByteArray &text)
{
    return QByteArray("<") + name + '>' + text + "</" + name + '>';
}

// The type code as the server reads it: the number truncated to a signed 32-bit integer.
qint32 typeCode(const std::optional<double> &type)
{
    // NaN has to be caught here: std::clamp would pass it through, and converting it to an integer
    // is undefined.
    if (!type || std::isnan(*type))
        return 0;
    // Both limits are exact as doubles, so the cast stays in range: -2.7 gives -2 and 3e9 gives
    // 2147483647.
    constexpr double low = std::numeric_limits<qint32>::min();
    constexpr double high = std::numeric_limits<qint32>::max();
    return qint32(std::clamp(std::trunc(*type), low, high));
}

// Character data: the three characters that could end or open markup become their entities, so
// no name changes the structure of the request.
QByteArray characterData(const QString &text)
{
    QByteArray escaped;
    // Going byte by byte is enough, because every byte of a multi-byte UTF-8 character is 0x80 or
    // above and cannot equal one of the three ASCII characters.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

QByteArray PrintServiceRequestBody::fixed(const PrintServiceOperationInfo &operation)
{
    return envelope(operation.elementSent,
                    QByteArray(operation.fixedParameters.data(), operation.fixedParameters.size()));
}

QByteArray PrintServiceRequestBody::fontList(const QStringList &preferredLanguages)
{
    // Later entries have no say: "en-US" followed by "ja-JP" still gives "en-US".
    const bool japanese = !preferredLanguages.isEmpty() && preferredLanguages.first().contains(QLatin1String("ja"));
    const auto &operation = PrintServiceOperationInfo::of(PrintServiceOperationId::getFontList);
    return envelope(operation.elementSent, element("lang", japanese ? "ja-HJP" : "en-US"));
}

QByteArray PrintServiceRequestBody::jobResourceList(const PrintService_GetJobResourceList &request)
{
    const auto &operation = PrintServiceOperationInfo::of(PrintServiceOperationId::GetJobResourceList);
    // A name that is present but empty stays empty and does not become "(null)".
    const QByteArray select = request.select ? characterData(*request.select) : QByteArray("(null)");
    return envelope(operation.elementSent,
                    element("type", QByteArray::number(typeCode(request.type))) + element("select", select));
}
