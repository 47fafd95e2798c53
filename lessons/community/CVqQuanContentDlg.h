// The post page's body: the banner, the risk notice, the whole text and the pictures as
// 100 x 100 thumbnails, scrolling as a whole. A click on a thumbnail opens its big picture in the
// viewer once the picture is there.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "comm/util/PaintUtil.h"
#include "comm/web/OpinionInfo.h"
#include "lessons/community/CFeedScrollPane.h"
#include "lessons/community/CVqQuanImageDlg.h"
#include "lessons/community/FeedPictureCache.h"
#include "platform/win/image/CImage.h"

class CVqQuanContentDlg : public CFeedScrollPane {
 public:
  static constexpr UINT kTemplateId = 601;

  struct PictureCell {
    std::string bigPath, bigUrl;
    CRect rect;
  };

  explicit CVqQuanContentDlg(CWnd* parent = nullptr);
  ~CVqQuanContentDlg() override;

  void SetOpinion(const OpinionInfo& opinion);
  BOOL OnInitDialog() override;

  OpinionInfo m_opinion;
  CImage m_imgBanner;
  std::vector<PictureCell> m_cells;  // as last painted
  int m_nTextBlock = 0;
  std::shared_ptr<FeedPictureCache> m_pictures;
  // Thumbnails scaled to their cells once, so a paint copies them without scaling.
  std::map<std::string, std::shared_ptr<const CImage>> m_thumbnails;
  std::string m_strPendingBig;               // clicked, not there yet: opens when it comes
  CVqQuanImageDlg* m_pOpenViewer = nullptr;  // while the viewer is up

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;

 private:
  int MeasureTextBlock(CDC& dc, int width);
  void OpenViewer(const PictureCell& cell, std::shared_ptr<const CImage> image);
  std::shared_ptr<const CImage> Thumbnail(const std::string& address);

  MemDC m_memDC;
};
