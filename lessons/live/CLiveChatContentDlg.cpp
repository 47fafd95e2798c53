/*
 * Implements the chat pane. LayOutChatPane computes every child's rectangle from the client size
 * and the mode, and Place applies it and shows or hides children. OnPaint draws the title band,
 * the online count and the input frame around those children. SetLiveMode and SetReplayMode flip
 * two flags that Place and OnPaint both read, so each switch lays out and repaints the pane.
 * Questions go out through SendQuestion, reached from the send button or from Enter in live mode.
 * The four service buttons all open the same customer-service chat address.
 */
#include "lessons/live/CLiveChatContentDlg.h"

#include "lessons/live/LiveLook.h"
#include "lessons/live/LiveMessages.h"
#include "lessons/live/PlayerBinding.h"
#include "platform/win/shell_execute.h"
#include "session/ShellSettings.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

static const bool kTemplate558 = RegisterKitTemplate(IDD_LIVE_CHAT, RECT{0, 0, 220, 500}, WS_CHILD | WS_CLIPCHILDREN);

// Every rectangle except the list hangs off the bottom edge; the list starts under the 40-pixel
// title band, and std::max keeps its height from going negative. For h 600 in live mode: list
// 40..338, questions 370..520, edit 551..589, send 550..590, buttons at 524. In replay the list
// grows to 560 and the buttons drop to 564.
ChatPaneLayout LayOutChatPane(int w, int h, bool replayMode) {
  ChatPaneLayout l;
  l.list = replayMode ? CRect(0, 40, w, 40 + std::max(0, h - 80)) : CRect(0, 40, w, 40 + std::max(0, h - 302));
  l.questions = CRect(0, h - 230, w, h - 230 + 150);
  l.edit = CRect(1, h - 49, 1 + std::max(0, w - 64), h - 49 + 38);
  l.send = CRect(w - 63, h - 50, w - 63 + 58, h - 50 + 40);
  const int y = replayMode ? h - 36 : h - 76;
  // The four buttons are 70 wide at an 80-pixel pitch from x 8, in the order that Place and
  // WindowProc list them.
  for (int i = 0; i < 4; ++i) l.buttons[i] = CRect(8 + 80 * i, y, 8 + 80 * i + 70, y + 24);
  return l;
}

// The two assistant buttons share one image and the two service buttons another.
CLiveChatContentDlg::CLiveChatContentDlg(CWnd* parent)
    : CDialogEx(IDD_LIVE_CHAT, parent),
      m_btnAssistant1(LiveLook<ChatPaneStyle>().assistant, 0),
      m_btnAssistant2(LiveLook<ChatPaneStyle>().assistant, 0),
      m_btnService1(LiveLook<ChatPaneStyle>().seniorService, 0),
      m_btnService2(LiveLook<ChatPaneStyle>().seniorService, 0),
      m_btnSend(0, 0, 0, 0, LiveLook<ChatPaneStyle>().send) {}

CLiveChatContentDlg::~CLiveChatContentDlg() {
  if (m_hWnd) DestroyWindow();
}

BOOL CLiveChatContentDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  // m_rcInit keeps the first client rectangle; CLiveView repaints it when the online count
  // changes.
  GetClientRect(&m_rcInit);
  m_btnService1.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 70, 24), this, ID_CHAT_SERVICE1);
  m_btnService2.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 70, 24), this, ID_CHAT_SERVICE2);
  m_btnAssistant1.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 70, 24), this, ID_CHAT_ASSISTANT1);
  m_btnAssistant2.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 70, 24), this, ID_CHAT_ASSISTANT2);
  m_btnSend.m_nTextOffset = 14;
  m_btnSend.Create("发送", WS_CHILD | WS_VISIBLE, CRect(0, 0, 58, 40), this, ID_CHAT_SEND);
  m_edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 100, 38), this, ID_CHAT_EDIT);
  m_edit.SetFont(static_cast<HFONT>(LiveLook<ChatPaneStyle>().font->GetSafeHandle()));
  m_dlgContent.Create(IDD_CHAT_CONTENT, this);
  m_dlgContent.ShowWindow(SW_SHOW);
  m_dlgQuestions.Create(IDD_MY_QUESTION, this);
  // The question list starts hidden, and Place shows it only in live mode.
  m_dlgQuestions.ShowWindow(SW_HIDE);
  // Places the new children now, since earlier WM_SIZE calls found no children to move.
  Place();
  return TRUE;
}

void CLiveChatContentDlg::Place() {
  // WM_SIZE can arrive during creation, before OnInitDialog has made the children; this check
  // skips those calls.
  if (!m_dlgContent.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const ChatPaneLayout l = LayOutChatPane(client.Width(), client.Height(), m_bReplayMode != 0);
  m_dlgContent.MoveWindow(l.list);
  m_dlgQuestions.MoveWindow(l.questions);
  // The question list shows only in live mode, so it is also hidden before either mode is set. The
  // edit box and send button hide only in replay.
  m_dlgQuestions.ShowWindow(m_bLiveMode ? SW_SHOW : SW_HIDE);
  m_edit.MoveWindow(l.edit);
  m_nEditWidth = l.edit.Width();
  m_btnSend.MoveWindow(l.send);
  m_edit.ShowWindow(m_bReplayMode ? SW_HIDE : SW_SHOW);
  m_btnSend.ShowWindow(m_bReplayMode ? SW_HIDE : SW_SHOW);
  CPngButton* buttons[4] = {&m_btnService1, &m_btnService2, &m_btnAssistant1, &m_btnAssistant2};
  for (int i = 0; i < 4; ++i) buttons[i]->MoveWindow(l.buttons[i]);
  // The band text and the input frame in OnPaint depend on the mode and the edit's position, so
  // the whole pane is repainted.
  Invalidate();
}

void CLiveChatContentDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  Place();
}

