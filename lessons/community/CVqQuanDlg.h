// The community feed beside the live video: one line per opinion (author, first line of the text,
// age), refreshed whenever the web API client has fetched the opinions again. A click opens the
// opinion's post page. A child of any window; its parent passes wheel turns on as
// WM_SCROLL_CONTENT (lParam 1).
#pragma once

#include <memory>
#include <vector>

#include "comm/util/PaintUtil.h"
#include "comm/web/OpinionInfo.h"
#include "lessons/community/CFeedScrollPane.h"
#include "lessons/community/CVqQuanDlgplayDlg.h"
#include "lessons/community/FeedPictureCache.h"
#include "platform/win/image/CImage.h"

// One line of the list.
struct FeedItem {
  OpinionInfo opinion;  // a copy
  CRect hit;            // empty until painted
  int highlighted = 0;
};

class CVqQuanDlg : public CFeedScrollPane {
 public:
  static constexpr UINT kTemplateId = 561;

  explicit CVqQuanDlg(CWnd* parent = nullptr);
  ~CVqQuanDlg() override;

  BOOL OnInitDialog() override;
  // The opinions of the web API client, one item each, none highlighted.
  void RebuildItems();

  std::vector<OpinionInfo> m_opinions;
  std::vector<FeedItem> m_items;
  CImage m_imgHeader;
  // The pictures of the post pages; below the current folder unless set before Create.
  std::shared_ptr<FeedPictureCache> m_pictures;
  CVqQuanDlgplayDlg* m_pOpenPost = nullptr;  // while a post page is up

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;

 private:
  void OpenPost(const OpinionInfo& opinion);

  MemDC m_memDC;
};
