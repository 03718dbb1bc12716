/*
 * Takes a document sent by POST or PUT and hands its body to the job store under the name in the
 * path, after the checks on method, name and length have passed.
 */
#include "UploadService.h"

#include "HttpConnection.h"
#include "JobStore.h"

namespace {

const std::string uploadPrefix = "/upload/";

// A name of letters, digits, ".", "_" and "-" that does not begin with a dot: it stays inside
// the uploads folder.
bool isSafeName(const std::string &name)
{
    if (name.empty() || name.size() > 255 || name[0] == '.')
        return false;
    for (const char c : name) {
        // The cast matters: isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            return false;
    }
    return true;
}

} // namespace

UploadService::UploadService(JobStore &store)
    : store_(store)
{
}

bool UploadService::serves(const std::string &target) const
{
    return target.compare(0, uploadPrefix.size(), uploadPrefix) == 0;
}

void UploadService::serve(const HttpRequestHead &head, HttpConnection &connection)
{
    // Relies on serves() having matched the prefix. "/upload/a.pdf?x=1" gives 13 - 8 = 5
    // characters, "a.pdf"; with no query the count is huge and substr stops at the end.
    const std::string name = head.target.substr(uploadPrefix.size(), head.target.find('?') - uploadPrefix.size());
    if ((head.method != "POST" && head.method != "PUT") || !isSafeName(name)) {
        connection.sendReply(400, "POST or PUT to /upload/NAME\r\n");
        return;
    }
    if (!head.contentLength) {
        connection.sendReply(411, "Content-Length required\r\n");
        return;
    }
    store_.log("UPLOAD\tNAME=" + name + "\tLENGTH=" + std::to_string(*head.contentLength));
    connection.continueIfExpected(head);
    // A failure with part of the body still unread gets no reply here.
    if (store_.receiveUpload(name, connection))
        connection.sendReply(200, "Y_RESULT=0\r\n");
    else if (connection.bodyRemaining() == 0)
        connection.sendReply(500, "Y_RESULT=1\r\n");
}
