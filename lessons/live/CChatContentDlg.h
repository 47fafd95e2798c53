// The chat's message list: lines drawn from the newest upward with the asker's label and picture,
// a thin scroll bar of its own, and the question history of a replay.
#pragma once

#include <string>
#include <vector>

#include "comm/util/PaintUtil.h"
#include "lessons/live/CScrolledLinesDlg.h"
#include "lessons/live/ChatLineList.h"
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
  // False while lines above the view wait to be measured (a long history is measured in pieces,
  // newest first; until then each counts one row in the scroll range).
  bool AllMeasured() const { return m_nUnmeasured == 0 && m_measured.size() == m_lines.size(); }

  ChatLineList m_lines;
  // What the last paint did: the lines it drew and those it measured.
  struct PaintWork {
    size_t drawn = 0, measured = 0;
  } m_lastPaint;
  int m_nHistoryCount = 0;
  CImage m_imgBanner, m_imgSystem, m_imgTourist;
  CImage m_imgTeachers[8];

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnOK() override {}
  void OnCancel() override {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // What a paint needs of a line that stays while the font does: the widths of the text's pieces
  // and of the name, its picture and its rows at the current wrap width (a line reached for
  // writing is measured again). Measuring is text shaping and the list has no limit, so each line
  // is measured once, a paint walks the lines in view only, the height of all is a running sum,
  // and lines not yet measured (a long history) are measured in pieces of a few milliseconds,
  // newest first, with a posted message between pieces, so the GUI thread never stalls on them.
  struct Measured {
    std::vector<int> pieces;
    int nameWidth = 0;
    const CImage* picture = nullptr;
    int rows = 1;  // ChatTextRows(pieces, m_nWrap)
    bool done = false;
  };
  // Follows the lines' changes since the last call and the wrap width.
  void SyncMeasures(int wrap);
  void Measure(CDC& dc, size_t k);
  void Unmeasure(size_t k);
  // Measures waiting lines, newest first, for about one piece's time; asks for the next piece.
  void MeasureSome(CDC& dc);
  int ContentHeight(int fontHeight) const;
  const CImage* PictureOf(const ChatLine& line) const;
  CFont m_font;
  MemDC m_memDC;
  std::vector<Measured> m_measured;  // parallel to m_lines
  int m_nWrap = -1;
  long long m_nMeasuredRows = 0;  // rows of the measured lines
  size_t m_nUnmeasured = 0;
  size_t m_nWaitingBelow = 0;  // no line at or past this index waits to be measured
  bool m_bPiecePosted = false;
};
