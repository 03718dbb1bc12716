#pragma once

// What every benchmark program shares outside its figures: the process-wide objects a program's
// start-up registers, and the process's peak memory.
#include "UserDefaults.h"

#include <QTemporaryDir>

#include <sys/resource.h>

#include <memory>

namespace BenchProcess {

// Empty defaults in a scratch folder of this run, registered as start-up registers the standard
// ones: code under measurement reads them, and no figure depends on the defaults of whoever runs
// the benchmark.
inline void registerScratchDefaults()
{
    static QTemporaryDir folder;
    UserDefaults::setStandard(std::make_shared<UserDefaults>(QStringLiteral("com.norvel.varnick.bench"), folder.path()));
}

// The process's peak resident memory so far, in MiB.
inline double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

} // namespace BenchProcess
