// Feeds arbitrary bytes to the PPD reader as a file and asks it everything a settings pane asks.
#include "PpdFile.h"

#include <cstddef>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// One in-memory file for the whole run, rewritten for each input.
int inputFile()
{
    static const int fd = memfd_create("ppd-fuzz-input", MFD_CLOEXEC);
    return fd;
}

void askEverything(PpdFile &ppd)
{
    ppd.product();
    const PlistDictionary defaults = ppd.defaultValueDictionary();
    for (const QString &keyword : defaults.keys()) {
        ppd.mainAlias(keyword);
        ppd.uiType(keyword);
        ppd.defaultOptionChoice(keyword);
        ppd.optionAliases(keyword);
        const std::optional<QStringList> choices = ppd.optionKeywords(keyword);
        for (const QString &choice : choices.value_or(QStringList())) {
            ppd.optionAlias(keyword, choice);
            ppd.isExists(keyword, choice);
        }
        if (choices && !choices->isEmpty())
            ppd.markOption(keyword, choices->first());
        ppd.findMarkedChoice(keyword);
    }
}

}

// libcups' parser leaks a few strings on some malformed files; those are its own, not the reader's.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:_ppdOpen\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int fd = inputFile();
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        return 0;
    Result<std::unique_ptr<PpdFile>> ppd = PpdFile::initWithContentsOfFile(QStringLiteral("/proc/self/fd/%1").arg(fd));
    if (ppd.ok())
        askEverything(**ppd);
    return 0;
}
