/*
 * Turns fault specs into entries and picks the one that applies to a request. add parses a spec
 * step by step and stores it once the whole text has proved valid, so a rejected spec leaves the
 * plan as it was. next counts the requests of each command and compares the count with the stored
 * occurrences. One mutex guards both the entries and the counts.
 */
#include "FaultPlan.h"

#include <charconv>

namespace {

std::optional<int> integer(const std::string &text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so without the check of end "5x"
    // would pass as 5.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<Fault::Kind> kindNamed(const std::string &name, bool *needsValue)
{
    static const std::map<std::string, std::pair<Fault::Kind, bool>> kinds = {
        {"silent", {Fault::Kind::Silent, false}}, {"status", {Fault::Kind::Status, true}},
        {"result", {Fault::Kind::Result, true}},  {"isstart", {Fault::Kind::IsStart, true}},
        {"reset", {Fault::Kind::Reset, false}},   {"delay", {Fault::Kind::Delay, true}},
        {"stall", {Fault::Kind::Stall, false}},
        {"soapfault", {Fault::Kind::SoapFault, false}}, {"refuse", {Fault::Kind::Refuse, false}},
        {"truncate", {Fault::Kind::Truncate, false}},   {"malformed", {Fault::Kind::Malformed, false}},
    };
    const auto found = kinds.find(name);
    if (found == kinds.end())
        return std::nullopt;
    *needsValue = found->second.second;
    return found->second.first;
}

} // namespace

bool FaultPlan::add(const std::string &spec, std::string *error)
{
    const auto colon = spec.find(':');
    if (colon == std::string::npos || colon == 0) {
        *error = "a fault is COMMAND:KIND[=VALUE][@N]: " + spec;
        return false;
    }
    Entry entry;
    entry.command = spec.substr(0, colon);
    std::string rest = spec.substr(colon + 1);
    // The occurrence is cut off before the value is read: "VN_IMAGE:delay=500@2" gives occurrence
    // 2, leaves "delay=500", and that gives Delay with the value 500.
    if (const auto at = rest.find('@'); at != std::string::npos) {
        const auto occurrence = integer(rest.substr(at + 1));
        if (!occurrence || *occurrence < 1) {
            *error = "the occurrence after @ is a number from 1: " + spec;
            return false;
        }
        entry.occurrence = *occurrence;
        rest.resize(at);
    }
    const auto equals = rest.find('=');
    bool needsValue = false;
    const auto kind = kindNamed(rest.substr(0, equals), &needsValue);
    if (!kind) {
        *error = "unknown fault kind: " + spec;
        return false;
    }
    entry.fault.kind = *kind;
    // After this check equals is a real position whenever a value is needed; at npos, equals + 1
    // would wrap to 0 and the kind would be read as the value.
    if (needsValue != (equals != std::string::npos)) {
        *error = needsValue ? "this fault needs =VALUE: " + spec : "this fault takes no value: " + spec;
        return false;
    }
    if (needsValue) {
        const auto value = integer(rest.substr(equals + 1));
        if (!value) {
            *error = "the fault's value is a number: " + spec;
            return false;
        }
        entry.fault.value = *value;
    }
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
    return true;
}

std::optional<Fault> FaultPlan::next(const std::string &command)
{
    std::lock_guard lock(mutex_);
    const int count = ++counts_[command];
    // The first match in the order added wins: "VN_END:silent@2" before "VN_END:reset" gives
    // reset, silent, reset; the other way round, reset hides silent.
    for (const Entry &entry : entries_) {
        if (entry.command == command && (entry.occurrence == 0 || entry.occurrence == count))
            return entry.fault;
    }
    return std::nullopt;
}
