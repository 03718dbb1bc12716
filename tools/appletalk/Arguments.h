#pragma once

#include <optional>
#include <string>
#include <vector>

// The command line of one run: its mode and the options it names. An option's value is the
// argument after it, whatever it begins with: a printer named "-Press1" is a value.
struct Arguments {
    enum class Mode { NbpLookup, MyZone, IotType, PapStatus, Interactive, ZoneList };

    Mode mode = Mode::ZoneList;
    std::string object;   // -o
    std::string type;     // -t
    std::string zone;     // -z
    int maximum = 0;      // -x

    // The arguments without the program name; nothing (and the reason) when they are not a run
    // this tool knows.
    static std::optional<Arguments> parse(const std::vector<std::string> &arguments, std::string *error);
    // The name a run's behaviour is listed under in the network file ("nbp_lookup", "zones", ...).
    std::string modeName() const;
};
