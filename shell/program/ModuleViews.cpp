#include "shell/program/ModuleViews.h"

#include "lessons/courses/CMfkView.h"
#include "lessons/courses/CVipCourseView.h"
#include "lessons/video/CVideoView.h"
#include "lessons/video/CVipVideoView.h"
#include "market/quotes/CHQView.h"
#include "market/quotes/CZshqDlg.h"
#include "market/quotes/QuoteSettings.h"
#include "market/trading/CMnStockView.h"
#include "market/trend/CTrendPasswordView.h"
#include "shell/CFeedbackDlg.h"
#include "shell/CPlaceholderView.h"
#include "ui/UiMessages.h"

namespace {

// Placeholders until their modules are built; each later module replaces its row.
using CWebBrowserView = CModulePlaceholder<1>;
using CZBView = CModulePlaceholder<2>;
using CLiveView = CModulePlaceholder<ID_MODULE_LIVE>;

}  // namespace

ProgramParts MakeProgramParts() {
  ProgramParts parts;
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
  parts.chooseQuoteProgram = [](CWnd* owner) { ChooseQuoteProgram(owner); };
  return parts;
}
