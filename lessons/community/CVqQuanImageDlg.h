// The feed's picture viewer: a dark 30-pixel band with a close button over the big picture,
// scaled down to fit the work area when it is larger.
#pragma once

#include <memory>
#include <string>

#include "comm/util/PaintUtil.h"
#include "lessons/community/FeedPictureCache.h"
#include "lessons/courses/CBandPopupDlg.h"

class CVqQuanImageDlg : public CBandPopupDlg {
 public:
  static constexpr UINT kTemplateId = 603;

  explicit CVqQuanImageDlg(CWnd* parent = nullptr);
  ~CVqQuanImageDlg() override;

  // The big picture's cache file and address, set before the viewer is shown.
  void SetImage(const std::string& path, const std::string& address);
  BOOL OnInitDialog() override;

  std::string m_strPath, m_strAddress;
  int m_nWidth = 0, m_nHeight = 0;  // the picture's own size
  CSize m_sizeShown;                // what the viewer draws (fitted to the work area)
  std::shared_ptr<FeedPictureCache> m_pictures;
  std::shared_ptr<const CImage> m_image;  // the picture the opener had in hand

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

 private:
  MemDC m_memDC;
};
