/* The FNV-1a 128-bit hash that the library's tokens and signatures are made of (internal). */
#ifndef ECZARN_FNV_H
#define ECZARN_FNV_H

#include <stdint.h>

namespace eczarn_detail {

class Fnv1a128 {
public:
    void add(const uint8_t *data, int64_t length)
    {
        for (int64_t i = 0; i < length; ++i) {
            m_hash ^= data[i];
            m_hash *= kPrime;
        }
    }
    // `count` bytes of the value, least significant first.
    void addLittleEndian(uint64_t value, int count)
    {
        for (int i = 0; i < count; ++i) {
            const uint8_t byte = static_cast<uint8_t>(value >> (8 * i));
            add(&byte, 1);
        }
    }
    // The hash as 32 lower-case hexadecimal digits (no NUL).
    void hex(char out[32]) const
    {
        static const char digits[] = "0123456789abcdef";
        unsigned __int128 hash = m_hash;
        for (int i = 31; i >= 0; --i) {
            out[i] = digits[static_cast<unsigned>(hash & 0xF)];
            hash >>= 4;
        }
    }

private:
    // prime = 2^88 + 0x13B; offset basis of the standard.
    static constexpr unsigned __int128 kPrime = (static_cast<unsigned __int128>(1) << 88) | 0x13B;
    unsigned __int128 m_hash = (static_cast<unsigned __int128>(0x6C62272E07BB0142ULL) << 64) | 0x62B821756295C58DULL;
};

} // namespace eczarn_detail

#endif
