#pragma once

#include "VarnickSettingsExport.h"

#include "PlistValue.h"

#include <optional>

// The class-wide print option of the option controls: the options being restored (option keyword
// to value string), from which every control, the host's and the plug-ins' alike, takes its value.
// It lives in the settings library so that the process holds one. Main thread only.
class VARNICK_SETTINGS_EXPORT SharedPrintOption {
public:
    SharedPrintOption() = delete;

    // Replaces the dictionary; none: there is nothing to restore.
    static void set(std::optional<PlistDictionary> options);
    // The dictionary; nullptr when there is none.
    static const PlistDictionary *current();
};
