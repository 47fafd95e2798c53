// Doc/view as the client uses it: templates, one document, child frames shown one at a time in
// the MDI frame, views with OnInitialUpdate, the active child and "find the view of a class".
#include <gtest/gtest.h>

#include "platform/win/app.h"
#include "platform/win/controls/edit.h"
#include "platform/win/docview/doc_template.h"
#include "tests/platform/win/windows/window_test_support.h"

namespace {

// Counters kept outside the classes because views are created by runtime class and the tests never
// hold them directly. g_viewsAlive is never reset, so each test must leave every view destroyed.
int g_initialUpdates = 0;
int g_viewsAlive = 0;

struct Doc : CDocument {};
struct Child : CMDIChildWndEx {};
struct LiveView : CView {
  LiveView() { ++g_viewsAlive; }
  ~LiveView() override { --g_viewsAlive; }
  void OnInitialUpdate() override {
    ++g_initialUpdates;
    CView::OnInitialUpdate();
  }
};
// This class is never instantiated. It shows that FindViewOfClass returns null when no view is of
// the asked class, even though a view of its base class exists.
struct SpecialLiveView : LiveView {};
struct QuoteView : CView {
  QuoteView() { ++g_viewsAlive; }
  ~QuoteView() override { --g_viewsAlive; }
};
constexpr UINT kFormTemplate = 9201;
// The form view builds its window from template kFormTemplate. That template's WS_CHILD style lets
// it sit inside a child frame, and DDX_Control binds its edit 1038 to the edit member.
struct TradeView : CFormView {
  TradeView() : CFormView(kFormTemplate) { ++g_viewsAlive; }
  ~TradeView() override { --g_viewsAlive; }
  void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, 1038, edit); }
  CEdit edit;
};

struct Frame : CMDIFrameWndEx {};

class DocView : public ::testing::Test {
 protected:
  // The form template is registered again for each test. The templates use resource id 130 and the
  // frame uses resource id 128.
  void SetUp() override {
    win::DialogTemplate t;
    t.rect = RECT{0, 0, 100, 100};
    t.style = WS_CHILD;
    t.items = {{"EDIT", "", 1038, WS_CHILD | WS_VISIBLE, 0, RECT{5, 5, 50, 20}}};
    win::RegisterDialogTemplate(kFormTemplate, t);
    g_initialUpdates = 0;
    live = new CMultiDocTemplate(130, RUNTIME_CLASS(Doc), RUNTIME_CLASS(Child), RUNTIME_CLASS(LiveView));
    app.AddDocTemplate(live);
    ASSERT_TRUE(frame.LoadFrame(128));
    app.m_pMainWnd = &frame;
    frame.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // The frame may already be gone if a test destroyed it. Pump runs pending events so that any
    // queued destruction is done before g_viewsAlive is checked.
    if (frame.m_hWnd) frame.DestroyWindow();
    app.m_pMainWnd = nullptr;
    wintest::Pump();
    EXPECT_EQ(g_viewsAlive, 0);  // views and frames went with their windows
  }
  CWinApp app;
  Frame frame;
  CMultiDocTemplate* live = nullptr;  // owned by the application
};

TEST_F(DocView, ShellCommandOpensTheFirstDocumentInAChildFrame) {
  CCommandLineInfo info;
  app.ParseCommandLine(info);
  // The command opens a document through live, the only template added to app. The view is
  // therefore a LiveView, and its OnInitialUpdate ran once.
  ASSERT_TRUE(app.ProcessShellCommand(info));
  CMDIChildWnd* child = frame.MDIGetActive();
  ASSERT_NE(child, nullptr);
  CView* view = child->GetActiveView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(LiveView)));
  EXPECT_EQ(g_initialUpdates, 1);
  EXPECT_EQ(child->GetActiveDocument(), view->GetDocument());
  EXPECT_EQ(frame.GetActiveDocument(), view->GetDocument());
  EXPECT_TRUE(view->IsWindowVisible());
  EXPECT_EQ(view->GetParentFrame(), child);
  // Child frames are parented to the MDI client window, not to the frame itself.
  EXPECT_EQ(child->GetParent(), &frame.m_wndMDIClient);
}

