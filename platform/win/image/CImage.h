// ATL-shaped picture: loads PNG, BMP and JPEG from files, memory or resources into a device
// independent bitmap, gives access to its pixels, and draws itself onto a device context.
//
// Pixels are stored top-down (GetPitch is positive) in Windows byte order: 32-bit pictures as
// B, G, R, A (pictures with an alpha channel, straight alpha as loaded), 24-bit as B, G, R.
// Draw uses per-pixel alpha for pictures with an alpha channel and reads their bytes as
// premultiplied, as ATL does: premultiply (PremultiplyAlpha) before drawing.
#pragma once

#include <cstddef>

#include "platform/win/gdi/gdi.h"
#include "platform/win/geometry.h"

using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// How a picture is loaded for the one place that shows it, so that it costs what that place
// draws: refused before it is decoded when its header announces more than `largest` on either
// side (or no size at all), then kept stretched to `stretchTo` (as a HALFTONE stretch draws it),
// or at its own size with only its top-left `keep` kept. A zero size: no such step.
struct PictureFit {
  SIZE largest{0, 0};
  SIZE stretchTo{0, 0};
  SIZE keep{0, 0};
};

// The width and height a PNG, JPEG, BMP or GIF file's header announces, read without decoding
// the picture; false for other bytes or a header without a size.
bool ReadPictureSize(const void* data, std::size_t size, SIZE& pictureSize);

class CImage {
 public:
  static constexpr DWORD createAlphaChannel = 0x01;

  CImage() = default;
  ~CImage();
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;

  HRESULT Load(const char* pathGbk);
  // The bytes of a PNG, BMP or JPEG file (the stream form of ATL's Load).
  HRESULT Load(const void* data, std::size_t size);
  // The bytes of a PNG, BMP, JPEG or GIF file, loaded as `fit` says; E_FAIL when refused.
  HRESULT Load(const void* data, std::size_t size, const PictureFit& fit);
  // A BITMAP resource of the program.
  void LoadFromResource(HINSTANCE module, UINT id);
  BOOL Create(int width, int height, int bitsPerPixel, DWORD flags = 0);
  void Destroy();
  void Attach(HBITMAP bitmap);
  HBITMAP Detach();

  bool IsNull() const { return bitmap_ == nullptr; }
  int GetWidth() const;
  int GetHeight() const;
  int GetBPP() const;
  int GetPitch() const;
  void* GetBits();
  const void* GetBits() const;
  void* GetPixelAddress(int x, int y);
  COLORREF GetPixel(int x, int y) const;
  void SetPixel(int x, int y, COLORREF color);
  bool HasAlphaChannel() const { return hasAlpha_; }
  void SetHasAlphaChannel(bool hasAlpha) { hasAlpha_ = hasAlpha; }
  operator HBITMAP() const { return bitmap_; }  // NOLINT(google-explicit-constructor): ATL converts implicitly

  // A context that draws into the picture; pair every GetDC with ReleaseDC.
  HDC GetDC() const;
  void ReleaseDC() const;

  BOOL Draw(HDC dc, int x, int y) const;
  BOOL Draw(HDC dc, int x, int y, int width, int height) const;
  BOOL Draw(HDC dc, const RECT& dest) const;
  BOOL Draw(HDC dc, const RECT& dest, const RECT& src) const;
  BOOL Draw(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight) const;
  BOOL AlphaBlend(HDC dc, int x, int y, BYTE srcAlpha = 0xFF, BYTE op = AC_SRC_OVER) const;
  BOOL AlphaBlend(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                  BYTE srcAlpha = 0xFF, BYTE op = AC_SRC_OVER) const;
  BOOL BitBlt(HDC dc, int x, int y, DWORD rop = SRCCOPY) const;
  BOOL BitBlt(HDC dc, int x, int y, int width, int height, int srcX, int srcY, DWORD rop = SRCCOPY) const;
  BOOL StretchBlt(HDC dc, int x, int y, int width, int height, DWORD rop = SRCCOPY) const;
  BOOL StretchBlt(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                  DWORD rop = SRCCOPY) const;
  BOOL TransparentBlt(HDC dc, int x, int y, int width, int height, UINT transparentColor) const;

 private:
  HDC SourceDc() const;

  HBITMAP bitmap_ = nullptr;
  bool hasAlpha_ = false;
  mutable HDC dc_ = nullptr;
  mutable int dcUses_ = 0;
};
