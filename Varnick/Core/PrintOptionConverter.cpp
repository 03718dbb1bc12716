/*
 * Turns print options into input-manager tags and back by finding each key's entry in a convert
 * table that the constructor reads once. Both directions walk their input and leave the value to a
 * static helper: _inputMgrTagValue on the way out, _optionKeyword on the way back. The two helpers
 * test an entry's shape in the same order (items, Boolean, magnification), so a change to one
 * usually needs its mirror in the other. The way back ends with _extraProcessToPpdKeywordFormat,
 * which overrides what the table gave. The program-wide converter lives in a slot that install
 * fills.
 */
#include "PrintOptionConverter.h"
#include "Console.h"

#include "DecimalNumber.h"
#include "NumberFormat.h"

#include "Bundle.h"
#include "ProcessObjectSlot.h"
#include "PropertyList.h"


namespace {

// An item counts as numbered when its keyword ends with this, while the conversions cut or fill at
// its first occurrence, so a pattern should hold it once.
const QString numberedSuffix = QStringLiteral("%d");

// The colour-correction names of "CL_RGBMD" 0 to 7, in tag-value order.
const QStringList rgbColorCorrections{
    QStringLiteral("None"),           QStringLiteral("sRGB"),           QStringLiteral("RGB"),
    QStringLiteral("AdobeRGB"),       QStringLiteral("sRGBAutoAdjust"), QStringLiteral("sRGBAutoPerson"),
    QStringLiteral("sRGBAutoScene"),  QStringLiteral("sRGBAutoOnSitePhoto"),
};

// The resolution a saved TIFF or PDF gets when "SP_TFDPI" gives none.
constexpr int defaultSaveResolution = 600;

// The slot is a function-local static: it is made at the first call, so its use does not depend on
// the order in which the program's files initialize their globals.
ProcessObjectSlot<PrintOptionConverter> &converterSlot()
{
    static ProcessObjectSlot<PrintOptionConverter> slot("convert table");
    return slot;
}

void consoleLine(const QString &line)
{
    Console::line(line);
}

// Reads a table or tag value as an exact decimal. A Real goes through its text form, so the
// arithmetic starts from the written digits and not from a binary fraction; types without a
// numeric reading give nothing, and the callers then fall back to the unscaled text.
std::optional<DecimalNumber> decimalOf(const PlistValue &value)
{
    switch (value.type()) {
    case PlistValue::Type::String:
        return DecimalNumber::fromText(value.toString());
    case PlistValue::Type::Integer:
    case PlistValue::Type::Boolean:
        return DecimalNumber::fromInteger(value.longLongValue());
    case PlistValue::Type::Real:
        return DecimalNumber::fromText(value.description());
    default:
        return std::nullopt;
    }
}

// The decimal written with the entry's pattern; plain decimal text without a usable pattern.
QString formatted(const DecimalNumber &number, const PlistDictionary &entry)
{
    const auto format = NumberFormat::fromPattern(entry.value(QStringLiteral("format")).toString());
    return format ? format->format(number) : number.toString();
}

// One value mapping of an entry's `items`: a PPD value, or a numbered pattern ending in "%d",
// and its tag value.
struct Item {
    QString optionKeyword;
    PlistValue tagValue;
    bool isNumbered() const { return optionKeyword.endsWith(numberedSuffix); }
};

// The entry's items in array order, leaving out those without a text `optionKeyword`; nothing
// when the entry has no `items` list.
std::optional<std::vector<Item>> itemsOf(const PlistDictionary &entry)
{
    // An empty `items` list still counts as a mapping, one that matches no value; an entry without
    // the list goes on to the Boolean, magnification and format rules.
    const PlistValue *items = entry.find(QStringLiteral("items"));
    if (!items || !items->isArray())
        return std::nullopt;
    std::vector<Item> result;
    for (const PlistValue &itemValue : items->toArray()) {
        const PlistDictionary &item = itemValue.toDictionary();
        const PlistValue &optionKeyword = item.value(QStringLiteral("optionKeyword"));
        if (optionKeyword.isString())
            result.push_back(Item{optionKeyword.toString(), item.value(QStringLiteral("tagValue"))});
    }
    return result;
}

bool isBooleanEntry(const PlistDictionary &entry)
{
    return entry.value(QStringLiteral("tagValueType")).toString() == u"Boolean";
}

} // namespace

