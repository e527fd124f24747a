/*
 * Collects the first Level 1, 2 and 8 blocks of an RPU by walking over everything that precedes
 * them. Escape bytes are removed first, then a bit reader steps through header, mapping curves and
 * colour data to the block lists. Most fields are read only because they decide how many bits
 * follow, so one wrong width shifts every later read. Overruns are recorded in the reader rather
 * than reported by each call, and the parser checks for them at intervals.
 */
#include "ffcore/video/FFDolbyVisionRpu.h"

#include <vector>

namespace {

constexpr int kMaxPivots = 9;
constexpr int kTrailerBits = 40; /* rpu_data_crc32 and the 0x80 terminator */

// Reads bits from the most significant end of each byte. It keeps a reference to the vector, which
// must outlive it. The overrun flag is never cleared, so a run of reads can be checked once with
// ok() afterwards.
class BitReader {
public:
    explicit BitReader(const std::vector<uint8_t> &data) : m_data(data) {}

    bool ok() const { return !m_overrun; }
    size_t remaining() const { return m_pos >= m_data.size() * 8 ? 0 : m_data.size() * 8 - m_pos; }

    uint64_t u(int n)
    {
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) {
            if (m_pos >= m_data.size() * 8) {
                m_overrun = true;
                return 0;
            }
            // Position 10 is byte 1 shifted right by 5, its third bit from the top.
            v = (v << 1) | ((m_data[m_pos / 8] >> (7 - m_pos % 8)) & 1u);
            ++m_pos;
        }
        return v;
    }

    // Unsigned Exp-Golomb: the zeros before the first 1 tell how many bits follow it. For 00101
    // there are two zeros, then the bits 01, giving 3 + 1 = 4.
    uint64_t ue()
    {
        int zeros = 0;
        while (u(1) == 0) {
            // Past the end u() returns 0, which looks like one more leading zero, so the overrun
            // test is what ends the loop there. The limit of 32 keeps the shift below within 64
            // bits.
            if (m_overrun || ++zeros > 32) {
                m_overrun = true;
                return 0;
            }
        }
        return ((uint64_t{1} << zeros) - 1) + u(zeros);
    }

    void skip(size_t n)
    {
        m_pos += n;
        if (m_pos > m_data.size() * 8)
            m_overrun = true;
    }

    void align()
    {
        if (m_pos % 8)
            skip(8 - m_pos % 8);
    }

    size_t position() const { return m_pos; }

private:
    const std::vector<uint8_t> &m_data;
    size_t m_pos = 0;
    bool m_overrun = false;
};

// Drops a 3 that follows two zero bytes: 00 00 03 01 becomes 00 00 01. The zero count restarts
// after the dropped byte.
std::vector<uint8_t> unescape(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> out;
    out.reserve(size);
    int zeros = 0;
    for (size_t i = 0; i < size; ++i) {
        if (zeros >= 2 && data[i] == 3) {
            zeros = 0;
            continue;
        }
        out.push_back(data[i]);
        zeros = data[i] == 0 ? zeros + 1 : 0;
    }
    return out;
}

// A fixed-point coefficient: integer part and a fraction. A signed integer part takes as
// many bits as an unsigned one (both are Exp-Golomb), so one skip serves both.
void skipCoef(BitReader &r, int coefType, int denom)
{
    if (coefType == 0) {
        r.ue();
        r.skip(static_cast<size_t>(denom));
    } else {
        // The other coefficient types occupy 32 bits as a whole, with no separate integer part.
        r.skip(32);
    }
}

// Reads one list: a count, alignment, then blocks of length, level and payload. It runs up to
// twice on the same out, and the has_ flags make the first block of a level win across both lists.
void readBlocks(BitReader &r, FFDoviExtBlocks *out)
{
    const uint64_t count = r.ue();
    if (!r.ok() || count > 64)
        return;
    r.align();
    for (uint64_t i = 0; i < count && r.ok(); ++i) {
        const uint64_t length = r.ue();
        const int level = static_cast<int>(r.u(8));
        if (!r.ok() || length > 1024)
            return;
        const size_t start = r.position();
        // The minimum lengths cover the bits read below: 36 bits need 5 bytes for Level 1, 85 need
        // 11 for Level 2, and 80 need 10 for Level 8.
        if (level == 1 && length >= 5 && !out->has_l1) {
            out->l1.min_pq = static_cast<uint16_t>(r.u(12));
            out->l1.max_pq = static_cast<uint16_t>(r.u(12));
            out->l1.avg_pq = static_cast<uint16_t>(r.u(12));
            out->has_l1 = r.ok();
        } else if (level == 2 && length >= 11 && !out->has_l2) {
            out->l2.target_max_pq = static_cast<uint16_t>(r.u(12));
            out->l2.trim_slope = static_cast<uint16_t>(r.u(12));
            out->l2.trim_offset = static_cast<uint16_t>(r.u(12));
            out->l2.trim_power = static_cast<uint16_t>(r.u(12));
            out->l2.trim_chroma_weight = static_cast<uint16_t>(r.u(12));
            out->l2.trim_saturation_gain = static_cast<uint16_t>(r.u(12));
            const int raw = static_cast<int>(r.u(13));
            // Sign-extends 13 bits: 4095 stays, 4096 becomes -4096 and 8191 becomes -1.
            out->l2.ms_weight = static_cast<int16_t>(raw >= 4096 ? raw - 8192 : raw);
            out->has_l2 = r.ok();
        } else if (level == 8 && length >= 10 && !out->has_l8) {
            out->l8.target_display_index = static_cast<uint8_t>(r.u(8));
            out->l8.trim_slope = static_cast<uint16_t>(r.u(12));
            out->l8.trim_offset = static_cast<uint16_t>(r.u(12));
            out->l8.trim_power = static_cast<uint16_t>(r.u(12));
            out->l8.trim_chroma_weight = static_cast<uint16_t>(r.u(12));
            out->l8.trim_saturation_gain = static_cast<uint16_t>(r.u(12));
            out->l8.ms_weight = static_cast<uint16_t>(r.u(12));
            out->has_l8 = r.ok();
        }
        const size_t used = r.position() - start;
        // Steps over padding, longer payloads, other levels and repeated blocks, so the next block
        // starts in the right place. A 5-byte Level 1 block has used 36 bits and skips 4.
        if (used < length * 8)
            r.skip(length * 8 - used);
    }
    r.align();
}

} // namespace

