#ifndef VARNICK_ENCRYPTION_H
#define VARNICK_ENCRYPTION_H

/* The four entry points of the encode library that encodes job passwords for the print server.
 * Each answers 0 for success and another value for an error. Lengths are in bytes; neither input
 * nor output is zero-terminated. For encryption_encode and encryption_decode, *outputLength holds
 * the room of the output buffer on the way in and the length written on the way out. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*encryption_guess_count_function)(const char *input, size_t inputLength, size_t *outputLength);
typedef int (*encryption_code_function)(const char *input, size_t inputLength, char *output, size_t *outputLength);

int encryption_encode_guess_count(const char *input, size_t inputLength, size_t *outputLength);
int encryption_encode(const char *input, size_t inputLength, char *output, size_t *outputLength);
int encryption_decode_guess_count(const char *input, size_t inputLength, size_t *outputLength);
int encryption_decode(const char *input, size_t inputLength, char *output, size_t *outputLength);

#ifdef __cplusplus
}
#endif

#endif
