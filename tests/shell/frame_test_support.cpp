/*
 * Builds the main-frame fixture for the shell tests. A table of RecordingView classes, one per
 * tag, is installed as the program's parts, and the document templates are made from it once for
 * the whole test program. Each test then gets a fresh CMainFrame with one document opened from the
 * live template. Every RecordingView appends user messages and WM_MOVE to the shared ViewLog,
 * which SetUp clears, so ViewMessages counts only what reached views in the current test. The
 * global environment deletes the templates after the last test.
 */
#include "tests/shell/frame_test_support.h"

#include <cstring>

#include "platform/win/docview/document.h"
#include "platform/win/screen.h"
#include "session/ProgramParts.h"
#include "session/ShellMessages.h"
#include "shell/CvqClientApp.h"
#include "tests/support/pump.h"

namespace shelltest {
namespace {

template <int Tag>
class RecordingView : public CPlaceholderView {
 public:
  RecordingView() : CPlaceholderView(PlaceholderTitle(Tag)) {}

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg >= WM_USER || msg == WM_MOVE) {
      std::string text;
      // For a video page, lParam points to a block whose title text starts 1536 bytes in, after
      // the fields block.
      if (msg == WM_OPEN_VIDEO_PAGE && l) text = reinterpret_cast<const char*>(l) + 1536;
      if (msg == WM_OPEN_LIVE_LESSON && w) text = "lesson";
      ViewLog().push_back({Tag, msg, w, l, text});
    }
    // Logging never consumes a message: each one still reaches the base view.
    return CPlaceholderView::WindowProc(msg, w, l);
  }
};

ProgramParts TestParts() {
  ProgramParts parts;
  // Ten entries in template order; the two with id 0 are the views without a module, tagged 1 and
  // 2.
  parts.views = {
      {ID_MODULE_QUOTE, RUNTIME_CLASS(RecordingView<ID_MODULE_QUOTE>)},
      {0, RUNTIME_CLASS(RecordingView<1>)},
      {ID_MODULE_FREECOURSE, RUNTIME_CLASS(RecordingView<ID_MODULE_FREECOURSE>)},
      {ID_MODULE_VIPCOURSE, RUNTIME_CLASS(RecordingView<ID_MODULE_VIPCOURSE>)},
      {ID_MODULE_SIMTRADE, RUNTIME_CLASS(RecordingView<ID_MODULE_SIMTRADE>)},
      {0, RUNTIME_CLASS(RecordingView<2>)},
      {ID_MODULE_VIDEO, RUNTIME_CLASS(RecordingView<ID_MODULE_VIDEO>)},
      {ID_MODULE_VIPVIDEO, RUNTIME_CLASS(RecordingView<ID_MODULE_VIPVIDEO>)},
      {ID_MODULE_LIVE, RUNTIME_CLASS(RecordingView<ID_MODULE_LIVE>)},
      {ID_MODULE_TREND, RUNTIME_CLASS(RecordingView<ID_MODULE_TREND>)},
  };
  return parts;
}

// The templates live for the whole test program, as in the client.
class TemplatesEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { theApp.DeleteTemplates(); }
};
// Registering the environment at static start-up means its TearDown, and so DeleteTemplates, runs
// once after all tests.
const auto* const kTemplates = ::testing::AddGlobalTestEnvironment(new TemplatesEnvironment);

}  // namespace

std::vector<ViewMessage>& ViewLog() {
  static std::vector<ViewMessage> log;
  return log;
}

int ViewMessages(int tag, UINT msg) {
  int n = 0;
  for (const ViewMessage& m : ViewLog()) n += m.tag == tag && m.msg == msg;
  return n;
}

void FrameFixture::SetUp() {
  ShellFixture::SetUp();
  if (HasFatalFailure()) return;
  win::SetWorkAreaOverride(RECT{0, 0, 1400, 900});
  // A function-local static, so the parts are installed and the templates created only on the
  // first SetUp. Later tests reuse the result; if that first creation failed, every later test
  // fails at the assertion below.
  static const bool templates = [] {
    SetProgramParts(TestParts());
    return theApp.CreateTemplates() == TRUE;
  }();
  ASSERT_TRUE(templates);
  ViewLog().clear();
  // Session fields are set before Prepare, so a Prepare override can change them before the frame
  // reads them.
  theApp.m_bLoggedIn = 1;
  std::strcpy(theApp.m_szUserId, "U20260001");
  std::strcpy(theApp.m_szDisplayName, "张伟");
  net->SetUserId("zhangwei88");  // usage events flow
  Prepare();
  if (HasFatalFailure()) return;
  frame = new CMainFrame;
  ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW, nullptr, nullptr));
  // The frame deletes itself when destroyed, which is why TearDown only destroys it and drops the
  // pointer.
  frame->m_bAutoDelete = true;
  theApp.m_pMainWnd = frame;
  doc = theApp.m_pLiveTemplate->OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  frame->MoveWindow(50, 40, 1200, 800);
  if (show) frame->ShowWindow(SW_SHOW);
  vqtest::PumpUntilIdle(300);
}

void FrameFixture::TearDown() {
  // Not the main window any more first: destroying the main window would end the test's loop.
  theApp.m_pMainWnd = nullptr;
  // IsWindow skips a frame whose window a test has already destroyed.
  if (frame && IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  frame = nullptr;
  vqtest::PumpUntilIdle(200);
  win::SetWorkAreaOverride(std::nullopt);
  ShellFixture::TearDown();
}

void FrameFixture::Open(int id, LPARAM payload) {
  frame->SendMessage(WM_OPEN_MODULE, static_cast<WPARAM>(id), payload);
  vqtest::PumpUntilIdle(300);
}

int FrameFixture::ViewsOf(int id) const {
  const CRuntimeClass* cls = ModuleViewClass(id);
  int n = 0;
  // An id with no view class counts zero, rather than testing views against a null class.
  for (CView* v : doc->Views()) n += cls && v->IsKindOf(cls);
  return n;
}

CView* FrameFixture::ActiveView() const {
  CMDIChildWnd* child = frame->MDIGetActive();
  // Null when no child frame is active, so callers must check it before use.
  return child ? child->GetActiveView() : nullptr;
}

std::vector<int> FrameFixture::Tabs() const {
  std::vector<int> ids;
  for (const ModuleTab& t : frame->m_wndTabs.m_tabs) ids.push_back(t.moduleId);
  return ids;
}

std::vector<int> FrameFixture::CheckedButtons() const {
  std::vector<int> ids;
  for (const auto& [id, b] : frame->m_wndTitle.m_moduleButtons)
    if (b->m_bChecked) ids.push_back(id);
  return ids;
}

}  // namespace shelltest
