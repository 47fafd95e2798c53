/*
 * Binds the video SDK's two callback objects to the live-lesson view. Each callback copies its SDK
 * texts on the SDK's thread, then runs on the GUI thread through WithView and SdkMarshal and sends
 * the view one message carrying plain values or a pointer to a ChatLine on the stack. The free
 * functions create, join, ask, replay and destroy through each global's atomic m_pPlayer, and do
 * nothing where it is null.
 */
#include "lessons/live/PlayerBinding.h"

#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "comm/trading/CNetAsk.h"
#include "comm/util/TextUtil.h"
#include "comm/web/CThreadRequest.h"
#include "lessons/live/CLiveView.h"
#include "lessons/live/ChatLine.h"
#include "lessons/live/LiveMessages.h"
#include "lessons/live/SdkMarshal.h"
#include "session/ProcessObjects.h"
#include "session/ProgramParts.h"
#include "session/ShellSettings.h"
#include "session/VideoPlayers.h"

CLivePlayerApp g_livePlayerApp;
CVodPlayerApp g_vodPlayerApp;

namespace {

// Holds the finder given to SetLiveViewFinder; while it is empty, FindLiveView falls back to the
// active CLiveView.
std::function<CWnd*()>& Finder() {
  static std::function<CWnd*()> finder;
  return finder;
}

// Our own copy of an SDK text, bounded by its length (the SDK's buffer dies with the call).
std::string Copy(const SdkText* text) {
  // A null text, a null buffer or a length of zero or less gives an empty string; otherwise
  // exactly length bytes are copied, so the SDK's text need not end in a NUL.
  if (!text || !text->text || text->length <= 0) return {};
  return std::string(text->text, static_cast<size_t>(text->length));
}

// UTF-8 to the program's GBK in a buffer of our own: GBK never needs more bytes than UTF-8.
std::string ToLocal(const std::string& utf8) {
  std::vector<char> buffer(utf8.size() + 1, '\0');
  std::memcpy(buffer.data(), utf8.data(), utf8.size());
  Utf8ToAnsi(buffer.data(), static_cast<int>(buffer.size()));
  return buffer.data();
}

std::string LocalTime(int64_t seconds, const char* format) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[64];
  std::strftime(text, sizeof text, format, &tm);
  return text;
}

// Runs `work` on the GUI thread with the live-lesson view, when there is one. One wrapper around
// the callback's own copy: a callback with small arguments is handed over without an allocation
// for its work.
template <class Work>
void WithView(Work work) {
  // Run blocks a calling SDK thread until the GUI thread has done the work or closing is set, and
  // the view is looked up only then, so a view closed in between receives nothing.
  SdkMarshal::Get().Run([work = std::move(work)] {
    if (CWnd* view = FindLiveView(); view && view->m_hWnd) work(*view);
  });
}

void SendLine(CWnd& view, const ChatLine& line, const std::string& questionId) {
  // The name is the sender plus a colon, so an empty sender gives ":", and the line is dropped
  // along with its own-question copy.
  if (line.name == ":") return;
  // The line lives on the caller's stack, and SendMessage returns only after the view has handled
  // it, so the pointer is valid only during the send.
  view.SendMessage(WM_CHAT_LINE, reinterpret_cast<WPARAM>(&line), 0);
  // The same line is sent a second time when its question id, already converted to GBK, is one the
  // user asked.
  if (OwnQuestionIds::Get().Contains(questionId))
    view.SendMessage(WM_OWN_QUESTION_LINE, reinterpret_cast<WPARAM>(&line), 0);
}

}  // namespace

void SetLiveViewFinder(std::function<CWnd*()> finder) { Finder() = std::move(finder); }

CWnd* FindLiveView() {
  if (Finder()) return Finder()();
  return FindActiveViewOfClass(RUNTIME_CLASS(CLiveView));
}

void CLivePlayerApp::OnJoinResult(int32_t result) {
  WithView([result](CWnd& view) {
    // Only result 3 counts as joined (lParam 1); any other result sends 0 and then leaves the room
    // if a live player still exists.
    view.SendMessage(WM_JOIN_RESULT, 0, result == 3 ? 1 : 0);
    if (result != 3)
      if (ILivePlayer* player = g_livePlayerApp.m_pPlayer.load()) player->Leave();
  });
}