// Each false return comes before any block is read, so out is then empty. True only means the
// block data was reached; the has_ flags tell what was found.
bool ffcore_parse_dovi_ext_blocks(const uint8_t *data, size_t size, FFDoviExtBlocks *out)
{
    *out = FFDoviExtBlocks{};
    if (!data || size < 2)
        return false;
    const std::vector<uint8_t> bytes = unescape(data, size);
    BitReader r(bytes);
    if (r.u(8) != 0x19 || r.u(6) != 2)
        return false;
    const int rpuFormat = static_cast<int>(r.u(11));
    r.skip(8); /* profile, level */
    int coefType = 0, denom = 0, blDepth = 0, elDepth = 0;
    bool disableResidual = true;
    if (r.u(1)) { /* vdr_seq_info_present_flag */
        r.skip(1);
        coefType = static_cast<int>(r.u(2));
        if (coefType == 0) {
            denom = static_cast<int>(r.ue());
            if (denom < 13 || denom > 32)
                return false;
        } else {
            denom = 32;
        }
        r.skip(3); /* normalized idc, full range */
        if ((rpuFormat & 0x700) == 0) {
            // Depths are stored less 8, so a coded 2 means 10 bits.
            blDepth = static_cast<int>(r.ue()) + 8;
            elDepth = static_cast<int>(r.ue()) + 8;
            r.ue();
            r.skip(5);
            disableResidual = r.u(1) != 0;
        }
    }
    // blDepth is set only in the branch above, so an RPU without sequence info or with another
    // format still has 0 here and is refused.
    if (!r.ok() || blDepth < 8 || blDepth > 16 || elDepth > 16)
        return false;
    const bool dmPresent = r.u(1) != 0;
    const bool usePrev = r.u(1) != 0;
    const bool useNlq = (rpuFormat & 0x700) == 0 && !disableResidual;
    if (usePrev) {
        r.ue();
    } else {
        r.ue(); r.ue(); r.ue(); /* rpu id, mapping colour space, chroma format */
        int pivots[3] = {};
        for (int &n : pivots) {
            const uint64_t minus2 = r.ue();
            // Checked before the cast, which limits a component to 9 pivots.
            if (minus2 > kMaxPivots - 2)
                return false;
            n = static_cast<int>(minus2) + 2;
            r.skip(static_cast<size_t>(n) * static_cast<size_t>(blDepth));
        }
        int nlqMethod = 0;
        if (useNlq)
            nlqMethod = static_cast<int>(r.u(3));
        r.ue(); r.ue(); /* partitions */
        for (int c = 0; c < 3 && r.ok(); ++c) {
            // n pivots bound n - 1 segments, each with its own method and coefficients.
            for (int p = 0; p < pivots[c] - 1 && r.ok(); ++p) {
                const uint64_t method = r.ue();
                if (method == 0) {
                    const uint64_t orderMinus1 = r.ue();
                    if (orderMinus1 > 1)
                        return false;
                    if (orderMinus1 == 0 && r.u(1))
                        return false; /* linear interpolation: undocumented */
                    // An orderMinus1 of 0 has two coefficients, 1 has three.
                    for (uint64_t k = 0; k <= orderMinus1 + 1; ++k)
                        skipCoef(r, coefType, denom);
                } else if (method == 1) {
                    const uint64_t orderMinus1 = r.u(2);
                    if (orderMinus1 > 2)
                        return false;
                    skipCoef(r, coefType, denom);
                    // Seven coefficients per order follow the single constant, so an orderMinus1
                    // of 2 makes 1 + 3 * 7 = 22.
                    for (uint64_t j = 0; j <= orderMinus1; ++j) {
                        for (int k = 0; k < 7; ++k)
                            skipCoef(r, coefType, denom);
                    }
                } else {
                    return false;
                }
            }
        }
        if (useNlq) {
            for (int c = 0; c < 3; ++c) {
                r.skip(static_cast<size_t>(elDepth));
                skipCoef(r, coefType, denom);
                if (nlqMethod == 0) {
                    skipCoef(r, coefType, denom);
                    skipCoef(r, coefType, denom);
                }
            }
        }
    }
    if (!dmPresent || !r.ok())
        return false;
    r.ue(); r.ue(); r.ue();            /* affected / current dm id, scene refresh */
    r.skip(9 * 16 + 3 * 32 + 9 * 16);  /* ycc_to_rgb, offsets, rgb_to_lms */
    r.skip(16 + 16 + 16 + 32);         /* signal eotf and its parameters */
    r.skip(5 + 2 + 2 + 2 + 12 + 12 + 10);
    if (!r.ok())
        return false;
    readBlocks(r, out);                /* CM v2.9 */
    // With 40 bits or fewer left there is only the trailer, which must not be read as a second
    // list.
    if (r.ok() && r.remaining() > kTrailerBits)
        readBlocks(r, out);            /* CM v4.0 */
    return true;
}
