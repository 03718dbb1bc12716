/*
 * Answers the job commands that clients POST to the CGI path. serve checks the HTTP head, reads
 * the text part of the body, logs it, asks the fault plan, checks the protocol and the field
 * order, and then lets answer build the reply. The data of a segment stays on the connection until
 * answerImage passes the connection to the store. Results of the commands travel as Y_RESULT under
 * status 200; other statuses are for requests refused as a whole or for a fault.
 */
#include "JobCgiService.h"

#include "FaultPlan.h"
#include "FormFields.h"
#include "HttpConnection.h"
#include "JobStore.h"

#include <algorithm>
#include <map>
#include <charconv>
#include <chrono>
#include <thread>

namespace {

const std::string fileDataMarker = "X_FILEDATA=";
// The text part of a segment, and the whole body of every other command, fit in this.
constexpr std::size_t maxCommandText = 1024 * 1024;

std::string resultLine(int result)
{
    return "Y_RESULT=" + std::to_string(result) + "\r\n";
}

// The digits must fill the text: an empty value, "-1", "12x" and a number past 64 bits give
// nothing. A missing field reads as an empty text and so fails too.
std::optional<std::uint64_t> unsignedValue(const std::string &text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<int> intValue(const std::string &text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The job ticket of a "VN_START" body: everything after its X_CLIENT field, as sent.
std::string ticketOf(const std::string &body)
{
    // The body "a=1&X_CLIENT=pc&T=5" gives "T=5". The search runs on the undecoded body, where an
    // escaped "&" inside a value cannot pass for the start of a field.
    const auto client = body.find("&X_CLIENT=");
    if (client == std::string::npos)
        return {};
    // client is the position of the matched "&", so the search for the next one starts behind it.
    const auto end = body.find('&', client + 1);
    return end == std::string::npos ? std::string() : body.substr(end + 1);
}

// The text with control characters and "%" written as %XX: one log line stays one line, with
// its fields apart, whatever a request carries.
std::string escapedForLog(const std::string &text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string result;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A tab inside a value becomes "%09" and cannot be taken for the tabs that logLine puts
        // between fields. "%" becomes "%25", which tells an escape made here from the same
        // characters in the request.
        if (byte < 0x20 || byte == 0x7F || c == '%')
            result += std::string{'%', hex[byte >> 4], hex[byte & 0xF]};
        else
            result += c;
    }
    return result;
}

std::string logLine(const std::string &command, const FormFields &fields)
{
    std::string line = escapedForLog(command);
    for (const char *key : {"X_PRINTER", "X_CLIENT", "X_SESSION", "X_FILEPOS", "X_FILESIZE"}) {
        if (fields.contains(key))
            line += std::string("\t") + key + '=' + escapedForLog(fields.value(key));
    }
    return line;
}

// The fields each command begins with, in the order the protocol writes them.
const std::vector<std::string> *leadingFieldsOf(const std::string &command)
{
    // serve turns down a command that is missing here before answer sees it, so a new command
    // needs an entry here as well as a branch there.
    static const std::map<std::string, std::vector<std::string>> fields = {
        {"VN_GETPRINTERLIST", {"X_PROTOCOL", "X_COMMAND"}},
        {"VN_ISSTART", {"X_PROTOCOL", "X_COMMAND", "X_PRINTER"}},
        {"VN_START", {"X_PROTOCOL", "X_COMMAND", "X_PRINTER", "X_CLIENT"}},
        {"VN_IMAGE", {"X_PROTOCOL", "X_COMMAND", "X_SESSION", "X_FILEPOS", "X_FILESIZE"}},
        {"VN_END", {"X_PROTOCOL", "X_COMMAND", "X_SESSION"}},
        {"VN_CANCEL", {"X_PROTOCOL", "X_COMMAND", "X_SESSION"}},
    };
    const auto found = fields.find(command);
    return found == fields.end() ? nullptr : &found->second;
}

bool hasLeadingFieldsInOrder(const std::string &command, const FormFields &form)
{
    const std::vector<std::string> *leading = leadingFieldsOf(command);
    const std::vector<std::string> &keys = form.keys();
    // The size is checked first because equal reads as many keys as the list holds. Further fields
    // may follow, such as the ticket after X_CLIENT.
    return leading && keys.size() >= leading->size() && std::equal(leading->begin(), leading->end(), keys.begin());
}

bool fieldIs(const HttpRequestHead &head, const char *name, const char *value)
{
    const std::string *field = head.field(name);
    return field && *field == value;
}

} // namespace

JobCgiService::JobCgiService(JobStore &store, FaultPlan &faults, std::vector<std::string> printers)
    : store_(store), faults_(faults), printers_(std::move(printers))
{
}

bool JobCgiService::serves(const std::string &target) const
{
    return target.substr(0, target.find('?')) == "/cgi-bin/varnick.exe";
}

// A destination keeps the printer's name without its five-character product code, and sends
// that name: both forms are the listed printer.
bool JobCgiService::isKnownPrinter(const std::string &printer) const
{
    constexpr size_t productCodeLength = 5;
    // A listed "AB123Office" matches both itself and "Office". A listed name of five characters or
    // fewer matches in full only, so the cut cannot produce an empty name.
    return std::any_of(printers_.begin(), printers_.end(), [&printer](const std::string &listed) {
        return listed == printer || (listed.size() > productCodeLength && listed.substr(productCodeLength) == printer);
    });
}

// Gives the HTTP status to refuse with, or 0 to go on. The first failed check decides: a GET over
// HTTP/1.1 gets 400, not 505. Values are compared exactly, so a Content-Type with a charset added
// gets 415.
int JobCgiService::refusalOf(const HttpRequestHead &head)
{
    if (head.method != "POST")
        return 400;
    if (head.version != "HTTP/1.0")
        return 505;
    if (!head.contentLength)
        return 411;
    if (!fieldIs(head, "content-type", "application/x-www-form-urlencoded"))
        return 415;
    if (!fieldIs(head, "pragma", "No-cache") || !fieldIs(head, "x-zova-language", "Japanese"))
        return 400;
    return 0;
}

void JobCgiService::serve(const HttpRequestHead &head, HttpConnection &connection)
{
    if (const int refusal = refusalOf(head); refusal != 0) {
        connection.drainBody();
        connection.sendReply(refusal, "not a request of the job protocol\r\n");
        return;
    }
    bool isSegment = false;
    std::string text = connection.readBodyThrough(fileDataMarker, maxCommandText, &isSegment);
    // Bytes left without a marker mean that the text reached maxCommandText or that the peer
    // stopped before its Content-Length.
    if (!isSegment && connection.bodyRemaining() > 0) {
        connection.sendReply(400, "request too large\r\n");
        return;
    }
    // Cuts the marker off so that it is not parsed as a field. The data behind it is still on the
    // connection, and bodyRemaining is its length.
    if (isSegment)
        text.resize(text.size() - fileDataMarker.size());
    const FormFields fields = FormFields::parse(text);
    const std::string command = fields.value("X_COMMAND");
    store_.log(logLine(command, fields));

    // next counts the request as it answers, so it must run once per request; requests that fail
    // the checks below are counted too.
    if (const std::optional<Fault> fault = faults_.next(command); fault && applyFault(*fault, connection))
        return;
    if (fields.value("X_PROTOCOL") != std::to_string(protocolVersion) || !hasLeadingFieldsInOrder(command, fields)) {
        connection.drainBody();
        connection.sendReply(200, resultLine(serverError));
        return;
    }
    const std::string reply = answer(command, fields, text, connection);
    // The reply is empty when the client left in mid-segment.
    if (!reply.empty())
        connection.sendReply(200, reply);
}

// True means that the request has been dealt with, false that serve goes on to the usual answer.
bool JobCgiService::applyFault(const Fault &fault, HttpConnection &connection)
{
    switch (fault.kind) {
    case Fault::Kind::Delay:
        std::this_thread::sleep_for(std::chrono::milliseconds(fault.value));
        return false;
    case Fault::Kind::Silent:
        connection.drainBody();
        connection.waitForPeerToClose(maxSilenceSeconds);
        return true;
    case Fault::Kind::Reset: {
        std::vector<char> buffer(64 * 1024);
        // With 100 bytes of segment data left, 50 are read before the reset; with none left, the
        // reset comes at once. A 0 from readBody must end the loop, since half would no longer
        // shrink.
        for (std::uint64_t half = connection.bodyRemaining() / 2; half > 0;) {
            const std::size_t n = connection.readBody(buffer.data(), std::size_t(std::min<std::uint64_t>(half, buffer.size())));
            if (n == 0)
                break;
            half -= n;
        }
        connection.reset();
        return true;
    }
    case Fault::Kind::Status:
        connection.drainBody();
        connection.sendReply(fault.value, resultLine(0));
        return true;
    case Fault::Kind::Result:
        connection.drainBody();
        connection.sendReply(200, resultLine(fault.value));
        return true;
    case Fault::Kind::IsStart:
        connection.drainBody();
        connection.sendReply(200, resultLine(0) + "Y_ISSTART=" + std::to_string(fault.value) + "\r\n");
        return true;
    case Fault::Kind::Stall:
        connection.drainBody();
        connection.sendStalledReply(resultLine(0), maxSilenceSeconds);
        return true;
    case Fault::Kind::SoapFault:
    case Fault::Kind::Refuse:
    case Fault::Kind::Truncate:
    case Fault::Kind::Malformed:
        return false; // resource-list faults: the job CGI answers as usual
    }
    return false;
}

std::string JobCgiService::answer(const std::string &command, const FormFields &fields, const std::string &body,
                                  HttpConnection &connection)
{
    if (command == "VN_IMAGE")
        return answerImage(fields, connection);
    if (command == "VN_GETPRINTERLIST") {
        std::string list;
        // The printers "A&B" and "C" give "Y_PRINTER=A%26B/C"; with no printers the value is
        // empty.
        for (const std::string &printer : printers_)
            list += (list.empty() ? "" : "/") + FormFields::encodeReplyValue(printer);
        return resultLine(0) + "Y_PRINTER=" + list + "\r\n";
    }
    if (command == "VN_ISSTART") {
        return isKnownPrinter(fields.value("X_PRINTER")) ? resultLine(0) + "Y_ISSTART=1\r\n"
                                                         : resultLine(invalidPrinter) + "Y_ISSTART=0\r\n";
    }
    if (command == "VN_START") {
        const std::string printer = fields.value("X_PRINTER");
        if (!isKnownPrinter(printer))
            return resultLine(invalidPrinter);
        // The ticket is cut from the raw body, not from the decoded fields. A negative number from
        // the store stands for a session that could not be opened.
        const int session = store_.openSession(printer, ticketOf(body));
        if (session < 0)
            return resultLine(serverError);
        return resultLine(0) + "Y_SESSION=" + std::to_string(session) + "\r\nY_ISSTART=1\r\n";
    }
    const std::optional<int> session = intValue(fields.value("X_SESSION"));
    // session is tested first, so a missing or non-numeric X_SESSION gets serverError without
    // reaching the store.
    if (command == "VN_END")
        return resultLine(session && store_.finish(*session) ? 0 : serverError);
    if (command == "VN_CANCEL")
        return resultLine(session && store_.cancel(*session) ? 0 : serverError);
    return resultLine(serverError);
}

std::string JobCgiService::answerImage(const FormFields &fields, HttpConnection &connection)
{
    const std::optional<int> session = intValue(fields.value("X_SESSION"));
    const std::optional<std::uint64_t> offset = unsignedValue(fields.value("X_FILEPOS"));
    const std::optional<std::uint64_t> length = unsignedValue(fields.value("X_FILESIZE"));
    // X_FILESIZE has to equal what is left behind the marker: with a Content-Length of 150 and 110
    // bytes up to the end of the marker, it must be 40.
    if (!session || !offset || !length || *length != connection.bodyRemaining() || *length > maxSegment) {
        connection.drainBody();
        return resultLine(serverError);
    }
    // The fourth argument is true for a segment shorter than maxSegment and false for a full one.
    switch (store_.receiveSegment(*session, *offset, *length, *length < maxSegment, connection)) {
    case JobStore::SegmentResult::Stored:
        return resultLine(0);
    case JobStore::SegmentResult::Incomplete:
        return {}; // the client went away mid-segment: nobody to answer
    case JobStore::SegmentResult::UnknownSession:
    case JobStore::SegmentResult::Busy:
    case JobStore::SegmentResult::OutOfOrder:
    case JobStore::SegmentResult::WriteFailed:
        break;
    }
    // Takes what the store left unread off the connection before the error reply goes out.
    connection.drainBody();
    return resultLine(serverError);
}
