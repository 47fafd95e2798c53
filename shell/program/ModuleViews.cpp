/*
 * Builds the ProgramParts this program runs with. It installs the player hooks first, then fills
 * the table of module ids and view classes, and then sets the index-strip, feedback and
 * quote-chooser callbacks.
 */
#include "shell/program/ModuleViews.h"

#include "lessons/courses/CMfkView.h"
#include "lessons/courses/CVipCourseView.h"
#include "lessons/live/CLessonWebViews.h"
#include "lessons/live/CLiveView.h"
#include "lessons/live/PlayerBinding.h"
#include "lessons/video/CVideoView.h"
#include "lessons/video/CVipVideoView.h"
#include "market/quotes/CHQView.h"
#include "market/quotes/CZshqDlg.h"
#include "market/quotes/QuoteSettings.h"
#include "market/trading/CMnStockView.h"
#include "market/trend/CTrendPasswordView.h"
#include "shell/CFeedbackDlg.h"
#include "ui/UiMessages.h"

ProgramParts MakeProgramParts() {
  ProgramParts parts;
  InstallPlayerHooks();  // the video SDK's players, made and closed by the application
  // The two entries with id 0 keep their view classes in the table, but ModuleViewClass never
  // returns them by id.
  parts.views = {
      {ID_MODULE_QUOTE, RUNTIME_CLASS(CHQView)},         {0, RUNTIME_CLASS(CWebBrowserView)},
      {ID_MODULE_FREECOURSE, RUNTIME_CLASS(CMfkView)},   {ID_MODULE_VIPCOURSE, RUNTIME_CLASS(CVipCourseView)},
      {ID_MODULE_SIMTRADE, RUNTIME_CLASS(CMnStockView)}, {0, RUNTIME_CLASS(CZBView)},
      {ID_MODULE_VIDEO, RUNTIME_CLASS(CVideoView)},      {ID_MODULE_VIPVIDEO, RUNTIME_CLASS(CVipVideoView)},
      {ID_MODULE_LIVE, RUNTIME_CLASS(CLiveView)},        {ID_MODULE_TREND, RUNTIME_CLASS(CTrendPasswordView)},
  };
  // The strip is owned by the returned pointer. When the dialog cannot be created, the caller gets
  // null instead of a half-made window.
  parts.createIndexStrip = [](CWnd* frame) -> std::unique_ptr<CWnd> {
    auto strip = std::make_unique<CZshqDlg>();
    if (!strip->Create(CZshqDlg::IDD, frame)) return nullptr;
    return strip;
  };
  // The owner window argument is ignored, and the form runs modally until closed.
  parts.showFeedback = [](CWnd*) {
    CFeedbackDlg form;
    form.DoModal();
  };
  parts.chooseQuoteProgram = [](CWnd* owner) { ChooseQuoteProgram(owner); };
  return parts;
}
