#pragma once

// The process-wide objects a program's start-up registers, as the benchmark programs register
// them.
#include "UserDefaults.h"

#include <QTemporaryDir>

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

} // namespace BenchProcess
