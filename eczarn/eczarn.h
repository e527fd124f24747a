/*
 * eczarn: the request-body cipher and token library that the service's clients link.
 * This is our own implementation of its C interface; the local stand-in service mirrors it.
 *
 * Encoding (version 1), reversible, for a 32-bit key k and n input bytes:
 *   output = "EZ1" | k as 4 bytes little-endian | n input bytes XOR keystream(k)
 *   keystream(k): xorshift64* seeded with (k as unsigned) * 0x9E3779B97F4A7C15 + 0x5A6E,
 *   one output byte per step = the high byte of the generator's result.
 *   The token of an encoding is 32 lower-case hexadecimal digits: the FNV-1a 128-bit hash
 *   (offset basis and prime of the standard) of the output bytes.
 *
 * Upload token (version 1), for three integers a, b, c and three byte strings t1, t2, t3:
 *   32 lower-case hexadecimal digits, the FNV-1a 128-bit hash of
 *   "EZT1" | a | b | c | len(t1) | t1 | len(t2) | t2 | len(t3) | t3
 *   where every integer is 8 bytes and every length 4 bytes, little-endian.
 *
 * Request signature (only in the library's second build, eczarn_dca): for the input text s
 *   (its bytes up to the NUL), "EZS1-" followed by 32 lower-case hexadecimal digits, the
 *   FNV-1a 128-bit hash of "EZS1" | s.
 * Every status is 0 on success; ECZARN_E_* on failure.
 */
#ifndef ECZARN_H
#define ECZARN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    ECZARN_OK = 0,
    ECZARN_E_ARGUMENT = -1,  /* a null pointer or negative length */
    ECZARN_E_BUFFER = -2,    /* an output buffer too small */
    ECZARN_E_FORMAT = -3,    /* input that is not an encoding of this library */
};

/* One-time set-up; may be called any number of times. Returns 0. */
int32_t eczarn_init(void);
/* The output length encoding `length` input bytes needs. */
int32_t eczarn_encode_len(int32_t length);
int32_t eczarn_encode(int32_t key, const uint8_t *input, int32_t length, uint8_t *output, int32_t *outputLength,
                      uint8_t *token, int32_t *tokenLength);
/* The output length decoding the given input needs (0 for input that is no encoding). */
int32_t eczarn_decode_len(const uint8_t *input, int32_t length);
int32_t eczarn_decode(const uint8_t *input, int32_t length, uint8_t *output, int32_t *outputLength);

/* The upload token of three integers and three byte strings. The output buffer holds at least
 * *outputLength bytes, which must be 32 or more; the token's 32 bytes are written (no NUL)
 * and *outputLength becomes 32. */
int32_t eczarn_get_token(int64_t a, int64_t b, int64_t c, const uint8_t *text1, int32_t length1,
                         const uint8_t *text2, int32_t length2, const uint8_t *text3, int32_t length3,
                         uint8_t *output, int32_t *outputLength);

/* The request signature of a NUL-terminated text, written NUL-terminated into a buffer of
 * 128 bytes. Defined only by the second build of the library (eczarn_dca); programs that may
 * run without it carry a weak definition of their own. */
int32_t eczarn_dca_get_sign(const char *input, char *output);

#ifdef __cplusplus
}
#endif

#endif
