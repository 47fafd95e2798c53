/*
 * Fills the web API's secrets from the environment or the config file, and keeps the value already
 * in the settings when neither gives one.
 */
#include "comm/web/WebApiSettings.h"

#include <cstdlib>

#include "platform/sys/profile.h"

namespace {

void ReadSecret(const std::string& configPath, const char* key, const char* variable, std::string& value) {
  // A variable that is set but empty counts as unset and falls through to the file.
  if (const char* given = std::getenv(variable); given && *given) {
    value = given;
    return;
  }
  char buffer[512] = {};
  // The current value is the profile default, so a missing key leaves it in place, and an empty
  // result is ignored below. The buffer limits a value to 511 bytes.
  GetPrivateProfileStringA("web", key, value.c_str(), buffer, sizeof buffer, configPath.c_str());
  if (buffer[0]) value = buffer;
}

}  // namespace

void LoadWebApiSecrets(const std::string& configPath, WebApiSettings& settings) {
  ReadSecret(configPath, "secret140000", "VQ_WEB_SECRET_140000", settings.secret140000);
  ReadSecret(configPath, "secret180666", "VQ_WEB_SECRET_180666", settings.secret180666);
  ReadSecret(configPath, "guestkey", "VQ_WEB_GUEST_KEY", settings.guestKey);
}
