#include "comm/web/WebFetch.h"

namespace web {

// Interim until the platform's HTTP client lands: every request fails as unreachable.
WebFetcher MakeHttpFetcher(const WebApiSettings&) {
  return [](const std::string&) { return WebFetchResult{12029, {}}; };
}

WebDownloader MakeHttpDownloader() {
  return [](const std::string&, const std::string& folder, std::string& path) {
    path = folder + path;
    return 12029;
  };
}

}  // namespace web
