/*
 * Picks the decoder from the leading signature bytes and reads pictures from memory through a
 * QImageReader that wraps the caller's bytes without copying them. The plain DecodeImage leaves
 * unknown signatures to QImage::fromData. ImageSizeOf and the fitted DecodeImage accept only the
 * four known signatures and read the header size before any pixels.
 */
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
  // Besides the two-byte signature, BMP needs room for the 14-byte file header.
  if (size >= 14 && data[0] == 'B' && data[1] == 'M') return "BMP";
  if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) return "GIF";
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return "JPG";
  return nullptr;
}

namespace {

// A reader over the bytes (which must outlive it), told their format when the signature names one.
class BytesReader {
 public:
  // fromRawData shares the buffer rather than copying it, so the bytes must outlive the reader.
  BytesReader(const unsigned char* data, std::size_t size)
      : bytes_(QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))),
        buffer_(&bytes_) {
    buffer_.open(QIODevice::ReadOnly);
    reader_.setDevice(&buffer_);
    if (const char* format = ImageFormatOf(data, size)) {
      reader_.setFormat(format);
      // With a known format the reader probes no other handlers.
      reader_.setAutoDetectImageFormat(false);
    }
  }
  QImageReader& reader() { return reader_; }

 private:
  QByteArray bytes_;
  QBuffer buffer_;
  QImageReader reader_;
};

}  // namespace

QImage DecodeImage(const unsigned char* data, std::size_t size) {
  // Lengths above INT_MAX are refused because fromData takes an int.
  if (!data || size == 0 || size > INT_MAX) return {};
  if (!ImageFormatOf(data, size)) return QImage::fromData(data, static_cast<int>(size));
  BytesReader bytes(data, size);
  return bytes.reader().read();
}

QSize ImageSizeOf(const unsigned char* data, std::size_t size) {
  if (!data || size == 0 || size > INT_MAX || !ImageFormatOf(data, size)) return {};
  BytesReader bytes(data, size);
  return bytes.reader().size();
}

QImage DecodeImage(const unsigned char* data, std::size_t size, const ImageFit& fit) {
  if (!data || size == 0 || size > INT_MAX || !ImageFormatOf(data, size)) return {};
  BytesReader bytes(data, size);
  QImageReader& reader = bytes.reader();
  const QSize announced = reader.size();
  // Zero, negative or unknown announced sizes are refused before decoding.
  if (!announced.isValid() || announced.isEmpty()) return {};
  if (!fit.largest.isEmpty()) {
    if (announced.width() > fit.largest.width() || announced.height() > fit.largest.height()) return {};
    // Whatever a lying header said, the decoder allocates no more than the largest allowed picture.
    const qint64 bytesLargest = qint64(fit.largest.width()) * fit.largest.height() * 4;
    reader.setAllocationLimit(static_cast<int>(bytesLargest / (1024 * 1024) + 1));
  }
  // The clip is bounded by the announced size, so keep 200x200 on a 150x300 picture clips to
  // 150x200.
  if (!fit.keep.isEmpty()) reader.setClipRect(QRect(QPoint(0, 0), announced.boundedTo(fit.keep)));
  return reader.read();
}

}  // namespace win::detail
