// Encoded pictures decoded by the format their bytes announce. Qt's reader, left to find the
// format (and even when given one), first loads every image plugin (GIF, ICO, JPEG and their
// libraries) to ask each whether it knows the bytes; told the format and not to look further, it
// decodes PNG and BMP itself at once and loads at most the one plugin of the format.
#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>

namespace win::detail {

// "PNG", "BMP", "GIF" or "JPG"; null when the signature is none of them.
const char* ImageFormatOf(const unsigned char* data, std::size_t size);

// The picture; bytes of no known signature are left to the reader to recognise.
QImage DecodeImage(const unsigned char* data, std::size_t size);

// The size the picture's header announces, read without decoding it; invalid when the bytes are
// no picture of a known signature or their header gives no size.
QSize ImageSizeOf(const unsigned char* data, std::size_t size);

// A picture decoded for one place. Refused (null) before any pixel is decoded when its header
// announces more than `largest` on either side (or no size); with `keep`, only its top-left part
// of that size is kept. Empty sizes: no such step.
struct ImageFit {
  QSize largest, keep;
};
QImage DecodeImage(const unsigned char* data, std::size_t size, const ImageFit& fit);

}  // namespace win::detail
