#include "shell/program/ModuleViews.h"

#include "lessons/courses/CMfkView.h"
#include "lessons/video/CVideoView.h"
#include "lessons/video/CVipVideoView.h"
#include "market/trading/CMnStockView.h"
#include "platform/win/gdi/CDC.h"
#include "shell/CFeedbackDlg.h"
#include "shell/CPlaceholderView.h"
#include "ui/BufferedPaint.h"
#include "ui/CMbDlg.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

namespace {

// Placeholders until their modules are built; each later module replaces its row.
using CHQView = CModulePlaceholder<ID_MODULE_QUOTE>;
using CWebBrowserView = CModulePlaceholder<1>;
using CVipCourseView = CModulePlaceholder<ID_MODULE_VIPCOURSE>;
using CZBView = CModulePlaceholder<2>;
using CLiveView = CModulePlaceholder<ID_MODULE_LIVE>;
using CTrendPasswordView = CModulePlaceholder<ID_MODULE_TREND>;

// The index strip's place at the bottom of the main window, until the strip is built.
constexpr UINT kIndexStripTemplate = 510;
const bool kTemplate510 = RegisterKitTemplate(kIndexStripTemplate, RECT{0, 0, 400, 18}, WS_CHILD | WS_VISIBLE);

class CIndexStripPlaceholder : public CDialogEx {
 public:
  CIndexStripPlaceholder() : CDialogEx(kIndexStripTemplate) {}

 protected:
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override {
    BufferedPaint paint(*this, memDC_);
    if (!paint) return;
    CDC& dc = paint.dc();
    const CRect& client = paint.area();
    dc.FillSolidRect(&client, RGB(28, 31, 36));
    CFont* old = dc.SelectObject(&g_skin.fonts[1]);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(150, 156, 165));
    CRect text(client.left + 15, client.top, client.right, client.bottom);
    dc.DrawText("指数行情", &text, DT_VCENTER | DT_SINGLELINE);
    if (old) dc.SelectObject(old);
  }
  void OnOK() override {}
  void OnCancel() override {}

 private:
  MemDC memDC_;
};

void ShowNotReady(CWnd* owner, const char* text) {
  CMbDlg box(owner, FALSE);
  box.SetText(text);
  box.DoModal();
}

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
    auto strip = std::make_unique<CIndexStripPlaceholder>();
    if (!strip->Create(kIndexStripTemplate, frame)) return nullptr;
    return strip;
  };
  parts.showFeedback = [](CWnd*) {
    CFeedbackDlg form;
    form.DoModal();
  };
  parts.chooseQuoteProgram = [](CWnd* owner) { ShowNotReady(owner, "行情设置即将开放，敬请期待"); };
  return parts;
}
