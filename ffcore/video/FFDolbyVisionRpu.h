/* The display-management extension blocks of a Dolby Vision RPU. FFmpeg 5.1 parses the
 * reshaping and colour metadata (AVDOVIMetadata) but not these blocks, so they are read
 * here from the raw RPU that the decoder attaches to each frame. */
#ifndef FFCORE_VIDEO_FFDOLBYVISIONRPU_H
#define FFCORE_VIDEO_FFDOLBYVISIONRPU_H

#include <cstddef>
#include <cstdint>

struct FFDoviLevel1 {
    uint16_t min_pq, max_pq, avg_pq;
};

struct FFDoviLevel2 {
    uint16_t target_max_pq, trim_slope, trim_offset, trim_power, trim_chroma_weight, trim_saturation_gain;
    int16_t ms_weight;
};

struct FFDoviLevel8 {
    uint8_t target_display_index;
    uint16_t trim_slope, trim_offset, trim_power, trim_chroma_weight, trim_saturation_gain, ms_weight;
};

struct FFDoviExtBlocks {
    bool has_l1 = false, has_l2 = false, has_l8 = false;
    FFDoviLevel1 l1{};
    FFDoviLevel2 l2{}; /* the first Level 2 block */
    FFDoviLevel8 l8{}; /* the first Level 8 block */
};

/* Walks the RPU (the bytes after the NAL unit header, starting with the 0x19 prefix, with
 * or without emulation-prevention bytes) to its display-management data and collects the
 * Level 1, 2 and 8 blocks. False when the RPU is malformed or carries no DM data. */
bool ffcore_parse_dovi_ext_blocks(const uint8_t *data, size_t size, FFDoviExtBlocks *out);

#endif
