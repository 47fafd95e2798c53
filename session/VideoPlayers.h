// The live and the replay player of the video SDK, as far as the shell uses them. Until the SDK
// binding is part of the program both are null, and every call on a null player does nothing.
#pragma once

#include <functional>
#include <string>

struct VideoPlayerHooks {
  std::function<void(const std::string& nickName)> create;  // both players
  std::function<void()> leaveLiveRoom;
  std::function<void()> destroy;  // both players
};

void SetVideoPlayerHooks(VideoPlayerHooks hooks);
void CreateVideoPlayers(const std::string& nickName);
void LeaveLiveRoom();
void DestroyVideoPlayers();
