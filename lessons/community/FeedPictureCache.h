// The feed's pictures (head photos, thumbnails, big pictures), cached as files below the client
// folder and decoded once in memory.
//
// Files are named by the MD5 of their address plus an extension kept only when it is a known
// picture type, so two addresses never share a file and no name from the server can leave the
// cache folder. A picture not there yet is fetched once by a small pool of workers (the GUI thread
// never waits on the network); when it arrives the windows that asked get WM_FEED_PICTURE. A
// picture that cannot be had is asked for again only after a while, not at every paint.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/image/CImage.h"
#include "platform/win/wnd.h"

constexpr UINT WM_FEED_PICTURE = WM_USER + 103;  // cache -> windows that asked: a picture came or failed

// "latestCoursePic/" + 32 hex digits of the address's MD5 + "." + png, jpg, jpeg, gif or bmp (from
// the address's last path segment, its query left out), else + ".img".
std::string FeedCacheName(const std::string& address);

class FeedPictureCache {
 public:
  // Downloads `address` into `folder` + `path`; 0 on success (DownloadFile's form).
  using Downloader = std::function<int(const std::string& address, const std::string& folder, std::string& path)>;

  struct Options {
    std::string folder;   // the client folder; the cache is its latestCoursePic/
    Downloader download;  // web::DownloadPicture when empty
    int workers = 4;
    std::chrono::milliseconds retryAfter{30000};
  };

  explicit FeedPictureCache(Options options);
  ~FeedPictureCache();  // drops what is queued, waits for downloads in flight
  FeedPictureCache(const FeedPictureCache&) = delete;
  FeedPictureCache& operator=(const FeedPictureCache&) = delete;

  // GUI thread. The picture of `address` when it is in memory; otherwise none, and, unless it is
  // already coming or failed a short while ago, it is fetched and `notify` told when done. An
  // empty address has no picture.
  std::shared_ptr<const CImage> Find(const std::string& address, HWND notify);
  // True once the address failed (and is not being fetched again).
  bool Failed(const std::string& address) const;
  // The file an address is cached in.
  std::string FileOf(const std::string& address) const;
  const std::string& Folder() const { return options_.folder; }
  // Fetches started so far (also of files found on disk).
  int Fetches() const;

 private:
  enum class State { Queued, Arrived, Ready, Failed };
  struct Entry {
    State state = State::Queued;
    std::vector<unsigned char> bytes;     // Arrived: the file's bytes, decoded on the GUI thread
    std::shared_ptr<const CImage> image;  // Ready
    std::chrono::steady_clock::time_point failedAt;
    std::set<HWND> waiting;
  };

  void Work();
  void Fetch(const std::string& address);

  Options options_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> queue_;
  std::map<std::string, Entry> entries_;
  bool stopping_ = false;
  int fetches_ = 0;
  std::vector<std::thread> workers_;
};
