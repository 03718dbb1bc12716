#pragma once

// The Platform library is shared between the host program and the pane plug-ins it loads, so
// that per-process state (notification centre, defaults, bundles, presenter) exists once.
#if defined(PLATFORM_LIBRARY)
#define PLATFORM_EXPORT __attribute__((visibility("default")))
#else
#define PLATFORM_EXPORT __attribute__((visibility("default")))
#endif