void CLiveChatContentDlg::SetLiveMode() {
  m_bLiveMode = 1;
  // The two flags are always set opposite to each other here and in SetReplayMode.
  m_bReplayMode = 0;
  Place();
}

void CLiveChatContentDlg::SetReplayMode() {
  m_bLiveMode = 0;
  m_bReplayMode = 1;
  Place();
}

void CLiveChatContentDlg::SendQuestion() {
  if (!m_edit.m_hWnd) return;
  const std::string question = TakeTypedQuestion(m_edit, m_dlgContent);
  // Nothing is sent for an empty question or when no live player exists.
  if (question.empty() || !g_livePlayerApp.m_pPlayer.load()) return;
  const std::string id = MakeQuestionId();
  // Only a question that goes out is one of ours.
  OwnQuestionIds::Get().Add(id);
  AskLiveQuestion(id, question);
}

void CLiveChatContentDlg::OnPaint() {
  // Painting goes through m_memDC and stops early when the buffered paint could not start.
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  CRect client;
  GetClientRect(&client);
  const ChatPaneStyle& s = LiveLook<ChatPaneStyle>();
  dc.FillSolidRect(&client, s.back);
  CRect band(client.left, client.top, client.right, client.top + 40);
  dc.FillSolidRect(&band, s.band);
  dc.SelectObject(s.font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(s.bandText);
  char title[64];
  // In replay the band shows the number of loaded history comments; snprintf cuts the title at 63
  // bytes.
  if (m_bReplayMode) std::snprintf(title, sizeof title, "学员评论(%d)", m_dlgContent.m_nHistoryCount);
  else std::snprintf(title, sizeof title, "学员互动");
  CRect titleRect(client.left + 10, band.top, client.right, band.bottom);
  dc.DrawText(title, &titleRect, DT_SINGLELINE | DT_VCENTER);
  // The count shows only in live mode with a player, and only after a count has arrived, since -1
  // is the initial value.
  if (m_bLiveMode && g_livePlayerApp.m_pPlayer.load() && m_nOnline >= 0) {
    const std::string count = std::to_string(m_nOnline);
    const CSize size = dc.GetTextExtent(count);
    const CSize label = dc.GetTextExtent("在线人数:");
    // The number is right-aligned 10 pixels from the edge with its label just left of it. Both are
    // centred on y 20, the middle of the 40-pixel band.
    const int x = client.right - 10 - size.cx;
    dc.TextOut(x, 20 - size.cy / 2, count);
    dc.TextOut(x - label.cx, 20 - label.cy / 2, "在线人数:");
  }
  if (!m_bReplayMode) {
    const CSize size = dc.GetTextExtent("我的发言和回复");
    // The caption ends 235 pixels above the bottom, and the rule at 231 lies one pixel above the
    // question list that LayOutChatPane puts at h-230.
    dc.TextOut(client.left + 10, client.bottom - size.cy - 235, "我的发言和回复");
    dc.FillSolidRect(client.left, client.bottom - 231, client.Width(), 1, s.inputLine);
    if (m_edit.m_hWnd) {
      CRect frame;
      m_edit.GetWindowRect(&frame);
      ScreenToClient(&frame);
      // The frame is drawn one pixel outside the edit box, which LayOutChatPane insets one pixel
      // from the left edge.
      frame.InflateRect(1, 1);
      CBrush brush(s.inputFrame);
      dc.FrameRect(&frame, &brush);
    }
  }
}

BOOL CLiveChatContentDlg::PreTranslateMessage(MSG* msg) {
  // Enter sends only in live mode but is swallowed in every mode. Escape is swallowed too, so
  // neither key reaches the dialog's default handling.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    if (m_bLiveMode) SendQuestion();
    return TRUE;
  }
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
  return CDialogEx::PreTranslateMessage(msg);
}

LRESULT CLiveChatContentDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // For WM_BUTTON_NOTIFY the pressed control's id comes in lParam.
  if (message == WM_BUTTON_NOTIFY) {
    switch (lParam) {
      case ID_CHAT_SEND: SendQuestion(); break;
      case ID_CHAT_ASSISTANT1:
      case ID_CHAT_ASSISTANT2:
      case ID_CHAT_SERVICE1:
      case ID_CHAT_SERVICE2: {
        // Check and hover are cleared on all four buttons, so none stays highlighted after the
        // chat page opens.
        CPngButton* buttons[4] = {&m_btnService1, &m_btnService2, &m_btnAssistant1, &m_btnAssistant2};
        for (CPngButton* b : buttons) {
          b->m_bChecked = 0;
          b->m_bHover = 0;
          b->Invalidate();
        }
        ShellExecuteA(m_hWnd, "open", TheShellSettings().customerServiceChatUrl.c_str(), nullptr, nullptr, SW_SHOW);
        break;
      }
      default: break;
    }
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}
