#include "platform/win/image/image_format.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <climits>
#include <cstring>

namespace win::detail {

const char* ImageFormatOf(const unsigned char* data, std::size_t size) {
  if (!data) return nullptr;
  if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) return "PNG";
  if (size >= 14 && data[0] == 'B' && data[1] == 'M') return "BMP";
  if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) return "GIF";
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return "JPG";
  return nullptr;
}

QImage DecodeImage(const unsigned char* data, std::size_t size) {
  if (!data || size == 0 || size > INT_MAX) return {};
  const char* format = ImageFormatOf(data, size);
  if (!format) return QImage::fromData(data, static_cast<int>(size));
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

}  // namespace win::detail
