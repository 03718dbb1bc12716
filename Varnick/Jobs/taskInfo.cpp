/*
 * Fills a job record and turns its options into the bytes of a ticket. The options pass through
 * the converter and are written in the order it gives them; a job name and a user name follow only
 * where the options gave none. The text is built whole and encoded once at the end.
 */
#include "taskInfo.h"

#include "PrintOptionConverter.h"

#include "StringUtil.h"
#include "SystemInfo.h"
#include "URLEncodingExtensionMethods.h"

#include <QFileInfo>

namespace {

const QString httpSeparator = QStringLiteral("&");
const QString jobNameKeyword = QStringLiteral("JJN");
const QString userNameKeyword = QStringLiteral("JUN");
const QString calibrationKeyword = QStringLiteral("CALIB_JOB");

// Joins a letter and its combining mark into one character, such as e and U+0301 into U+00E9,
// which a code page may hold where it lacks the separate mark.
QString composed(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

// A number is written as its integer; any other value as its text.
QString valueText(const PlistValue &value)
{
    return value.isNumber() ? QString::number(value.intValue()) : value.description();
}

// A keyword that is present with an empty value counts as missing, so its fallback pair is still
// written.
bool hasNonEmpty(const PlistDictionary &options, const QString &keyword)
{
    return options.contains(keyword) && !valueText(options.value(keyword)).isEmpty();
}

} // namespace

void taskInfo::copyFromParam(const QString &srcFilePath, const DestinationInfo *destination,
                             const PrintOptions &printOption, bool serverSettingPriority, bool saveToFile)
{
    if (!srcFilePath.isNull())
        _srcFilePath = srcFilePath;
    if (destination)
        _destination = *destination;
    _printOption = printOption;
    _isServerSettingPriority = serverSettingPriority;
    _isSaveToFile = saveToFile;
}

QByteArray taskInfo::buildPrintOptionChars(const QString &separator, const QString &extraString,
                                           StringEncoding encoding) const
{
    return buildPrintOptionChars(separator, extraString, encoding, PrintOptionConverter::sharedInstance());
}

QByteArray taskInfo::buildPrintOptionChars(const QString &separator, const QString &extraString,
                                           StringEncoding encoding, const PrintOptionConverter &converter) const
{
    // Only a separator of exactly "&" selects percent-encoding; any other one gets the form with
    // tabs and line ends replaced.
    const bool httpMode = separator == httpSeparator;
    const auto forTicket = [httpMode, encoding](const QString &text) {
        return httpMode ? URLEncodingExtensionMethods::urlEncodedString(text, encoding) : withSeparatorsAsSpaces(text);
    };

    const PlistDictionary converted = converter.toInputMgrFormat(_printOption);
    QString ticket;
    for (qsizetype i = 0; i < converted.size(); ++i) {
        const QString &keyword = converted.keyAt(i);
        const PlistValue &value = converted.valueAt(i);
        QString text = valueText(value);
        if (keyword == userNameKeyword) {
            // Leaves the pair to the fallback below, so that no empty JUN precedes the one with
            // the system's user name.
            if (text.isEmpty())
                continue;
            text = composed(text);
        }
        // In HTTP form a number stays as it is, while a string such as "a&b" is encoded so that
        // its "&" cannot split the pair.
        if (!httpMode || (value.isString() && !text.isEmpty()))
            text = forTicket(text);
        ticket += keyword + u'=' + text + separator;
    }

    QString jobName = composed(QFileInfo(_srcFilePath).fileName());
    // The presence of the keyword is enough, whatever its value.
    if (converted.contains(calibrationKeyword))
        jobName = toAllowedForWindows(jobName, QStringLiteral(" "));
    // The job-name pair ends with "&" in either form, as job files have always had it.
    if (!hasNonEmpty(converted, jobNameKeyword))
        ticket += jobNameKeyword + u'=' + forTicket(jobName) + httpSeparator;
    // Unlike the pairs from the options, this one ends without a separator, so the extra text
    // follows the user name directly.
    if (!hasNonEmpty(converted, userNameKeyword))
        ticket += userNameKeyword + u'=' + forTicket(composed(SystemInfo::instance().userName()));
    if (!extraString.isNull())
        ticket += extraString;
    return CodePageConverter::encodeLossy(ticket, encoding);
}
