#include "PrintServiceReplyDecoder.h"

#include "PrintService.h"
#include "PrintServiceSoapResponse.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using namespace Qt::Literals::StringLiterals;

constexpr std::string_view keyValueType = "PrintService_PropKeyValue";
constexpr std::string_view dictType = "PrintService_PropDict";
constexpr std::string_view arrayType = "PrintService_PropArray";

bool isBlank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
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


// How an open element is decoded.
enum class Kind {
    TextOnly,   // only its own text counts, if anything
    KeyValue,   // the records of these types
    Dict,
    Array,
    Response,
    Fault,      // a SOAP fault record
    FaultField, // a fault's code, string, actor or detail: every text below it
    Envelope,   // the document's root element
    Body,       // a body of the envelope: its children are the body parts
};

// What an element is decoded as when it declares no type.
enum class DefaultType { Text, KeyValue, Dict, Array };

struct Choice {
    Kind kind = Kind::TextOnly;
    const PrintServiceOperationInfo *operation = nullptr; // Response
};

std::string text(const xmlChar *value)
{
    return value ? std::string(reinterpret_cast<const char *>(value)) : std::string();
}

// A name as the tree would have it: the local name, or "prefix:local" when the prefix is bound
// to no namespace.
std::string qualifiedName(const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri)
{
    return prefix && !uri ? text(prefix) + ':' + text(localName) : text(localName);
}

// The attributes of a start tag as libxml2 hands them over: local name, prefix, namespace,
// value and end of value for each.
struct Attributes {
    int count;
    const xmlChar **fields;

    // The value of the attribute with that name in that namespace (nullptr: in none).
    std::optional<std::string> value(std::string_view name, const char *uri) const
    {
        for (int i = 0; i < count; ++i) {
            const xmlChar *const *field = fields + 5 * i;
            const bool matches = uri ? field[2] && std::strcmp(reinterpret_cast<const char *>(field[2]), uri) == 0
                                           && text(field[0]) == name
                                     : !field[2] && qualifiedName(field[0], field[1], field[2]) == name;
            if (matches)
                return unescaped(std::string_view(reinterpret_cast<const char *>(field[3]), std::size_t(field[4] - field[3])));
        }
        return std::nullopt;
    }

private:
    // Without entity substitution the parser leaves one reference in a value, "&#38;" for an
    // ampersand, for the tree builder to turn back; every other reference is resolved already.
    static std::string unescaped(std::string_view value)
    {
        constexpr std::string_view ampersand = "&#38;";
        std::string result;
        result.reserve(value.size());
        for (std::size_t at = 0; at < value.size();) {
            const std::size_t next = value.find(ampersand, at);
            result.append(value.substr(at, next - at));
            if (next == std::string_view::npos)
                break;
            result += '&';
            at = next + ampersand.size();
        }
        return result;
    }
};

std::optional<qint32> dAttribute(const Attributes &attributes)
{
    const std::optional<std::string> value = attributes.value("d", nullptr);
    return value ? std::optional(leadingInteger(*value)) : std::nullopt;
}

Choice choiceForTypeName(std::string_view typeName)
{
    if (typeName == keyValueType)
        return {Kind::KeyValue};
    if (typeName == dictType)
        return {Kind::Dict};
    if (typeName == arrayType)
        return {Kind::Array};
    if (!typeName.starts_with("PrintService_"))
        return {}; // an XML Schema type ("_string"): the value is its text
    const auto *operation =
        PrintServiceOperationInfo::forRecordTypeName(QString::fromUtf8(typeName.data(), qsizetype(typeName.size())));
    return operation ? Choice{Kind::Response, operation} : Choice{};
}

bool isFaultField(std::string_view name)
{
    for (std::string_view field : {"faultcode", "Code", "faultstring", "Reason", "faultactor", "Role", "detail", "Detail"}) {
        if (name == field)
            return true;
    }
    return false;
}

