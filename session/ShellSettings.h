// Settings of the shell that the school supplies: the guest id, the service line, the chat page,
// the default server address and the video player accounts. config.ini of the client's folder may
// override each one ([client]); the web API hosts are read from its [web] section.
#pragma once

#include <string>

struct WebApiSettings;

struct ShellSettings {
  // The user id of every guest session: 32 upper-case hexadecimal digits.
  std::string guestUserId = "5A1F0C7E93B24D68A0E1F2C3B4D5E6F7";
  std::string servicePhone = "400-820-2026";
  std::string customerServiceChatUrl = "http://kefu.jilan.example/chat/index.html";
  // The trading, record and usage-event servers when config.ini names none (an address literal).
  std::string defaultServer = "127.0.0.1";
  std::string videoSiteDomain = "jilan.gensee.example";
  std::string livePlayerAccount = "jilan_live";
  std::string vodPlayerAccount = "jilan_vod";
  std::string playerPassword;
};

ShellSettings& TheShellSettings();

// Reads [client] (guestid, servicephone, servicechat, server) and [web] (webhost, coursehost,
// communityhost, openapihost, messagehost, picturehost, and the secrets of LoadWebApiSecrets) of
// `configPath`; keys that are missing keep the values given.
void LoadProgramSettings(const std::string& configPath, ShellSettings& shell, WebApiSettings& web);
