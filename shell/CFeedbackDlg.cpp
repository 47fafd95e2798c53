/*
 * Checks, signs and posts feedback text, and shows the result in a borderless form. Submit
 * validates the typed text and builds the signed body with BuildFeedbackRequest. It then starts a
 * worker thread that runs PostFeedback and hands the reply back as WM_FEEDBACK_SENT, which
 * WindowProc passes to OnSent to be judged by FeedbackSucceeded. SetSending locks the button and
 * text box between those steps, and m_bSending stops a second submit. While m_bHintShown is set,
 * the hint is the text box's real text, so Submit, the focus handlers and OnCtlColor test the flag
 * or compare against m_strHint.
 */
#include "shell/CFeedbackDlg.h"

#include <json/value.h>

#include <cstring>
#include <memory>
#include <thread>

#include "comm/util/HttpUtil.h"
#include "comm/util/JsonRead.h"
#include "comm/util/Md5.h"
#include "comm/util/TextUtil.h"
#include "comm/web/CThreadRequest.h"
#include "platform/inet/http_client.h"
#include "platform/sys/codepage.h"
#include "platform/win/gdi/CDC.h"
#include "session/ProcessObjects.h"
#include "shell/CvqClientApp.h"
#include "ui/BufferedPaint.h"
#include "ui/CMbDlg.h"
#include "ui/MeasureText.h"
#include "ui/SharedLook.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

const char* const CFeedbackDlg::kHint = "欢迎您给霁岚客户端提出意见与建议，我们会更多参与您的意见，并及时改进！";

namespace {

// The post's answer, to the form (by value).
constexpr UINT WM_FEEDBACK_SENT = WM_USER + 101;

struct FeedbackLook {
  COLORREF background = palette::white;
  COLORREF band = palette::darkBand;
  COLORREF caption = palette::white;
  COLORREF editFrame = palette::editGrey;
  COLORREF label = palette::black;
  COLORREF note = palette::cueGrey;
  COLORREF hint = palette::cueGrey;
  COLORREF text = palette::black;
  COLORREF submitFace = palette::submitBlue;
  COLORREF submitText = palette::white;
  COLORREF editBack = palette::white;
  CFont* font = SkinFontOf(SkinFont::text);
};
// Shared through SharedLook, so every form reads the same instance.
const FeedbackLook& Look() { return SharedLook<FeedbackLook>(); }

const char* const kSending = "正在提交…";

// Template 333: the submit button and the text box; the form sizes itself at initialisation.
bool RegisterFeedbackTemplate() {
  win::DialogTemplate t;
  t.rect = RECT{0, 0, 380, 185};
  t.style = WS_POPUP;
  win::DialogItemTemplate submit;
  submit.className = "BUTTON";
  submit.text = "提交反馈";
  submit.id = CFeedbackDlg::kSubmitId;
  submit.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  submit.rect = RECT{140, 140, 240, 166};
  win::DialogItemTemplate edit;
  edit.className = "EDIT";
  edit.id = CFeedbackDlg::kEditId;
  edit.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
  edit.rect = RECT{20, 46, 366, 140};
  t.items = {submit, edit};
  win::RegisterDialogTemplate(CFeedbackDlg::kTemplateId, std::move(t));
  return true;
}
// Runs at static initialisation, so template 333 exists before any form is constructed; the return
// value exists only to allow this.
const bool kTemplate333 = RegisterFeedbackTemplate();

std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(blanks);
  // Text made only of blanks trims to empty; otherwise both ends are trimmed, so "  hi\r\n"
  // becomes "hi".
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// The HTTP/1.0 form post of the client's plain calls (2000 ms time-outs, one connect attempt).
FeedbackReply PostFeedback(const std::string& host, const std::string& body) {
  inet::HttpOptions options = HttpUtilOptions();
  options.version = inet::HttpVersion::k10;
  inet::HttpRequest request;
  request.method = "POST";
  request.url = inet::UrlForHost(host, "/feedback/addOneFeedback");
  request.body = body;
  request.headers = {"Content-Type: application/x-www-form-urlencoded"};
  FeedbackReply reply;
  inet::HttpFile file = inet::HttpSession(options).Open(request);
  // A failed open returns sent false and status 0. A failed read keeps the status but still leaves
  // sent false.
  if (!file.IsOpen()) return reply;
  reply.httpStatus = file.Status();
  std::string text;
  if (!file.ReadAll(text)) return reply;
  reply.text = std::move(text);
  // Statuses from 1 to 399 count as sent; the body itself is judged later by FeedbackSucceeded.
  reply.sent = reply.httpStatus > 0 && reply.httpStatus < 400;
  return reply;
}

}  // namespace

