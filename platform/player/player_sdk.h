// The video vendor's live-broadcast SDK as the client imports it: four exported functions, the
// live and the replay player they return, and the two callback interfaces the client implements.
// Method order is the order of the virtual slots; the SDK calls into them by slot, so nothing may
// be added, removed or reordered (the interfaces have no virtual destructor for the same reason).
//
// Texts cross the boundary as SdkText, a length and a pointer; texts the SDK delivers are UTF-8
// and their buffers belong to the SDK, valid only during the call. Callbacks come from the SDK's
// own thread.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

struct SdkText {
  int32_t length;
  char* text;
};

// One machine word the client ignores.
using SdkWord = intptr_t;

class ILivePlayerCallBack {
 public:
  virtual void OnJoinResult(int32_t result) = 0;  // 0
  virtual void OnQuestion(SdkText* questionId, SdkText* question, SdkText* asker, SdkWord unused, SdkText* answer,
                          SdkText* answerer, int32_t questionTime, int32_t answerTime, SdkWord unused1, SdkWord unused2,
                          SdkWord unused3) = 0;                      // 1
  virtual void OnLiveWord2(SdkWord) = 0;                             // 2
  virtual void OnLiveWord3(SdkWord) = 0;                             // 3
  virtual void OnLiveEvent4() = 0;                                   // 4
  virtual void OnRoomLeft(SdkWord reason) = 0;                       // 5
  virtual void OnLiveWord6(SdkWord) = 0;                             // 6
  virtual void OnOnlineCount(int32_t count) = 0;                     // 7
  virtual void OnSystemMessage(int32_t time, SdkText* message) = 0;  // 8

 protected:
  ~ILivePlayerCallBack() = default;
};

class IVodPlayerCallBack {
 public:
  virtual void OnPlayOpened(SdkWord unused1, SdkWord unused2, int32_t duration) = 0;  // 0
  virtual void OnVodWord1(SdkWord) = 0;                                               // 1
  virtual void OnVodWord2(SdkWord) = 0;                                               // 2
  virtual void OnPlayStopped() = 0;                                                   // 3
  virtual void OnPlayInfo(SdkWord w0, SdkWord w1, SdkText* text2, SdkText* text3, SdkWord w4, SdkText* text5,
                          SdkWord w6, SdkWord w7, SdkWord w8, SdkWord w9, SdkWord w10) = 0;  // 4
  virtual void OnPlayPosition(int32_t position) = 0;                                         // 5

 protected:
  ~IVodPlayerCallBack() = default;
};

class ILivePlayer {
 public:
  virtual void Join(ILivePlayerCallBack* callback, SdkWord zero, int32_t roomLength, const char* room,
                    int32_t textLength, const char* text, int32_t passwordLength, const char* password) = 0;  // 0
  virtual void Leave() = 0;                                                                                   // 1
  virtual void AskQuestion(const SdkText* questionId, const SdkText* question) = 0;                           // 2
  virtual void SetMute(int32_t mute) = 0;                                                                     // 3
  virtual void Reserved4() = 0;                                                                               // 4
  virtual void SetVideoWindow(HWND window) = 0;                                                               // 5
  virtual void SetVolume(double level) = 0;                                                                   // 6

 protected:
  ~ILivePlayer() = default;
};

class IVodPlayer {
 public:
  virtual void Play(int32_t textLength, const char* text, IVodPlayerCallBack* callback, SdkWord zero, int32_t vodLength,
                    const char* vodId, int32_t text2Length, const char* text2, int32_t text3Length,
                    const char* text3) = 0;      // 0
  virtual void Pause() = 0;                      // 1
  virtual void Resume() = 0;                     // 2
  virtual void Stop() = 0;                       // 3
  virtual void Seek(int32_t position) = 0;       // 4
  virtual void SetVideoWindow(HWND window) = 0;  // 5
  virtual void SetVolume(double level) = 0;      // 6

 protected:
  ~IVodPlayer() = default;
};

ILivePlayer* CreateLivePlayer(int32_t domainLength, const char* domain, int32_t accountLength, const char* account,
                              int32_t passwordLength, const char* password, int32_t nickLength, const char* nickName,
                              SdkWord zero1, SdkWord zero2);
IVodPlayer* CreateVodPlayer(int32_t domainLength, const char* domain, int32_t accountLength, const char* account,
                            int32_t passwordLength, const char* password, int32_t nickLength, const char* nickName,
                            SdkWord zero1, SdkWord zero2);
void DestoryLivePlayer();
void DestoryVodPlayer();
