// print-server: a stand-in for the press's print server. It serves the job CGI on the address
// given, stores each finished job (ticket and document) in the jobs folder and injects the
// faults it is asked for. It prints where it listens and runs until it is stopped.
#include "FaultPlan.h"
#include "HttpListener.h"
#include "JobCgiService.h"
#include "JobStore.h"
#include "ServerOptions.h"
#include "SoapEndpoint.h"
#include "UploadService.h"

#include <csignal>
#include <iostream>

int main(int argc, char **argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    ServerOptions options;
    std::string error;
    if (!options.parse(argc, argv, &error)) {
        std::cerr << "print-server: " << error << '\n' << ServerOptions::usage();
        return 2;
    }
    FaultPlan faults;
    for (const std::string &spec : options.faults) {
        if (!faults.add(spec, &error)) {
            std::cerr << "print-server: " << error << '\n';
            return 2;
        }
    }
    JobStore store(options.jobsFolder, std::chrono::seconds(options.sessionExpirySeconds));
    if (!store.prepare(&error)) {
        std::cerr << "print-server: " << error << '\n';
        return 1;
    }

    JobCgiService jobCgi(store, faults, options.printers);
    UploadService upload(store);
    HttpListener jobListener({&jobCgi, &upload}, {options.maxConnections, options.replyWithoutLength});
    if (!jobListener.listen(options.address, options.addressLength, &error)) {
        std::cerr << "print-server: " << error << '\n';
        return 1;
    }
    SoapEndpoint soap(options, faults, store);
    const std::string soapNote = soap.start();
    std::cout << "print-server: listening on " << jobListener.boundAddress() << soapNote << std::endl;
    jobListener.run();
}