FeedbackRequest BuildFeedbackRequest(const std::string& text, const std::string& userId, const std::string& secret) {
  const std::string once = UrlEncode(text.c_str());
  const std::string twice = UrlEncode(once.c_str());
  FeedbackRequest r;
  // The secret enters only the signed text, never the body. The sign covers the content encoded
  // once, while the body carries it encoded twice.
  r.signText = "appId180666clientType4content" + once + "userId" + userId + secret;
  unsigned char digest[16];
  Md5Digest(r.signText.data(), r.signText.size(), digest);
  // The sign is the hex form of the 16-byte MD5 digest of signText.
  r.body = "appId=180666&clientType=4&content=" + twice + "&userId=" + userId + "&sign=" + Md5ToHex(digest);
  return r;
}

bool FeedbackSucceeded(const FeedbackReply& reply) {
  if (!reply.sent) return false;
  Json::Value root;
  // Anything but a JSON object fails, and so does a status that is missing or not a number:
  // {"status":1} succeeds, while {"status":"1"} and {"status":0} fail.
  if (!ReadJsonObject(reply.text, root)) return false;
  const Json::Value& status = root["status"];
  if (!status.isNumeric()) return false;
  return status.asDouble() > 0;
}

int CountTextCharacters(const std::string& gbk) {
  const std::string utf8 = sys::GbkToUtf8(gbk);
  int count = 0;
  // Counts lead bytes only: "ab" plus one three-byte Chinese character gives 3, and one four-byte
  // character adds 2.
  for (unsigned char c : utf8) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    count += c >= 0xF0 ? 2 : 1;        // four-byte characters take a surrogate pair
  }
  return count;
}

CFeedbackDlg::CFeedbackDlg() : CDialogEx(kTemplateId, nullptr), m_strHint(kHint) {}

CFeedbackDlg::~CFeedbackDlg() {
  // A post still running ends within its time-outs; nothing outlives the form.
  if (m_sender.joinable()) m_sender.join();
  if (m_hWnd) DestroyWindow();
}

void CFeedbackDlg::DoDataExchange(CDataExchange* dx) {
  CDialogEx::DoDataExchange(dx);
  DDX_Control(dx, kSubmitId, m_btnSubmit);
  DDX_Control(dx, kEditId, m_edit);
}

BOOL CFeedbackDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  // Settings given through SetSettings before initialisation take priority. Otherwise the web API
  // client's settings are copied, and without process objects they stay at their defaults.
  if (!m_bOwnSettings && HasProcessObjects()) m_settings = TheThreadRequest().settings();
  SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_edit.SetFont(static_cast<HFONT>(Look().font->GetSafeHandle()));
  RECT rc;
  GetClientRect(&rc);
  const CRect client(rc);
  m_rcBand = CRect(client.left, client.top, client.right, client.top + kBandHeight);
  if (!m_pCloseBtn) {
    m_pCloseBtn = std::make_unique<CPngButton>(kClosePictures, 0);
    const CSize size = m_pCloseBtn->m_sizeNormal;
    const int top = (kBandHeight - size.cy) / 2;
    m_pCloseBtn->Create("", WS_CHILD | WS_VISIBLE,
                        CRect(client.right - 13 - size.cx, top, client.right - 13, top + size.cy), this, kCloseId);
  }
  m_btnSubmit.m_style.face = Look().submitFace;
  m_btnSubmit.m_style.text = Look().submitText;
  m_btnSubmit.m_style.checkedFace = Look().submitFace;
  m_btnSubmit.m_style.checkedText = Look().submitText;
  // Centres the 150 by 40 submit button 70 pixels above the bottom, and centres the 520-wide text
  // box. In a 570-wide client they start at x 210 and x 25.
  m_btnSubmit.MoveWindow(client.Width() / 2 - 75, client.bottom - 70, 150, 40);
  m_edit.MoveWindow(client.Width() / 2 - 260, 70, 520, 140);
  // Focus clears the hint so typing starts on an empty box; leaving an empty box puts the hint
  // back.
  HandleCommand(kEditId, EN_SETFOCUS, [this] {
    if (m_bHintShown) ClearHint();
  });
  HandleCommand(kEditId, EN_KILLFOCUS, [this] {
    if (m_edit.GetWindowTextLength() == 0) ShowHint();
  });
  ShowHint();
  return FALSE;  // the focus goes to the first tab stop, the submit button: the hint stays
}

