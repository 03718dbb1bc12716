// A stand-in for the AppleTalk command tool and the zone lister: it answers name lookups, the
// local zone, device types, printer status and PAP sessions from a network described in a
// property list (README.md), so that the programs that use the tool run and are tested without
// an AppleTalk network.
#include "Arguments.h"
#include "InteractiveSession.h"
#include "Network.h"
#include "RunState.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char *networkVariable = "VARNICK_APPLETALK_NETWORK";

// Returns the status it was given, so a caller can report and end in one statement. Bad arguments
// use 64, which sets them apart from the 1 of other failures here.
int fail(const std::string &message, int status = 1)
{
    std::fprintf(stderr, "AppleTalkCommand: %s\n", message.c_str());
    return status;
}

// The flush makes a failed write show up here, where it can still change the exit status, rather
// than at the end of the process. An empty text succeeds.
bool print(const std::string &text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

// Each character is looked at once, so the ampersands of the replacements are not escaped again.
// Quotation marks are left alone: the result is used as element text, not inside an attribute.
std::string xmlEscaped(const std::string &text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// The found printers as a property list: an array of destination dictionaries.
std::string lookupOutput(const std::vector<const Network::Printer *> &found)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n<array>\n";
    for (const Network::Printer *printer : found) {
        xml += "\t<dict>\n";
        // The first entry spells out its type because the element type of the braced list is
        // deduced from it; the other two follow. The pairs refer to the printer's strings instead
        // of copying them.
        for (const auto &[key, value] : {std::pair<const char *, const std::string &>{"nbpObject", printer->object},
                                         {"nbpType", printer->type},
                                         {"nbpZone", printer->zone}})
            xml += std::string("\t\t<key>") + key + "</key>\n\t\t<string>" + xmlEscaped(value) + "</string>\n";
        xml += "\t</dict>\n";
    }
    return xml + "</array>\n</plist>\n";
}

// The position in the file's printer list, or -1 for none. The pointer must come from this
// network's own vector, as findPrinter's does, or the subtraction has no meaning. The position
// also names the printer's status counter, so reordering printers between runs mixes up their
// counts.
int printerIndex(const Network &network, const Network::Printer *printer)
{
    return printer ? int(printer - network.printers.data()) : -1;
}

int papStatus(const Network &network, const Network::Printer *printer, const RunState &state)
{
    if (!printer)
        return fail("no such printer");
    if (printer->statuses.empty())
        return print("status: idle\n") ? 0 : 1;
    const long run = state.takeNext("status." + std::to_string(printerIndex(network, printer))).value_or(0);
    // The last status repeats once the list is used up: with three statuses, runs 0, 1 and 2 take
    // their own entry and run 5 takes min(5, 2) = 2. Without a readable state the run counts as
    // the first.
    const Network::Status &status = printer->statuses[std::size_t(std::min<long>(run, long(printer->statuses.size()) - 1))];
    if (const int *exitStatus = std::get_if<int>(&status))
        return *exitStatus;
    return print(std::get<std::string>(status) + "\n") ? 0 : 1;
}

int interactive(const Network &network, const Network::Printer *printer, const RunState &state,
                const std::vector<std::string> &arguments)
{
    // The counter starts at 0, so the first session is number 1.
    const long number = state.takeNext("sessions").value_or(0) + 1;
    const std::string folder = state.folder() + "/session-" + std::to_string(number);
    // A folder that already exists is an error too, which keeps a new session from writing over
    // the records of an old one.
    if (::mkdir(folder.c_str(), 0700) != 0)
        return fail("cannot create " + folder);
    std::ofstream argumentsFile(folder + "/arguments");
    for (const std::string &argument : arguments)
        argumentsFile << argument << "\n";
    // The stream is a temporary that closes at the end of this statement, so the process id is
    // written out before the session begins.
    std::ofstream(folder + "/pid") << ::getpid() << "\n";
    InteractiveSession session(printer, printerIndex(network, printer), state);
    return session.run(folder);
}

// The printer is looked up for every mode, but a null result matters only to those that need one.
// A lookup run searches by itself because it accepts wildcards, and an interactive run passes the
// null on to the session.
int answer(const Arguments &run, const Network &network, const RunState &state, const std::vector<std::string> &arguments)
{
    const Network::Printer *printer = network.findPrinter(run.object, run.type, run.zone);
    switch (run.mode) {
    case Arguments::Mode::NbpLookup:
        return print(lookupOutput(network.lookup(run.object, run.type, run.zone, run.maximum))) ? 0 : 1;
    case Arguments::Mode::MyZone:
        return print(network.myZone.empty() ? std::string() : network.myZone + "\n") ? 0 : 1;
    case Arguments::Mode::ZoneList: {
        std::string lines;
        for (const std::string &zone : network.zones)
            lines += zone + "\n";
        return print(lines) ? 0 : 1;
    }
    case Arguments::Mode::IotType: {
        if (!printer)
            return fail("no such printer");
        // The type fills the upper 16 bits and the subtype the lower: 2 and 5 give 2 * 65536 + 5 =
        // 131077. The mask keeps a negative subtype from spilling into the type; -1 becomes 65535.
        const std::uint32_t pair = std::uint32_t(printer->deviceType) << 16 | (std::uint32_t(printer->deviceSubType) & 0xFFFF);
        return print(std::to_string(pair) + "\n") ? 0 : 1;
    }
    case Arguments::Mode::PapStatus:
        return papStatus(network, printer, state);
    case Arguments::Mode::Interactive:
        return interactive(network, printer, state, arguments);
    }
    return 1;
}

std::string joined(const std::vector<std::string> &arguments)
{
    std::string line;
    for (const std::string &argument : arguments)
        line += (line.empty() ? "" : "\t") + argument;
    return line;
}

} // namespace

int main(int argc, char **argv)
{
    // A peer that has gone makes a write fail; the run then ends with a status of its own.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const std::optional<Arguments> run = Arguments::parse(arguments, &error);
    if (!run)
        return fail(error, 64);
    const char *networkPath = std::getenv(networkVariable);
    // A variable that is set but empty is treated like one that is not set.
    if (!networkPath || !*networkPath)
        return fail(std::string("no AppleTalk network: ") + networkVariable + " names none");
    const std::optional<Network> network = Network::read(networkPath, &error);
    if (!network)
        return fail(error);
    const RunState state(network->sessionsFolder);
    if (!state.prepare(&error))
        return fail(error);
    // Logged before any canned behaviour, so that runs that hang or fail on purpose also appear in
    // the log.
    state.log(run->modeName() + "\t" + joined(arguments));

    // Canned output or a canned exit status ends the run before answer is reached, so such a run
    // advances no counter. A behaviour with only a delay slows the run down and then lets the
    // normal answer follow.
    if (const Network::RunBehaviour *behaviour = network->behaviourOf(run->modeName())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(behaviour->delayMilliseconds));
        // pause returns after a handled signal, so it has to be called again.
        while (behaviour->hang)
            ::pause();
        if (behaviour->output && !print(*behaviour->output))
            return 1;
        if (behaviour->output || behaviour->exitStatus)
            return behaviour->exitStatus.value_or(0);
    }
    return answer(*run, *network, state, arguments);
}
