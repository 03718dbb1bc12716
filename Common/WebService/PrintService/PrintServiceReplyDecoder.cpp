#include "PrintServiceReplyDecoder.h"

#include "PrintService.h"
#include "PrintServiceSoapResponse.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <charconv>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

namespace {

using namespace Qt::Literals::StringLiterals;

constexpr std::string_view keyValueType = "PrintService_PropKeyValue";
constexpr std::string_view dictType = "PrintService_PropDict";
constexpr std::string_view arrayType = "PrintService_PropArray";

// What an element is decoded as when it declares no type.
enum class DefaultType { Text, KeyValue, Dict, Array };

std::string_view view(const xmlChar *text)
{
    return text ? std::string_view(reinterpret_cast<const char *>(text)) : std::string_view();
}

bool isElement(const xmlNode *node)
{
    return node->type == XML_ELEMENT_NODE;
}

bool nameIs(const xmlNode *node, std::string_view name)
{
    return view(node->name) == name;
}

bool nameIs(const xmlNode *node, QLatin1StringView name)
{
    return view(node->name) == std::string_view(name.data(), std::size_t(name.size()));
}

bool isBlank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The concatenated text and CDATA children of an element; none without such children. White
// space around child elements is indentation, not text: an element that holds elements and only
// white space has none.
std::optional<QString> elementText(const xmlNode *element)
{
    const xmlNode *single = nullptr;
    bool hasElements = false;
    int textCount = 0;
    for (const xmlNode *child = element->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            single = child;
            ++textCount;
        } else if (isElement(child)) {
            hasElements = true;
        }
    }
    if (textCount == 0)
        return std::nullopt;
    std::string joined;
    if (textCount == 1) {
        joined = view(single->content);
    } else {
        for (const xmlNode *child = element->children; child; child = child->next) {
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
                joined += view(child->content);
        }
    }
    if (hasElements && isBlank(joined))
        return std::nullopt;
    return QString::fromUtf8(joined.data(), qsizetype(joined.size()));
}

// Foundation's intValue: leading blanks, an optional sign, digits; 0 without digits.
qint32 leadingInteger(std::string_view text)
{
    const auto start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos)
        return 0;
    text.remove_prefix(start);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    qint32 value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// A decimal floating-point number at the start of the text, in the C locale; 0 without one.
