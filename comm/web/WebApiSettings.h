// Settings of the web API client: hosts, signing secrets, the player address, timer intervals and
// HTTP behaviour. These defaults are ours; the program reads the hosts from config.ini [web] and
// the secrets with LoadWebApiSecrets. A host may carry a port ("127.0.0.1:8080") and a scheme
// ("https://..."); without a scheme it is "http://".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win/types.h"

struct WebApiSettings {
  std::string webHost = "www.jilan.example";         // weekly schedule
  std::string courseHost = "course.jilan.example";   // login, teachers, hot courses
  std::string communityHost = "quan.jilan.example";  // opinions, short videos
  std::string openApiHost = "open.jilan.example";    // guest number
  std::string messageHost = "msg.jilan.example";     // classes, class and stock accounts
  std::string pictureHost = "img.jilan.example";     // course photos, opinion images

  // The signing secrets and the guest-number key: see LoadWebApiSecrets.
  std::string secret140000 = "6f1d2c9a8b7e4d3c2b1a0f9e8d7c6b5a";
  std::string secret180666 = "a0b1c2d3e4f5a6b7c8d9e0f1a2b3c4d5";
  std::string guestSecretId = "10001";
  std::string guestKey = "Jl7Qv2Xr9Tm4Kp8Wn3Zc6Hb1Yd5Fg0Sa";

  // Cloud-video player; the video id goes directly after "vu=".
  std::string playerAddress =
      "http://yuntv.jilan.example/bcloud.html?uu=jl6x2k9q&vu=&pu=5d3e0b6f71&auto_play=1&gpcflag=1"
      "&share=0&extend=1&definition=1";

  // Refresh timers, milliseconds.
  int liveDataIntervalMs = 600000;
  int opinionsFirstMs = 5000;
  int opinionsIntervalMs = 60000;
  int hotCourseStepMs = 2000;

  // HTTP of every request. A reply is JSON of a few hundred kilobytes at most, so one past the cap
  // is no reply; the deadline covers the whole request, its connect attempts included.
  std::string agent = "Microsoft Internet Explorer";
  int timeoutMs = 6000;
  int connectRetries = 2;
  std::size_t maxReplyBytes = 4u << 20;
  int deadlineMs = 30000;

  // Colours of the reminder's title and time lines (the skin's colour slots 0 and 6).
  COLORREF reminderTitleColour = 0xAB9554;
  COLORREF reminderTimeColour = 0x000000;
};

// The signing secrets of applications 140000 and 180666 and the guest-number key, as the broker's
// account is found: config.ini `configPath` [web] secret140000, secret180666 and guestkey,
// overridden by VQ_WEB_SECRET_140000, VQ_WEB_SECRET_180666 and VQ_WEB_GUEST_KEY in the environment;
// what neither gives keeps its value in `settings`. Secrets are never logged.
void LoadWebApiSecrets(const std::string& configPath, WebApiSettings& settings);
