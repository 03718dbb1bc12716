#include "ProcessVariant.h"

#include <atomic>

namespace {
// Until a main registers its value the process reads as the main application, whose behaviour
// the shared classes have unless the launcher is named.
std::atomic<ProcessVariant::Value> registeredValue{ProcessVariant::Value::Application};
}

ProcessVariant::Value ProcessVariant::current()
{
    return registeredValue.load(std::memory_order_acquire);
}

ProcessVariant::Value ProcessVariant::install(Value value)
{
    return registeredValue.exchange(value, std::memory_order_acq_rel);
}
