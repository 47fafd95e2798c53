/*
 * Selects the font into a screen context, measures the bytes as given, then restores the previous
 * font and releases the context.
 */
#include "ui/MeasureText.h"

#include "platform/win/gdi/gdi.h"

CSize MeasureText(const CFont& font, std::string_view gbkText) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font.GetSafeHandle());
  SIZE size{};
  GetTextExtentPoint32(dc, gbkText.data(), static_cast<int>(gbkText.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size;
}
