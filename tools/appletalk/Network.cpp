/*
 * Turns a property-list file into a Network and answers questions about its printers, zones and
 * canned run behaviour. Network::read loads and parses the file, then hands the nodes to helpers
 * that share one Reader. The helpers carry on after a problem and leave it in the Reader, so read
 * judges the file as a whole at the end: one bad entry means no Network at all. The parsed tree is
 * freed when read returns, so strings are copied out of it. The lookups work on the finished
 * Network and do not change it.
 */
#include "Network.h"

#include <plist/plist.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// Network files are small fixtures; anything larger is not one.
constexpr std::size_t maximumFileSize = 16 * 1024 * 1024;

using PlistHandle = std::unique_ptr<void, decltype(&plist_free)>;

// Typed access to the keys of a dictionary node. A value of the wrong type is a problem even for
// an optional key, whereas a missing key is one only for a required string.
class Reader {
public:
    // Empty as long as nothing was wrong, which is the test Network::read makes before it hands
    // out the result.
    std::string error;

    // An empty string in the file counts as present, so callers can tell it from a missing key,
    // which gives nullopt.
    std::optional<std::string> string(plist_t dict, const char *key, bool required)
    {
        const plist_t node = plist_dict_get_item(dict, key);
        if (!node) {
            if (required)
                fail(std::string("missing string \"") + key + "\"");
            return std::nullopt;
        }
        if (plist_get_node_type(node) != PLIST_STRING) {
            fail(std::string("\"") + key + "\" is not a string");
            return std::nullopt;
        }
        char *value = nullptr;
        plist_get_string_val(node, &value);
        std::string text = value ? value : "";
        // plist_get_string_val hands over a copy that the caller must free; the node itself still
        // belongs to the tree.
        std::free(value);
        return text;
    }

    std::optional<int> integer(plist_t dict, const char *key)
    {
        const plist_t node = plist_dict_get_item(dict, key);
        if (!node)
            return std::nullopt;
        if (plist_get_node_type(node) != PLIST_UINT) {
            fail(std::string("\"") + key + "\" is not an integer");
            return std::nullopt;
        }
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The value comes out unsigned, so a negative number arrives as its 64-bit two's
        // complement. The cast to int64_t restores the sign: 18446744073709551615 becomes -1.
        return int(int64_t(value));
    }

    bool boolean(plist_t dict, const char *key)
    {
        const plist_t node = plist_dict_get_item(dict, key);
        if (!node)
            return false;
        if (plist_get_node_type(node) != PLIST_BOOLEAN) {
            fail(std::string("\"") + key + "\" is not a boolean");
            return false;
        }
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value != 0;
    }

    // The elements of an array under the key (none when it is missing).
    std::vector<plist_t> array(plist_t dict, const char *key)
    {
        std::vector<plist_t> elements;
        const plist_t node = plist_dict_get_item(dict, key);
        if (!node)
            return elements;
        if (plist_get_node_type(node) != PLIST_ARRAY) {
            fail(std::string("\"") + key + "\" is not an array");
            return elements;
        }
        // The elements are borrowed from the tree and must not be freed here or used after the
        // root is gone.
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
            elements.push_back(plist_array_get_item(node, i));
        return elements;
    }

    // Keeps the first message and drops later ones, so the reported reason is the earliest problem
    // in reading order.
    void fail(const std::string &message)
    {
        if (error.empty())
            error = message;
    }
};

// Reads one entry of a printer's "replies". Problems with single keys still give a reply filled
// with defaults, which does no harm because the recorded error makes Network::read discard
// everything.
std::optional<Network::ReplyOverride> readReply(Reader &reader, plist_t node)
{
    if (plist_get_node_type(node) != PLIST_DICT) {
        reader.fail("a reply is not a dictionary");
        return std::nullopt;
    }
    Network::ReplyOverride reply;
    reply.command = reader.string(node, "command", true).value_or("");
    reply.occurrence = reader.integer(node, "occurrence").value_or(0);
    // Stays without a value when the key is missing, which differs from an empty string, a reply
    // of no bytes.
    reply.reply = reader.string(node, "reply", false);
    reply.delayMilliseconds = reader.integer(node, "delayMilliseconds").value_or(0);
    const std::string then = reader.string(node, "then", false).value_or("continue");
    if (then == "hang")
        reply.then = Network::ReplyOverride::Then::Hang;
    else if (then == "exit")
        reply.then = Network::ReplyOverride::Then::Exit;
    else if (then != "continue")
        reader.fail("\"then\" is neither continue, hang nor exit: " + then);
    return reply;
}

