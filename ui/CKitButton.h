// What the kit's owner-drawn buttons share: the state fields, creation as an owner-drawn
// button, the hand cursor, no background erase, hover tracking and the click report
// (WM_BUTTON_NOTIFY) to the parent. Each button class decides when it reports.
#pragma once

#include "platform/win/controls/button.h"
#include "platform/win/gdi/CGdiObject.h"
#include "ui/UiMessages.h"

class CDC;

// Optional pictures per state that a flat button stretches over its face (owners load them).
struct StateBitmaps {
  CBitmap normal, hover, checked, pressed;
  // The bitmap of state 0-3, or nullptr when that one is not loaded.
  CBitmap* Of(int state);
  // Stretches the state's bitmap, when loaded, over `rect`.
  void Draw(CDC& dc, int state, const RECT& rect);
};

class CKitButton : public CButton {
 public:
  // As CButton::Create, made owner-drawn.
  BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int m_nMode = 0;      // 0 push button, 1 sticky
  int m_bChecked = 0;   // the sticky state; set by the button or its owner, cleared by the owner
  int m_bHover = 0;     // the pointer is over the button
  int m_bTracking = 0;  // a hover/leave tracking request is active
  int m_nState = 0;     // 0 normal, 1 hover, 2 pressed, 3 checked: recomputed on every paint

 protected:
  explicit CKitButton(DWORD extraStyle = 0) : extraStyle_(extraStyle) {}

  void PreSubclassWindow() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  virtual bool ShowsHandCursor() const { return true; }

  // WM_BUTTON_NOTIFY (0, control id) posted to the parent, when there is one.
  void PostNotify();
  // Asks for WM_MOUSEHOVER (after 10 ms) and WM_MOUSELEAVE unless a request is active.
  void TrackHover();
  bool InClient(CPoint point) const;
  // The state of a push or sticky button from the owner-draw item state (ODS_SELECTED,
  // ODS_FOCUS); a sticky button that paints checked stays checked.
  int StateOnPaint(UINT itemState);

 private:
  DWORD extraStyle_;
};