double leadingNumber(const std::optional<QString> &text)
{
    if (!text)
        return 0;
    const QByteArray bytes = text->trimmed().toUtf8();
    std::string_view digits(bytes.constData(), std::size_t(bytes.size()));
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    double value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

std::optional<QString> plainAttribute(const xmlNode *element, const char *name)
{
    const xmlAttr *attribute = xmlHasNsProp(element, BAD_CAST name, nullptr);
    if (!attribute)
        return std::nullopt;
    xmlChar *value = xmlNodeListGetString(element->doc, attribute->children, 1);
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

std::optional<qint32> dAttribute(const xmlNode *element)
{
    const xmlAttr *attribute = xmlHasNsProp(element, BAD_CAST "d", nullptr);
    if (!attribute)
        return std::nullopt;
    xmlChar *value = xmlNodeListGetString(element->doc, attribute->children, 1);
    const qint32 number = leadingInteger(view(value));
    xmlFree(value);
    return number;
}

class Decoder {
public:
    PrintServiceRecordPtr record(const xmlNode *element, std::string_view typeName);
    PrintServiceRecordPtr responseRecord(const xmlNode *element, const PrintServiceOperationInfo &operation);
    PrintServiceRecordPtr fault(const xmlNode *element);

private:
    std::optional<PrintServiceValue> resolve(const xmlNode *element, DefaultType fallback,
                                             const std::optional<QString> &text);
    std::unique_ptr<PrintService_PropKeyValue> keyValue(const xmlNode *element);
    std::unique_ptr<PrintService_PropDict> dictionary(const xmlNode *element);
    std::unique_ptr<PrintService_PropArray> array(const xmlNode *element);
};

// The declared type of an element as a record type name: the class prefix of the namespace
// bound to the type's prefix, "_" and its local name; the value itself without a prefix.
// Nothing when the prefix is unbound or its namespace is not in the table.
std::optional<std::string> declaredTypeName(const xmlNode *element, std::string_view declared)
{
    const auto colon = declared.find(':');
    if (colon == std::string_view::npos)
        return std::string(declared);
    const std::string prefix(declared.substr(0, colon));
    std::string_view local = declared.substr(colon + 1);
    local = local.substr(0, local.find(':'));
    const xmlNs *ns = xmlSearchNs(element->doc, const_cast<xmlNode *>(element),
                                  prefix.empty() ? nullptr : BAD_CAST prefix.c_str());
    if (!ns || !ns->href)
        return std::nullopt;
    const char *classPrefix = PrintService::classPrefixForNamespace(view(ns->href));
    if (!classPrefix)
        return std::nullopt;
    return std::string(classPrefix) + '_' + std::string(local);
}

std::optional<PrintServiceValue> Decoder::resolve(const xmlNode *element, DefaultType fallback,
                                                  const std::optional<QString> &text)
{
    xmlChar *declared = xmlGetNsProp(element, BAD_CAST "type", BAD_CAST PrintService::schemaInstanceNamespace);
    if (!declared) {
        switch (fallback) {
        case DefaultType::Text:
            if (text)
                return PrintServiceValue(*text);
            return std::nullopt;
        case DefaultType::KeyValue:
            return PrintServiceValue(keyValue(element));
        case DefaultType::Dict:
            return PrintServiceValue(dictionary(element));
        case DefaultType::Array:
            return PrintServiceValue(array(element));
        }
        return std::nullopt;
    }
    const std::optional<std::string> typeName = declaredTypeName(element, view(declared));
    xmlFree(declared);
    if (!typeName)
        return std::nullopt;
    PrintServiceRecordPtr decoded = record(element, *typeName);
    if (!decoded)
        return std::nullopt;
    return PrintServiceValue(std::move(decoded));
}

PrintServiceRecordPtr Decoder::record(const xmlNode *element, std::string_view typeName)
{
    if (typeName == keyValueType)
        return keyValue(element);
    if (typeName == dictType)
        return dictionary(element);
    if (typeName == arrayType)
        return array(element);
    if (!typeName.starts_with("PrintService_"))
        return nullptr; // an XML Schema type ("_string"): the value is its text
    const auto *operation = PrintServiceOperationInfo::forRecordTypeName(
        QString::fromUtf8(typeName.data(), qsizetype(typeName.size())));
    return operation ? responseRecord(element, *operation) : nullptr;
}

std::unique_ptr<PrintService_PropKeyValue> Decoder::keyValue(const xmlNode *element)
{
    auto entry = std::make_unique<PrintService_PropKeyValue>();
    entry->key = plainAttribute(element, "key");
    for (const xmlNode *child = element->children; child; child = child->next) {
        if (!isElement(child))
            continue;
        std::optional<QString> text = elementText(child);
        if (text)
            entry->val = *text;
        if (nameIs(child, std::string_view("val"))) {
            if (std::optional<PrintServiceValue> value = resolve(child, DefaultType::Text, text))
                entry->val = std::move(*value);
        }
    }
    return entry;
}

std::unique_ptr<PrintService_PropDict> Decoder::dictionary(const xmlNode *element)
{
    auto dict = std::make_unique<PrintService_PropDict>();
    dict->d = dAttribute(element);
    for (const xmlNode *child = element->children; child; child = child->next) {
        if (!isElement(child) || !nameIs(child, std::string_view("item")))
            continue;
        std::optional<PrintServiceValue> value = resolve(child, DefaultType::KeyValue, std::nullopt);
        if (value && std::holds_alternative<PrintServiceRecordPtr>(*value))
            dict->addItem(std::move(std::get<PrintServiceRecordPtr>(*value)));
    }
    return dict;
}

// Every child's text is an entry; an item also gives the record its declared type names. An
// untyped item with text gives that text once, not a second time as its own value.
std::unique_ptr<PrintService_PropArray> Decoder::array(const xmlNode *element)
{
    auto list = std::make_unique<PrintService_PropArray>();
    list->d = dAttribute(element);
    for (const xmlNode *child = element->children; child; child = child->next) {
        if (!isElement(child))
            continue;
        std::optional<QString> text = elementText(child);
        if (text)
            list->addItem(*text);
        if (!nameIs(child, std::string_view("item")))
            continue;
        std::optional<PrintServiceValue> value = resolve(child, DefaultType::Text, std::nullopt);
        if (value && std::holds_alternative<PrintServiceRecordPtr>(*value))
            list->addItem(std::move(*value));
    }
    return list;
}

PrintServiceRecordPtr Decoder::responseRecord(const xmlNode *element, const PrintServiceOperationInfo &operation)
{
    auto response = std::make_unique<PrintServiceResponseRecord>(operation);
    for (const xmlNode *child = element->children; child; child = child->next) {
        if (!isElement(child))
            continue;
        const std::optional<QString> text = elementText(child);
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(child->name));
        if (PrintServiceRecordPtr *slot = response->listSlot(name)) {
            const bool isDictionary = operation.listFields[std::size_t(slot - response->lists.data())].isDictionary;
            std::optional<PrintServiceValue> value =
                resolve(child, isDictionary ? DefaultType::Dict : DefaultType::Array, text);
            *slot = value && std::holds_alternative<PrintServiceRecordPtr>(*value)
                        ? std::move(std::get<PrintServiceRecordPtr>(*value))
                        : nullptr;
        } else if (name == operation.resultField) {
            response->status = PrintServiceResultFromString(operation.resultKind, text.value_or(QString()));
        } else if (operation.hasJobResourceFields && name == "bResult"_L1) {
            response->bResult = text == "true"_L1 ? std::optional(true)
                                : text == "false"_L1 ? std::optional(false)
                                                     : std::nullopt;
        } else if (operation.hasJobResourceFields && name == "nDetail"_L1) {
            response->nDetail = leadingNumber(text);
        }
    }
    return response;
}

// SOAP 1.1 (faultcode, faultstring, faultactor, detail) or 1.2 (Code/Value, Reason/Text, Role,
// Detail).
PrintServiceRecordPtr Decoder::fault(const xmlNode *element)
{
    auto record = std::make_unique<PrintServiceSoapFault>();
    const auto content = [](const xmlNode *node) {
        xmlChar *text = xmlNodeGetContent(node);
        QString result = QString::fromUtf8(reinterpret_cast<const char *>(text)).trimmed();
        xmlFree(text);
        return result;
    };
    for (const xmlNode *child = element->children; child; child = child->next) {
        if (!isElement(child))
            continue;
        if (nameIs(child, std::string_view("faultcode")) || nameIs(child, std::string_view("Code")))
            record->faultCode = content(child);
        else if (nameIs(child, std::string_view("faultstring")) || nameIs(child, std::string_view("Reason")))
            record->faultString = content(child);
        else if (nameIs(child, std::string_view("faultactor")) || nameIs(child, std::string_view("Role")))
            record->faultActor = content(child);
        else if (nameIs(child, std::string_view("detail")) || nameIs(child, std::string_view("Detail")))
            record->detail = content(child);
    }
    return record;
}

bool isSoapFault(const xmlNode *element)
{
    return element->ns && view(element->ns->prefix) == "soap" && nameIs(element, std::string_view("Fault"));
}

std::vector<PrintServiceRecordPtr> bodyParts(const xmlNode *body, const PrintServiceOperationInfo &operation)
{
    Decoder decoder;
    std::vector<PrintServiceRecordPtr> parts;
    for (const xmlNode *child = body->children; child; child = child->next) {
        if (!isElement(child))
            continue;
        PrintServiceRecordPtr part;
        if (nameIs(child, operation.replyElement))
            part = decoder.responseRecord(child, operation);
        else if (isSoapFault(child))
            part = decoder.fault(child);
        if (part)
            parts.push_back(std::move(part));
    }
    return parts;
}

// A reply that declares a DOCTYPE is refused as soon as the parser meets it, before any of its
// declarations takes effect.
void refuseDoctype(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
{
    auto *parser = static_cast<xmlParserCtxtPtr>(context);
    *static_cast<bool *>(parser->_private) = true;
    xmlStopParser(parser);
}

struct DocumentFree {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
using Document = std::unique_ptr<xmlDoc, DocumentFree>;
struct ParserFree {
    void operator()(xmlParserCtxt *parser) const { xmlFreeParserCtxt(parser); }
};

void ignoreMessage(void *, const char *, ...) {}
void ignoreError(void *, xmlErrorPtr) {}

// A reply that fails to parse is one error of the call, not lines on standard error: libxml2's
// messages (encoding errors among them) are silenced on this thread while it parses.
class SilencedLibxml2Messages {
public:
    SilencedLibxml2Messages()
        : generic_(xmlGenericError), genericContext_(xmlGenericErrorContext), structured_(xmlStructuredError),
          structuredContext_(xmlStructuredErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, ignoreMessage);
        xmlSetStructuredErrorFunc(nullptr, ignoreError);
    }
    ~SilencedLibxml2Messages()
    {
        xmlSetGenericErrorFunc(genericContext_, generic_);
        xmlSetStructuredErrorFunc(structuredContext_, structured_);
    }
    SilencedLibxml2Messages(const SilencedLibxml2Messages &) = delete;
    SilencedLibxml2Messages &operator=(const SilencedLibxml2Messages &) = delete;

private:
    xmlGenericErrorFunc generic_;
    void *genericContext_;
    xmlStructuredErrorFunc structured_;
    void *structuredContext_;
};

Document parse(const QByteArray &reply)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });
    std::unique_ptr<xmlParserCtxt, ParserFree> parser(xmlNewParserCtxt());
    if (!parser)
        return nullptr;
    bool sawDoctype = false;
    parser->_private = &sawDoctype;
    parser->sax->internalSubset = refuseDoctype;
    // No XML_PARSE_NOENT (no entity substitution), no DTD loading or validation, no
    // XML_PARSE_HUGE; no network access whatever the reply names.
    // XML_PARSE_COMPACT keeps short texts inside their nodes: the tree is only read.
    constexpr int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;
    const SilencedLibxml2Messages silenced;
    Document doc(xmlCtxtReadMemory(parser.get(), reply.constData(), int(reply.size()), nullptr, nullptr, options));
    if (sawDoctype || !doc || doc->intSubset || doc->extSubset)
        return nullptr;
    return doc;
}

} // namespace

void PrintServiceReplyDecoder::decode(const QByteArray &reply, const PrintServiceOperationInfo &operation,
                                      PrintServiceSoapResponse &response)
{
    if (reply.isEmpty())
        return;
    const Document doc = reply.size() <= maxReplyBytes ? parse(reply) : nullptr;
    const xmlNode *root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root) {
        response.error = parseError(operation);
        return;
    }
    for (const xmlNode *child = root->children; child; child = child->next) {
        if (isElement(child) && nameIs(child, std::string_view("Body")))
            response.bodyParts = bodyParts(child, operation);
    }
}

PrintServiceError PrintServiceReplyDecoder::parseError(const PrintServiceOperationInfo &operation)
{
    return {QString(operation.errorDomain), 1, QStringLiteral("Errors while parsing returned XML")};
}
