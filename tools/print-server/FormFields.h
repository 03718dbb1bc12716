#pragma once

#include <map>
#include <string>
#include <vector>

// The fields of a form text as the job protocol encodes it: "&"-separated key=value pairs with
// %XX read as the byte XX. The protocol writes a space as itself and escapes "%", "&" and "+",
// so "+" is taken as it stands (no second meaning as a space). A later field with the same key
// replaces the earlier; the order in which keys first came is kept.
class FormFields {
public:
    static FormFields parse(const std::string &text);
    static std::string decode(const std::string &text);
    // The text with "%", "&", CR and LF escaped, so that a reply value stays on its line.
    static std::string encodeReplyValue(const std::string &text);

    // The value of the key, or an empty text.
    std::string value(const std::string &key) const;
    bool contains(const std::string &key) const { return fields_.count(key) != 0; }
    // The keys in the order they came.
    const std::vector<std::string> &keys() const { return keys_; }

private:
    std::map<std::string, std::string> fields_;
    std::vector<std::string> keys_;
};
