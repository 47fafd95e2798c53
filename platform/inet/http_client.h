// HTTP client in the role WinInet plays for the programs: a session holds the options (agent,
// time-outs, connect retries, HTTP version, cache and proxy use), a request opened from it waits
// for the reply's status line and headers and then hands out the body piece by piece.
// Failures are reported with WinInet's error numbers, which the programs pass on as status codes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace inet {

// WinInet's numbers for the failures this client can meet.
enum HttpError : int {
  kHttpOk = 0,
  kErrorNotEnoughMemory = 8,
  kErrorTimeout = 12002,
  kErrorInternal = 12004,
  kErrorInvalidUrl = 12005,
  kErrorUnrecognizedScheme = 12006,
  kErrorNameNotResolved = 12007,
  kErrorCannotConnect = 12029,
  kErrorConnectionAborted = 12030,  // the reply ended before its announced length
  kErrorConnectionReset = 12031,
  kErrorInvalidServerResponse = 12152,
  kErrorReplyTooLarge = kErrorInvalidServerResponse,  // a body past the session's cap
  kErrorSecureFailure = 12175,
};

enum class HttpVersion { k10, k11 };

struct HttpOptions {
  std::string agent = "Microsoft Internet Explorer";
  // Connect covers name resolution and the TCP (and TLS) set-up of one attempt. Send and receive
  // are the longest pause while the request goes out or the reply comes in.
  int connectTimeoutMs = 60000;
  int sendTimeoutMs = 60000;
  int receiveTimeoutMs = 60000;
  // As WinInet counts them: how many times a connection is tried before the open fails; at
  // least one. Only refused and timed-out connects are tried again (the request was not sent).
  int connectRetries = 5;
  // No reply is ever cached here; with this set the request also tells caches on the way to ask
  // the server ("Cache-Control: no-cache", "Pragma: no-cache").
  bool noCache = true;
  HttpVersion version = HttpVersion::k11;
  // The proxy of the environment (http_proxy, https_proxy, no_proxy), as the system's settings.
  // Loopback addresses never go through a proxy.
  bool useEnvironmentProxy = true;
  // Redirects are followed like WinInet does, to http and https addresses only; a request made
  // over https follows https redirects only, so a redirect never drops its encryption.
  bool followRedirects = true;
  // The most body bytes a reply may have; 0: no cap. A reply that announces more fails at once,
  // one that sends more fails once it passes the cap (kErrorReplyTooLarge).
  std::size_t maxBodyBytes = 0;
  // The whole request, from the open to the body's end and over all connect attempts, may take
  // this long; 0: no deadline. Past it the open or the read fails with kErrorTimeout, however
  // steadily the server trickles.
  int deadlineMs = 0;
  // Certificates trusted for https; empty: the system's store.
  std::string caFile;
};

// One request and its reply. Move-only; closing (or destroying) it drops the connection.
class HttpFile {
 public:
  HttpFile();
  ~HttpFile();
  HttpFile(HttpFile&&) noexcept;
  HttpFile& operator=(HttpFile&&) noexcept;
  HttpFile(const HttpFile&) = delete;
  HttpFile& operator=(const HttpFile&) = delete;

  // True when the reply's status line and headers arrived; its status may still be an error.
  bool IsOpen() const;
  // 0, or the HttpError of the failure that stopped the open or the last read.
  int Error() const;
  // The reply's HTTP status; 0 when none was read.
  int Status() const;
  // Reads up to `size` bytes of the body, waiting until that many have arrived or the body has
  // ended (as InternetReadFile does). Returns the count; 0 at the end of the body; -1 on a
  // failure (Error() tells which) - a body cut short is a failure, never a shorter end.
  long Read(void* buffer, std::size_t size);
  // Reads the rest of the body into `out` (appended). False on a failure.
  bool ReadAll(std::string& out);
  void Close();

 private:
  friend class HttpSession;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::string body;                  // sent as is; used with POST
  std::vector<std::string> headers;  // extra "Name: value" lines
};

class HttpSession {
 public:
  explicit HttpSession(HttpOptions options = {});
  const HttpOptions& options() const { return options_; }

  // Sends the request and waits for the reply's status line and headers (or a failure).
  HttpFile Open(const HttpRequest& request) const;
  // GET of an address.
  HttpFile OpenUrl(const std::string& url) const;

 private:
  HttpOptions options_;
};

// "http://" + host + path, unless the host setting names its scheme itself ("https://h:8443").
// Host settings may carry a port ("127.0.0.1:8080"); without one the scheme's port is used.
std::string UrlForHost(std::string_view host, std::string_view path);

}  // namespace inet
