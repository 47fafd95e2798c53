// Marks a hand-over of memory between threads that goes through a library the race detector does
// not see into (Qt's event queue): what the sender wrote before HandOver(p) is visible to the
// receiver after TakeOver(p). Nothing outside a ThreadSanitizer build.
#pragma once

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace sys {

inline void HandOver([[maybe_unused]] const void* p) {
#if defined(__SANITIZE_THREAD__)
  __tsan_release(const_cast<void*>(p));
#endif
}

inline void TakeOver([[maybe_unused]] const void* p) {
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(const_cast<void*>(p));
#endif
}

}  // namespace sys
