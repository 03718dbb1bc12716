/* A stand-in for the print server's encode library, with a reversible encoding of its own: "V1:"
 * and then each byte, mixed with a position-dependent mask, as two upper-case hexadecimal digits.
 * It lets the system run and be tested here; a real server needs the real library. */

#include "encryption.h"

#include <string.h>

/* Keeps the marked functions visible to users of the library even when it is built with hidden
   symbols by default. */
#define EXPORT __attribute__((visibility("default")))

enum { ok = 0, errorArgument = 1, errorRoom = 2, errorFormat = 3 };

static const char prefix[] = "V1:";
/* sizeof counts the terminating zero, which is not part of the encoded text, so the length is 3. */
static const size_t prefixLength = sizeof prefix - 1;
static const char digits[] = "0123456789ABCDEF";

/* Encoding and decoding must use the same mask, since a second XOR undoes the first. The cast
   wraps at 256: position 0 gives 0x5A, position 6 gives 90 + 186 = 276, so 0x14. */
static unsigned char mask(size_t position)
{
    return (unsigned char)(0x5A + 31 * position);
}

static int digitValue(char c)
{
    /* strchr also finds the terminating zero, so a zero character would otherwise count as digit
       16. Lower-case digits are not found and give -1. */
    const char *at = c ? strchr(digits, c) : NULL;
    return at ? (int)(at - digits) : -1;
}

EXPORT int encryption_encode_guess_count(const char *input, size_t inputLength, size_t *outputLength)
{
    if (!input || !outputLength)
        return errorArgument;
    *outputLength = prefixLength + 2 * inputLength;
    return ok;
}

/* On entry *outputLength is the room in output, on success the bytes used; no terminating zero is
   added. "A" (0x41) at position 0 becomes 0x41 ^ 0x5A = 0x1B, giving "V1:1B". */
EXPORT int encryption_encode(const char *input, size_t inputLength, char *output, size_t *outputLength)
{
    if (!input || !output || !outputLength)
        return errorArgument;
    if (*outputLength < prefixLength + 2 * inputLength)
        return errorRoom;
    memcpy(output, prefix, prefixLength);
    for (size_t i = 0; i < inputLength; ++i) {
        const unsigned char byte = (unsigned char)input[i] ^ mask(i);
        output[prefixLength + 2 * i] = digits[byte >> 4];
        output[prefixLength + 2 * i + 1] = digits[byte & 0xF];
    }
    *outputLength = prefixLength + 2 * inputLength;
    return ok;
}

EXPORT int encryption_decode_guess_count(const char *input, size_t inputLength, size_t *outputLength)
{
    if (!input || !outputLength)
        return errorArgument;
    /* The length test must come first: a shorter input would make the unsigned subtraction wrap
       and memcmp read past the end. */
    if (inputLength < prefixLength || (inputLength - prefixLength) % 2 != 0 || memcmp(input, prefix, prefixLength) != 0)
        return errorFormat;
    *outputLength = (inputLength - prefixLength) / 2;
    return ok;
}

EXPORT int encryption_decode(const char *input, size_t inputLength, char *output, size_t *outputLength)
{
    size_t needed = 0;
    const int checked = encryption_decode_guess_count(input, inputLength, &needed);
    if (checked != ok)
        return checked;
    if (!output || *outputLength < needed)
        return errorRoom;
    for (size_t i = 0; i < needed; ++i) {
        const int high = digitValue(input[prefixLength + 2 * i]);
        const int low = digitValue(input[prefixLength + 2 * i + 1]);
        /* The count check did not look at the digits, so a bad one is found only here. Earlier
           bytes are then already in output, while *outputLength is unchanged. */
        if (high < 0 || low < 0)
            return errorFormat;
        output[i] = (char)((unsigned char)(high << 4 | low) ^ mask(i));
    }
    *outputLength = needed;
    return ok;
}