// Reads one entry of "printers". Keys that are missing but required are reported and replaced by
// an empty string, so that the rest of the dictionary can still be read.
std::optional<Network::Printer> readPrinter(Reader &reader, plist_t node)
{
    if (plist_get_node_type(node) != PLIST_DICT) {
        reader.fail("a printer is not a dictionary");
        return std::nullopt;
    }
    Network::Printer printer;
    printer.object = reader.string(node, "object", true).value_or("");
    printer.type = reader.string(node, "type", true).value_or("");
    printer.zone = reader.string(node, "zone", true).value_or("");
    printer.deviceType = reader.integer(node, "deviceType").value_or(0);
    printer.deviceSubType = reader.integer(node, "deviceSubType").value_or(0);
    printer.refusedConnections = reader.integer(node, "refusedConnections").value_or(0);
    // The order of the file is kept, because papStatus picks a status by its position. The type of
    // each node chooses the variant's alternative: a string is a line to print, an integer an exit
    // status.
    for (const plist_t status : reader.array(node, "statuses")) {
        if (plist_get_node_type(status) == PLIST_STRING) {
            char *value = nullptr;
            plist_get_string_val(status, &value);
            printer.statuses.emplace_back(std::string(value ? value : ""));
            std::free(value);
        } else if (plist_get_node_type(status) == PLIST_UINT) {
            uint64_t value = 0;
            plist_get_uint_val(status, &value);
            printer.statuses.emplace_back(int(int64_t(value)));
        } else {
            reader.fail("a status is neither a string nor an integer");
        }
    }
    for (const plist_t reply : reader.array(node, "replies")) {
        if (auto parsed = readReply(reader, reply))
            printer.replies.push_back(*parsed);
    }
    return printer;
}

// Fills network.runs from the optional "runs" dictionary, whose keys are mode names. The names are
// not checked here; behaviourOf simply finds no entry for a mode that is not among them.
void readRuns(Reader &reader, plist_t root, Network &network)
{
    const plist_t runs = plist_dict_get_item(root, "runs");
    if (!runs)
        return;
    if (plist_get_node_type(runs) != PLIST_DICT) {
        reader.fail("\"runs\" is not a dictionary");
        return;
    }
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(runs, &it);
    for (;;) {
        char *key = nullptr;
        plist_t node = nullptr;
        plist_dict_next_item(runs, it, &key, &node);
        // The iteration signals its end with a null key. Otherwise the key is a copy owned by this
        // loop, so it is freed before any continue can skip past it.
        if (!key)
            break;
        const std::string mode = key;
        std::free(key);
        if (plist_get_node_type(node) != PLIST_DICT) {
            reader.fail("the run \"" + mode + "\" is not a dictionary");
            continue;
        }
        Network::RunBehaviour behaviour;
        // exitStatus and output stay optional because main tells "not given" from 0 and from an
        // empty output when it decides whether the normal answer is still wanted.
        behaviour.exitStatus = reader.integer(node, "exitStatus");
        behaviour.output = reader.string(node, "output", false);
        behaviour.hang = reader.boolean(node, "hang");
        behaviour.delayMilliseconds = reader.integer(node, "delayMilliseconds").value_or(0);
        network.runs[mode] = behaviour;
    }
    // The iterator was allocated by plist_dict_new_iter and is not part of the tree, so freeing
    // the root would not release it.
    std::free(it);
}

