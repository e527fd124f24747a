/*
 * Turns data into Base64 text and back under a zero-terminated key. Before Base64 the bytes are
 * marker, variant, key length, masked key, a 4-byte key check and the body, with check and body
 * XORed with one continuous keystream. The decoder is given the key too, and compares it with the
 * stored copy before it unmasks the body. The four exported coding functions differ in direction
 * and in the variant number, 0 or 1, which has to match between the two directions.
 */
#include "eczarn/mzarn.h"

#include <cstring>
#include <string>

namespace {

constexpr uint8_t kMarker = 'M';
constexpr uint8_t kKeyMask = 0x5A;
constexpr size_t kCheckSize = 4;

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

uint64_t fnv1a64(const uint8_t *data, size_t length)
{
    uint64_t hash = 0xCBF29CE484222325ULL;
    for (size_t i = 0; i < length; ++i) {
        hash ^= data[i];
        hash *= 0x100000001B3ULL;
    }
    return hash;
}

uint32_t fnv1a32(const uint8_t *data, size_t length)
{
    uint32_t hash = 0x811C9DC5U;
    for (size_t i = 0; i < length; ++i) {
        hash ^= data[i];
        hash *= 0x01000193U;
    }
    return hash;
}

// The variant is mixed into the seed, so one key gives the two variants different streams. Each
// 64-bit word serves eight calls, lowest byte first.
class Keystream {
public:
    Keystream(const uint8_t *key, size_t keyLength, uint8_t variant) : m_state(fnv1a64(key, keyLength) ^ variant) {}
    uint8_t next()
    {
        if (m_used == 8) {
            m_state += 0x9E3779B97F4A7C15ULL;
            // The mixing works on a copy; m_state itself advances by the constant alone.
            uint64_t z = m_state;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            m_word = z ^ (z >> 31);
            m_used = 0;
        }
        return static_cast<uint8_t>(m_word >> (8 * m_used++));
    }

private:
    uint64_t m_state;
    uint64_t m_word = 0;
    // Starts as used up, so that the first next() produces a word.
    int m_used = 8;
};

// The key's bytes up to its terminating zero; 0 for a key that is empty or too long.
size_t keyLength(const uint8_t *key)
{
    // The bound is inclusive: a key of exactly MZARN_MAX_KEY bytes passes when its zero follows
    // directly.
    for (size_t i = 0; i <= MZARN_MAX_KEY; ++i) {
        if (key[i] == 0)
            return i;
    }
    return 0;
}

std::string base64(const std::string &bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t group = 0;
        for (size_t k = 0; k < 3; ++k)
            group = (group << 8) | (k < n ? static_cast<uint8_t>(bytes[i + k]) : 0);
        // n input bytes fill n + 1 digits and the rest is padding: the single byte 0x4D gives
        // indices 19 and 16, hence "TQ==".
        for (size_t k = 0; k < 4; ++k)
            text.push_back(k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=');
    }
    return text;
}

// The bytes of standard Base64 text with padding; false for anything else.
bool unbase64(const uint8_t *text, size_t length, std::string &bytes)
{
    if (length % 4 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < length; i += 4) {
        uint32_t group = 0;
        int padding = 0;
        for (size_t k = 0; k < 4; ++k) {
            const uint8_t c = text[i + k];
            uint32_t value = 0;
            // Padding counts only in the last two places of the final group; elsewhere '=' falls
            // through to the alphabet lookup and fails.
            if (c == '=' && i + 4 == length && k >= 2) {
                ++padding;
            } else {
                // strchr would match a zero byte with the alphabet's own terminator, so zero is
                // ruled out first. The padding test below refuses a digit after '=', as in "TQ=A".
                const char *at = c ? std::strchr(kAlphabet, c) : nullptr;
                if (!at || padding)
                    return false;
                value = static_cast<uint32_t>(at - kAlphabet);
            }
            group = (group << 6) | value;
        }
        for (int k = 0; k < 3 - padding; ++k)
            bytes.push_back(static_cast<char>((group >> (16 - 8 * k)) & 0xFF));
    }
    return true;
}

// The key's length when the arguments are usable, else 0.
size_t checkedKeyLength(const uint8_t *input, uint32_t length, const uint8_t *output, const uint32_t *outputLength,
                        const uint8_t *key)
{
    if ((!input && length) || !output || !outputLength || !key)
        return 0;
    // Bad arguments and an unusable key both come out as 0, so callers need a single test.
    return keyLength(key);
}

// Copies the result into the caller's buffer when it fits.
int32_t deliver(const std::string &bytes, uint8_t *output, uint32_t *outputLength)
{
    const auto size = static_cast<uint32_t>(bytes.size());
    // On a short buffer the caller gets the needed size back and can retry with that much room;
    // nothing is written to output.
    if (size > *outputLength) {
        *outputLength = size;
        return MZARN_E_BUFFER;
    }
    std::memcpy(output, bytes.data(), bytes.size());
    *outputLength = size;
    return MZARN_OK;
}

int32_t encode(uint8_t variant, const uint8_t *input, uint32_t length, uint8_t *output, uint32_t *outputLength,
               const uint8_t *key)
{
    const size_t keySize = checkedKeyLength(input, length, output, outputLength, key);
    if (keySize == 0)
        return MZARN_E_ARGUMENT;
    std::string raw;
    raw.reserve(3 + keySize + kCheckSize + length);
    raw.push_back(static_cast<char>(kMarker));
    raw.push_back(static_cast<char>(variant));
    // The length is kept in one byte and the decoder compares it with the full key size, so
    // MZARN_MAX_KEY must not exceed 255.
    raw.push_back(static_cast<char>(keySize));
    for (size_t i = 0; i < keySize; ++i)
        raw.push_back(static_cast<char>(key[i] ^ kKeyMask));
    const uint32_t check = fnv1a32(key, keySize);
    Keystream stream(key, keySize, variant);
    // The check takes the first four stream bytes and the body continues from the fifth; the
    // decoder has to draw them in the same order.
    for (size_t i = 0; i < kCheckSize; ++i)
        raw.push_back(static_cast<char>(static_cast<uint8_t>(check >> (8 * i)) ^ stream.next()));
    for (uint32_t i = 0; i < length; ++i)
        raw.push_back(static_cast<char>(input[i] ^ stream.next()));
    // With a 2-byte key and 3 data bytes, raw holds 3 + 2 + 4 + 3 = 12 bytes and the text 16
    // characters.
    return deliver(base64(raw), output, outputLength);
}

int32_t decode(uint8_t variant, const uint8_t *input, uint32_t length, uint8_t *output, uint32_t *outputLength,
               const uint8_t *key)
{
    const size_t keySize = checkedKeyLength(input, length, output, outputLength, key);
    if (keySize == 0)
        return MZARN_E_ARGUMENT;
    std::string raw;
    // This minimum size keeps the header, key and check reads below in bounds. A size exactly
    // equal to it means an empty body, which decodes to length 0.
    if (!unbase64(input, length, raw) || raw.size() < 3 + keySize + kCheckSize)
        return MZARN_E_FORMAT;
    const auto *bytes = reinterpret_cast<const uint8_t *>(raw.data());
    if (bytes[0] != kMarker || bytes[1] != variant || bytes[2] != keySize)
        return MZARN_E_FORMAT;
    for (size_t i = 0; i < keySize; ++i) {
        if ((bytes[3 + i] ^ kKeyMask) != key[i])
            return MZARN_E_FORMAT;
    }
    Keystream stream(key, keySize, variant);
    const size_t bodyStart = 3 + keySize;
    uint32_t check = 0;
    // Reading the check also moves the stream past its four bytes, to where the body begins.
    for (size_t i = 0; i < kCheckSize; ++i)
        check |= static_cast<uint32_t>(bytes[bodyStart + i] ^ stream.next()) << (8 * i);
    if (check != fnv1a32(key, keySize))
        return MZARN_E_FORMAT;
    std::string data;
    data.reserve(raw.size() - bodyStart - kCheckSize);
    for (size_t i = bodyStart + kCheckSize; i < raw.size(); ++i)
        data.push_back(static_cast<char>(bytes[i] ^ stream.next()));
    return deliver(data, output, outputLength);
}

} // namespace

