// The one HTTP GET of the web API client, behind a seam so the rest is testable without a network.
#pragma once

#include <functional>
#include <string>

#include "comm/web/WebApiSettings.h"

struct WebFetchResult {
  int status = 0;    // 0, the HTTP status when it is 400 or more, or the internet error number
  std::string body;  // raw bytes of the reply (UTF-8); empty on every failure
};

// Runs on the request's worker thread; must not throw.
using WebFetcher = std::function<WebFetchResult(const std::string& address)>;

// Picture download: the file of `address` into `folder` + `path`; 0 or a failure code. `path`
// becomes the full path.
using WebDownloader = std::function<int(const std::string& address, const std::string& folder, std::string& path)>;

namespace web {

// GET with the settings' agent, time-outs, connect retries, reply cap and deadline, no cache.
WebFetcher MakeHttpFetcher(const WebApiSettings& settings);
// web::DownloadPicture: only a picture is kept.
WebDownloader MakeHttpDownloader();

}  // namespace web
