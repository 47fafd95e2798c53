// A picture button: up to four PNG pictures (normal, hover, pressed, checked) and an optional
// caption, push (mode 0) or sticky (mode 1). Reports WM_BUTTON_NOTIFY on a mouse-up inside it.
#pragma once

#include "PictureIds.h"
#include "platform/win/image/CImage.h"
#include "ui/CKitButton.h"
#include "ui/SkinNames.h"

// A picture button's PNG resources by state; 0 leaves that state without a picture.
struct ButtonPictures {
  UINT normal = 0, hover = 0, pressed = 0, checked = 0;
  // One picture in every state.
  static constexpr ButtonPictures All(UINT id) { return {id, id, id, id}; }
  // One picture in every state but checked, which has none.
  static constexpr ButtonPictures Unchecked(UINT id) { return {id, id, id, 0}; }
};
// The close cross of the message box, the login dialog and the pop-ups: hover, pressed and
// checked show the hover picture.
inline constexpr ButtonPictures kClosePictures{pic::close::normal, pic::close::hover, pic::close::hover,
                                               pic::close::hover};

struct PictureButtonStyle {
  COLORREF text = palette::black;  // the caption's
  CFont* font = SkinFontOf(SkinFont::text);
};

class CPngButton : public CKitButton {
 public:
  // The installer's form: its close cross (normal, then hover for hover, pressed and checked);
  // push mode.
  CPngButton();
  // Each non-zero id is a "PNG" resource; 0 leaves that picture out.
  CPngButton(UINT normalId, UINT hoverId, UINT pressedId, UINT checkedId, int mode,
             const PictureButtonStyle& style = {});
  CPngButton(const ButtonPictures& pictures, int mode, const PictureButtonStyle& style = {})
      : CPngButton(pictures.normal, pictures.hover, pictures.pressed, pictures.checked, mode, style) {}

  // Caption width (font 1) plus 10 and the normal picture's width when it has both; nothing
  // without caption and picture. Resizes without moving, redrawing or activating.
  void SizeToContent();

  CSize m_sizeNormal, m_sizeHover, m_sizeChecked, m_sizePressed;  // 0 when the picture is absent
  int m_bHandCursor = 1;
  CImage m_imgNormal, m_imgHover, m_imgChecked, m_imgPressed;
  PictureButtonStyle m_style;
  // -2 centred; -1 wrapped under the centre; > 0 one line this far right of the normal picture.
  int m_nCaptionPos = -2;
  int m_bTrackHover = 1;

 protected:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseHover(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  bool ShowsHandCursor() const override { return m_bHandCursor != 0; }

 private:
  void DrawCaption(CDC& dc, const CRect& item);
};
