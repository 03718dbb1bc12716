#pragma once

#include "ProcessVariant.h"

// Makes the test process the given application for one scope, through the registration a main
// uses, and registers again what was there before.
class ScopedProcessVariant {
public:
    explicit ScopedProcessVariant(ProcessVariant::Value value) : previous_(ProcessVariant::install(value)) {}
    ~ScopedProcessVariant() { ProcessVariant::install(previous_); }
    ScopedProcessVariant(const ScopedProcessVariant &) = delete;
    ScopedProcessVariant &operator=(const ScopedProcessVariant &) = delete;

private:
    ProcessVariant::Value previous_;
};
