/*
 * Builds the web API's HTTP GET from the settings, and a downloader that is DownloadPicture
 * itself. The returned fetcher opens the address and rejects a failed open or a status outside 1
 * to 399. It then reads the body in pieces, so a result has either status 0 with the body or a
 * failure status with an empty body.
 */
#include "comm/web/WebFetch.h"

#include "comm/web/WebPicture.h"
#include "platform/inet/http_client.h"

namespace web {

WebFetcher MakeHttpFetcher(const WebApiSettings& settings) {
  inet::HttpOptions options;
  options.agent = settings.agent;
  options.connectTimeoutMs = options.sendTimeoutMs = options.receiveTimeoutMs = settings.timeoutMs;
  options.connectRetries = settings.connectRetries;
  options.noCache = true;
  options.maxBodyBytes = settings.maxReplyBytes;
  options.deadlineMs = settings.deadlineMs;
  return [session = inet::HttpSession(options)](const std::string& address) {
    WebFetchResult result;
    inet::HttpFile file = session.OpenUrl(address);
    if (!file.IsOpen()) {
      // An error number of 0 still gives a failure status, kErrorInternal, so a failed open never
      // reports 0.
      result.status = file.Error() ? file.Error() : inet::kErrorInternal;
      return result;
    }
    const int code = file.Status();
    // A status of 0 or less is not a valid reply; a 404 gives status 404 and an empty body.
    if (code <= 0 || code >= 400) {
      result.status = code > 0 ? code : inet::kErrorInvalidServerResponse;
      return result;
    }
    char piece[1024];
    for (;;) {
      // Reads at most 1023 bytes at a time. A count of 0 ends the body, and a negative count drops
      // what was read so far.
      const long n = file.Read(piece, sizeof piece - 1);
      if (n == 0) break;
      if (n < 0) {
        result.status = file.Error() ? file.Error() : inet::kErrorInternal;
        result.body.clear();
        return result;
      }
      result.body.append(piece, static_cast<size_t>(n));
    }
    return result;
  };
}

WebDownloader MakeHttpDownloader() { return DownloadPicture; }

}  // namespace web
