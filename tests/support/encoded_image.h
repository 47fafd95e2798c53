// A picture as the bytes of a file of the given format, for tests that feed the decoders.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace vqtest {

inline QByteArray Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

}  // namespace vqtest
