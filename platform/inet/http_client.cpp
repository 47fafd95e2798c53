/*
 * Implements HttpSession and HttpFile on a curl multi handle that drives a single easy handle.
 * Open creates an Impl whose Setup sets the options and callbacks and adds the handle, then Pump
 * runs curl until the headers are done; Read pumps again until body bytes are pending and copies
 * them out. The callbacks record state in the Impl that Pump reads to enforce the deadline, the
 * idle time-outs and the connect retries. Body bytes wait in `unread`; at kHighWater the transfer
 * is paused, and Resume restarts it once Read drains it.
 */
#include "platform/inet/http_client.h"

#include "platform/inet/cookie_store.h"
#include "platform/inet/detail/curl_library.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace inet {
namespace {

using Clock = std::chrono::steady_clock;

// Unread body kept before the transfer is paused until the reader catches up.
constexpr std::size_t kHighWater = 256 * 1024;
// More redirects end with CURLE_TOO_MANY_REDIRECTS, reported as kErrorInvalidServerResponse.
constexpr int kMaxRedirects = 10;

// Codes not listed fall to kErrorInternal; CURLE_FILESIZE_EXCEEDED gives the same number as a bad
// reply, since kErrorReplyTooLarge equals kErrorInvalidServerResponse.
int ToHttpError(CURLcode code) {
  switch (code) {
    case CURLE_OK: return kHttpOk;
    case CURLE_OUT_OF_MEMORY: return kErrorNotEnoughMemory;
    case CURLE_OPERATION_TIMEDOUT: return kErrorTimeout;
    case CURLE_URL_MALFORMAT: return kErrorInvalidUrl;
    case CURLE_UNSUPPORTED_PROTOCOL: return kErrorUnrecognizedScheme;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return kErrorNameNotResolved;
    case CURLE_COULDNT_CONNECT: return kErrorCannotConnect;
    case CURLE_PARTIAL_FILE: return kErrorConnectionAborted;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return kErrorConnectionReset;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_BAD_CONTENT_ENCODING: return kErrorInvalidServerResponse;
    case CURLE_FILESIZE_EXCEEDED: return kErrorReplyTooLarge;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE: return kErrorSecureFailure;
    default: return kErrorInternal;
  }
}

// Case-insensitive prefix test; Setup uses it to keep https requests on https redirects.
bool IsHttps(const std::string& url) { return url.size() >= 8 && strncasecmp(url.c_str(), "https://", 8) == 0; }

std::string NoProxyList() {
  const char* env = std::getenv("no_proxy");
  if (!env || !*env) env = std::getenv("NO_PROXY");
  std::string list = env && *env ? std::string(env) + "," : std::string();
  return list + "localhost,127.0.0.1,::1";
}

}  // namespace

struct HttpFile::Impl {
  HttpOptions options;
  const detail::CurlLibrary* curl = nullptr;
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;        // the request body; curl reads it from here
  std::string cookieFile;  // the store the request sends its cookies from

  std::string unread;  // body bytes received, not yet handed out
  // Position in `unread` of the next byte Read hands out; bytes before it are consumed and dropped
  // together once it reaches the end.
  std::size_t offset = 0;
  bool paused = false;
  // Set when a final reply's header block ends or a body byte arrives; IsOpen and Open's wait
  // depend on it, and it is never reset by a retry.
  bool headersDone = false;
  bool done = false;
  // Reset on every status line, so only the current response's Location decides whether it is a
  // followed redirect.
  bool locationSeen = false;
  bool connected = false;
  bool tooLarge = false;
  bool pastDeadline = false;
  std::vector<std::string> replyCookies;  // the Set-Cookie values of the reply whose headers are coming
  std::size_t received = 0;               // body bytes taken from curl, over all of them
  int error = 0;
  int attempts = 0;
  curl_off_t uploadNow = 0, uploadTotal = 0, downloadNow = 0;
  Clock::time_point lastActivity = Clock::now();
  Clock::time_point deadline = Clock::time_point::max();

  // The easy handle leaves the multi before it is cleaned up; the header list is freed last
  // because curl uses it in place, not as a copy.
  ~Impl() {
    if (multi && easy) curl->multi_remove_handle(multi, easy);
    if (easy) curl->easy_cleanup(easy);
    if (multi) curl->multi_cleanup(multi);
    if (headers) curl->slist_free_all(headers);
  }

  std::size_t Pending() const { return unread.size() - offset; }

  // Checked inside curl's callbacks too: one call of curl may deliver a whole flood of headers or
  // body, and the deadline holds inside it as well.
  bool PastDeadline() {
    // Once set the flag stays set, so Finished can still report a time-out after the transfer
    // ends.
    if (deadline != Clock::time_point::max() && Clock::now() >= deadline) pastDeadline = true;
    return pastDeadline;
  }