// One open element.
struct Frame {
    Kind kind = Kind::TextOnly;
    std::string name;
    bool isSoapFault = false;                  // "Fault" in a namespace of the prefix "soap"
    PrintServiceRecordPtr record;              // the record being filled (record kinds and Fault)
    std::vector<PrintServiceRecordPtr> parts;  // Body
    std::string text;                          // the text and CDATA directly inside it
    bool hasText = false;
    bool hasElements = false;
    std::string allText;                       // FaultField: every text below it
    std::size_t namespaces = 0;                // how many it declares, on the scope
    std::ptrdiff_t allTextOwner = -1;          // the FaultField frame it lies in, or -1

    // Whether the element has a text of its own: text or CDATA children. White space around
    // child elements is indentation, not text: an element that holds elements and only white
    // space has none.
    bool hasOwnText() const { return hasText && !(hasElements && isBlank(text)); }
};

// Decodes the reply while libxml2 reads it, element by element, straight into the records: no
// tree of the document is built.
class StreamingDecoder {
public:
    explicit StreamingDecoder(const PrintServiceOperationInfo &operation) : operation_(operation) {}

    void startElement(const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri, int namespaceCount,
                      const xmlChar **namespaces, const Attributes &attributes);
    void endElement();
    void characters(const xmlChar *characters, int length);

    bool sawRoot() const { return sawRoot_; }
    // The parts of the last body, when the envelope had one.
    std::optional<std::vector<PrintServiceRecordPtr>> takeBodyParts() { return std::move(bodyParts_); }

private:
    Choice choiceOfChild(const Frame &parent, const Frame &child, const Attributes &attributes) const;
    Choice chooseByType(const Attributes &attributes, DefaultType fallback) const;
    std::optional<std::string> declaredTypeName(std::string_view declared) const;
    void begin(Frame &frame, const Choice &choice, const Attributes &attributes);
    void addToResponse(PrintServiceResponseRecord &response, Frame &child);
    std::optional<QString> ownText(const Frame &frame);
    QString shared(std::string_view utf8);
    static void addToFault(PrintServiceSoapFault &fault, const Frame &child);

    struct Namespace {
        std::string prefix; // empty for the default namespace
        std::string uri;
    };

    const PrintServiceOperationInfo &operation_;
    std::vector<Frame> frames_;
    std::vector<Namespace> scope_;
    std::optional<std::vector<PrintServiceRecordPtr>> bodyParts_;
    bool sawRoot_ = false;
    // Keys and values repeat from record to record (the same keys in every dictionary): each
    // distinct short text is made once and shared, up to a bound.
    std::unordered_map<std::string, QString> sharedTexts_;
};

QString StreamingDecoder::shared(std::string_view utf8)
{
    constexpr std::size_t longestShared = 64;
    constexpr std::size_t mostShared = 4096;
    const auto make = [utf8] { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); };
    if (utf8.size() > longestShared)
        return make();
    const std::string key(utf8);
    if (const auto found = sharedTexts_.find(key); found != sharedTexts_.end())
        return found->second;
    QString text = make();
    if (sharedTexts_.size() < mostShared)
        sharedTexts_.emplace(key, text);
    return text;
}

std::optional<QString> StreamingDecoder::ownText(const Frame &frame)
{
    return frame.hasOwnText() ? std::optional(shared(frame.text)) : std::nullopt;
}

// The declared type of an element as a record type name: the class prefix of the namespace
// bound to the type's prefix, "_" and its local name; the value itself without a prefix.
// Nothing when the prefix is unbound or its namespace is not in the table.
std::optional<std::string> StreamingDecoder::declaredTypeName(std::string_view declared) const
{
    const auto colon = declared.find(':');
    if (colon == std::string_view::npos)
        return std::string(declared);
    const std::string_view prefix = declared.substr(0, colon);
    std::string_view local = declared.substr(colon + 1);
    local = local.substr(0, local.find(':'));
    const auto bound = std::find_if(scope_.rbegin(), scope_.rend(), [prefix](const Namespace &ns) { return ns.prefix == prefix; });
    if (bound == scope_.rend() || bound->uri.empty())
        return std::nullopt;
    const char *classPrefix = PrintService::classPrefixForNamespace(bound->uri);
    if (!classPrefix)
        return std::nullopt;
    return std::string(classPrefix) + '_' + std::string(local);
}

