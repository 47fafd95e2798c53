// What the program hands the shell: the module views the document templates are made from, and
// the windows of other modules the shell opens (index strip, feedback form, quote-program chooser).
// The shell library names no module class itself.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/win/docview/view.h"
#include "platform/win/wnd.h"

struct ModuleView {
  int moduleId;  // 0 for the two templates without a module
  const CRuntimeClass* viewClass;
};

struct ProgramParts {
  // Exactly ten, in template order: quotes, web browser, practical courses, advanced courses,
  // simulated trading, day's lesson, video page, advanced-course player, live lessons, trend.
  std::vector<ModuleView> views;
  // The index strip: created as a child of the frame (template 510), shown at the bottom.
  std::function<std::unique_ptr<CWnd>(CWnd* frame)> createIndexStrip;
  // The feedback form, modal over `owner`.
  std::function<void(CWnd* owner)> showFeedback;
  // The quote-program chooser and, when it ends with OK, the restart dialog.
  std::function<void(CWnd* owner)> chooseQuoteProgram;
};

void SetProgramParts(ProgramParts parts);
const ProgramParts& TheProgramParts();
// The view class of a module id, nullptr for an id outside 1009 to 1016 or without a view.
const CRuntimeClass* ModuleViewClass(int moduleId);

// The first view of class `cls` (or derived) among the views of the document of the main window's
// active MDI child; nullptr when there is none.
CView* FindActiveViewOfClass(const CRuntimeClass* cls);