  // The reply's cookies, kept in the one store (later requests and the browser send them too) with
  // one write of it, and only once its headers came whole.
  void KeepReplyCookies() {
    if (replyCookies.empty()) return;
    char* url = nullptr;
    // The address curl reports for the response under way, so each cookie is judged against the
    // host that sent it.
    curl->easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url);
    if (url) StoreSetCookies(url, replyCookies);
    replyCookies.clear();
  }

  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    const std::size_t n = size * count;
    // Returning less than `n` makes curl abort the transfer with a write error; Finished reports
    // it as kErrorTimeout because pastDeadline is checked first.
    if (impl->PastDeadline()) return 0;  // ends the transfer
    // The pause is returned before `n` is counted, because curl hands the same data again after
    // the resume and `received` must count it once.
    if (impl->Pending() >= kHighWater) {
      impl->paused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    impl->received += n;
    // With a cap of 1000, a chunk that brings `received` to 1200 ends the transfer and Finished
    // reports kErrorReplyTooLarge.
    if (impl->options.maxBodyBytes > 0 && impl->received > impl->options.maxBodyBytes) {
      impl->tooLarge = true;
      return 0;  // ends the transfer
    }
    impl->headersDone = true;
    impl->unread.append(data, n);
    impl->lastActivity = Clock::now();
    return n;
  }

  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    const std::size_t n = size * count;
    const std::string_view line(data, n);
    impl->lastActivity = Clock::now();
    if (impl->PastDeadline()) return 0;  // ends the transfer
    // Each status line starts a new response (an interim 1xx or a followed redirect), so that
    // response's state starts empty.
    if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
      impl->locationSeen = false;
      impl->replyCookies.clear();
    } else if (line.size() >= 9 && strncasecmp(line.data(), "location:", 9) == 0) {
      impl->locationSeen = true;
    } else if (line.size() >= 11 && strncasecmp(line.data(), "set-cookie:", 11) == 0) {
      std::string_view value = line.substr(11);
      while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.remove_suffix(1);
      // Values past the first kMaxCookiesPerReply of a response are dropped.
      if (impl->replyCookies.size() < kMaxCookiesPerReply) impl->replyCookies.emplace_back(value);
    } else if (line == "\r\n" || line == "\n") {
      impl->KeepReplyCookies();
      long code = 0;
      impl->curl->easy_getinfo(impl->easy, CURLINFO_RESPONSE_CODE, &code);
      const bool redirect = impl->options.followRedirects && code >= 300 && code < 400 && impl->locationSeen;
      if (code >= 200 && !redirect) impl->headersDone = true;
    }
    return n;
  }

  static int OnProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
    (void)dlTotal;
    auto* impl = static_cast<Impl*>(self);
    // Any change in the byte counts counts as activity; uploadTotal lets IdleLimitMs choose
    // between the send and receive limits.
    if (dlNow != impl->downloadNow || ulNow != impl->uploadNow) impl->lastActivity = Clock::now();
    impl->downloadNow = dlNow;
    impl->uploadNow = ulNow;
    impl->uploadTotal = ulTotal;
    return 0;
  }

  // Called once the connection stands, before the request goes out.
  static int OnConnected(void* self, char*, char*, int, int) {
    auto* impl = static_cast<Impl*>(self);
    impl->connected = true;
    impl->lastActivity = Clock::now();
    // Returning CURL_PREREQFUNC_OK lets the request go out.
    return CURL_PREREQFUNC_OK;
  }

  bool Setup(const HttpRequest& request) {
    curl = detail::Curl();
    // Fail records the error and marks the file done, so Open skips its Pump.
    if (!curl) return Fail(kErrorInternal);
    multi = curl->multi_init();
    easy = curl->easy_init();
    if (!multi || !easy) return Fail(kErrorNotEnoughMemory);
    // The body is kept in the Impl because CURLOPT_POSTFIELDS points into it rather than copying
    // it; it must outlive the transfer.
    body = request.body;

    curl->easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(request.url) ? "https" : "http,https");
    if (!options.caFile.empty()) curl->easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
    // curl refuses at once a body whose announced length exceeds the cap; OnBody catches bodies
    // that announce none.
    if (options.maxBodyBytes > 0)
      curl->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    if (options.deadlineMs > 0) deadline = Clock::now() + std::chrono::milliseconds(options.deadlineMs);
    curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
    curl->easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
    curl->easy_setopt(easy, CURLOPT_USERAGENT, options.agent.c_str());
    // The store's cookies go with every request; a missing file is an empty store.
    cookieFile = CookieStoreFile();
    // No cookie jar is set, so curl never writes this file; the store is written only through
    // StoreSetCookies in KeepReplyCookies.
    curl->easy_setopt(easy, CURLOPT_COOKIEFILE, cookieFile.c_str());
    // A zero or negative setting becomes 1 ms rather than reaching curl, where 0 selects its own
    // default.
    curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1, options.connectTimeoutMs)));
    curl->easy_setopt(easy, CURLOPT_HTTP_VERSION,
                      options.version == HttpVersion::k10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    if (options.useEnvironmentProxy) {
      curl->easy_setopt(easy, CURLOPT_NOPROXY, NoProxyList().c_str());
    } else {
      // An empty proxy string turns off every proxy, including those named by the environment.
      curl->easy_setopt(easy, CURLOPT_PROXY, "");
    }

    const std::string& method = request.method;
    if (method == "POST") {
      curl->easy_setopt(easy, CURLOPT_POST, 1L);
      curl->easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
      curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    } else if (method == "HEAD") {
      curl->easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method != "GET") {
      // Any method other than GET, POST and HEAD is sent by name, with the body only when there is
      // one.
      curl->easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
      if (!body.empty()) {
        curl->easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
        curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
      }
    }

    std::vector<std::string> lines = request.headers;
    if (options.noCache) {
      lines.push_back("Cache-Control: no-cache");
      lines.push_back("Pragma: no-cache");
    }
    // An empty "Expect:" line removes the header curl would otherwise add.
    lines.push_back("Expect:");  // WinInet sends the body at once, without waiting for 100-continue
    for (const auto& line : lines) {
      curl_slist* next = curl->slist_append(headers, line.c_str());
      // On failure `headers` still holds the list built so far, so the destructor frees it.
      if (!next) return Fail(kErrorNotEnoughMemory);
      headers = next;
    }
    curl->easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    // The Impl is held by unique_ptr, so moving the HttpFile leaves this pointer valid.
    curl->easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl->easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl->easy_setopt(easy, CURLOPT_HEADERDATA, this);
    // Without this curl never calls the transfer-info function.
    curl->easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl->easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress);
    curl->easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl->easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Impl::OnConnected);
    curl->easy_setopt(easy, CURLOPT_PREREQDATA, this);
    return Start();
  }

  bool Fail(int code) {
    error = code;
    done = true;
    return false;
  }

  bool Start() {
    // Only per-attempt state is reset; headersDone, received and unread carry over.
    ++attempts;
    connected = false;
    locationSeen = false;
    uploadNow = uploadTotal = downloadNow = 0;
    lastActivity = Clock::now();
    if (curl->multi_add_handle(multi, easy) != CURLM_OK) return Fail(kErrorInternal);
    return true;
  }

  // The transfer ended: retry a connect that failed, else record the result.
  void Finished(CURLcode code) {
    curl->multi_remove_handle(multi, easy);
    const bool connectFailed =
        !connected && !headersDone && (code == CURLE_COULDNT_CONNECT || code == CURLE_OPERATION_TIMEDOUT);
    if (connectFailed && attempts < std::max(1, options.connectRetries)) {
      Start();
      return;
    }
    done = true;
    // Deadline beats the cap, which beats curl's code, since both of the first two end the
    // transfer by refusing a write.
    error = pastDeadline ? kErrorTimeout : tooLarge ? kErrorReplyTooLarge : ToHttpError(code);
    // A transfer that ended cleanly counts as opened even if no callback marked the headers done.
    headersDone = headersDone || code == CURLE_OK;
  }

  // Longest pause allowed now; 0 when curl's own connect time-out applies.
  int IdleLimitMs() const {
    // Before the connection stands curl's connect time-out applies; while paused the wait is on
    // the reader, not the server.
    if (!connected || paused) return 0;
    if (uploadTotal > 0 && uploadNow < uploadTotal) return std::max(1, options.sendTimeoutMs);
    return std::max(1, options.receiveTimeoutMs);
  }

  // Drives the transfer until `ready` holds or it ends.
  template <class Ready>
  void Pump(Ready ready) {
    // Each round runs curl, takes finished-transfer messages, checks the deadline and idle limit,
    // then polls for the shortest of 100 ms, time to the deadline, idle time left and curl's own
    // time-out.
    while (!done && !ready()) {
      int running = 0;
      if (curl->multi_perform(multi, &running) != CURLM_OK) {
        Fail(kErrorInternal);
        break;
      }
      int left = 0;
      while (CURLMsg* msg = curl->multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) Finished(msg->data.result);
      }
      // Finished or a callback may have settled the wait, so it is checked again before waiting.
      if (done || ready()) break;

      const auto now = Clock::now();
      if (now >= deadline) {
        curl->multi_remove_handle(multi, easy);
        Fail(kErrorTimeout);
        break;
      }
      int waitMs = 100;
      if (deadline != Clock::time_point::max()) {
        // The extra millisecond makes the wait end past the deadline; with 40.3 ms left the count
        // is 40, so the wait is 41.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
        waitMs = static_cast<int>(std::min<long long>(waitMs, left));
      }
      if (const int limit = IdleLimitMs()) {
        const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastActivity).count();
        if (idle >= limit) {
          curl->multi_remove_handle(multi, easy);
          Fail(kErrorTimeout);
          break;
        }
        // With a limit of 60000 and 59950 ms idle, the wait is at most 50 ms.
        waitMs = std::min<int>(waitMs, static_cast<int>(limit - idle));
      }
      long curlWait = -1;
      curl->multi_timeout(multi, &curlWait);
      if (curlWait >= 0) waitMs = std::min<int>(waitMs, static_cast<int>(curlWait));
      // A zero wait means curl wants to run now, so no poll is made.
      if (waitMs > 0) curl->multi_poll(multi, nullptr, 0, waitMs, nullptr);
    }
  }

  void Resume() {
    // The transfer resumes only once the reader has brought pending bytes below kHighWater; OnBody
    // may pause it again at once.
    if (paused && Pending() < kHighWater) {
      paused = false;
      lastActivity = Clock::now();
      curl->easy_pause(easy, CURLPAUSE_CONT);  // may deliver the held-back data at once
    }
  }
};