// readTable writes tableFailure_ while table_ is being initialized. That works because the class
// declares tableFailure_ before table_, so it is already constructed; exchanging the two
// declarations would break it.
PrintOptionConverter::PrintOptionConverter(const Bundle &bundle, const QString &tableName)
    : table_(readTable(bundle, tableName))
{
}

PrintOptionConverter &PrintOptionConverter::sharedInstance()
{
    return converterSlot().get();
}

std::shared_ptr<PrintOptionConverter> PrintOptionConverter::install(std::shared_ptr<PrintOptionConverter> converter)
{
    return converterSlot().exchange(std::move(converter));
}

std::optional<PlistDictionary> PrintOptionConverter::readTable(const Bundle &bundle, const QString &name)
{
    const QString path = bundle.pathForResource(name, QStringLiteral("plist"));
    if (path.isEmpty()) {
        tableFailure_ = QStringLiteral("The convert table \"%1.plist\" is missing from \"%2\".").arg(name, bundle.resourcePath());
        consoleLine(QStringLiteral("##### convert table \"%1\" not found").arg(name));
        return std::nullopt;
    }
    // The reader's own reason goes to the console line, while tableFailure_ names the path for
    // whoever asks why nothing can be converted.
    Result<PlistDictionary> table = PropertyList::readDictionaryFile(path);
    if (!table) {
        tableFailure_ = QStringLiteral("The convert table \"%1\" cannot be read.").arg(path);
        consoleLine(QStringLiteral("##### fail to read convert table (%1)").arg(table.error()));
        return std::nullopt;
    }
    return std::move(table).value();
}

PlistDictionary PrintOptionConverter::toInputMgrFormat(const PrintOptions &ppdFormat) const
{
    PlistDictionary inputMgrFormat;
    const std::optional<PlistDictionary> &table = table_;
    if (!table)
        return inputMgrFormat;
    for (const QString &keyword : ppdFormat.keywords()) {
        const PlistDictionary &entry = table->value(keyword).toDictionary();
        // An empty tag covers two cases, a keyword the table does not list and an entry without
        // `tagKey`; both are left out of the result.
        const QString tag = _inputMgrTagKey(entry);
        if (tag.isEmpty())
            continue;
        if (std::optional<PlistValue> value = _inputMgrTagValue(entry, ppdFormat.value(keyword)))
            inputMgrFormat.set(tag, std::move(*value));
    }
    return inputMgrFormat;
}

PrintOptions PrintOptionConverter::toPpdKeywordFormat(const PlistDictionary &inputMgrFormat) const
{
    PrintOptions ppdFormat;
    const std::optional<PlistDictionary> &table = table_;
    if (!table)
        return ppdFormat;
    for (qsizetype i = 0; i < inputMgrFormat.size(); ++i) {
        const QString keyword = _findMainKeyword(*table, inputMgrFormat.keyAt(i));
        if (keyword.isEmpty())
            continue;
        if (std::optional<QString> value = _optionKeyword(table->value(keyword).toDictionary(), inputMgrFormat.valueAt(i)))
            ppdFormat.set(keyword, *value);
    }
    // Runs after the loop so that the fixed tags have the last word over keywords the table has
    // just set.
    _extraProcessToPpdKeywordFormat(inputMgrFormat, ppdFormat);
    return ppdFormat;
}

