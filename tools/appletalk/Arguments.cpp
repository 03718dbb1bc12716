/*
 * Turns the argument list into an Arguments value in one pass, or gives up with a reason at the
 * first thing it cannot place. parse handles "-z" alone first, then collects one mode and the
 * option values, and last checks that the mode has the names it needs. modeName maps a parsed mode
 * back to its listed name.
 */
#include "Arguments.h"

#include <cerrno>
#include <cstdlib>
#include <map>

namespace {

const std::map<std::string, Arguments::Mode> modeFlags = {
    {"--nbp_lookup", Arguments::Mode::NbpLookup}, {"--myzone", Arguments::Mode::MyZone},
    {"--iottype", Arguments::Mode::IotType},      {"--papstatus", Arguments::Mode::PapStatus},
    {"--interactive", Arguments::Mode::Interactive},
};

// Takes 0 to 1000000: "1000000" passes, "1000001" and "12a" do not, and *maximum is left alone on
// refusal.
bool parseMaximum(const std::string &text, int *maximum)
{
    if (text.empty() || text.size() > 10)
        return false;
    char *end = nullptr;
    // strtol reports overflow through errno and never clears it, so an old value must go first.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < 0 || value > 1000000)
        return false;
    *maximum = int(value);
    return true;
}

} // namespace

std::optional<Arguments> Arguments::parse(const std::vector<std::string> &arguments, std::string *error)
{
    // The default mode is ZoneList, so "-z" alone needs nothing set.
    Arguments parsed;
    // The zone list: "-z" and nothing else.
    if (arguments.size() == 1 && arguments[0] == "-z")
        return parsed;
    bool haveMode = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        // Only an argument in a flag's place is looked up: "-o --myzone" makes "--myzone" the
        // object.
        if (const auto mode = modeFlags.find(argument); mode != modeFlags.end()) {
            if (haveMode) {
                *error = "more than one mode: " + argument;
                return std::nullopt;
            }
            parsed.mode = mode->second;
            haveMode = true;
            continue;
        }
        if (argument != "-o" && argument != "-t" && argument != "-z" && argument != "-x") {
            *error = "unknown argument: " + argument;
            return std::nullopt;
        }
        if (i + 1 == arguments.size()) {
            *error = argument + " needs a value";
            return std::nullopt;
        }
        const std::string &value = arguments[++i];
        if (argument == "-o")
            parsed.object = value;
        else if (argument == "-t")
            parsed.type = value;
        else if (argument == "-z")
            parsed.zone = value;
        else if (!parseMaximum(value, &parsed.maximum)) {
            *error = "-x needs a count: " + value;
            return std::nullopt;
        }
    }
    if (!haveMode) {
        *error = "no mode (--nbp_lookup, --myzone, --iottype, --papstatus, --interactive, or -z alone)";
        return std::nullopt;
    }
    // MyZone is the one mode flag that needs no names; for the others an option given as an empty
    // string counts as missing.
    const bool namesPrinter = parsed.mode == Mode::NbpLookup || parsed.mode == Mode::IotType
                              || parsed.mode == Mode::PapStatus || parsed.mode == Mode::Interactive;
    if (namesPrinter && (parsed.object.empty() || parsed.type.empty() || parsed.zone.empty())) {
        *error = "-o, -t and -z are needed";
        return std::nullopt;
    }
    return parsed;
}

std::string Arguments::modeName() const
{
    // Without a default case a compiler can warn about a new mode.
    switch (mode) {
    case Mode::NbpLookup:
        return "nbp_lookup";
    case Mode::MyZone:
        return "myzone";
    case Mode::IotType:
        return "iottype";
    case Mode::PapStatus:
        return "papstatus";
    case Mode::Interactive:
        return "interactive";
    case Mode::ZoneList:
        break;
    }
    return "zones";
}
