#pragma once

#include "HttpService.h"

#include <cstdint>
#include <string>
#include <vector>

class FaultPlan;
class FormFields;
class JobStore;
struct Fault;

// The job CGI "/cgi-bin/varnick.exe": the "VN_" commands of protocol version 140, answered as
// key=value lines ended by CR LF. A job is "VN_ISSTART", "VN_START" (opens a session and keeps
// the ticket), "VN_IMAGE" per segment in file order (streamed to disk, never held whole; the
// last one shorter than the longest, so an empty document sends one of length 0), then
// "VN_END" (the job is stored) or "VN_CANCEL" (it is dropped). Faults of the plan replace or
// delay the answers.
//
// As strict as a real server: a request that is not a POST over HTTP/1.0 with the protocol's
// content type and headers is refused with an HTTP status; one whose leading fields are not in
// the protocol's order, or that overlaps another request of its session, with a server error.
class JobCgiService : public HttpService {
public:
    static constexpr int protocolVersion = 140;
    // Y_RESULT for a request the simulator cannot honour (unknown session, segment out of
    // order, malformed request): any value but 0, 2 and 3 is a server error.
    static constexpr int serverError = 1;
    static constexpr int invalidPrinter = 3;
    // The longest segment the server takes.
    static constexpr std::uint64_t maxSegment = 0x1400000;
    // How long a silent answer waits for the client to give up.
    static constexpr int maxSilenceSeconds = 600;

    JobCgiService(JobStore &store, FaultPlan &faults, std::vector<std::string> printers);

    // The HTTP status that refuses the request head, or 0 when it is as the protocol sends it.
    static int refusalOf(const HttpRequestHead &head);

    bool serves(const std::string &target) const override;
    void serve(const HttpRequestHead &head, HttpConnection &connection) override;

private:
    // Answers the fault; false when the request is to be answered normally after all (a delay).
    bool applyFault(const Fault &fault, HttpConnection &connection);
    std::string answer(const std::string &command, const FormFields &fields, const std::string &body,
                       HttpConnection &connection);
    std::string answerImage(const FormFields &fields, HttpConnection &connection);
    bool isKnownPrinter(const std::string &printer) const;

    JobStore &store_;
    FaultPlan &faults_;
    std::vector<std::string> printers_;
};