void CFeedbackDlg::ShowHint() {
  m_bHintShown = true;
  // The hint is real text in the box, which is why Submit compares against m_strHint and
  // OnCtlColor greys it while the flag is set.
  m_edit.SetWindowText(m_strHint.c_str());
  m_edit.Invalidate();
}

void CFeedbackDlg::ClearHint() {
  m_bHintShown = false;
  m_edit.SetWindowText("");
  m_edit.Invalidate();
}

void CFeedbackDlg::Message(const char* text) {
  // Recorded before the modal box opens, so LastMessage is already current while the box is up.
  m_strLastMessage = text;
  CMbDlg box(this, FALSE);
  box.SetText(text);
  box.DoModal();
}

void CFeedbackDlg::SetSending(bool sending) {
  m_bSending = sending;
  m_btnSubmit.SetWindowText(sending ? kSending : "提交反馈");
  m_btnSubmit.EnableWindow(!sending);
  // Made read-only so the text cannot change while its post is in flight.
  m_edit.SetReadOnly(sending);
  m_btnSubmit.Invalidate();
}

void CFeedbackDlg::Submit() {
  if (m_bSending) return;
  const std::string typed = m_edit.GetWindowTextString();
  // Counted before trimming, so leading and trailing blanks count toward the 800.
  const int count = CountTextCharacters(typed);
  const std::string text = Trim(typed);
  // Empty or hint-only text is rejected before the length check, so a blank form never reports too
  // many characters.
  if (text.empty() || text == m_strHint) {
    Message("反馈意见不能为空");
    return;
  }
  if (count > kMaxCharacters) {
    Message("字数不能超过800");
    return;
  }
  const FeedbackRequest request =
      BuildFeedbackRequest(text, std::string(theApp.m_szUserId, strnlen(theApp.m_szUserId, sizeof theApp.m_szUserId)),
                           m_settings.secret180666);
  SetSending(true);
  // The post runs on its own thread with copies; its answer comes back as a message, which a
  // form closed in the meantime never gets.
  if (m_sender.joinable()) m_sender.join();
  const HWND self = m_hWnd;
  // The thread holds the window handle, not this, along with its own copies of the host and the
  // body.
  m_sender = std::thread([self, host = m_settings.communityHost, body = request.body] {
    PostMessageOwned(self, WM_FEEDBACK_SENT, 0, PostFeedback(host, body));
  });
}

void CFeedbackDlg::OnSent(const FeedbackReply& reply) {
  SetSending(false);
  // On success the form ends first and the box is owned by the parent, so the message outlives the
  // form. m_strLastMessage is set directly because Message would make the closing form the box's
  // owner.
  if (FeedbackSucceeded(reply)) {
    m_strLastMessage = "提交成功";
    CWnd* owner = GetParent();
    EndDialog(IDCANCEL);
    CMbDlg box(owner, FALSE);
    box.SetText("提交成功");
    box.DoModal();
    return;
  }
  // On failure the form stays open, with the text as typed and editable again.
  Message("提交失败");
}