HttpFile::HttpFile() = default;
HttpFile::~HttpFile() = default;
HttpFile::HttpFile(HttpFile&&) noexcept = default;
HttpFile& HttpFile::operator=(HttpFile&&) noexcept = default;

bool HttpFile::IsOpen() const { return impl_ && impl_->headersDone; }

int HttpFile::Error() const { return impl_ ? impl_->error : kErrorInternal; }

// Reads the code curl keeps for the last response; it is 0 until the reply has opened.
int HttpFile::Status() const {
  if (!IsOpen()) return 0;
  long code = 0;
  impl_->curl->easy_getinfo(impl_->easy, CURLINFO_RESPONSE_CODE, &code);
  return static_cast<int>(code);
}

long HttpFile::Read(void* buffer, std::size_t size) {
  if (!IsOpen()) return -1;
  Impl& impl = *impl_;
  if (size == 0) return 0;
  auto* out = static_cast<char*>(buffer);
  std::size_t copied = 0;
  while (copied < size) {
    // Each pump stops as soon as any byte is pending, so a read returns whatever has arrived up to
    // `size` only after filling or at the end.
    impl.Pump([&] { return impl.Pending() > 0; });
    const std::size_t n = std::min(size - copied, impl.Pending());
    // Nothing pending after a pump means the transfer is done.
    if (n == 0) break;  // ended, or failed
    std::memcpy(out + copied, impl.unread.data() + impl.offset, n);
    impl.offset += n;
    copied += n;
    if (impl.offset == impl.unread.size()) {
      impl.unread.clear();
      impl.offset = 0;
    }
    impl.Resume();
  }
  // Bytes copied before a failure are returned; the failure shows on the next call, when nothing
  // is copied and the error is set.
  if (copied == 0 && impl.error != 0) return -1;
  return static_cast<long>(copied);
}

bool HttpFile::ReadAll(std::string& out) {
  char buffer[16384];
  for (;;) {
    const long n = Read(buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

void HttpFile::Close() { impl_.reset(); }

HttpSession::HttpSession(HttpOptions options) : options_(std::move(options)) {}

// A file is returned even when the open fails; callers tell by IsOpen and Error.
HttpFile HttpSession::Open(const HttpRequest& request) const {
  HttpFile file;
  file.impl_ = std::make_unique<HttpFile::Impl>();
  HttpFile::Impl& impl = *file.impl_;
  impl.options = options_;
  if (impl.Setup(request)) impl.Pump([&] { return impl.headersDone; });
  return file;
}

HttpFile HttpSession::OpenUrl(const std::string& url) const {
  HttpRequest request;
  request.url = url;
  return Open(request);
}

std::string UrlForHost(std::string_view host, std::string_view path) {
  std::string url;
  if (host.find("://") == std::string_view::npos) url = "http://";
  url.append(host);
  if (!path.empty() && path.front() != '/' && (url.empty() || url.back() != '/')) url.push_back('/');
  url.append(path);
  return url;
}

}  // namespace inet