Choice StreamingDecoder::chooseByType(const Attributes &attributes, DefaultType fallback) const
{
    const std::optional<std::string> declared = attributes.value("type", PrintService::schemaInstanceNamespace);
    if (!declared) {
        switch (fallback) {
        case DefaultType::Text:
            return {};
        case DefaultType::KeyValue:
            return {Kind::KeyValue};
        case DefaultType::Dict:
            return {Kind::Dict};
        case DefaultType::Array:
            return {Kind::Array};
        }
        return {};
    }
    const std::optional<std::string> typeName = declaredTypeName(*declared);
    return typeName ? choiceForTypeName(*typeName) : Choice{};
}

Choice StreamingDecoder::choiceOfChild(const Frame &parent, const Frame &child, const Attributes &attributes) const
{
    switch (parent.kind) {
    case Kind::Envelope:
        return {child.name == "Body" ? Kind::Body : Kind::TextOnly};
    case Kind::Body:
        if (child.name == std::string_view(operation_.replyElement.data(), std::size_t(operation_.replyElement.size())))
            return {Kind::Response, &operation_};
        return {child.isSoapFault ? Kind::Fault : Kind::TextOnly};
    case Kind::Response: {
        auto &response = static_cast<PrintServiceResponseRecord &>(*parent.record);
        if (const PrintServiceRecordPtr *slot = response.listSlot(QString::fromUtf8(child.name.data(), qsizetype(child.name.size())))) {
            const bool isDictionary = response.operation().listFields[std::size_t(slot - response.lists.data())].isDictionary;
            return chooseByType(attributes, isDictionary ? DefaultType::Dict : DefaultType::Array);
        }
        return {};
    }
    case Kind::KeyValue:
        return child.name == "val" ? chooseByType(attributes, DefaultType::Text) : Choice{};
    case Kind::Dict:
        return child.name == "item" ? chooseByType(attributes, DefaultType::KeyValue) : Choice{};
    case Kind::Array:
        return child.name == "item" ? chooseByType(attributes, DefaultType::Text) : Choice{};
    case Kind::Fault:
        return {isFaultField(child.name) ? Kind::FaultField : Kind::TextOnly};
    case Kind::TextOnly:
    case Kind::FaultField:
        return {};
    }
    return {};
}

void StreamingDecoder::begin(Frame &frame, const Choice &choice, const Attributes &attributes)
{
    frame.kind = choice.kind;
    switch (choice.kind) {
    case Kind::KeyValue: {
        auto entry = std::make_unique<PrintService_PropKeyValue>();
        if (const std::optional<std::string> key = attributes.value("key", nullptr))
            entry->key = shared(*key);
        frame.record = std::move(entry);
        break;
    }
    case Kind::Dict: {
        auto dict = std::make_unique<PrintService_PropDict>();
        dict->d = dAttribute(attributes);
        frame.record = std::move(dict);
        break;
    }
    case Kind::Array: {
        auto list = std::make_unique<PrintService_PropArray>();
        list->d = dAttribute(attributes);
        frame.record = std::move(list);
        break;
    }
    case Kind::Response:
        frame.record = std::make_unique<PrintServiceResponseRecord>(*choice.operation);
        break;
    case Kind::Fault:
        frame.record = std::make_unique<PrintServiceSoapFault>();
        break;
    default:
        break;
    }
}