// There is no shared state to prepare, so the other functions here do not depend on this call.
extern "C" int32_t mzarn_edinit(void)
{
    return MZARN_OK;
}

// The unnamed last parameter is ignored here and in the three functions below.
extern "C" int32_t mzarn_encode(const uint8_t *input, uint32_t length, uint8_t *output, uint32_t *outputLength,
                                const uint8_t *key, uint8_t *)
{
    return encode(0, input, length, output, outputLength, key);
}

extern "C" int32_t mzarn_encodex(const uint8_t *input, uint32_t length, uint8_t *output, uint32_t *outputLength,
                                 const uint8_t *key, uint8_t *)
{
    return encode(1, input, length, output, outputLength, key);
}

extern "C" int32_t mzarn_decode(const uint8_t *input, uint32_t length, uint8_t *output, uint32_t *outputLength,
                                const uint8_t *key, uint8_t *)
{
    return decode(0, input, length, output, outputLength, key);
}

// Accepts text from mzarn_encodex; text from mzarn_encode carries variant 0 and ends in
// MZARN_E_FORMAT.
extern "C" int32_t mzarn_decodex(const uint8_t *input, uint32_t length, uint8_t *output, uint32_t *outputLength,
                                 const uint8_t *key, uint8_t *)
{
    return decode(1, input, length, output, outputLength, key);
}
