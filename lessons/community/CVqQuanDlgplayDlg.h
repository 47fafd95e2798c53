// The post page of one opinion (modal): a title band with a close button, the author's head
// photo, nickname and age, and the body pane with the text and pictures.
#pragma once

#include <memory>

#include "comm/util/PaintUtil.h"
#include "comm/web/OpinionInfo.h"
#include "lessons/community/CVqQuanContentDlg.h"
#include "lessons/community/FeedPictureCache.h"
#include "lessons/courses/CBandPopupDlg.h"

class CVqQuanDlgplayDlg : public CBandPopupDlg {
 public:
  static constexpr UINT kTemplateId = 602;

  explicit CVqQuanDlgplayDlg(CWnd* parent = nullptr);
  ~CVqQuanDlgplayDlg() override;

  // Keeps a copy and hands another to the body pane; before the page is shown.
  void SetOpinion(const OpinionInfo& opinion);
  void SetPictures(std::shared_ptr<FeedPictureCache> pictures);
  BOOL OnInitDialog() override;

  CVqQuanContentDlg m_contentDlg;
  OpinionInfo m_opinion;
  bool m_bHeadDrawn = false;  // at the last paint
  std::shared_ptr<FeedPictureCache> m_pictures;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

 private:
  MemDC m_memDC;
};
