/*
 * Masks request bodies by XOR with a byte stream grown from a 32-bit key, and hashes the result
 * into a token. The encoder writes that key into the header, so the decoder takes no key argument
 * and rebuilds the same stream from its input. Both directions draw one stream byte per body byte,
 * in order, which makes them inverses.
 */
#include "eczarn/eczarn.h"
#include "eczarn/eczarn_fnv.h"

#include <cstring>

namespace {

constexpr uint8_t kMagic[3] = {'E', 'Z', '1'};
constexpr int32_t kHeaderSize = 7;

class Keystream {
public:
    explicit Keystream(int32_t key)
        : m_state(static_cast<uint64_t>(static_cast<uint32_t>(key)) * 0x9E3779B97F4A7C15ULL + 0x5A6EULL)
    {
        // A zero state would stay zero under the shifts and XORs of next(), and the stream would
        // then leave the body unmasked.
        if (m_state == 0)
            m_state = 0x5A6EULL;
    }
    uint8_t next()
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return static_cast<uint8_t>((m_state * 0x2545F4914F6CDD1DULL) >> 56);
    }

private:
    uint64_t m_state;
};

void fnv1a128Hex(const uint8_t *data, int32_t length, char out[32])
{
    eczarn_detail::Fnv1a128 hash;
    hash.add(data, length);
    hash.hex(out);
}

} // namespace

extern "C" int32_t eczarn_init(void)
{
    return ECZARN_OK;
}

extern "C" int32_t eczarn_encode_len(int32_t length)
{
    // Zero reports a length that cannot be encoded, which is unambiguous because even empty input
    // needs 7 bytes. The bound keeps the sum within int32_t.
    if (length < 0 || length > INT32_MAX - kHeaderSize)
        return 0;
    return length + kHeaderSize;
}

extern "C" int32_t eczarn_encode(int32_t key, const uint8_t *input, int32_t length, uint8_t *output,
                                 int32_t *outputLength, uint8_t *token, int32_t *tokenLength)
{
    if ((!input && length > 0) || length < 0 || !output || !outputLength || !token || !tokenLength)
        return ECZARN_E_ARGUMENT;
    const int32_t needed = eczarn_encode_len(length);
    if (needed == 0 || *outputLength < needed || *tokenLength < 32)
        return ECZARN_E_BUFFER;
    std::memcpy(output, kMagic, sizeof kMagic);
    const auto k = static_cast<uint32_t>(key);
    // Key 0x01020304 is stored as 04 03 02 01, whatever the machine's byte order.
    for (int i = 0; i < 4; ++i)
        output[3 + i] = static_cast<uint8_t>(k >> (8 * i));
    Keystream stream(key);
    for (int32_t i = 0; i < length; ++i)
        output[kHeaderSize + i] = input[i] ^ stream.next();
    *outputLength = needed;
    // Hashed once the body is in place, header included, so the token depends on the key as well
    // as the body.
    fnv1a128Hex(output, needed, reinterpret_cast<char *>(token));
    *tokenLength = 32;
    return ECZARN_OK;
}

extern "C" int32_t eczarn_decode_len(const uint8_t *input, int32_t length)
{
    if (!input || length < kHeaderSize || std::memcmp(input, kMagic, sizeof kMagic) != 0)
        return 0;
    return length - kHeaderSize;
}

extern "C" int32_t eczarn_decode(const uint8_t *input, int32_t length, uint8_t *output, int32_t *outputLength)
{
    if (!input || length < 0 || !output || !outputLength)
        return ECZARN_E_ARGUMENT;
    if (length < kHeaderSize || std::memcmp(input, kMagic, sizeof kMagic) != 0)
        return ECZARN_E_FORMAT;
    const int32_t plain = length - kHeaderSize;
    if (*outputLength < plain)
        return ECZARN_E_BUFFER;
    uint32_t k = 0;
    for (int i = 0; i < 4; ++i)
        k |= static_cast<uint32_t>(input[3 + i]) << (8 * i);
    Keystream stream(static_cast<int32_t>(k));
    // Reads run 7 bytes ahead of writes and the key is already taken, so decoding into the input
    // buffer itself works.
    for (int32_t i = 0; i < plain; ++i)
        output[i] = input[kHeaderSize + i] ^ stream.next();
    *outputLength = plain;
    return ECZARN_OK;
}

#ifdef ECZARN_DCA_SIGN
// Kept beside eczarn_init: programs carry a weak default of this function, and a weak
// definition keeps the linker from pulling an archive member for this symbol alone; this
// object is pulled for eczarn_init, so its strong definition replaces the default.
extern "C" int32_t eczarn_dca_get_sign(const char *input, char *output)
{
    if (!input || !output)
        return ECZARN_E_ARGUMENT;
    static const char kTag[] = "EZS1";
    eczarn_detail::Fnv1a128 hash;
    hash.add(reinterpret_cast<const uint8_t *>(kTag), 4);
    hash.add(reinterpret_cast<const uint8_t *>(input), static_cast<int64_t>(std::strlen(input)));
    std::memcpy(output, "EZS1-", 5);
    hash.hex(output + 5);
    // Five prefix characters and 32 digits fill offsets 0 to 36, so the text takes 38 bytes with
    // its NUL.
    output[37] = '\0';
    return ECZARN_OK;
}
#endif
