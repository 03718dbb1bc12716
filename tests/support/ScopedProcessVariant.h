#pragma once

#include "ProcessVariant.h"

#include <gtest/gtest.h>

#include <string>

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

// Both applications, for tests that show their behaviours side by side, and the case names.
inline auto bothProcessVariants()
{
    return ::testing::Values(ProcessVariant::Value::Application, ProcessVariant::Value::Launcher);
}
inline std::string processVariantName(const ::testing::TestParamInfo<ProcessVariant::Value> &param)
{
    return param.param == ProcessVariant::Value::Launcher ? "Launcher" : "Application";
}