LRESULT CFeedbackDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BUTTON_NOTIFY) {
    if (lParam == static_cast<LPARAM>(kCloseId)) {
      OnCancel();
      return 0;
    }
    if (lParam == static_cast<LPARAM>(kSubmitId)) {
      Submit();
      return 0;
    }
  }
  if (message == WM_FEEDBACK_SENT) {
    // The reply arrives as a pointer in lParam; a null pointer is ignored.
    if (lParam) OnSent(*reinterpret_cast<const FeedbackReply*>(lParam));
    return 0;
  }
  // Swallows the submit button's plain click, so submitting happens once, through
  // WM_BUTTON_NOTIFY.
  if (message == WM_COMMAND && LOWORD(wParam) == kSubmitId && HIWORD(wParam) == BN_CLICKED) return 0;
  return CDialogEx::WindowProc(message, wParam, lParam);
}

BOOL CFeedbackDlg::PreTranslateMessage(MSG* msg) {
  // Enter in the text box is a new line (the box wants it); elsewhere it does not submit or close.
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && msg->hwnd != m_edit.m_hWnd) return TRUE;
  return CDialogEx::PreTranslateMessage(msg);
}

BOOL CFeedbackDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CFeedbackDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  dc.FillSolidRect(&client, Look().background);
  // A 1-pixel band-coloured outline around the whole client, drawn with a hollow brush so the
  // white fill stays.
  CPen outline(PS_SOLID, 1, Look().band);
  CPen* oldPen = dc.SelectObject(&outline);
  CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
  dc.Rectangle(&client);
  dc.FillSolidRect(&m_rcBand, Look().band);
  CFont* oldFont = dc.SelectObject(Look().font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(Look().caption);
  CRect caption(m_rcBand.left + 10, m_rcBand.top, m_rcBand.right, m_rcBand.bottom);
  dc.DrawText(std::string("意见反馈"), &caption, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

  if (m_edit.m_hWnd) {
    RECT er;
    m_edit.GetWindowRect(&er);
    ScreenToClient(&er);
    CRect frame(er);
    // The frame sits one pixel outside the text box.
    frame.InflateRect(1, 1);
    CPen framePen(PS_SOLID, 1, Look().editFrame);
    dc.SelectObject(&framePen);
    dc.Rectangle(&frame);
    // The outline pen goes back in before framePen leaves scope, so the pen being destroyed is no
    // longer selected into the DC.
    dc.SelectObject(&outline);
    const std::string label = "您的意见", note = "您可输入800字";
    const CSize labelSize = dc.GetTextExtent(label), noteSize = dc.GetTextExtent(note);
    // Both texts sit 5 pixels above the frame: the label at its left edge, the note right-aligned
    // to its right edge.
    const int top = frame.top - labelSize.cy - 5;
    dc.SetTextColor(Look().label);
    dc.TextOut(frame.left, top, label);
    dc.SetTextColor(Look().note);
    dc.TextOut(frame.right - noteSize.cx, top, note);
  }
  dc.SelectObject(oldFont);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

LRESULT CFeedbackDlg::OnNcHitTest(CPoint screenPoint) {
  CPoint p = screenPoint;
  ScreenToClient(&p);
  // The band works as a caption, so dragging it moves the borderless form.
  if (m_rcBand.PtInRect(p)) return HTCAPTION;
  return CDialogEx::OnNcHitTest(screenPoint);
}

void CFeedbackDlg::OnLButtonDown(UINT flags, CPoint point) {
  CDialogEx::OnLButtonDown(flags, point);
  // A click on the form itself, when the box is empty or shows the hint, moves focus to the submit
  // button and shows the hint again.
  if (m_bHintShown || m_edit.GetWindowTextLength() == 0) {
    m_btnSubmit.SetFocus();
    ShowHint();
  }
}

HBRUSH CFeedbackDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // Created on the first call and kept for the rest of the process, so the returned brush stays
  // valid after this returns.
  static CBrush white(Look().editBack);
  if (wnd == &m_edit && dc) {
    // Grey text while the hint is shown, black once the user types.
    dc->SetTextColor(m_bHintShown ? Look().hint : Look().text);
    dc->SetBkColor(Look().editBack);
    return static_cast<HBRUSH>(white.GetSafeHandle());
  }
  return CDialogEx::OnCtlColor(dc, wnd, ctlColor);
}
