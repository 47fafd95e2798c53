// MFC-shaped owners of GDI objects: CGdiObject with CPen, CBrush, CFont, CBitmap and CRgn.
//
// An object deletes its handle when it is destroyed (unless detached). FromHandle returns the
// object that owns a handle, or a wrapper that lives as long as the handle does; SelectObject
// hands these back, so restoring the previous object works as in MFC.
#pragma once

#include "platform/win/gdi/gdi.h"

class CDC;

class CGdiObject {
 public:
  HGDIOBJ m_hObject = nullptr;

  CGdiObject() = default;
  virtual ~CGdiObject();
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  CGdiObject(CGdiObject&& other) noexcept;
  CGdiObject& operator=(CGdiObject&& other) noexcept;

  operator HGDIOBJ() const { return m_hObject; }  // NOLINT(google-explicit-constructor): MFC converts implicitly
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  BOOL Attach(HGDIOBJ handle);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int size, void* out) const;
  UINT GetObjectType() const;

  static CGdiObject* FromHandle(HGDIOBJ handle);

 protected:
  // The object kind (OBJ_*) this class owns; 0 for the untyped base.
  virtual UINT OwnedKind() const { return 0; }
  BOOL Adopt(HGDIOBJ handle);  // delete the current handle, take this one
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color);
  static CPen* FromHandle(HPEN handle);

 protected:
  UINT OwnedKind() const override { return OBJ_PEN; }
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color);
  static CBrush* FromHandle(HBRUSH handle);

 protected:
  UINT OwnedKind() const override { return OBJ_BRUSH; }
};

class CFont : public CGdiObject {
 public:
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, const char* faceGbk);
  BOOL CreateFontIndirect(const LOGFONT* lf);
  int GetLogFont(LOGFONT* lf) const;
  static CFont* FromHandle(HFONT handle);

 protected:
  UINT OwnedKind() const override { return OBJ_FONT; }
};

class CBitmap : public CGdiObject {
 public:
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  BOOL LoadBitmap(UINT resourceId);  // a BITMAP resource of the program
  int GetBitmap(BITMAP* out) const;
  CSize GetBitmapDimension() const;
  static CBitmap* FromHandle(HBITMAP handle);

 protected:
  UINT OwnedKind() const override { return OBJ_BITMAP; }
};

class CRgn : public CGdiObject {
 public:
  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  BOOL CreateRectRgnIndirect(LPCRECT rect);
  BOOL CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
  BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
  BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
  int CombineRgn(const CRgn* a, const CRgn* b, int mode);
  int OffsetRgn(int dx, int dy);
  BOOL PtInRegion(int x, int y) const;
  int GetRgnBox(LPRECT box) const;
  static CRgn* FromHandle(HRGN handle);

 protected:
  UINT OwnedKind() const override { return OBJ_REGION; }
};