void StreamingDecoder::startElement(const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri, int namespaceCount,
                                    const xmlChar **namespaces, const Attributes &attributes)
{
    Frame frame;
    frame.name = qualifiedName(localName, prefix, uri);
    frame.isSoapFault = uri && text(prefix) == "soap" && frame.name == "Fault";
    frame.namespaces = std::size_t(namespaceCount);
    for (int i = 0; i < namespaceCount; ++i)
        scope_.push_back({text(namespaces[2 * i]), text(namespaces[2 * i + 1])});
    if (frames_.empty()) {
        sawRoot_ = true;
        frame.kind = Kind::Envelope;
        frames_.push_back(std::move(frame));
        return;
    }
    Frame &parent = frames_.back();
    parent.hasElements = true;
    frame.allTextOwner = parent.allTextOwner;
    begin(frame, choiceOfChild(parent, frame, attributes), attributes);
    if (frame.kind == Kind::FaultField)
        frame.allTextOwner = std::ptrdiff_t(frames_.size());
    frames_.push_back(std::move(frame));
}

void StreamingDecoder::characters(const xmlChar *characters, int length)
{
    if (frames_.empty())
        return;
    const std::string_view piece(reinterpret_cast<const char *>(characters), std::size_t(length));
    Frame &frame = frames_.back();
    frame.text.append(piece);
    frame.hasText = true;
    if (frame.allTextOwner >= 0)
        frames_[std::size_t(frame.allTextOwner)].allText.append(piece);
}

void StreamingDecoder::addToResponse(PrintServiceResponseRecord &response, Frame &child)
{
    const QString name = QString::fromUtf8(child.name.data(), qsizetype(child.name.size()));
    const PrintServiceOperationInfo &operation = response.operation();
    if (PrintServiceRecordPtr *slot = response.listSlot(name)) {
        *slot = std::move(child.record);
        return;
    }
    const std::optional<QString> own = ownText(child);
    if (name == operation.resultField) {
        response.status = PrintServiceResultFromString(operation.resultKind, own.value_or(QString()));
    } else if (operation.hasJobResourceFields && name == "bResult"_L1) {
        response.bResult = own == "true"_L1 ? std::optional(true) : own == "false"_L1 ? std::optional(false) : std::nullopt;
    } else if (operation.hasJobResourceFields && name == "nDetail"_L1) {
        response.nDetail = leadingNumber(own);
    }
}

// SOAP 1.1 (faultcode, faultstring, faultactor, detail) or 1.2 (Code/Value, Reason/Text, Role,
// Detail).
void StreamingDecoder::addToFault(PrintServiceSoapFault &fault, const Frame &child)
{
    if (child.kind != Kind::FaultField)
        return;
    const QString content = QString::fromUtf8(child.allText.data(), qsizetype(child.allText.size())).trimmed();
    const std::string_view name = child.name;
    if (name == "faultcode" || name == "Code")
        fault.faultCode = content;
    else if (name == "faultstring" || name == "Reason")
        fault.faultString = content;
    else if (name == "faultactor" || name == "Role")
        fault.faultActor = content;
    else
        fault.detail = content;
}

