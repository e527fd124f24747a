#pragma once

namespace platform {

// How the process's heaps keep memory: blocks of 256 KiB and more (decoded pictures, decoder
// frame pools, textures' staging) come from mappings of their own and go back to the system
// when freed. By default glibc raises this threshold to the size of each large block freed (and
// with it the free memory a heap keeps at its end, to twice that), after which what a closed
// player or book freed stays in the heaps of the threads that made it. Call first in main,
// before any other thread starts; a benchmark that measures the program's memory calls it too.
void setUpProcessHeaps();

// Gives back to the system the whole pages that the heaps of every thread hold free. It leaves
// the free memory at the end of a thread's own heap, which returnThreadHeapEnd gives back. A
// pass over every heap: a few milliseconds for some hundred megabytes. Any thread.
void returnFreedMemory();

// Gives back the free memory at the end of the calling thread's own heap (not the main
// thread's, which returnFreedMemory trims). A thread's heap gives its end back only when a
// block freed there joins it; small blocks that the thread or another freed are joined to it
// later without that, so a thread that laid out a long text kept tens of megabytes after
// every block of it was freed. Call on the thread whose heap it is.
void returnThreadHeapEnd();

} // namespace platform
