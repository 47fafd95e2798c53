// The feedback form: the signed request (golden body and sign, checked by the stand-in too), the
// length and blank checks, each server answer (success closes the form; any failure keeps it
// open with the text), the sending state, Enter in the text box, the hint, and a screenshot.
#include <gtest/gtest.h>

// Before Qt's headers: tbb names a member "emit".
#include "comm/trading/CNetAsk.h"
#include "comm/web/CThreadRequest.h"
#include "shell/CFeedbackDlg.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/win/detail/window_bridge.h"
#include "shell/CvqClientApp.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/pump.h"
#include "tests/support/skin_environment.h"
#include "tests/support/standin.h"
#include "ui/CMbDlg.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

namespace {

const auto* const kSkin = ::testing::AddGlobalTestEnvironment(new vqtest::SkinEnvironment);

std::string Repeat(const std::string& unit, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

TEST(FeedbackRequest, ContentIsEncodedTwiceAndSignedOnce) {
  const FeedbackRequest r = BuildFeedbackRequest("a b", "U20260001", "a0b1c2d3e4f5a6b7c8d9e0f1a2b3c4d5");
  EXPECT_EQ(r.signText, "appId180666clientType4contenta+buserIdU20260001a0b1c2d3e4f5a6b7c8d9e0f1a2b3c4d5");
  EXPECT_EQ(r.body, "appId=180666&clientType=4&content=a%2Bb&userId=U20260001&sign=46263071D42D29727E9F32943338E0B0");
  const FeedbackRequest cjk = BuildFeedbackRequest("好", "U1", "s");
  EXPECT_NE(cjk.body.find("content=%25E5%25A5%25BD&"), std::string::npos) << cjk.body;
  EXPECT_NE(cjk.signText.find("content%E5%A5%BDuserId"), std::string::npos);
}

TEST(FeedbackReply, OnlyAPositiveStatusIsSuccess) {
  struct Case {
    bool sent;
    const char* text;
    bool success;
  };
  const Case cases[] = {
      {true, R"({"status":1,"msg":"ok"})", true},
      {true, R"({"status":2})", true},
      {true, R"({"status":0})", false},
      {true, R"({"status":-1})", false},
      {true, R"({"status":"1"})", false},
      {true, R"({"msg":"no status"})", false},
      {true, "<html>502</html>", false},
      {true, "", false},
      {true, "[1]", false},
      {false, R"({"status":1})", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FeedbackSucceeded(FeedbackReply{c.sent, 200, c.text}), c.success) << c.text;
  // A success status beside a value nested 5000 deep is no readable reply: a failure, not a crash.
  const std::string deep = R"({"status":1,"a":)" + std::string(5000, '[') + std::string(5000, ']') + "}";
  EXPECT_FALSE(FeedbackSucceeded(FeedbackReply{true, 200, deep}));
}

TEST(FeedbackCount, CharactersAsUtf16CountsThem) {
  EXPECT_EQ(CountTextCharacters(Repeat("意", 800)), 800);
  EXPECT_EQ(CountTextCharacters("abc 意见"), 6);
  EXPECT_EQ(CountTextCharacters(""), 0);
}

// Closes every message box as it comes up and keeps its text.
class BoxWatcher {
 public:
  BoxWatcher() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = dynamic_cast<CMbDlg*>(CWnd::FromHandle(win::detail::HandleOf(w)));
        if (!box || !box->IsModal() || !box->IsWindowVisible()) continue;
        std::string text;
        for (const auto& run : box->m_notice.runs) text += run.text;
        texts.push_back(text);
        box->EndDialog(IDOK);
      }
    });
    timer_.start();
  }
  std::vector<std::string> texts;

 private:
  QTimer timer_;
};

class Feedback : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok());
    std::strcpy(theApp.m_szUserId, "U20260001");
    settings.communityHost = "127.0.0.1:" + std::to_string(server.port());
    dlg.SetSettings(settings);
    ASSERT_TRUE(dlg.Create(CFeedbackDlg::kTemplateId, nullptr));
    dlg.ShowWindow(SW_SHOW);
  }
  void TearDown() override { theApp.m_szUserId[0] = '\0'; }
  void Type(const std::string& text) {
    dlg.m_edit.SetFocus();
    vqtest::PumpFor(10);
    dlg.m_edit.SetWindowText(text.c_str());
  }
  // Submits and waits until the answer was shown.
  void SubmitAndWait() {
    const size_t before = boxes.texts.size();
    dlg.Submit();
    ASSERT_TRUE(vqtest::PumpUntil([&] { return boxes.texts.size() > before; }, 8000));
  }
  std::vector<Json::Value> Posts() const {
    std::vector<Json::Value> out;
    for (const auto& r : server.Records("request"))
      if (r["path"].asString() == "/feedback/addOneFeedback") out.push_back(r);
    return out;
  }

  vqtest::StandIn server{"webapi_server.py"};
  WebApiSettings settings;
  BoxWatcher boxes;
  CFeedbackDlg dlg;
};

