// The 102-pixel title bar across the top of the main window: logo, module buttons, the user's
// name and links, the service line, the settings menu and the hide, maximise and minimise buttons.
#pragma once

#include <map>
#include <memory>

#include "comm/util/PaintUtil.h"
#include "platform/win/dialog.h"
#include "platform/win/gdi/CGdiObject.h"
#include "platform/win/image/CImage.h"
#include "ui/CPngButton.h"

class CTitleDlg : public CDialogEx {
 public:
  static constexpr UINT kTemplateId = 310;
  static constexpr UINT kHideId = 1001;
  static constexpr UINT kMaximiseId = 1002;
  static constexpr UINT kMinimiseId = 1003;
  static constexpr UINT kSettingsId = 22225;

  CTitleDlg();
  ~CTitleDlg() override;

  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;
  // A sticky picture button for a module; the first one added starts checked.
  void AddModuleButton(UINT normalId, UINT checkedId, int moduleId);
  // Checks that module's button and unchecks the others, without notification.
  void SelectModuleButton(int moduleId);
  // The same, then WM_OPEN_MODULE to the parent.
  void OnModuleButton(int moduleId);

  int m_nGap = 10;
  CBitmap m_bmpBack;
  CSize m_sizeBack;
  std::unique_ptr<CPngButton> m_pHideBtn, m_pMaxBtn, m_pMinBtn, m_pSettingsBtn;
  std::map<int, std::unique_ptr<CPngButton>> m_moduleButtons;
  CImage m_imgLogo;
  CImage m_imgUser;
  CRect m_rcUserCentre, m_rcRegister, m_rcLogin;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnDestroy() override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void OnButton(UINT id);
  void ShowSettingsMenu();
  void LayOut(int cx, int cy);
  bool OverLink(CPoint point) const;
  MemDC m_memDC;
};
