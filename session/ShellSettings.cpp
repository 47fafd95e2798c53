#include "session/ShellSettings.h"

#include "comm/web/WebApiSettings.h"
#include "platform/sys/profile.h"

// A function-local static, built on first use and shared by every caller.
ShellSettings& TheShellSettings() {
  static ShellSettings settings;
  return settings;
}

namespace {
// The held value is passed as the default, so a missing key, section or file leaves it unchanged.
// Values pass through a 512-byte buffer, so a longer value comes back cut to 511 characters.
void Read(const char* section, const char* key, const std::string& path, std::string& value) {
  char buffer[512] = {};
  GetPrivateProfileStringA(section, key, value.c_str(), buffer, sizeof buffer, path.c_str());
  value = buffer;
}
}  // namespace

// [client] also supplies videosite, and the player address is read from [web] after the secrets.
// Each key replaces what the caller's structs already hold.
void LoadProgramSettings(const std::string& configPath, ShellSettings& shell, WebApiSettings& web) {
  Read("client", "guestid", configPath, shell.guestUserId);
  Read("client", "servicephone", configPath, shell.servicePhone);
  Read("client", "servicechat", configPath, shell.customerServiceChatUrl);
  Read("client", "server", configPath, shell.defaultServer);
  Read("client", "videosite", configPath, shell.videoSiteDomain);
  Read("web", "webhost", configPath, web.webHost);
  Read("web", "coursehost", configPath, web.courseHost);
  Read("web", "communityhost", configPath, web.communityHost);
  Read("web", "openapihost", configPath, web.openApiHost);
  Read("web", "messagehost", configPath, web.messageHost);
  Read("web", "picturehost", configPath, web.pictureHost);
  LoadWebApiSecrets(configPath, web);
  Read("web", "playeraddress", configPath, web.playerAddress);
}
