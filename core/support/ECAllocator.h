// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Starts the C library's allocator where its own adjustment ends up in a program that reads,
// draws and writes large documents: blocks of up to 32 MB come from the heap, and up to 64 MB
// freed at the heap's top stays there. It otherwise starts at 128 KB for both, so a large
// buffer (a file read, a list of every object) and each top of the heap let go are handed
// back to the kernel, then faulted in again page by page: some 6,000 page faults of 115,000
// for opening and drawing 193,000 paths, and a sixth of what drawing a long text costs.
// Called first thing in main, before any thread starts.
inline void ecTuneAllocator()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}
