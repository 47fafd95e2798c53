/*
 * Keeps one Entry per address. An entry is Queued, then Arrived once a worker has read its bytes,
 * or Failed; it becomes Ready when Find decodes those bytes on the GUI thread. Find queues unknown
 * or retry-due addresses and wakes a worker. Work takes them one at a time, and Fetch reads the
 * cache file or downloads it, then posts WM_FEED_PICTURE to the windows collected in the entry.
 * mutex_ guards the queue, the map, stopping_ and fetches_; downloading and decoding run outside
 * it.
 */
#include "lessons/community/FeedPictureCache.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "comm/util/Md5.h"
#include "comm/web/WebPicture.h"
#include "platform/win/message_core.h"

std::string FeedCacheName(const std::string& address) {
  unsigned char digest[16];
  Md5Digest(address.data(), address.size(), digest);
  std::string hex = Md5ToHex(digest);
  for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string name("latestCoursePic/");
  name.append(hex);
  // For "a/b.JPG?v=1" the query is cut, the last segment is "b.JPG" and the extension becomes
  // "jpg"; "a/b" and "a/b.php" both end in ".img".
  std::string tail = address.substr(0, address.find_first_of("?#"));
  const size_t slash = tail.find_last_of("/\\");
  if (slash != std::string::npos) tail.erase(0, slash + 1);
  const size_t dot = tail.rfind('.');
  std::string ext = dot == std::string::npos ? "" : tail.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const char* const kKnown[] = {"png", "jpg", "jpeg", "gif", "bmp"};
  const bool known = std::any_of(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return ext == k; });
  name.push_back('.');
  name.append(known ? ext : std::string("img"));
  return name;
}

FeedPictureCache::FeedPictureCache(Options options) : options_(std::move(options)) {
  if (!options_.download) options_.download = web::DownloadPicture;
  if (options_.folder.empty()) {
    std::error_code ec;
    options_.folder = std::filesystem::current_path(ec).string();
  }
  // At least one worker is started even when workers is 0 or negative.
  const int n = std::max(1, options_.workers);
  for (int i = 0; i < n; ++i) workers_.emplace_back([this] { Work(); });
}

FeedPictureCache::~FeedPictureCache() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // Queued addresses are dropped, so workers only finish a fetch already under way, and join
    // waits for just those.
    queue_.clear();
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

std::string FeedPictureCache::FileOf(const std::string& address) const {
  std::string file = options_.folder;
  file.push_back('/');
  file.append(FeedCacheName(address));
  return file;
}

std::shared_ptr<const CImage> FeedPictureCache::Find(const std::string& address, HWND notify) {
  if (address.empty()) return nullptr;
  std::unique_lock<std::mutex> lock(mutex_);
  auto it = entries_.find(address);
  if (it == entries_.end()) {
    it = entries_.emplace(address, Entry{}).first;
  } else {
    Entry& e = it->second;
    if (e.state == State::Ready) return e.image;
    if (e.state == State::Arrived) {
      // Decoded here, on the GUI thread, once; the window layer's pictures belong to it.
      std::vector<unsigned char> bytes = std::move(e.bytes);
      lock.unlock();
      auto image = std::make_shared<CImage>();
      const bool ok = SUCCEEDED(image->Load(bytes.data(), bytes.size())) && !image->IsNull();
      lock.lock();
      Entry& again = entries_[address];
      if (ok) {
        again.state = State::Ready;
        again.image = image;
        return image;
      }
      again.state = State::Failed;
      again.failedAt = std::chrono::steady_clock::now();
      return nullptr;
    }
    if (e.state == State::Queued) {
      if (notify) e.waiting.insert(notify);
      return nullptr;
    }
    // A failure younger than retryAfter (30 s by default) gives nothing; an older one is reset to
    // a fresh Queued entry and fetched again below.
    if (std::chrono::steady_clock::now() - e.failedAt < options_.retryAfter) return nullptr;
    e = Entry{};
  }
  // A window that asks twice is kept once, since waiting is a set.
  if (notify) it->second.waiting.insert(notify);
  queue_.push_back(address);
  ++fetches_;
  lock.unlock();
  wake_.notify_one();
  return nullptr;
}

bool FeedPictureCache::Failed(const std::string& address) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(address);
  return it != entries_.end() && it->second.state == State::Failed;
}

int FeedPictureCache::Fetches() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fetches_;
}

void FeedPictureCache::Work() {
  for (;;) {
    std::string address;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // stopping_ wins over a non-empty queue, so no new fetch starts once the destructor has set
      // it.
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      address = std::move(queue_.front());
      queue_.pop_front();
    }
    Fetch(address);
  }
}

void FeedPictureCache::Fetch(const std::string& address) {
  const std::string file = FileOf(address);
  // A file from an earlier run is used as it is; otherwise it is downloaded (whole or not at all).
  WebPictureRef picture = web::LoadWebPicture(file);
  if (!picture) {
    std::string path(1, '/');
    path.append(FeedCacheName(address));
    // The path given to the downloader is the cache name after a '/', relative to the folder, so
    // it lands where FileOf looks. A download that succeeds but whose file then fails to load
    // still ends as Failed.
    if (options_.download(address, options_.folder, path) == 0) picture = web::LoadWebPicture(file);
  }
  std::set<HWND> waiting;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry& e = entries_[address];
    if (picture) {
      e.state = State::Arrived;
      e.bytes = picture->bytes;
    } else {
      e.state = State::Failed;
      e.failedAt = std::chrono::steady_clock::now();
    }
    // The waiting set is taken out under the lock so the posts go out without it; during shutdown
    // nothing is posted.
    waiting.swap(e.waiting);
    if (stopping_) return;
  }
  for (HWND w : waiting) ::PostMessage(w, WM_FEED_PICTURE, 0, 0);
}
