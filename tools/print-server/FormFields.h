#pragma once

#include <map>
#include <string>

// The fields of an application/x-www-form-urlencoded text: "&"-separated key=value pairs, "+"
// read as a space and %XX as the byte XX. A later field with the same key replaces the earlier.
class FormFields {
public:
    static FormFields parse(const std::string &text);
    static std::string decode(const std::string &text);
    // The text with "%", "&", CR and LF escaped, so that a reply value stays on its line.
    static std::string encodeReplyValue(const std::string &text);

    // The value of the key, or an empty text.
    std::string value(const std::string &key) const;
    bool contains(const std::string &key) const { return fields_.count(key) != 0; }

private:
    std::map<std::string, std::string> fields_;
};
