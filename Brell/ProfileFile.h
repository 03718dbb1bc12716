#pragma once

#include "PrintOptions.h"

#include <QString>

#include <optional>

// A profile file (extension "cps"): lines of KEY=VALUE ended by CR LF, in UTF-8, or in the DOS
// Latin-1 code page (850) when the file is not valid UTF-8. The keys are option keywords; the
// pane manager applies them.
class ProfileFile {
public:
    static const QString extension;   // "cps"
    // Profiles are a few hundred lines; anything larger is not one of ours.
    static constexpr qint64 maximumFileSize = 4 * 1024 * 1024;

    // The file's settings in file order (a repeated key replaces the earlier value); nothing for
    // an empty path, or for a file that cannot be read (one console line says why). Raises
    // Failure("File not found", "PATH not found") when there is no file at the path.
    static std::optional<PrintOptions> read(const QString &path);
    // The settings of a profile text: lines ended by CR LF, LF or CR; white space before the key
    // is dropped; the key runs to the first "=", the value is everything after it. Lines without
    // "=" or without a key are skipped.
    static PrintOptions parse(const QString &text);
};
