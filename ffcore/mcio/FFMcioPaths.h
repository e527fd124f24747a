/* Cache files in use by the cached readers of this process, keyed by the file itself
 * (device and inode), so that two sessions of one source cooperate: opens of one cache
 * file are serialised, its map is written by one handle at a time, and a handle never
 * truncates or punches what another downloading handle still relies on. */
#ifndef FFCORE_MCIO_FFMCIOPATHS_H
#define FFCORE_MCIO_FFMCIOPATHS_H

#include <atomic>
#include <mutex>

struct FFMcioPath {
    std::mutex lock;    /* held around an open's map read and reset, and around map writes */
    std::atomic<int> users{0};   /* handles on the file */
    std::atomic<int> writers{0}; /* downloading handles among them */
};

/* The entry of the open file descriptor's file, with this handle counted; NULL when the
 * file cannot be identified. */
FFMcioPath *mcio_path_acquire(int fd, bool writer);
void mcio_path_release(FFMcioPath *path, bool writer);

#endif
