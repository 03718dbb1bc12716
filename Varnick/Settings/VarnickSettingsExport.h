#pragma once

// The settings library is shared between the host program and the pane plug-ins it loads, so
// that class-wide state (the option controls' shared print option, the rule engine) exists once.
#define VARNICK_SETTINGS_EXPORT __attribute__((visibility("default")))