TEST_F(DocView, ModulesShareTheDocumentAndShowOneChildAtATime) {
  CDocument* doc = live->OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  CMDIChildWnd* first = frame.MDIGetActive();
  // quotes is never added to the application. CreateNewFrame and InitialUpdateFrame attach a
  // second frame and view to the same document.
  CMultiDocTemplate quotes(130, RUNTIME_CLASS(Doc), RUNTIME_CLASS(Child), RUNTIME_CLASS(QuoteView));
  CFrameWnd* second = quotes.CreateNewFrame(doc, nullptr);
  ASSERT_NE(second, nullptr);
  quotes.InitialUpdateFrame(second, doc, TRUE);
  EXPECT_EQ(frame.MDIGetActive(), second);
  EXPECT_FALSE(first->IsWindowVisible());
  EXPECT_TRUE(second->IsWindowVisible());
  EXPECT_EQ(doc->Views().size(), 2u);
  // Found by class (or a base class) among the document's views, in view order.
  EXPECT_TRUE(FindViewOfClass(doc, RUNTIME_CLASS(QuoteView))->IsKindOf(RUNTIME_CLASS(QuoteView)));
  // Asking for LiveView or CView both give first's view, because it comes before the QuoteView in
  // the document's view order.
  EXPECT_EQ(FindViewOfClass(doc, RUNTIME_CLASS(LiveView)), first->GetActiveView());
  EXPECT_EQ(FindViewOfClass(doc, RUNTIME_CLASS(CView)), first->GetActiveView());
  EXPECT_EQ(FindViewOfClass(doc, RUNTIME_CLASS(SpecialLiveView)), nullptr);
  POSITION pos = doc->GetFirstViewPosition();
  int n = 0;
  while (pos) n += doc->GetNextView(pos) != nullptr;
  EXPECT_EQ(n, 2);
  // Activating the first again hides the second.
  first->MDIActivate();
  EXPECT_TRUE(first->IsWindowVisible());
  EXPECT_FALSE(second->IsWindowVisible());
  // Closing a child frame destroys its view and activates the other.
  second->SendMessage(WM_CLOSE);
  // Closing second removes its view from the document, and the MDI client activates first.
  EXPECT_EQ(doc->Views().size(), 1u);
  EXPECT_EQ(frame.MDIGetActive(), first);
  first->SendMessage(WM_CLOSE);
  EXPECT_EQ(frame.MDIGetActive(), nullptr);
  EXPECT_TRUE(doc->Views().empty());
}

TEST_F(DocView, FormViewsComeFromTheirTemplateAndBindControls) {
  CDocument* doc = live->OpenDocumentFile(nullptr);
  CMultiDocTemplate trade(130, RUNTIME_CLASS(Doc), RUNTIME_CLASS(Child), RUNTIME_CLASS(TradeView));
  CFrameWnd* f = trade.CreateNewFrame(doc, nullptr);
  ASSERT_NE(f, nullptr);
  trade.InitialUpdateFrame(f, doc, TRUE);
  auto* view = dynamic_cast<TradeView*>(f->GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_NE(view->edit.m_hWnd, nullptr);
  EXPECT_EQ(view->GetDlgItem(1038), &view->edit);
  CRect vr, fr;
  view->GetClientRect(&vr);
  f->GetClientRect(&fr);
  EXPECT_EQ(vr.Size(), fr.Size());  // the view fills its frame
}

TEST_F(DocView, CommandsNoWindowHandlesReachTheApplication) {
  live->OpenDocumentFile(nullptr);
  int about = 0, viewCommand = 0;
  app.HandleCommand(57664, [&] { ++about; });
  frame.MDIGetActive()->GetActiveView()->HandleCommand(3001, 0, [&] { ++viewCommand; });
  frame.SendMessage(WM_COMMAND, MAKEWPARAM(57664, 0), 0);
  frame.SendMessage(WM_COMMAND, MAKEWPARAM(3001, 0), 0);
  EXPECT_EQ(about, 1);
  EXPECT_EQ(viewCommand, 1);
}

TEST(DocTemplate, AFrameClassThatIsNoFrameMakesNothing) {
  // LiveView is passed as the frame class. Opening fails with null, and g_viewsAlive staying 0
  // shows that no view was created or left behind.
  CMultiDocTemplate wrong(130, RUNTIME_CLASS(Doc), RUNTIME_CLASS(LiveView), RUNTIME_CLASS(LiveView));
  EXPECT_EQ(wrong.OpenDocumentFile(nullptr), nullptr);
  EXPECT_EQ(g_viewsAlive, 0);
}

}  // namespace
