// The feedback form: a text box of at most 800 characters with a grey hint, a submit button and a
// close button. Submitting posts the text and the session's user id, signed, to the community
// host off the GUI thread; the form shows that it is sending. A success closes the form and says
// so; a failure says so and leaves the form open with the text as typed.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "comm/util/PaintUtil.h"
#include "comm/web/WebApiSettings.h"
#include "platform/win/dialog.h"
#include "ui/CMenuButton.h"
#include "ui/CMenuMultLineEdit.h"
#include "ui/CPngButton.h"

// The request of a text: the form body (content encoded twice) and the sign text it is signed
// with (content encoded once), for `text` already trimmed (GBK).
struct FeedbackRequest {
  std::string signText;
  std::string body;
};
FeedbackRequest BuildFeedbackRequest(const std::string& text, const std::string& userId, const std::string& secret);

// What came back: sent (the server answered with a status below 400) and the reply (UTF-8).
struct FeedbackReply {
  bool sent = false;
  int httpStatus = 0;
  std::string text;
};
// Success only for a reply whose "status" is a number above 0.
bool FeedbackSucceeded(const FeedbackReply& reply);

// Characters of a GBK text as UTF-16 counts them.
int CountTextCharacters(const std::string& gbk);

class CFeedbackDlg : public CDialogEx {
 public:
  static constexpr UINT kTemplateId = 333;
  static constexpr UINT kSubmitId = 1090;
  static constexpr UINT kEditId = 1091;
  static constexpr UINT kCloseId = 1001;
  static constexpr int kWidth = 570;
  static constexpr int kHeight = 300;
  static constexpr int kBandHeight = 40;
  static constexpr int kMaxCharacters = 800;
  static const char* const kHint;

  CFeedbackDlg();
  ~CFeedbackDlg() override;

  BOOL OnInitDialog() override;
  // Checks the text and starts the post (nothing happens while one is in flight).
  void Submit();
  bool IsSending() const { return m_bSending; }
  bool ShowsHint() const { return m_bHintShown; }
  // The message box texts the form has shown, latest last (tests read them).
  const std::string& LastMessage() const { return m_strLastMessage; }

  // Where the form posts; by default the web API client's community host and secret.
  void SetSettings(const WebApiSettings& settings) {
    m_settings = settings;
    m_bOwnSettings = true;
  }

  std::unique_ptr<CPngButton> m_pCloseBtn;
  CRect m_rcBand;
  std::string m_strHint;
  CMenuButton m_btnSubmit{0};
  CMenuMultLineEdit m_edit;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  LRESULT OnNcHitTest(CPoint screenPoint) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

 private:
  void ShowHint();
  void ClearHint();
  void Message(const char* text);
  void OnSent(const FeedbackReply& reply);
  void SetSending(bool sending);

  std::thread m_sender;  // the post in flight; joined before the form goes
  bool m_bHintShown = false;
  bool m_bSending = false;
  bool m_bOwnSettings = false;
  WebApiSettings m_settings;
  std::string m_strLastMessage;
  MemDC m_memDC;
};
