// The off-screen surface of the owner-drawn windows: they paint into a memory context and copy it
// to the screen in one step. The memory context, its bitmap and the object the bitmap displaced
// are kept together, so they are created, resized and freed as one.
#pragma once

#include <memory>

#include "platform/win/gdi/CDC.h"

struct MemDC {
  std::unique_ptr<CBitmap> bitmap;
  std::unique_ptr<CDC> dc;
  CBitmap* previous = nullptr;  // what the bitmap displaced in the context; selected back at the end

  MemDC() = default;
  ~MemDC();
  MemDC(const MemDC&) = delete;
  MemDC& operator=(const MemDC&) = delete;

  CDC* operator->() const { return dc.get(); }
  explicit operator bool() const { return dc != nullptr; }
};

// First call: a memory context compatible with the screen holding a bitmap of (right - left) x
// (bottom - top) compatible with the window's context. Later calls give the context a new bitmap
// of the new size. An empty rectangle gets a 1 x 1 bitmap, as Windows does.
void CreateMemDC(MemDC& surface, CDC* windowDC, int left, int top, int right, int bottom);
// Selects the displaced object back and deletes the context and the bitmap.
void FreeMemDC(MemDC& surface);
