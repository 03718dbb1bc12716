#pragma once

#include "PpdFile.h"

// The product's PPD as the settings window keeps it: a PpdFile in every respect, with the
// localized text of an option and choice pair.
class PpdFileExt : public PpdFile {
public:
    using PpdFile::PpdFile;
    static Result<std::unique_ptr<PpdFileExt>> initWithContentsOfFile(const QString &path);

    // The main bundle's localized text of the key "MAIN:OPTION" (the key itself when none).
    static QString localizedOptionKeyword(const QString &mainKeyword, const QString &optionKeyword);

private:
    friend class PpdFile;
    PpdFileExt() = default;
};