void CLivePlayerApp::OnQuestion(SdkText* questionId, SdkText* question, SdkText* asker, SdkWord, SdkText* answer,
                                SdkText* answerer, int32_t questionTime, int32_t answerTime, SdkWord, SdkWord,
                                SdkWord) {
  WithView([id = Copy(questionId), q = Copy(question), who = Copy(asker), a = Copy(answer), by = Copy(answerer),
            questionTime, answerTime](CWnd& view) {
    // A question with both times set sends two lines: the question as kind 0, then the answer as
    // kind 1. A time of 0 leaves out that half.
    const std::string localId = ToLocal(id);
    if (questionTime != 0) {
      const ChatLine line{LocalTime(questionTime, "%H:%M:%S"), ToLocal(who) + ":", ToLocal(q), 0};
      SendLine(view, line, localId);
    }
    if (answerTime != 0) {
      const ChatLine line{LocalTime(answerTime, "%H:%M:%S"), ToLocal(by) + ":", ToLocal(a), 1};
      SendLine(view, line, localId);
    }
  });
}

void CLivePlayerApp::OnRoomLeft(SdkWord) {
  WithView([](CWnd& view) {
    // The player is checked on the GUI thread, so a leave reported after Release or DestroyPlayers
    // has cleared it sends nothing.
    if (g_livePlayerApp.m_pPlayer.load()) view.SendMessage(WM_ROOM_LEFT, 0, 0);
  });
}

void CLivePlayerApp::OnOnlineCount(int32_t count) {
  WithView([count](CWnd& view) { view.SendMessage(WM_ONLINE_COUNT, static_cast<WPARAM>(count), 0); });
}

void CLivePlayerApp::OnSystemMessage(int32_t time, SdkText* message) {
  WithView([time, text = Copy(message)](CWnd& view) {
    // A message with time 0 shows nothing; any other message gets the fixed sender label and kind
    // 2, with no own-question check.
    if (time == 0) return;
    const ChatLine line{LocalTime(time, "%H:%M:%S"), "系统消息:", ToLocal(text), 2};
    view.SendMessage(WM_CHAT_LINE, reinterpret_cast<WPARAM>(&line), 0);
  });
}

void CLivePlayerApp::AskQuestion(const SdkText* questionId, const SdkText* question) {
  if (ILivePlayer* player = m_pPlayer.load()) player->AskQuestion(questionId, question);
}

void AskLiveQuestion(std::string id, std::string utf8) {
  SdkText idText{static_cast<int32_t>(id.size()), id.data()};
  SdkText questionText{static_cast<int32_t>(utf8.size()), utf8.data()};
  g_livePlayerApp.AskQuestion(&idText, &questionText);
}

void CLivePlayerApp::SetMute(int32_t mute) {
  if (ILivePlayer* player = m_pPlayer.load()) player->SetMute(mute);
}

void CLivePlayerApp::Release() {
  if (!m_pPlayer.load()) return;
  DestoryLivePlayer();
  m_pPlayer = nullptr;
}

void CLivePlayerApp::Join(int32_t roomLength, const char* room, int32_t textLength, const char* text,
                          int32_t passwordLength, const char* password) {
  ILivePlayer* player = m_pPlayer.load();
  if (!player) return;
  // The view is told that a player starts before the join is requested.
  if (CWnd* view = FindLiveView(); view && view->m_hWnd) view->SendMessage(WM_PLAYER_STARTING, 0, 0);
  player->Join(this, 0, roomLength, room, textLength, text, passwordLength, password);
  // The room is looked up as the lesson record stores it.
  if (!HasProcessObjects() || roomLength <= 0 || !room) return;
  // Zeroed first, so a lookup that finds nothing leaves liveTitle empty and no usage event is
  // sent.
  LiveInfo lesson;
  std::memset(&lesson, 0, sizeof lesson);
  TheThreadRequest().FindLiveInfo(std::string(room, static_cast<size_t>(roomLength)), lesson);
  if (lesson.liveTitle[0]) {
    // The last byte of each field is forced to 0, so both texts end inside their arrays.
    lesson.appJoinVideoId[sizeof lesson.appJoinVideoId - 1] = 0;
    lesson.liveTitle[sizeof lesson.liveTitle - 1] = 0;
    TheNetAsk().SendUsageEvent(1000002, 3, lesson.appJoinVideoId, lesson.liveTitle);
  }
}