bool equalIgnoringCase(const std::string &a, const std::string &b)
{
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has. The casts are needed because std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Only a pattern that is exactly "=" is a wildcard; within a longer pattern it is an ordinary
// character.
bool matches(const std::string &pattern, const std::string &name)
{
    return pattern == "=" || equalIgnoringCase(pattern, name);
}

// The part before the last slash: "nets/a.plist" gives "nets" and "a.plist" gives ".". For
// "/a.plist" the result is empty, so that appending "/sessions" yields "/sessions".
std::string folderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

std::optional<Network> Network::read(const std::string &path, std::string *error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "cannot open " + path;
        return std::nullopt;
    }
    std::string bytes;
    // One byte more than the limit is asked for, so a file that is too large shows itself by
    // filling the extra byte, without its size being queried first. gcount then cuts the buffer to
    // what was really read.
    bytes.resize(maximumFileSize + 1);
    file.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(std::size_t(file.gcount()));
    if (bytes.size() > maximumFileSize) {
        *error = path + " is larger than a network file may be";
        return std::nullopt;
    }
    plist_t parsed = nullptr;
    plist_from_memory(bytes.data(), uint32_t(bytes.size()), &parsed);
    // Owns the tree from here on, so each return below frees it. It must outlive all use of the
    // nodes taken from parsed.
    const PlistHandle root(parsed, &plist_free);
    if (!parsed || plist_get_node_type(parsed) != PLIST_DICT) {
        *error = path + " is not a property-list dictionary";
        return std::nullopt;
    }

    Reader reader;
    Network network;
    network.myZone = reader.string(parsed, "myZone", false).value_or("");
    for (const plist_t zone : reader.array(parsed, "zones")) {
        if (plist_get_node_type(zone) != PLIST_STRING) {
            reader.fail("a zone is not a string");
            continue;
        }
        char *value = nullptr;
        plist_get_string_val(zone, &value);
        network.zones.emplace_back(value ? value : "");
        std::free(value);
    }
    for (const plist_t printer : reader.array(parsed, "printers")) {
        if (auto read = readPrinter(reader, printer))
            network.printers.push_back(*read);
    }
    readRuns(reader, parsed, network);
    // A folder given in the file is used as written, so a relative one counts from the working
    // directory. Only the default lies beside the network file.
    network.sessionsFolder = reader.string(parsed, "sessionsFolder", false).value_or(folderOf(path) + "/sessions");
    if (!reader.error.empty()) {
        *error = path + ": " + reader.error;
        return std::nullopt;
    }
    return network;
}

std::string Network::resolveZone(const std::string &zone) const
{
    return zone == "*" ? myZone : zone;
}

// Letter case is ignored in all three names, and "=" has no special meaning here. The first match
// in file order wins. The pointer leads into printers, so it holds only while this Network exists
// and the vector is unchanged.
const Network::Printer *Network::findPrinter(const std::string &object, const std::string &type,
                                             const std::string &zone) const
{
    const std::string wanted = resolveZone(zone);
    for (const Printer &printer : printers) {
        if (equalIgnoringCase(printer.object, object) && equalIgnoringCase(printer.type, type)
            && equalIgnoringCase(printer.zone, wanted))
            return &printer;
    }
    return nullptr;
}

// Returns matches in file order, at most maximum of them; a maximum of 0 gives none. The zone is
// compared as a name, so "=" does not stand for every zone. The pointers are bound to this Network
// as in findPrinter.
std::vector<const Network::Printer *> Network::lookup(const std::string &object, const std::string &type,
                                                      const std::string &zone, int maximum) const
{
    const std::string wanted = resolveZone(zone);
    std::vector<const Printer *> found;
    for (const Printer &printer : printers) {
        if (int(found.size()) >= maximum)
            break;
        if (matches(object, printer.object) && matches(type, printer.type) && equalIgnoringCase(printer.zone, wanted))
            found.push_back(&printer);
    }
    return found;
}

const Network::RunBehaviour *Network::behaviourOf(const std::string &mode) const
{
    const auto found = runs.find(mode);
    return found == runs.end() ? nullptr : &found->second;
}
