/*
 * Keeps the one optional dictionary in a function-local static; a pointer from current() must not
 * be kept across set().
 */
#include "SharedPrintOption.h"

namespace {
std::optional<PlistDictionary> &slot()
{
    static std::optional<PlistDictionary> options;
    return options;
}
}

void SharedPrintOption::set(std::optional<PlistDictionary> options) { slot() = std::move(options); }

const PlistDictionary *SharedPrintOption::current() { return slot() ? &*slot() : nullptr; }
