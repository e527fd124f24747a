/*
 * mzarn: the download-side operations of the request cipher library. Our own implementation
 * of their C interface; the local stand-in service mirrors it (tests/service/standin/mzarn.py).
 *
 * Encoding (version 1), reversible, for a key K (its bytes up to the terminating zero, 1 to
 * 128 bytes), n data bytes D and a variant v (0 for mzarn_encode / mzarn_decode, 1 for the x
 * variants):
 *   header = 'M' | v | length of K (1 byte) | every byte of K XOR 0x5A
 *   body   = (FNV-1a 32 of K, 4 bytes little-endian | D) XOR keystream(K, v)
 *   output = standard Base64 (with '=' padding) of header | body, as ASCII text
 *   keystream(K, v): splitmix64 seeded with FNV-1a 64 of K XOR v; each step gives 8 bytes,
 *   the generator's result little-endian.
 * The text carries its key, so the receiver of a request can answer under the same key; a
 * decode under another key, of another variant, or of text that is no such encoding fails.
 *
 * Results: 0 on success, MZARN_E_* on failure. The output length is in/out: the capacity of
 * the output buffer in, the bytes written out (the bytes needed with MZARN_E_BUFFER).
 */
#ifndef MZARN_H
#define MZARN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    MZARN_OK = 0,
    MZARN_E_ARGUMENT = -1, /* a null pointer, or a key empty or longer than MZARN_MAX_KEY */
    MZARN_E_BUFFER = -2,   /* the output buffer is too small */
    MZARN_E_FORMAT = -3,   /* input that is no encoding of this variant under this key */
};

enum { MZARN_MAX_KEY = 128 };

/* One-time set-up; may be called any number of times. Returns 0. */
int32_t mzarn_edinit(void);
/* `reserved` is not read (callers pass a null pointer). */
int32_t mzarn_encode(const uint8_t *input, uint32_t length, uint8_t *output, uint32_t *outputLength,
                     const uint8_t *key, uint8_t *reserved);
int32_t mzarn_encodex(const uint8_t *input, uint32_t length, uint8_t *output, uint32_t *outputLength,
                      const uint8_t *key, uint8_t *reserved);
/* `side` (16 bytes, may be null) is not read or written. */
int32_t mzarn_decode(const uint8_t *input, uint32_t length, uint8_t *output, uint32_t *outputLength,
                     const uint8_t *key, uint8_t *side);
int32_t mzarn_decodex(const uint8_t *input, uint32_t length, uint8_t *output, uint32_t *outputLength,
                      const uint8_t *key, uint8_t *side);

#ifdef __cplusplus
}
#endif

#endif
