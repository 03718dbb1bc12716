// Feeds arbitrary option dictionaries (stored settings and favorites can hold anything) through
// both conversions, the way a restore and a later print take them. The first byte picks a
// language with or without a decimal comma; the rest are "keyword=value" lines.
#include "PrintOptionConverter.h"

#include "Bundle.h"
#include "UserDefaults.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

UserDefaults &languageDefaults()
{
    // In memory only: nothing is ever synchronized to the folder.
    static const bool installed = [] {
        UserDefaults::setStandard(std::make_unique<UserDefaults>(QStringLiteral("fuzz.options"), QStringLiteral("/nonexistent")));
        // A refused conversion says why in a localized text: a bundle without texts answers keys.
        Bundle::setMainBundle(QString());
        return true;
    }();
    (void)installed;
    return UserDefaults::standard();
}

PrintOptions optionsFrom(const QString &text)
{
    PrintOptions options;
    for (const QString &line : text.split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            options.set(line.left(equals), line.mid(equals + 1));
    }
    return options;
}

// Every crease position of a conversion that succeeded stays on the sheet once measured from the
// other edge (a crease beyond the sheet refuses the conversion).
void checkCreases(const PrintOptions &options)
{
    if (options.value(QStringLiteral("CreaseNum")).isEmpty() || options.value(QStringLiteral("ChgPrintPaperSizeLength")).isEmpty())
        return;
    const qint64 length = options.value(QStringLiteral("ChgPrintPaperSizeLength")).toLongLong();
    for (int crease = 1; crease <= 5; ++crease) {
        const QString position = options.value(QStringLiteral("CreasePosition%1").arg(crease));
        if (!position.isEmpty() && (position.toLongLong() < 0 || position.toLongLong() > std::max<qint64>(length, 0)))
            std::abort();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    languageDefaults().setObject(QStringLiteral("AppleLanguages"),
                                 PlistArray{PlistValue(data[0] % 2 ? QStringLiteral("de") : QStringLiteral("en"))});
    PrintOptions options = optionsFrom(QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1)));
    PrintOptionConverter::convertToInternalPpdKeyword(options);
    if (PrintOptionConverter::convertToCanonicalPpdKeyword(options, true, PrintOptionConverter::PasswordFailure::LeaveOut))
        checkCreases(options);
    PrintOptionConverter::convertToInternalPpdKeyword(options);
    return 0;
}
