// The libcups functions the PPD reader calls, opened on the first call (see LazyLibrary.h): a
// start that only shows a window loads none of libcups and what it pulls in.
#include <cups/file.h>
#include <cups/ppd.h>

#include "LazyLibrary.h"

// The PPD functions are marked deprecated; PpdFile.cpp says why they are still the ones used.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

LazyLibrary &libcups()
{
    static LazyLibrary library("libcups.so.2");
    return library;
}

} // namespace

#define REAL(name) static const auto real = libcups().function<decltype(&name)>(#name)

int cupsFileClose(cups_file_t *file)
{
    REAL(cupsFileClose);
    return real(file);
}

char *cupsFileGets(cups_file_t *file, char *buffer, size_t size)
{
    REAL(cupsFileGets);
    return real(file, buffer, size);
}

cups_file_t *cupsFileOpenFd(int fd, const char *mode)
{
    REAL(cupsFileOpenFd);
    return real(fd, mode);
}

off_t cupsFileRewind(cups_file_t *file)
{
    REAL(cupsFileRewind);
    return real(file);
}

ppd_file_t *ppdOpen2(cups_file_t *file)
{
    REAL(ppdOpen2);
    return real(file);
}

void ppdClose(ppd_file_t *ppd)
{
    REAL(ppdClose);
    real(ppd);
}

ppd_option_t *ppdFindOption(ppd_file_t *ppd, const char *keyword)
{
    REAL(ppdFindOption);
    return real(ppd, keyword);
}

ppd_choice_t *ppdFindMarkedChoice(ppd_file_t *ppd, const char *keyword)
{
    REAL(ppdFindMarkedChoice);
    return real(ppd, keyword);
}

int ppdMarkOption(ppd_file_t *ppd, const char *keyword, const char *choice)
{
    REAL(ppdMarkOption);
    return real(ppd, keyword, choice);
}

ppd_status_t ppdLastError(int *line)
{
    REAL(ppdLastError);
    return real(line);
}

const char *ppdErrorString(ppd_status_t status)
{
    REAL(ppdErrorString);
    return real(status);
}
