// A study-centre panel: a child pane of rows taller than itself, scrolled by the wheel turns its
// parent passes on (WM_SCROLL_CONTENT), with buttons that move with the rows. Enter and Esc do
// nothing.
#pragma once

#include "lessons/courses/StudyCentreSamples.h"
#include "platform/win/dialog.h"

class CStudyPanelDlg : public CDialogEx {
 public:
  CStudyPanelDlg(UINT templateId, CWnd* parent) : CDialogEx(templateId, parent) {}

  int m_nScrollOffset = 0;  // <= 0
  int m_nContentHeight = 0;

 protected:
  // Puts the child windows where the rows are at the current offset.
  virtual void PlaceChildren() {}
  void OnSize(UINT type, int cx, int cy) override;
  // A wheel step (lParam 1) names the direction to go (down > 0); another delta moves the
  // content itself. Either is kept inside the content.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}
};

// Opens the lesson's replay page in module 1015: its record, by value, to the main window.
void OpenLessonReplay(const StudyLesson& lesson);