// The entry's shape decides the rule: `items` first, then Boolean, then magnification, otherwise
// the text itself. Once there is an `items` list the later rules are not tried, and a value that
// matches no item gives nothing.
std::optional<PlistValue> PrintOptionConverter::_inputMgrTagValue(const PlistDictionary &entry, const QString &ppdValue)
{
    if (const std::optional<std::vector<Item>> items = itemsOf(entry)) {
        for (const Item &item : *items) {
            if (item.isNumbered()) {
                // With the pattern "Tray%d" and tag value 10, "Tray3" starts with "Tray" and gives
                // 3 + 10 = 13. A bare "%d" has an empty prefix and takes whatever value reaches
                // it, so items listed after it are not tried.
                const QString prefix = item.optionKeyword.left(item.optionKeyword.indexOf(numberedSuffix));
                if (!prefix.isEmpty() && !ppdValue.startsWith(prefix))
                    continue;
                const std::optional<int> itemNumber =
                    item.tagValue.isNull() ? std::nullopt : std::optional<int>(item.tagValue.intValue());
                const std::optional<qint64> sum = _addNumber(_suffixNumber(ppdValue), itemNumber);
                // A matching pattern ends the search even when it yields no number, because the
                // value has no digit or the item no `tagValue`.
                return sum ? std::optional<PlistValue>(*sum) : std::nullopt;
            }
            if (ppdValue == item.optionKeyword)
                return item.tagValue.isNull() ? std::nullopt : std::optional<PlistValue>(item.tagValue);
        }
        return std::nullopt;
    }
    if (isBooleanEntry(entry))
        return PlistValue(PrintOptions::isTrue(ppdValue) ? 1 : 0);
    // "2.5" with a magnification of 10 becomes the decimal 25, stored as text. When either side is
    // not a number, or the product cannot be formed, the PPD text passes through unscaled.
    if (const PlistValue *magnification = entry.find(QStringLiteral("magnification"))) {
        const std::optional<DecimalNumber> value = DecimalNumber::fromText(ppdValue);
        const std::optional<DecimalNumber> factor = decimalOf(*magnification);
        if (value && factor) {
            if (const std::optional<DecimalNumber> product = value->multiplied(*factor))
                return PlistValue(product->toString());
        }
    }
    return PlistValue(ppdValue);
}

// The inverse of _inputMgrTagValue. With an `items` list and no match the answer stays empty and
// the caller drops the keyword; the other rules have a textual fallback and always answer.
std::optional<QString> PrintOptionConverter::_optionKeyword(const PlistDictionary &entry, const PlistValue &tagValue)
{
    std::optional<QString> answer;
    if (const std::optional<std::vector<Item>> items = itemsOf(entry)) {
        for (const Item &item : *items) {
            const int itemNumber = item.tagValue.intValue();
            if (item.isNumbered()) {
                // The pattern's text stays literal: only its first "%d" is filled in.
                QString keyword = item.optionKeyword;
                // Tag value 13 with the item's 10 gives 3, hence "Tray3". The subtraction is in 64
                // bits so that two 32-bit extremes cannot overflow. No range is checked: a
                // numbered item accepts the tag value whatever it is, so exact items must stand
                // before it in the table.
                const qint64 number = qint64(tagValue.intValue()) - itemNumber;
                answer = keyword.replace(keyword.indexOf(numberedSuffix), numberedSuffix.size(), QString::number(number));
                break;
            }
            if (tagValue.intValue() == itemNumber) {
                answer = item.optionKeyword;
                break;
            }
        }
    } else if (isBooleanEntry(entry)) {
        // A tag value of 1 alone is true; 2 or -1 gives false.
        answer = PrintOptions::fromBool(tagValue.intValue() == 1);
    } else if (const PlistValue *magnification = entry.find(QStringLiteral("magnification"))) {
        const std::optional<DecimalNumber> value = decimalOf(tagValue);
        const std::optional<DecimalNumber> factor = decimalOf(*magnification);
        std::optional<DecimalNumber> quotient;
        if (value && factor)
            quotient = value->divided(*factor);
        // The quotient is written with the entry's own pattern, since the division may leave more
        // digits than the PPD value should have. Without a quotient the tag value's text is used
        // as it is.
        answer = quotient ? formatted(*quotient, entry) : tagValue.description();
    } else if (entry.contains(QStringLiteral("format"))) {
        const std::optional<DecimalNumber> value = decimalOf(tagValue);
        answer = value ? formatted(*value, entry) : tagValue.description();
    } else {
        answer = tagValue.description();
    }
    // Tag values written on systems whose code page puts a yen sign where the backslash is.
    if (answer)
        answer->replace(QChar(0x00A5), u'\\');
    return answer;
}

