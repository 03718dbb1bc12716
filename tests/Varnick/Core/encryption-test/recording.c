/* An encode library for the bridge's tests: it answers what the test configures and records the
 * room it was given. Built once whole and once without encryption_decode (an incomplete library). */

#include "encryption.h"

#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static int guessResult = 0;
static size_t guessedLength = 4;
static int codeResult = 0;
static size_t writtenLength = 4;
static size_t roomGiven = 0;
static int codeCalls = 0;

EXPORT void encryption_test_configure(int guess, size_t guessed, int code, size_t written)
{
    guessResult = guess;
    guessedLength = guessed;
    codeResult = code;
    writtenLength = written;
    roomGiven = 0;
    codeCalls = 0;
}

EXPORT size_t encryption_test_room(void) { return roomGiven; }
EXPORT int encryption_test_code_calls(void) { return codeCalls; }

static int guess(size_t *outputLength)
{
    *outputLength = guessedLength;
    return guessResult;
}

/* Writes "x" for each byte it says it wrote, but never beyond the room it was given. */
static int code(char *output, size_t *outputLength)
{
    ++codeCalls;
    roomGiven = *outputLength;
    if (codeResult != 0)
        return codeResult;
    memset(output, 'x', writtenLength < roomGiven ? writtenLength : roomGiven);
    *outputLength = writtenLength;
    return 0;
}

EXPORT int encryption_encode_guess_count(const char *input, size_t inputLength, size_t *outputLength)
{
    (void)input;
    (void)inputLength;
    return guess(outputLength);
}

EXPORT int encryption_encode(const char *input, size_t inputLength, char *output, size_t *outputLength)
{
    (void)input;
    (void)inputLength;
    return code(output, outputLength);
}

EXPORT int encryption_decode_guess_count(const char *input, size_t inputLength, size_t *outputLength)
{
    (void)input;
    (void)inputLength;
    return guess(outputLength);
}

#ifndef WITHOUT_DECODE
EXPORT int encryption_decode(const char *input, size_t inputLength, char *output, size_t *outputLength)
{
    (void)input;
    (void)inputLength;
    return code(output, outputLength);
}
#endif