void StreamingDecoder::endElement()
{
    Frame child = std::move(frames_.back());
    frames_.pop_back();
    scope_.resize(scope_.size() - child.namespaces);
    if (frames_.empty())
        return;
    Frame &parent = frames_.back();
    switch (parent.kind) {
    case Kind::Envelope:
        if (child.kind == Kind::Body)
            bodyParts_ = std::move(child.parts);
        break;
    case Kind::Body:
        if (child.record)
            parent.parts.push_back(std::move(child.record));
        break;
    case Kind::Response:
        addToResponse(static_cast<PrintServiceResponseRecord &>(*parent.record), child);
        break;
    case Kind::KeyValue: {
        auto &entry = static_cast<PrintService_PropKeyValue &>(*parent.record);
        if (std::optional<QString> own = ownText(child))
            entry.val = std::move(*own);
        if (child.record)
            entry.val = PrintServiceValue(std::move(child.record));
        break;
    }
    case Kind::Dict:
        static_cast<PrintService_PropDict &>(*parent.record).addItem(std::move(child.record));
        break;
    case Kind::Array: {
        // Every child's text is an entry; an item also gives the record its declared type names.
        auto &list = static_cast<PrintService_PropArray &>(*parent.record);
        if (std::optional<QString> own = ownText(child))
            list.addItem(std::move(*own));
        if (child.record)
            list.addItem(PrintServiceValue(std::move(child.record)));
        break;
    }
    case Kind::Fault:
        addToFault(static_cast<PrintServiceSoapFault &>(*parent.record), child);
        break;
    case Kind::TextOnly:
    case Kind::FaultField:
        break;
    }
}

// What the parser's callbacks reach through its context.
struct ParseState {
    StreamingDecoder decoder;
    bool sawDoctype = false;
};

ParseState &stateOf(void *context)
{
    return *static_cast<ParseState *>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

// A reply that declares a DOCTYPE is refused as soon as the parser meets it, before any of its
// declarations takes effect.
void refuseDoctype(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
{
    stateOf(context).sawDoctype = true;
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

void startElement(void *context, const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri, int namespaceCount,
                  const xmlChar **namespaces, int attributeCount, int, const xmlChar **attributes)
{
    stateOf(context).decoder.startElement(localName, prefix, uri, namespaceCount, namespaces, Attributes{attributeCount, attributes});
}

void endElement(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
{
    stateOf(context).decoder.endElement();
}

void characters(void *context, const xmlChar *characters, int length)
{
    stateOf(context).decoder.characters(characters, length);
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

// Parses the reply into the decoder; false when it is not a well-formed document without a
// DOCTYPE.
bool parse(const QByteArray &reply, ParseState &state)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });
    std::unique_ptr<xmlParserCtxt, ParserFree> parser(xmlNewParserCtxt());
    if (!parser)
        return false;
    parser->_private = &state;
    // The document node is still made (it tells a well-formed reply), nothing below it: the
    // elements go to the decoder instead of into a tree.
    xmlSAXHandler *sax = parser->sax;
    sax->internalSubset = refuseDoctype;
    sax->startElementNs = startElement;
    sax->endElementNs = endElement;
    sax->characters = characters;
    sax->ignorableWhitespace = characters;
    sax->cdataBlock = characters;
    sax->reference = nullptr;
    sax->comment = nullptr;
    sax->processingInstruction = nullptr;
    // No XML_PARSE_NOENT (no entity substitution), no DTD loading or validation, no
    // XML_PARSE_HUGE (which also keeps libxml2's nesting limit); no network access whatever the
    // reply names.
    constexpr int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    const SilencedLibxml2Messages silenced;
    const Document doc(xmlCtxtReadMemory(parser.get(), reply.constData(), int(reply.size()), nullptr, nullptr, options));
    return doc && !state.sawDoctype && !doc->intSubset && !doc->extSubset && state.decoder.sawRoot();
}

} // namespace

void PrintServiceReplyDecoder::decode(const QByteArray &reply, const PrintServiceOperationInfo &operation,
                                      PrintServiceSoapResponse &response)
{
    if (reply.isEmpty())
        return;
    ParseState state{StreamingDecoder(operation)};
    if (reply.size() > maxReplyBytes || !parse(reply, state)) {
        response.error = parseError(operation);
        return;
    }
    if (std::optional<std::vector<PrintServiceRecordPtr>> parts = state.decoder.takeBodyParts())
        response.bodyParts = std::move(*parts);
}

PrintServiceError PrintServiceReplyDecoder::parseError(const PrintServiceOperationInfo &operation)
{
    return {QString(operation.errorDomain), 1, QStringLiteral("Errors while parsing returned XML")};
}