void CVodPlayerApp::OnPlayOpened(SdkWord, SdkWord, int32_t duration) {
  WithView([duration](CWnd& view) {
    // The duration and the opened flag are stored on the GUI thread before the view's message;
    // with no view, neither changes.
    g_vodPlayerApp.m_nDuration = duration;
    g_vodPlayerApp.m_bOpened = 1;
    view.SendMessage(WM_VOD_OPENED, static_cast<WPARAM>(duration), 0);
  });
}

void CVodPlayerApp::OnPlayStopped() {
  WithView([](CWnd& view) { view.SendMessage(WM_VOD_STOPPED, 0, 0); });
}

void CVodPlayerApp::OnPlayInfo(SdkWord, SdkWord, SdkText*, SdkText*, SdkWord, SdkText*, SdkWord, SdkWord, SdkWord,
                               SdkWord, SdkWord) {
  // Nothing the client uses.
}

void CVodPlayerApp::OnPlayPosition(int32_t position) {
  WithView([position](CWnd& view) { view.SendMessage(WM_VOD_POSITION, static_cast<WPARAM>(position), 0); });
}

void StartReplay(int32_t textLength, const char* text, IVodPlayerCallBack* callback, int32_t vodLength,
                 const char* vodId, int32_t text2Length, const char* text2, int32_t text3Length, const char* text3) {
  if (CWnd* view = FindLiveView(); view && view->m_hWnd) view->SendMessage(WM_PLAYER_STARTING, 0, 0);
  if (IVodPlayer* player = g_vodPlayerApp.m_pPlayer.load())
    player->Play(textLength, text, callback, 0, vodLength, vodId, text2Length, text2, text3Length, text3);
}

void CreateVodPlayerInstance(int32_t domainLength, const char* domain, int32_t accountLength, const char* account,
                             int32_t passwordLength, const char* password, int32_t nickLength, const char* nickName) {
  g_vodPlayerApp.m_pPlayer = CreateVodPlayer(domainLength, domain, accountLength, account, passwordLength, password,
                                             nickLength, nickName, 0, 0);
}

PlayerSettings CurrentPlayerSettings() {
  const ShellSettings& shell = TheShellSettings();
  return {shell.videoSiteDomain, shell.livePlayerAccount, shell.vodPlayerAccount, shell.playerPassword,
          shell.playerPassword};
}

namespace {
int32_t Len(const std::string& s) { return static_cast<int32_t>(s.size()); }
}  // namespace

void CreatePlayers(const std::string& nickName) {
  // Attach makes the marshal's receiving handle, and SetClosing(false) clears the flag left by a
  // previous DestroyPlayers; while that flag is set, Run drops every callback.
  SdkMarshal::Get().Attach();
  SdkMarshal::Get().SetClosing(false);
  const PlayerSettings s = CurrentPlayerSettings();
  g_livePlayerApp.m_pPlayer = CreateLivePlayer(
      Len(s.videoSiteDomain), s.videoSiteDomain.c_str(), Len(s.livePlayerAccount), s.livePlayerAccount.c_str(),
      Len(s.playerPassword), s.playerPassword.c_str(), Len(nickName), nickName.c_str(), 0, 0);
  // The replay player is made whatever CreateLivePlayer returned, with the same domain, password
  // and nickname but its own account.
  CreateVodPlayerInstance(Len(s.videoSiteDomain), s.videoSiteDomain.c_str(), Len(s.vodPlayerAccount),
                          s.vodPlayerAccount.c_str(), Len(s.playerPassword), s.playerPassword.c_str(), Len(nickName),
                          nickName.c_str());
}

void LeaveRoom() {
  if (ILivePlayer* player = g_livePlayerApp.m_pPlayer.load()) player->Leave();
}

void DestroyPlayers() {
  // Closing is set before either destroy call, so a callback blocked in Run returns instead of
  // waiting on the GUI thread while the players are taken down.
  SdkMarshal::Get().SetClosing(true);
  if (g_livePlayerApp.m_pPlayer.load()) {
    DestoryLivePlayer();
    g_livePlayerApp.m_pPlayer = nullptr;
  }
  if (g_vodPlayerApp.m_pPlayer.load()) {
    DestoryVodPlayer();
    g_vodPlayerApp.m_pPlayer = nullptr;
  }
  g_vodPlayerApp.m_bOpened = 0;
  g_vodPlayerApp.m_nDuration = 0;
}

void InstallPlayerHooks() {
  VideoPlayerHooks hooks;
  hooks.create = CreatePlayers;
  hooks.leaveLiveRoom = LeaveRoom;
  hooks.destroy = DestroyPlayers;
  SetVideoPlayerHooks(std::move(hooks));
}
