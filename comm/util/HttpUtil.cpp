/*
 * Blocking HTTP helpers built on one shared option set. HttpUtilOptions reads the process-wide
 * time-out. HttpGetText, HttpPostForm and DownloadFile each open a fresh session with those
 * options and change the agent, version, size cap or deadline as they need. DownloadFile checks
 * and resolves the target path, opens the URL, creates the folders, and leaves the writing to
 * WriteBody. WriteBody streams into a temporary file beside the target and moves it into place
 * only after the whole body and the accept check have passed.
 */
#include "comm/util/HttpUtil.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "comm/util/Md5.h"
#include "comm/util/TextUtil.h"
#include "platform/sys/atomic_file.h"
#include "platform/sys/mbcs.h"
#include "platform/sys/system_error.h"

namespace {

// Atomic so that SetHttpUtilTimeoutMs may run while another thread builds options.
std::atomic<int> g_timeoutMs{2000};

// True when a relative path climbs out of its folder or holds what no file name may.
bool LeavesItsFolder(const std::string& path) {
  // An embedded NUL would cut the path short for the C calls that use it later.
  if (path.find('\0') != std::string::npos) return true;
  std::size_t start = 0;
  // The <= makes the part after a final "/" (possibly empty) get checked too. For "/a/../b" the
  // parts are "", "a", ".." and "b", and the third one refuses the path.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

std::string CurrentFolder() {
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  while (cwd.size() > 1 && cwd.back() == '/') cwd.pop_back();
  // An empty result, for the root folder or a failure, lets the relative path (which begins with
  // "/") stand as an absolute path in DownloadFile.
  return cwd == "/" ? std::string() : cwd;
}

// Writes the reply into a hidden file beside `full` and puts it in place when complete and
// accepted.
int WriteBody(inet::HttpFile& file, const std::string& full, const DownloadRules& rules) {
  std::string temp;
  const int fd = sys::CreateTempBeside(full, temp);
  if (fd < 0) return sys::SystemErrorFromErrno(errno);

  int result = 0;
  std::string head;
  char chunk[1024];
  for (;;) {
    const long n = file.Read(chunk, sizeof chunk);
    if (n < 0) {
      result = file.Error();
      break;
    }
    // Only the first 64 bytes are kept for rules.accept, however the body is split into chunks.
    if (head.size() < 64) head.append(chunk, std::min<std::size_t>(64 - head.size(), static_cast<std::size_t>(n)));
    if (n > 0 && write(fd, chunk, static_cast<std::size_t>(n)) != n) {
      result = sys::SystemErrorFromErrno(errno ? errno : EIO);
      break;
    }
    if (n == 0) break;  // only the end of the body ends the file, a short piece may precede a failure
  }
  // accept runs only after the whole body has been read and written, so a rejected reply still
  // costs the full transfer but never replaces the existing file.
  if (result == 0 && rules.accept && !rules.accept(head)) result = inet::kErrorInvalidServerResponse;
  if (result != 0) {
    // On any failure the temporary file is closed and removed, leaving the target as it was.
    close(fd);
    std::remove(temp.c_str());
    return result;
  }
  // Flushed before it takes the name, as every file put in place is.
  if (!sys::CommitTempFile(fd, temp, full)) result = sys::SystemErrorFromErrno(errno);
  return result;
}

}  // namespace

int HttpUtilTimeoutMs() { return g_timeoutMs.load(); }
// Zero or negative values become 1 ms, so the options never carry a time-out of 0.
void SetHttpUtilTimeoutMs(int ms) { g_timeoutMs.store(ms > 0 ? ms : 1); }

inet::HttpOptions HttpUtilOptions() {
  inet::HttpOptions options;
  options.agent = "Microsoft Internet Explorer";
  options.connectTimeoutMs = options.sendTimeoutMs = options.receiveTimeoutMs = HttpUtilTimeoutMs();
  options.connectRetries = 1;
  options.noCache = true;
  options.maxBodyBytes = kHttpTextReplyCap;
  // With the default 2000 ms, this gives a deadline of 10000 ms for the whole request.
  options.deadlineMs = kHttpDeadlineTimeouts * HttpUtilTimeoutMs();
  return options;
}

bool HttpGetText(int& status, const std::string& url, std::string& text) {
  inet::HttpFile file = inet::HttpSession(HttpUtilOptions()).OpenUrl(url);
  if (!file.IsOpen()) {
    status = kHttpOpenFailed;
    return false;
  }
  status = file.Status();
  // A status of 0 means no status line was read; like an error status, it returns before `text` is
  // touched.
  if (status == 0 || status >= 400) return false;
  std::string body;
  char chunk[1023];
  for (;;) {
    const long n = file.Read(chunk, sizeof chunk);
    if (n < 0) {
      status = kHttpInternetError;
      return false;
    }
    if (n == 0) break;
    body.append(chunk, static_cast<std::size_t>(n));
  }
  // The body is gathered separately and appended only once it is complete, so a failed read leaves
  // `text` as it was.
  text += body;
  return true;
}

int HttpPostForm(const std::string& host, const std::string& path, const std::string& body, char (&reply)[1024]) {
  inet::HttpOptions options = HttpUtilOptions();
  options.agent = "Fist POST";
  options.version = inet::HttpVersion::k10;
  inet::HttpRequest request;
  request.method = "POST";
  request.url = inet::UrlForHost(host, path);
  request.body = body;
  request.headers = {"Content-Type: application/x-www-form-urlencoded"};
  inet::HttpFile file = inet::HttpSession(options).Open(request);
  if (!file.IsOpen() || file.Status() < 200 || file.Status() > 299) return 0;
  // Reading at most sizeof reply - 1 bytes into a zeroed buffer keeps the text NUL-terminated for
  // Utf8ToAnsi.
  char text[sizeof reply] = {};
  if (file.Read(text, sizeof text - 1) < 0) return 0;
  // The rest is read only to learn that the reply came whole: a cut one is no success.
  char rest[4096];
  for (long n; (n = file.Read(rest, sizeof rest)) != 0;)
    if (n < 0) return 0;
  // The text is copied only now, after the rest of the reply has been drained without error, so a
  // failed request leaves `reply` untouched.
  std::memcpy(reply, text, sizeof reply);
  Utf8ToAnsi(reply, sizeof reply);
  return 1;
}

int DownloadFile(const std::string& url, const std::string& folder, std::string& path, const DownloadRules& rules) {
  // This check comes first because the front() and back() calls below need non-empty strings.
  if (url.empty() || path.empty()) return -1;
  std::string relative = path;
  sys::NormalizeSeparators(relative);
  // The leading "/" lets the path be joined straight onto base: folder "data/" and path
  // "img/a.png" give "data/img/a.png".
  if (relative.front() != '/') relative.insert(relative.begin(), '/');
  if (LeavesItsFolder(relative)) return sys::kErrorInvalidName;

  std::string base = folder;
  sys::NormalizeSeparators(base);
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base.empty()) base = CurrentFolder();
  path = base + relative;
  // A path ending in "/" names a folder, not a file that can be written.
  if (path.back() == '/') return sys::kErrorInvalidName;

  inet::HttpOptions options = HttpUtilOptions();
  // The rules replace the text helpers' 4 MiB cap and their deadline of five time-outs.
  options.maxBodyBytes = rules.maxBytes;
  options.deadlineMs = rules.deadlineMs;
  inet::HttpFile file = inet::HttpSession(options).OpenUrl(url);
  if (!file.IsOpen()) return file.Error();
  // The status is checked before any folder is created, so a refused download creates no new
  // folders.
  if (file.Status() >= 400) return file.Status();
  if (file.Status() == 0) return inet::kErrorInvalidServerResponse;

  std::error_code ec;
  // Creates every missing folder up to the file's parent; a folder that already exists is not an
  // error.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec) return sys::SystemErrorFromErrno(ec.value());
  return WriteBody(file, path, rules);
}

void AppendSign(const std::string& signString, std::string& url) {
  unsigned char digest[16];
  // Only the sign string is hashed; the url it is appended to is not part of the digest.
  Md5Digest(signString.data(), signString.size(), digest);
  url += "&sign=";
  url += Md5ToHex(digest);
}
