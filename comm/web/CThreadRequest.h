// The web API client and the store of every list the school's web API delivers.
//
// Each request runs on a detached worker thread of its own: an HTTP GET, then the completion
// processing that parses the reply into the stores and posts the messages of WebMessages.h. Windows
// copy the data out through the getters. Requests of one lock group (schedule, class, course,
// opinions) run one after the other: a group's request mutex is held from before the GET until the
// completion returns. The group's data is guarded by a reader/writer lock (one that sleeps) held
// only while a completion stores or a getter copies, so getters, which run on the GUI thread, never
// wait for a request in flight. The short-video map, the course map and the two series containers
// have short locks of their own, since the hot-course completion changes them while it downloads.
// A worker still waiting for its group when the client shuts down sends nothing.
//
// Lifetime: the stores live in a state shared with the workers, so a worker still running after
// the object is gone touches nothing freed; after Shutdown it stores, posts and calls nothing.
// Shutdown (also run by the destructor) cancels the refresh timers; call it before the io_services
// the timers run on are destroyed.
#pragma once

#include <boost/asio/io_context.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "comm/util/ShortcutScan.h"
#include "comm/web/ClazzInfo.h"
#include "comm/web/CourseChanges.h"
#include "comm/web/CourseInfo.h"
#include "comm/web/LiveInfo.h"
#include "comm/web/OpinionInfo.h"
#include "comm/web/RequestTypes.h"
#include "comm/web/ScheduleReply.h"
#include "comm/web/SeriesFile.h"
#include "comm/web/StockAccountInfo.h"
#include "comm/web/TeacherInfo.h"
#include "comm/web/VideoInfo.h"
#include "comm/web/WebApiSettings.h"
#include "comm/web/WebFetch.h"
#include "comm/web/WebMessages.h"
#include "platform/win/types.h"

// Category text ("1-..." first) -> courses in reply order.
using CourseMap = std::map<std::string, std::vector<CourseInfo>>;
// Day text yyyymmdd -> the short video of that day.
using VideoMap = std::map<std::string, VideoInfo>;

// What the web API client asks of the rest of the program. Every hook may be left empty.
struct WebApiHooks {
  std::function<std::string()> nickName;       // the session's live-room nickname (GBK)
  std::function<std::string()> userId;         // the session's user id
  std::function<HWND()> mainWindow;            // the application's main window, null while none
  std::function<int64_t()> now;                // seconds since 1970; the system clock when empty
  std::function<std::string()> currentFolder;  // picture and data folder; the working folder when empty
  // The timer pool's next io_service (the trading session's GetTimerIoService). When empty the
  // client runs a two-thread pool of its own, started with the first timer.
  std::function<boost::asio::io_context&()> timerIoService;
  WebFetcher fetch;        // the HTTP GET; over the platform's HTTP client when empty
  WebDownloader download;  // picture downloads; over the platform's HTTP client when empty
  std::function<void(std::vector<QuoteProgramEntry>&)> scanShortcuts;  // ScanShortcuts when empty
};

class CThreadRequest {
 public:
  explicit CThreadRequest(WebApiSettings settings = {}, WebApiHooks hooks = {});
  ~CThreadRequest();  // NOLINT(bugprone-exception-escape): only a failing lock or timer throws
  CThreadRequest(const CThreadRequest&) = delete;
  CThreadRequest& operator=(const CThreadRequest&) = delete;

  // Cancels the timers and ends all posting and storing; waits for a completion in progress.
  void Shutdown();

  // Request starters: each returns at once, the request runs on its own worker.
  void RequestLogin(const std::string& address, HWND window);
  void RequestGuestNumber(HWND window);
  void RequestTeachers(HWND window);
  void RequestHotCourses(HWND window);
  void RequestUserClazzes();
  void RequestClazzStockAccounts(const std::string& classId, HWND window);
  void RequestStockAccounts(HWND window, const std::vector<int32_t>& accounts);
  // Short videos, then the weekly schedule; the first call arms the live-data timer.
  void RequestLiveData();
  // The opinions; the first call arms the opinions timer.
  void RequestOpinions();
  void SetOpinionsWindow(HWND window);
  void SetVideoListWindow(HWND window);

  // Listeners of the weekly schedule (code 2). With `notify` set and a schedule already there, the
  // window is told at once.
  void AddRequestListener(HWND window, int notify);
  void RemoveRequestListener(HWND window);

  // Getters: each returns a copy.
  std::string GetLoginReply(int* status = nullptr) const;
  std::string GetGuestReply(int* status = nullptr) const;
  LessonMap GetLiveSchedule() const;
  std::vector<LiveTeacherInfo> GetLiveTeachers() const;
  // The first lesson of the start day whose liveId, appJoinVideoId or appVodVideoId is `text`:
  // copied into `out`, its position returned. Nothing found: `out` untouched, 0.
  int FindLiveInfo(const std::string& text, LiveInfo& out) const;
  VideoMap GetCoursePageMap() const;
  std::vector<SeriesCategory> GetSeriesList() const;
  SeriesMap GetSeriesMap() const;
  CourseMap GetCourseMap() const;
  // The courses appended or given their picture since `since`, copied: what a window that keeps
  // its own copy of the map needs to bring it up to date, in time of the changes rather than the
  // map's size. After a reset the changes hold the whole map.
  CourseChanges GetCourseChanges(const CourseMapMark& since) const;
  std::vector<OpinionInfo> GetOpinions() const;
  std::vector<ClazzInfo> GetUserClazzes() const;
  std::vector<StockAccountInfo> GetClazzStockAccounts() const;
  // 1 and the display name when the account is known; else 0 and the account as "%d".
  int GetAccountDisplayName(int32_t account, std::string& name) const;

  // The installed-program list: filled once by ShortcutScanThread (comm/web/InstalledPrograms.h),
  // read by the quote-program chooser.
  void ScanInstalledPrograms();
  std::vector<QuoteProgramEntry> GetInstalledPrograms() const;

  // The local day (yyyymmdd) the client started on; the schedule's "today" for the whole run.
  int StartDay() const;
  const WebApiSettings& settings() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};