TEST_F(Feedback, FormGeometry) {
  RECT rc;
  dlg.GetClientRect(&rc);
  EXPECT_EQ(CRect(rc), CRect(0, 0, 570, 300));
  auto place = [&](CWnd& w) {
    RECT r;
    w.GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    return CRect(r);
  };
  EXPECT_EQ(place(dlg.m_btnSubmit), CRect(210, 230, 360, 270));
  EXPECT_EQ(place(dlg.m_edit), CRect(25, 70, 545, 210));
  ASSERT_TRUE(dlg.m_pCloseBtn);
  const CRect close = place(*dlg.m_pCloseBtn);
  EXPECT_EQ(close.right, 557);
  EXPECT_EQ(close.top + close.bottom, 40) << "centred in the band";
  EXPECT_EQ(dlg.SendMessage(WM_NCHITTEST, 0,
                            MAKELPARAM(wintest::ScreenOf(dlg, 100, 20).x(), wintest::ScreenOf(dlg, 100, 20).y())),
            HTCAPTION);
  EXPECT_EQ(dlg.SendMessage(WM_NCHITTEST, 0,
                            MAKELPARAM(wintest::ScreenOf(dlg, 100, 50).x(), wintest::ScreenOf(dlg, 100, 50).y())),
            HTCLIENT);
}

TEST_F(Feedback, SentSignedAndSuccessClosesTheForm) {
  Type("  a b\r\n");
  SubmitAndWait();
  EXPECT_EQ(boxes.texts.back(), "提交成功");
  EXPECT_FALSE(dlg.IsWindowVisible()) << "the form closed";
  const auto posts = Posts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0]["method"].asString(), "POST");
  EXPECT_EQ(posts[0]["version"].asString(), "HTTP/1.0");
  EXPECT_TRUE(posts[0]["sign_ok"].asBool()) << "the stand-in's own check of the sign";
  EXPECT_EQ(posts[0]["body"].asString(),
            "appId=180666&clientType=4&content=a%2Bb&userId=U20260001&sign=46263071D42D29727E9F32943338E0B0");
}

TEST_F(Feedback, EightHundredCharactersGoAndEightHundredAndOneDoNot) {
  Type(Repeat("意", 801));
  SubmitAndWait();
  EXPECT_EQ(boxes.texts.back(), "字数不能超过800");
  EXPECT_TRUE(Posts().empty());
  EXPECT_TRUE(dlg.IsWindowVisible());
  Type(Repeat("意", 800));
  SubmitAndWait();
  EXPECT_EQ(boxes.texts.back(), "提交成功");
  ASSERT_EQ(Posts().size(), 1u);
  EXPECT_TRUE(Posts()[0]["sign_ok"].asBool());
}

TEST_F(Feedback, BlanksAndTheUntouchedHintAreRefused) {
  ASSERT_TRUE(dlg.ShowsHint());
  SubmitAndWait();
  EXPECT_EQ(boxes.texts.back(), "反馈意见不能为空");
  Type(" \t \r\n ");
  SubmitAndWait();
  EXPECT_EQ(boxes.texts.back(), "反馈意见不能为空");
  EXPECT_TRUE(Posts().empty());
  EXPECT_TRUE(dlg.IsWindowVisible());
}

TEST_F(Feedback, EveryFailureKeepsTheFormOpenWithTheText) {
  struct Case {
    const char* fault;
    const char* value;
  };
  const Case cases[] = {
      {"feedback", "0"}, {"feedback", "-1"}, {"feedback", "garbage"}, {"feedback", "drop"}, {"http_500", "1"}};
  const std::string text = "行情页面希望增加自选股";
  for (const Case& c : cases) {
    ASSERT_TRUE(server.Set(c.fault, c.value));
    Type(text);
    SubmitAndWait();
    EXPECT_EQ(boxes.texts.back(), "提交失败") << c.fault << "=" << c.value;
    EXPECT_TRUE(dlg.IsWindowVisible()) << c.value;
    EXPECT_EQ(dlg.m_edit.GetWindowTextString(), text) << c.value;
    EXPECT_FALSE(dlg.IsSending());
    server.Clear(c.fault);
  }
  EXPECT_EQ(Posts().size(), 5u);
  // A positive status other than 1 is still a success.
  ASSERT_TRUE(server.Set("feedback", "2"));
  SubmitAndWait();
  EXPECT_EQ(boxes.texts.back(), "提交成功");
}

TEST_F(Feedback, ARefusedConnectionIsAFailure) {
  server.Stop();
  Type("意见");
  SubmitAndWait();
  EXPECT_EQ(boxes.texts.back(), "提交失败");
  EXPECT_EQ(dlg.m_edit.GetWindowTextString(), "意见");
}

