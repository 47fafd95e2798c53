// Encoded pictures decoded by the format their bytes announce. Qt's reader, left to find the
// format (and even when given one), first loads every image plugin (GIF, ICO, JPEG and their
// libraries) to ask each whether it knows the bytes; told the format and not to look further, it
// decodes PNG and BMP itself at once and loads at most the one plugin of the format.
#pragma once

#include <QImage>

#include <cstddef>

namespace win::detail {

// "PNG", "BMP", "GIF" or "JPG"; null when the signature is none of them.
const char* ImageFormatOf(const unsigned char* data, std::size_t size);

// The picture; bytes of no known signature are left to the reader to recognise.
QImage DecodeImage(const unsigned char* data, std::size_t size);

}  // namespace win::detail
