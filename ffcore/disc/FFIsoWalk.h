/* ISO 9660 directories and the DVD title sets in them, over any sector source, so that the
 * same code serves the DVD open and a fuzzer. Every record is checked against its sector:
 * nothing is read past a record's own length or past the sector's end. */
#ifndef FFCORE_DISC_FFISOWALK_H
#define FFCORE_DISC_FFISOWALK_H

#include <cstdint>

/* Reads the 2048-byte sector that starts at the image offset into dst; 0 on success. */
typedef int (*FFIsoSectorReader)(void *ctx, int64_t offset, uint8_t *dst);
/* Called per directory record; non-zero ends the walk. */
typedef int (*FFIsoVisitor)(void *ctx, const char *name, int name_length, int is_directory, int64_t extent_sector,
                            int64_t data_length);

/* Visits the records of the directory extent; 0, or -1 when a sector cannot be read. */
int iso_walk_dir(FFIsoSectorReader read, void *read_ctx, int64_t start_sector, int64_t size, FFIsoVisitor visit,
                 void *visit_ctx);

struct FFIsoFind {
    const char *name = nullptr;
    int name_length = 0;
    int is_directory = 0;
    int64_t start_sector = 0;
    int64_t size = 0;
    int found = 0;
};
int iso_find_entry(void *ctx, const char *name, int name_length, int is_directory, int64_t extent_sector,
                   int64_t data_length);

/* Title sets 1...99 with their VOB parts 0...9. */
struct FFDvdTitleSets {
    int64_t totals[100] = {};
    struct Entry {
        int64_t start_sector = 0;
        int64_t size = 0;
    } entries[100][10] = {};
};
int dvd_collect_vobs(void *ctx, const char *name, int name_length, int is_directory, int64_t extent_sector,
                     int64_t data_length);
/* The set with the greatest total (the lowest of equal ones), or -1 when none is positive. */
int dvd_main_title_set(const FFDvdTitleSets &sets);

/* The root directory of the primary volume descriptor (sector 16); false unless it carries
 * "CD001" and a root record. */
bool iso_root_directory(const uint8_t pvd[2048], int64_t *start_sector, int64_t *size);

#endif
