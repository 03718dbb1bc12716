#pragma once

#include "HttpService.h"

class JobStore;

// A document posted whole, as a plain upload tool sends it ("/upload/NAME", the body is the
// document): the yardstick that the send task is measured against. Stored as uploads/NAME,
// streamed to disk.
class UploadService : public HttpService {
public:
    explicit UploadService(JobStore &store);

    bool serves(const std::string &target) const override;
    void serve(const HttpRequestHead &head, HttpConnection &connection) override;

private:
    JobStore &store_;
};
