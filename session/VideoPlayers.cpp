/*
 * Forwards each player call to the hook that SetVideoPlayerHooks installed; a hook left empty
 * makes its call do nothing.
 */
#include "session/VideoPlayers.h"

namespace {
VideoPlayerHooks& Hooks() {
  static VideoPlayerHooks hooks;
  return hooks;
}
}  // namespace

void SetVideoPlayerHooks(VideoPlayerHooks hooks) { Hooks() = std::move(hooks); }

void CreateVideoPlayers(const std::string& nickName) {
  if (Hooks().create) Hooks().create(nickName);
}

void LeaveLiveRoom() {
  if (Hooks().leaveLiveRoom) Hooks().leaveLiveRoom();
}

void DestroyVideoPlayers() {
  if (Hooks().destroy) Hooks().destroy();
}