// A linear search in table order, run once for each incoming tag, so the order of entries in the
// table decides between keywords that share a tag.
QString PrintOptionConverter::_findMainKeyword(const PlistDictionary &table, const QString &tag)
{
    for (qsizetype i = 0; i < table.size(); ++i) {
        if (_inputMgrTagKey(table.valueAt(i).toDictionary()) == tag)
            return table.keyAt(i);
    }
    return QString();
}

QString PrintOptionConverter::_inputMgrTagKey(const PlistDictionary &entry)
{
    return entry.value(QStringLiteral("tagKey")).toString();
}

// Nothing on either side makes the sum nothing. The addition widens to 64 bits first, so two large
// 32-bit numbers add without overflow.
std::optional<qint64> PrintOptionConverter::_addNumber(std::optional<int> a, std::optional<int> b)
{
    if (!a || !b)
        return std::nullopt;
    return qint64(*a) + *b;
}

// Reads from the first digit, not the last group of digits, so a prefix that itself holds a digit
// would shift the start. Only ASCII digits count, and a text without one gives nothing.
std::optional<int> PrintOptionConverter::_suffixNumber(const QString &text)
{
    const auto digit = std::find_if(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (digit == text.end())
        return std::nullopt;
    return PlistValue(text.mid(digit - text.begin())).intValue();
}

void PrintOptionConverter::_extraProcessToPpdKeywordFormat(const PlistDictionary &inputMgrFormat, PrintOptions &ppdFormat)
{
    if (const PlistValue *rgb = inputMgrFormat.find(QStringLiteral("CL_RGBMD"))) {
        const int mode = rgb->intValue();
        // Mode 4 gives "sRGBAutoAdjust". A mode outside 0 to 7 sets no name, yet the two older
        // keywords below are still removed.
        if (mode >= 0 && mode < rgbColorCorrections.size())
            ppdFormat.set(QStringLiteral("KWRGBColorCorrect"), rgbColorCorrections[mode]);
        ppdFormat.remove(QStringLiteral("KWSRGBAuto"));
        ppdFormat.remove(QStringLiteral("KWSRGBAutoType"));
    }
    if (const PlistValue *saveFile = inputMgrFormat.find(QStringLiteral("SP_SAVEFT"))) {
        // The kind is compared as text, while the resolution is read as a number: kind "1" with
        // "SP_TFDPI" 300 gives "TIFF300dpi", and kind "2" with no usable resolution gives
        // "PDF600dpi". Another kind leaves KWSaveFile as the table set it.
        const QString kind = saveFile->description();
        int resolution = inputMgrFormat.value(QStringLiteral("SP_TFDPI")).intValue();
        if (resolution < 1)
            resolution = defaultSaveResolution;
        if (kind == u"0")
            ppdFormat.set(QStringLiteral("KWSaveFile"), QStringLiteral("None"));
        else if (kind == u"1" || kind == u"2")
            ppdFormat.set(QStringLiteral("KWSaveFile"),
                          (kind == u"1" ? QStringLiteral("TIFF") : QStringLiteral("PDF")) + QString::number(resolution) + QStringLiteral("dpi"));
    }
}
