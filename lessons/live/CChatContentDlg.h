// The chat's message list: lines drawn from the newest upward with the asker's label and picture,
// a thin scroll bar of its own, and the question history of a replay.
#pragma once

#include <string>
#include <vector>

#include "comm/util/PaintUtil.h"
#include "lessons/live/CScrolledLinesDlg.h"
#include "lessons/live/ChatLine.h"
#include "platform/win/controls/edit.h"
#include "platform/win/gdi/CGdiObject.h"
#include "platform/win/image/CImage.h"

// Rows of a line's text for the wrap width S: `pieces` are the widths of the text's pieces
// between line feeds (one piece when it has none).
int ChatTextRows(const std::vector<int>& pieces, int wrap);

class CChatContentDlg;

// The question typed in `edit`, taken out of it (the edit is emptied) and shown in `list` at the local
// time as "我对大家说："; returned in UTF-8 for the room, empty when nothing was typed.
std::string TakeTypedQuestion(CEdit& edit, CChatContentDlg& list);

class CChatContentDlg : public CScrolledLinesDlg {
 public:
  explicit CChatContentDlg(CWnd* parent = nullptr);
  ~CChatContentDlg() override;

  void AppendLine(const ChatLine& line);
  void ClearLines();
  void LoadQuestionHistory(const std::string& liveCode);

  std::vector<ChatLine> m_lines;
  int m_nHistoryCount = 0;
  CImage m_imgBanner, m_imgSystem, m_imgTourist;
  CImage m_imgTeachers[8];

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnOK() override {}
  void OnCancel() override {}

 private:
  // What a paint needs of a line that stays while the font does: the widths of the text's pieces
  // and of the name, its picture and its rows at the last wrap width, with the texts they were
  // measured from (a line changed in place is measured again). The list has no limit and measuring
  // is text shaping, so each line is measured once, and a paint walks the lines in view only (the
  // height of all comes from the rows kept here); otherwise every new line would cost a pass over
  // all before it.
  struct Measured {
    std::string text, name;
    int flag = 0;
    std::vector<int> pieces;
    int nameWidth = 0;
    const CImage* picture = nullptr;
    int wrap = -1, rows = 1;  // ChatTextRows(pieces, wrap)
  };
  // Measures what is new or changed; returns the rows of all lines at `wrap`.
  long long MeasureLines(CDC& dc, int wrap);
  const CImage* PictureOf(const ChatLine& line) const;
  CFont m_font;
  MemDC m_memDC;
  std::vector<Measured> m_measured;  // parallel to m_lines
};
