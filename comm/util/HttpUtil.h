// Synchronous HTTP of the client: a GET of a text, the feedback form's POST, a file download and
// the signature suffix of the web API. They block their caller up to the time-outs per attempt.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/inet/http_client.h"

// Statuses of HttpGetText besides the HTTP status.
enum : int {
  kHttpOpenFailed = 1520,    // the address could not be opened (unreachable, time-out, bad URL)
  kHttpInternetError = 1521  // the transfer failed after the reply began
};

// The connect, send and receive time-out of these helpers (2000 ms) and their connect attempts
// (1). Settings, so that tests can run them fast.
int HttpUtilTimeoutMs();
void SetHttpUtilTimeoutMs(int ms);
// The session options HttpGetText and HttpPostForm open addresses with: besides the time-outs a
// reply of at most 4 MiB (they carry short texts) and five time-outs for the whole request.
inet::HttpOptions HttpUtilOptions();
constexpr std::size_t kHttpTextReplyCap = 4u << 20;
constexpr int kHttpDeadlineTimeouts = 5;

// What a download may be. The defaults fit a courseware file: 64 MiB in two minutes at most.
struct DownloadRules {
  std::size_t maxBytes = 64u << 20;
  int deadlineMs = 120000;
  // Shown the complete file's first bytes (up to 64); false: the file is not what was asked for
  // and is not kept (inet::kErrorInvalidServerResponse). Empty: any content is kept.
  std::function<bool(std::string_view head)> accept;
};

// GET of `url`. With a status below 400 the body is appended to `text` and true returned; status
// is then the HTTP status. Otherwise false and status is the HTTP status (0 when none was read),
// kHttpOpenFailed or kHttpInternetError; `text` is left as it was.
bool HttpGetText(int& status, const std::string& url, std::string& text);

// HTTP/1.0 POST of a form body to `path` on `host` (port 80 unless the host names one). One read
// of at most 1023 bytes of the reply lands in `reply`, converted from UTF-8 to GBK. 1 only for a
// complete reply of status 2xx; 0 (and `reply` untouched) when the request could not be sent, the
// status is another or the reply was cut short.
int HttpPostForm(const std::string& host, const std::string& path, const std::string& body, char (&reply)[1024]);

// Downloads `url` into `path` ("\\" or "/" separated, made absolute below `folder` or, without one,
// below the current folder; `path` is replaced by the full path). 0 on success; -1 for an empty
// URL or path; the HTTP status when it is 400 or more; otherwise a system error number. A file is
// only ever complete under its final name: a transfer that fails leaves the old file (or none).
// A path that would leave its folder ("..") is refused with sys::kErrorInvalidName. A reply past
// the rules' size or deadline fails (inet::kErrorReplyTooLarge, inet::kErrorTimeout) as a cut
// transfer does.
int DownloadFile(const std::string& url, const std::string& folder, std::string& path, const DownloadRules& rules = {});

// Appends "&sign=" and the 32 upper-case hex digits of the MD5 of `signString` to `url`.
void AppendSign(const std::string& signString, std::string& url);
