// MFC-shaped device contexts: CDC (memory contexts and attached handles), CPaintDC for WM_PAINT
// and CClientDC for drawing or measuring outside a paint. They take window handles; a CWnd*
// overload belongs beside the window class.
#pragma once

#include <string_view>

#include "platform/win/gdi/CGdiObject.h"
#include "platform/win/gdi/gdi.h"

class CDC {
 public:
  HDC m_hDC = nullptr;

  CDC() = default;
  virtual ~CDC();  // deletes a context it created (CreateCompatibleDC)
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  operator HDC() const { return m_hDC; }  // NOLINT(google-explicit-constructor): MFC converts implicitly
  HDC GetSafeHdc() const { return m_hDC; }
  BOOL Attach(HDC hdc);
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();
  // The CDC of a handle: valid as long as the context lives.
  static CDC* FromHandle(HDC hdc);

  CGdiObject* SelectStockObject(int which);
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  CGdiObject* SelectObject(CGdiObject* object);
  int SelectObject(CRgn* region);  // the clip: region type
  HGDIOBJ SelectObject(HGDIOBJ object);
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;
  int SaveDC();
  BOOL RestoreDC(int saved);

  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);
  int GetBkMode() const;
  UINT SetTextAlign(UINT align);
  int SetStretchBltMode(int mode);
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint GetViewportOrg() const;

  int SelectClipRgn(CRgn* region);
  int IntersectClipRect(int left, int top, int right, int bottom);
  int IntersectClipRect(LPCRECT rect);
  int ExcludeClipRect(int left, int top, int right, int bottom);
  int ExcludeClipRect(LPCRECT rect);
  int GetClipBox(LPRECT rect) const;

  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  CPoint GetCurrentPosition() const;
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Rectangle(LPCRECT rect);
  BOOL RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
  BOOL RoundRect(LPCRECT rect, POINT corner);
  BOOL Ellipse(int left, int top, int right, int bottom);
  BOOL Ellipse(LPCRECT rect);
  BOOL Polygon(const POINT* points, int count);
  BOOL Polyline(const POINT* points, int count);
  void FillRect(LPCRECT rect, CBrush* brush);
  // Sets the background colour as a side effect, as MFC's does.
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void FrameRect(LPCRECT rect, CBrush* brush);
  BOOL FillRgn(CRgn* region, CBrush* brush);
  BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height);
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF SetPixel(POINT p, COLORREF color) { return SetPixel(p.x, p.y, color); }
  BOOL DrawFrameControl(LPRECT rect, UINT type, UINT state);

  BOOL BitBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, DWORD rop);
  BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, int srcWidth, int srcHeight,
                  DWORD rop);
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
  BOOL AlphaBlend(int x, int y, int width, int height, CDC* src, int srcX, int srcY, int srcWidth, int srcHeight,
                  BLENDFUNCTION blend);
  BOOL TransparentBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, int srcWidth, int srcHeight,
                      UINT transparentColor);

  // Text is GBK.
  int DrawText(const char* text, int count, LPRECT rect, UINT format);
  int DrawText(const char* text, LPRECT rect, UINT format) { return DrawText(text, -1, rect, format); }
  int DrawText(std::string_view text, LPRECT rect, UINT format);
  BOOL TextOut(int x, int y, const char* text, int count);
  BOOL TextOut(int x, int y, std::string_view text);
  CSize GetTextExtent(const char* text, int count) const;
  CSize GetTextExtent(std::string_view text) const;
  BOOL GetTextMetrics(LPTEXTMETRIC metrics) const;

 protected:
  bool ownsDc_ = false;
};

// BeginPaint in the constructor, EndPaint in the destructor.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(HWND hwnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps;

 protected:
  HWND m_hWnd = nullptr;
};

// GetDC in the constructor, ReleaseDC in the destructor.
class CClientDC : public CDC {
 public:
  explicit CClientDC(HWND hwnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd = nullptr;
};
