// The reply decoder of the resource-list service and the row layouts of every list, on bytes
// from the server. The first byte chooses the operation whose reply the rest is read as.
#include "PrintServiceOperationInfo.h"
#include "PrintServiceReplyDecoder.h"
#include "PrintServiceSoapResponse.h"
#include "WebServiceClient.h"

#include "Bundle.h"
#include "Console.h"
#include "UserDefaults.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool quiet = [] {
        Console::setSink([](const QString &) {});
        // The rows localize a few texts through the main bundle and the preferred language, which
        // a program registers at start-up; a bundle without resources answers every key itself.
        UserDefaults::setStandard(std::make_unique<UserDefaults>(QStringLiteral("fuzz.soap"), QStringLiteral("/nonexistent")));
        Bundle::setMainBundle(QString());
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return 0;
    const auto &operations = PrintServiceOperationInfo::all();
    const PrintServiceOperationInfo &operation = operations[data[0] % operations.size()];
    const QByteArray reply(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    PrintServiceSoapResponse response;
    PrintServiceReplyDecoder::decode(reply, operation, response);
    for (int list = 0; list <= int(WebServiceClient::List::DeviceLinkFile); ++list)
        WebServiceClient::rowsFromResponse(WebServiceClient::List(list), response, data[0] & 1);
    return 0;
}
