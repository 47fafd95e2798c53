// The client's side of the video SDK: the two process-wide callback objects holding the players,
// the wrappers the windows call, and every callback turned into a message to the live-lesson view.
//
// Callbacks arrive on the SDK's thread. Each copies its texts at once (the SDK's buffers live only
// during the call) and hands the rest to the GUI thread through SdkMarshal, where the view is
// looked up and sent its message; with no live-lesson view, nothing happens at all.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "platform/player/player_sdk.h"
#include "platform/win/wnd.h"

class CLivePlayerApp : public ILivePlayerCallBack {
 public:
  void OnJoinResult(int32_t result) override;
  void OnQuestion(SdkText* questionId, SdkText* question, SdkText* asker, SdkWord, SdkText* answer, SdkText* answerer,
                  int32_t questionTime, int32_t answerTime, SdkWord, SdkWord, SdkWord) override;
  void OnLiveWord2(SdkWord) override {}
  void OnLiveWord3(SdkWord) override {}
  void OnLiveEvent4() override {}
  void OnRoomLeft(SdkWord) override;
  void OnLiveWord6(SdkWord) override {}
  void OnOnlineCount(int32_t count) override;
  void OnSystemMessage(int32_t time, SdkText* message) override;

  // The client's own slots, after the callback's.
  virtual void AskQuestion(const SdkText* questionId, const SdkText* question);
  virtual void SetMute(int32_t mute);
  virtual void Release();

  // Joins `room` (as stored in the lesson record): tells the view a player starts, joins, and
  // reports the lesson joined as a usage event. Nothing without a live player.
  void Join(int32_t roomLength, const char* room, int32_t textLength, const char* text, int32_t passwordLength,
            const char* password);

  std::atomic<ILivePlayer*> m_pPlayer{nullptr};
};

class CVodPlayerApp : public IVodPlayerCallBack {
 public:
  void OnPlayOpened(SdkWord, SdkWord, int32_t duration) override;
  void OnVodWord1(SdkWord) override {}
  void OnVodWord2(SdkWord) override {}
  void OnPlayStopped() override;
  void OnPlayInfo(SdkWord, SdkWord, SdkText* text2, SdkText* text3, SdkWord, SdkText* text5, SdkWord, SdkWord, SdkWord,
                  SdkWord, SdkWord) override;
  void OnPlayPosition(int32_t position) override;

  std::atomic<IVodPlayer*> m_pPlayer{nullptr};
  std::atomic<int32_t> m_nDuration{0};  // last value of OnPlayOpened
  std::atomic<int32_t> m_bOpened{0};
};

extern CLivePlayerApp g_livePlayerApp;
extern CVodPlayerApp g_vodPlayerApp;

// Sends `utf8` to the live room as the question `id`; nothing without a live player.
void AskLiveQuestion(std::string id, std::string utf8);

// Tells the view a replay starts, then plays `vodId` on the replay player.
void StartReplay(int32_t textLength, const char* text, IVodPlayerCallBack* callback, int32_t vodLength,
                 const char* vodId, int32_t text2Length, const char* text2, int32_t text3Length, const char* text3);
void CreateVodPlayerInstance(int32_t domainLength, const char* domain, int32_t accountLength, const char* account,
                             int32_t passwordLength, const char* password, int32_t nickLength, const char* nickName);

// Settings of the players, from the shell's settings; the room password is the player password.
struct PlayerSettings {
  std::string videoSiteDomain, livePlayerAccount, vodPlayerAccount, playerPassword, roomJoinPassword;
};
PlayerSettings CurrentPlayerSettings();

// Start-up and exit of the program: both players made (the replay player also when the live one
// failed) and, at exit, closed: the closing flag first, so a callback waiting for the GUI thread
// lets go, then the SDK's destroy calls.
void CreatePlayers(const std::string& nickName);
void LeaveRoom();
void DestroyPlayers();
// Hands the shell these three (session/VideoPlayers.h).
void InstallPlayerHooks();

// The live-lesson view that receives the callbacks: the active view of module 1009 by default;
// tests give their own.
void SetLiveViewFinder(std::function<CWnd*()> finder);
CWnd* FindLiveView();
