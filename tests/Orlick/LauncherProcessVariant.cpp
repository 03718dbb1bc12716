// The launcher's tests run in a process that is the launcher, as Orlick's main registers it.
#include "TestEnvironment.h"

#include "ProcessVariant.h"

namespace {

const bool registered = TestEnvironment::addProcessObjects([] {
    const ProcessVariant::Value previous = ProcessVariant::install(ProcessVariant::Value::Launcher);
    return std::function<void()>([previous] { ProcessVariant::install(previous); });
});

} // namespace