TEST_F(Feedback, TheFormShowsThatItIsSending) {
  ASSERT_TRUE(server.Set("delay_ms", "700"));
  Type("意见");
  dlg.Submit();
  vqtest::PumpFor(100);
  EXPECT_TRUE(dlg.IsSending());
  EXPECT_EQ(dlg.m_btnSubmit.GetWindowTextString(), "正在提交…");
  EXPECT_FALSE(dlg.m_btnSubmit.IsWindowEnabled());
  dlg.Submit();  // nothing while one is in flight
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !boxes.texts.empty(); }, 8000));
  EXPECT_EQ(boxes.texts.back(), "提交成功");
  EXPECT_EQ(Posts().size(), 1u);
  EXPECT_EQ(dlg.m_btnSubmit.GetWindowTextString(), "提交反馈");
}

TEST_F(Feedback, AFormClosedWhileSendingGetsNoAnswer) {
  ASSERT_TRUE(server.Set("delay_ms", "600"));
  Type("意见");
  dlg.Submit();
  vqtest::PumpFor(50);
  dlg.DestroyWindow();
  vqtest::PumpFor(1200);
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(Posts().size(), 1u);
}

// The lightest and darkest pixel of the text box's text, as the box is drawn now.
std::pair<int, int> TextLightness(const CWnd& edit) {
  const QImage img = wintest::Grab(edit);
  int darkest = 255, lightest = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const int l = img.pixelColor(x, y).lightness();
      if (l < 250) lightest = std::max(lightest, l);
      darkest = std::min(darkest, l);
    }
  return {darkest, lightest};
}

// Opened as the tab bar opens it: the grey hint shows and stays while the focus rests on the
// submit button (the first tab stop of its template); the focus in the box clears it.
TEST(FeedbackOpening, TheGreyHintShowsUntilTheBoxIsClickedInto) {
  CFeedbackDlg form;
  form.SetSettings(WebApiSettings{});
  bool hint = false, hintAfterClick = true;
  std::string text;
  int focus = 0;
  std::pair<int, int> ink{};
  QTimer::singleShot(0, [&] {
    // The focus comes with the activation, which a loaded machine may give late.
    vqtest::PumpUntil([] { return CWnd::GetFocus() != nullptr; }, 5000);
    vqtest::PumpFor(50);
    hint = form.ShowsHint();
    text = form.m_edit.GetWindowTextString();
    focus = CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : 0;
    ink = TextLightness(form.m_edit);
    QImage shot = wintest::Grab(form);
    QDir().mkpath(VQ_BINARY_DIR "/screenshots");
    shot.save(VQ_BINARY_DIR "/screenshots/feedback_form_opened.png");
    form.m_edit.SetFocus();  // what a click into the box does
    vqtest::PumpFor(30);
    hintAfterClick = form.ShowsHint();
    form.EndDialog(IDCANCEL);
  });
  form.DoModal();
  EXPECT_TRUE(hint);
  EXPECT_EQ(text, CFeedbackDlg::kHint);
  EXPECT_EQ(focus, CFeedbackDlg::kSubmitId);
  // Drawn in grey 0xC3C3C3 on white: no pixel of the text is darker than the grey.
  EXPECT_GE(ink.first, 0xC3 - 8);
  EXPECT_LT(ink.second, 250) << "the hint is drawn";
  EXPECT_FALSE(hintAfterClick);
}

TEST_F(Feedback, EnterInTheTextBoxIsANewLineAndTheHintComesAndGoes) {
  ASSERT_TRUE(dlg.ShowsHint());
  EXPECT_EQ(dlg.m_edit.GetWindowTextString(), CFeedbackDlg::kHint);
  dlg.m_edit.SetFocus();
  vqtest::PumpFor(20);
  EXPECT_FALSE(dlg.ShowsHint());
  EXPECT_EQ(dlg.m_edit.GetWindowTextString(), "");
  wintest::Key(dlg.m_edit, Qt::Key_A, Qt::NoModifier, "a");
  wintest::Key(dlg.m_edit, Qt::Key_Return, Qt::NoModifier, "\r");
  wintest::Key(dlg.m_edit, Qt::Key_B, Qt::NoModifier, "b");
  vqtest::PumpFor(50);
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_TRUE(Posts().empty());
  const std::string typed = dlg.m_edit.GetWindowTextString();
  EXPECT_NE(typed.find('\n'), std::string::npos) << typed;
  // Emptied and left: the hint is back.
  dlg.m_edit.SetWindowText("");
  dlg.m_btnSubmit.SetFocus();
  vqtest::PumpFor(20);
  EXPECT_TRUE(dlg.ShowsHint());
  // A click on the form outside its controls with an empty box shows the hint too.
  dlg.m_edit.SetFocus();
  vqtest::PumpFor(20);
  wintest::Click(dlg, wintest::ScreenOf(dlg, 10, 280));
  vqtest::PumpFor(20);
  EXPECT_TRUE(dlg.ShowsHint());

  const QImage shot = wintest::Grab(dlg);
  QDir().mkpath(VQ_BINARY_DIR "/screenshots");
  ASSERT_TRUE(shot.save(VQ_BINARY_DIR "/screenshots/feedback_form.png"));
  EXPECT_EQ(shot.pixelColor(300, 10), QColor(0x34, 0x34, 0x34)) << "band";
  EXPECT_EQ(shot.pixelColor(300, 280), QColor(255, 255, 255));
}

}  // namespace
