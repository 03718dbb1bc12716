#pragma once

// What the benchmarks that send to the print-server simulator share: the simulator started from
// the build tree, the job protocol pointed at it, and a destination on it.
#include "DestinationInfo.h"
#include "PrintServerProcess.h"
#include "VarnickHttpCmdExtensionMethods.h"

#include <cstdio>

namespace SimulatorBench {

// Starts the simulator and points the job protocol at it, straight on loopback, never through a
// proxy of the environment; says why on stderr when it cannot start.
inline bool start(PrintServerProcess &server)
{
    if (!server.start(QStringLiteral(VARNICK_BUILD_DIR))) {
        std::fprintf(stderr, "##### %s\n", qPrintable(server.errorText()));
        return false;
    }
    qputenv(VarnickHttpCmdExtensionMethods::serverPortVariable, QByteArray::number(server.port()));
    qunsetenv("http_proxy");
    qunsetenv("HTTP_PROXY");
    return true;
}

// An HTTP destination: that printer of the simulator.
inline DestinationInfo destination(const PrintServerProcess &server, const QString &printer)
{
    DestinationInfo destination;
    destination.setNbpZone(server.host());
    destination.setNbpType(QStringLiteral("http"));
    destination.setNbpObject(printer);
    return destination;
}

} // namespace SimulatorBench
