#include "platform/memory/FreedMemory.h"

#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

namespace {

#ifdef __GLIBC__
constexpr int kOwnMappingBytes = 256 * 1024;
// A block this large is taken from the thread's heap (under kOwnMappingBytes) and, freed,
// joins the small free blocks to the heap's end and gives the end back (glibc does so for a
// freed block of 64 KiB and more).
constexpr std::size_t kHeapEndProbeBytes = 128 * 1024;
#endif

} // namespace

void setUpProcessHeaps()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
}

void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void returnThreadHeapEnd()
{
#ifdef __GLIBC__
    // Through a volatile pointer, so that the compiler keeps the allocation it could drop.
    void *volatile probe = std::malloc(kHeapEndProbeBytes);
    std::free(probe);
#endif
}

} // namespace platform
