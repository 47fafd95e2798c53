#include "comm/util/JsonRead.h"

#include <json/reader.h>

#include <exception>
#include <memory>

bool ReadJson(std::string_view utf8, Json::Value& root) {
  if (utf8.size() > kJsonSizeLimit) return false;
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  builder["stackLimit"] = kJsonDepthLimit;
  builder["failIfExtra"] = true;
  builder["rejectDupKeys"] = false;
  try {
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value parsed;
    std::string errors;
    if (!reader->parse(utf8.data(), utf8.data() + utf8.size(), &parsed, &errors)) return false;
    root = std::move(parsed);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool ReadJsonObject(std::string_view utf8, Json::Value& root) {
  Json::Value parsed;
  if (!ReadJson(utf8, parsed) || !parsed.isObject()) return false;
  root = std::move(parsed);
  return true;
}
