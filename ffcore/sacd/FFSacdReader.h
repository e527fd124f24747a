/* The audio area of a Super Audio CD image: its tables of contents, the reassembly of its
 * audio frames (75 per second) from sector packets, and the synthetic DSF stream that
 * carries a plain DSD area. Works over any sector source, so that the session's disc
 * reader and a fuzzer share it; every packet and frame-info entry is checked against the
 * sector and every frame against its limit. */
#ifndef FFCORE_SACD_FFSACDREADER_H
#define FFCORE_SACD_FFSACDREADER_H

#include <cstdint>

inline constexpr int kFFSacdSectorSize = 2048;
inline constexpr int64_t kFFSacdMasterTocSector = 510;
inline constexpr int kFFSacdDsdFrameBytesPerChannel = 4704;
inline constexpr int kFFSacdDsfHeaderSize = 92;
inline constexpr int kFFSacdDsfBlock = 4096;
inline constexpr int kFFSacdMaxDstFrame = 65536;

struct FFSacdArea {
    int area = 0;            /* 1 two-channel, 2 multichannel */
    int frame_format = 0;    /* 0 DST, 2 or 3 plain DSD */
    int channels = 0;
    int64_t track_start = 0, track_end = 0;
    int64_t total_frames = 0;
    bool dst() const { return frame_format == 0; }
};

enum FFSacdTocStatus {
    kFFSacdTocOk = 0,
    kFFSacdTocInvalid = -1,        /* not an SACD, or an unusable area */
    kFFSacdTocUnknownFormat = -2,  /* frame format 1 or above 3 */
    kFFSacdTocDstChannels = -3     /* a DST area with more than 6 channels */
};

/* The master TOC (sector 510): the two-channel area when present, else the multichannel
 * one. kFFSacdTocOk with the area TOC's sector and the area number. */
int sacd_master_toc(const uint8_t sector[2048], int64_t *area_sector, int *area);
/* The first sector of the area TOC for the area number. */
int sacd_area_toc(const uint8_t sector[2048], int area, FFSacdArea *out);

/* Size of the synthetic DSF data: channels × ⌈frames × 4704 / 4096⌉ × 4096 bytes. */
int64_t sacd_dsf_data_bytes(const FFSacdArea &area);
void sacd_dsf_header(const FFSacdArea &area, uint8_t out[92]);

struct FFSacdReader {
    typedef int (*ReadSector)(void *ctx, int64_t sector, uint8_t *dst); /* 0, AVERROR_EXIT or AVERROR(EIO) */
    ReadSector read_sector = nullptr;
    void *ctx = nullptr;
    FFSacdArea area;
    int64_t next_sector = 0;
    int64_t frames_out = 0;
    int32_t end = 0;
    uint8_t sector[2048] = {};
    int32_t sector_loaded = 0, packet_count = 0, packet_index = 0, data_offset = 0, consumed = 0;
    int32_t packet_length = 0, packet_type = 0, frame_start = 0, packet_parsed = 0, frame_info_index = 0;
    int32_t dst_sectors_left = 0, frame_info_count = 0, dst_coded = 0, header_length = 0;
    uint8_t *frame = nullptr;    /* 64 KiB */
    int32_t frame_length = 0;
    uint8_t *staging = nullptr;  /* channels × 8192, 4096 used per channel */
    int32_t staged = 0;
    uint8_t *group = nullptr;    /* channels × 4096 */
    int32_t group_pos = 0, group_size = 0;
    uint8_t dsf_header[92] = {};
    int32_t header_pos = 0;
};

/* Allocates the buffers for the area and rewinds; false when memory is short. */
bool sacd_reader_init(FFSacdReader *r, const FFSacdArea &area);
void sacd_reader_free(FFSacdReader *r);
/* Back to the area's first sector; header_pos is where the DSF header stands (92: read). */
void sacd_reader_rewind(FFSacdReader *r, int header_pos);
/* 1: a frame of frame_length bytes is in frame (frames_out counted it); 0: no more frames;
 * negative: an error. The consumer sets frame_length to 0 when it took the bytes. */
int sacd_next_frame(FFSacdReader *r);
/* The synthetic DSF stream: header, then 4096-byte per-channel blocks of bit-reversed DSD. */
int sacd_dsf_read(FFSacdReader *r, uint8_t *buf, int n);
int64_t sacd_dsf_seek(FFSacdReader *r, int64_t offset, int whence);
/* Rewinds and drops frames until frames_out reaches the frame (or the data ends). */
void sacd_skip_to(FFSacdReader *r, int64_t frame, int header_pos);

#endif
