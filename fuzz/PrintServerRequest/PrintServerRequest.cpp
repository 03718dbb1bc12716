// The print-server simulator's request parser: one request as it arrives on a connection (head,
// then the body up to its Content-Length), the checks of the head, and the form fields of the
// body as the job CGI reads them.
#include "FormFields.h"
#include "HttpConnection.h"
#include "JobCgiService.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <thread>

namespace {

// The peer's side: writes the input and ends the connection, on a thread of its own so that an
// input larger than the socket's buffer cannot block the reader.
void sendAndClose(int socket, const std::uint8_t *data, std::size_t size)
{
    for (std::size_t sent = 0; sent < size;) {
        const ssize_t n = ::send(socket, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += std::size_t(n);
    }
    ::shutdown(socket, SHUT_WR);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return 0;
    std::thread peer(sendAndClose, sockets[1], data, size);
    {
        HttpConnection connection(sockets[0]);
        if (const std::optional<HttpRequestHead> head = connection.readHead()) {
            JobCgiService::refusalOf(*head);
            bool isSegment = false;
            const std::string text = connection.readBodyThrough("X_FILEDATA=", 1024 * 1024, &isSegment);
            const FormFields fields = FormFields::parse(text);
            for (const std::string &key : fields.keys())
                FormFields::encodeReplyValue(fields.value(key));
            connection.drainBody();
        }
    }
    peer.join();
    ::close(sockets[1]);
    return 0;
}
