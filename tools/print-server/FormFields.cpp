/*
 * Splits a form text into decoded fields and escapes text for replies. parse cuts at "&" and "="
 * before it decodes, so an escaped "%26" or "%3D" stays inside its key or value. Keys are kept
 * twice, in a map for lookup and in a vector for their order, and parse fills both together.
 */
#include "FormFields.h"

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

FormFields FormFields::parse(const std::string &text)
{
    FormFields form;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string pair = text.substr(start, end - start);
        const auto equals = pair.find('=');
        // A piece without "=" or with an empty key is dropped: "a=1&&b=2&a=3" gives the keys a and
        // b, with 3 as the value of a.
        if (equals != std::string::npos && equals > 0) {
            const std::string key = decode(pair.substr(0, equals));
            if (form.fields_.count(key) == 0)
                form.keys_.push_back(key);
            form.fields_[key] = decode(pair.substr(equals + 1));
        }
        start = end + 1;
    }
    return form;
}

std::string FormFields::decode(const std::string &text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An incomplete or non-hex escape stays as it is, so "100%" comes out unchanged. Decoding
        // is a single pass: "%2541" becomes "%41", not "A".
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            result += char(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

std::string FormFields::encodeReplyValue(const std::string &text)
{
    std::string result;
    for (const char c : text) {
        switch (c) {
        // "%" has to be escaped too, or decode could not give back the exact text.
        case '%': result += "%25"; break;
        case '&': result += "%26"; break;
        case '\r': result += "%0D"; break;
        case '\n': result += "%0A"; break;
        default: result += c;
        }
    }
    return result;
}

std::string FormFields::value(const std::string &key) const
{
    const auto found = fields_.find(key);
    return found == fields_.end() ? std::string() : found->second;
}
