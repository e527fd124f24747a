/*
 * Hashes three integers and three byte strings into one 32-digit token; the arguments are checked
 * first, so a failing call leaves the caller's buffer untouched.
 */
#include "eczarn/eczarn.h"
#include "eczarn/eczarn_fnv.h"

extern "C" int32_t eczarn_get_token(int64_t a, int64_t b, int64_t c, const uint8_t *text1, int32_t length1,
                                    const uint8_t *text2, int32_t length2, const uint8_t *text3, int32_t length3,
                                    uint8_t *output, int32_t *outputLength)
{
    const uint8_t *texts[3] = {text1, text2, text3};
    const int32_t lengths[3] = {length1, length2, length3};
    for (int i = 0; i < 3; ++i) {
        if (lengths[i] < 0 || (!texts[i] && lengths[i] > 0))
            return ECZARN_E_ARGUMENT;
    }
    if (!output || !outputLength)
        return ECZARN_E_ARGUMENT;
    if (*outputLength < 32)
        return ECZARN_E_BUFFER;
    static const char kTag[] = "EZT1";
    eczarn_detail::Fnv1a128 hash;
    hash.add(reinterpret_cast<const uint8_t *>(kTag), 4);
    const int64_t numbers[3] = {a, b, c};
    for (int64_t number : numbers)
        hash.addLittleEndian(static_cast<uint64_t>(number), 8);
    for (int i = 0; i < 3; ++i) {
        // The length goes in before the bytes so that string boundaries count: "ab", "c" and "a",
        // "bc" feed the hash different input. A null text of length 0 adds just its four zero
        // length bytes.
        hash.addLittleEndian(static_cast<uint32_t>(lengths[i]), 4);
        hash.add(texts[i], lengths[i]);
    }
    hash.hex(reinterpret_cast<char *>(output));
    *outputLength = 32;
    return ECZARN_OK;
}
