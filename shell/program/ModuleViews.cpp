#include "shell/program/ModuleViews.h"

#include "lessons/courses/CMfkView.h"
#include "lessons/live/CLessonWebViews.h"
#include "lessons/live/CLiveView.h"
#include "lessons/live/PlayerBinding.h"
#include "lessons/video/CVideoView.h"
#include "lessons/video/CVipVideoView.h"
#include "market/quotes/CZshqDlg.h"
#include "market/trading/CMnStockView.h"
#include "shell/CFeedbackDlg.h"
#include "shell/CPlaceholderView.h"
#include "ui/CMbDlg.h"
#include "ui/UiMessages.h"

namespace {

// Placeholders until their modules are built; each later module replaces its row.
using CHQView = CModulePlaceholder<ID_MODULE_QUOTE>;
using CVipCourseView = CModulePlaceholder<ID_MODULE_VIPCOURSE>;
using CTrendPasswordView = CModulePlaceholder<ID_MODULE_TREND>;

void ShowNotReady(CWnd* owner, const char* text) {
  CMbDlg box(owner, FALSE);
  box.SetText(text);
  box.DoModal();
}

}  // namespace

ProgramParts MakeProgramParts() {
  ProgramParts parts;
  InstallPlayerHooks();  // the video SDK's players, made and closed by the application
  parts.views = {
      {ID_MODULE_QUOTE, RUNTIME_CLASS(CHQView)},
      {0, RUNTIME_CLASS(CWebBrowserView)},
      {ID_MODULE_FREECOURSE, RUNTIME_CLASS(CMfkView)},
      {ID_MODULE_VIPCOURSE, RUNTIME_CLASS(CVipCourseView)},
      {ID_MODULE_SIMTRADE, RUNTIME_CLASS(CMnStockView)},
      {0, RUNTIME_CLASS(CZBView)},
      {ID_MODULE_VIDEO, RUNTIME_CLASS(CVideoView)},
      {ID_MODULE_VIPVIDEO, RUNTIME_CLASS(CVipVideoView)},
      {ID_MODULE_LIVE, RUNTIME_CLASS(CLiveView)},
      {ID_MODULE_TREND, RUNTIME_CLASS(CTrendPasswordView)},
  };
  parts.createIndexStrip = [](CWnd* frame) -> std::unique_ptr<CWnd> {
    auto strip = std::make_unique<CZshqDlg>();
    if (!strip->Create(CZshqDlg::IDD, frame)) return nullptr;
    return strip;
  };
  parts.showFeedback = [](CWnd*) {
    CFeedbackDlg form;
    form.DoModal();
  };
  parts.chooseQuoteProgram = [](CWnd* owner) { ShowNotReady(owner, "行情设置即将开放，敬请期待"); };
  return parts;
}
