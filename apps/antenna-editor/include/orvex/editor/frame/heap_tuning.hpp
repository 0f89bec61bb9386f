#pragma once

#include <malloc.h>

namespace orvex::editor {

// The workspace rebuilds its whole scene every frame. glibc's default heap
// trimming hands that memory back to the system at the end of each frame and
// maps large blocks anew, so every frame faults its pages in again; keeping
// freed memory (up to these bounds) makes the next frame reuse it.
inline void keep_freed_memory_between_frames() noexcept {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

}  // namespace orvex::editor
