#pragma once

#include "HttpService.h"

#include <filesystem>
#include <string>

class FaultPlan;
class JobStore;

// The resource-list (SOAP) service: each POSTed request names its operation by the element in
// the envelope's body; the answer is the reply fixture ELEMENT.xml (the operation element's name) from the replies folder,
// sent as it is. Every request is logged in the jobs folder's requests.log as
// "OPERATION\tPARAMETER=TEXT..." (the parameters' text as the server reads it, entities
// replaced). Faults of the fault plan apply per operation name: silent, status=CODE (that HTTP
// status with an error page), delay=MS, reset, and the SOAP ones: soapfault (HTTP 500 with a
// SOAP fault), refuse (the reply's status says "Error"), truncate (half the reply), malformed
// (a body that is not XML).
class SoapService : public HttpService {
public:
    static constexpr std::size_t maxRequestSize = 1024 * 1024;
    static constexpr int maxSilenceSeconds = 120;

    SoapService(std::filesystem::path repliesFolder, FaultPlan &faults, JobStore &store);

    bool serves(const std::string &target) const override;
    void serve(const HttpRequestHead &head, HttpConnection &connection) override;

private:
    // The reply to a request body; the operation named is stored in *operation.
    std::string answer(const std::string &body, std::string *operation, int *status);

    std::filesystem::path repliesFolder_;
    FaultPlan &faults_;
    JobStore &store_;
};
