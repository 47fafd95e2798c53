/*
 * Runs the client's web API requests on detached worker threads and keeps their parsed results for
 * the GUI thread. A public Request call records the window to notify and calls Start. Start spawns
 * a worker that fetches through the hooks, stores status and reply under the group's data lock,
 * and runs the type's completion, which parses into State's containers and posts a message. The
 * window then copies the data out with a getter. State is shared by the object and every worker
 * and held only weakly by timers, so the live-data, opinions and hot-course timers stop once
 * Shutdown sets closing and cancels them.
 */
#include "comm/web/CThreadRequest.h"

#include <boost/asio/steady_timer.hpp>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <system_error>
#include <thread>

#include "comm/util/LogFile.h"
#include "comm/web/ClazzReply.h"
#include "comm/web/CourseReply.h"
#include "comm/web/FixedText.h"
#include "comm/web/InstalledPrograms.h"
#include "comm/web/LessonReminder.h"
#include "comm/web/OpinionReply.h"
#include "comm/web/ScheduleDay.h"
#include "comm/web/WebFileName.h"
#include "comm/web/WebRequestUrl.h"
#include "comm/web/WebTimerPool.h"
#include "platform/inet/http_client.h"
#include "platform/sys/codepage.h"
#include "platform/sys/debug_output.h"
#include "platform/win/message_core.h"

namespace {

// Getters run on the GUI thread, so a waiter sleeps rather than spins.
using Lock = std::shared_mutex;
using WriteLock = std::unique_lock<Lock>;
using ReadLock = std::shared_lock<Lock>;

using Timer = boost::asio::steady_timer;
using PicturePathMap = std::map<std::string, std::vector<std::string>>;

// Generations are counted for the whole process, so a mark taken from one client never matches
// another's map.
uint64_t NewCourseGeneration() {
  // Atomic, so states built on different threads still get distinct values. The first call returns
  // 1.
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

// Owned through a shared_ptr by CThreadRequest and by every worker, so a worker that finishes
// after the CThreadRequest is gone still reaches valid state.
struct CThreadRequest::State : std::enable_shared_from_this<CThreadRequest::State> {
  State(WebApiSettings s, WebApiHooks h) : settings(std::move(s)), hooks(std::move(h)) {
    // Missing fetch and download hooks fall back to the HTTP implementations, so later code calls
    // them without checking.
    if (!hooks.fetch) hooks.fetch = web::MakeHttpFetcher(settings);
    if (!hooks.download) hooks.download = web::MakeHttpDownloader();
    // Fixed at construction. CheckLessonReminders and FindLiveInfo look up this day for the
    // state's whole life.
    startDay = web::ScheduleDay(Now());
    // Built once and reused by every live-data refresh.
    scheduleAddress = web::RequestAddress(settings, REQ_LIVE_SCHEDULE);
  }

  const WebApiSettings settings;
  WebApiHooks hooks;
  int startDay = 0;
  std::string scheduleAddress;

  // Per group a request mutex, held by a worker from before its GET until its completion returns
  // so that requests of a group run one after the other, and a data lock, held only while a
  // worker stores or a getter copies: a getter never waits for a request in flight.
  std::mutex scheduleRequest, clazzRequest, courseRequest, opinionsRequest;
  mutable Lock scheduleLock, clazzLock, courseLock, opinionsLock, pictureLock, programLock;
  // Short locks of containers that a completion changes outside its group's data lock.
  mutable Lock videoMapLock, courseMapLock, seriesListLock, seriesMapLock;

  // Per request type, guarded by the type's group data lock.
  std::string reply[kWebRequestTypeCount];
  // 0 is the success code here: RequestUrl keeps a reply body only when the status is 0.
  int status[kWebRequestTypeCount] = {};

  // Atomic because the Request calls set these windows on the caller's thread while workers read
  // them to post.
  std::atomic<HWND> replyWindow{nullptr}, clazzAccountsWindow{nullptr}, stockAccountsWindow{nullptr};
  std::atomic<HWND> opinionsWindow{nullptr}, videoListWindow{nullptr};

  // schedule group
  std::vector<HWND> listeners;
  LessonMap lessons;
  std::vector<LiveTeacherInfo> liveTeachers;
  std::vector<StockAccountInfo> clazzAccounts;
  // Merged day by day by VideoListDone, so days missing from a later reply keep their old entries.
  VideoMap videos;  // also videoMapLock
  // class group
  std::vector<ClazzInfo> clazzes;
  std::map<int32_t, StockAccountInfo> accountNames;
  // course group
  std::vector<TeacherInfo> teachers;
  CourseMap courses;  // also courseMapLock
  // The map's generation and, since it began, each append and picture as (category, index).
  uint64_t courseGeneration = NewCourseGeneration();            // courseMapLock
  std::vector<std::pair<std::string, size_t>> courseChangeLog;  // courseMapLock
  PicturePathMap picturePaths;                                  // pictureLock
  std::vector<SeriesCategory> seriesList;                       // also seriesListLock
  SeriesMap series;                                             // also seriesMapLock
  // opinions group
  std::vector<OpinionInfo> opinions;
  // program-list lock
  std::vector<QuoteProgramEntry> programs;

  // Timers. `closing` ends storing and posting; `alive` is held shared by each completion, so
  // Shutdown waits for one in progress before the program frees what the hooks reach.
  std::mutex timerMutex;
  // Created only when no timerIoService hook is given. Shutdown moves it out and destroys it.
  std::unique_ptr<web::WebTimerPool> ownPool;
  std::unique_ptr<Timer> liveTimer, opinionsTimer, hotTimer;
  // Set once by Shutdown and never cleared. Start, RequestUrl, the timer arming and the picture
  // loop all check it.
  std::atomic<bool> closing{false};
  std::shared_mutex alive;

  // Each of these helpers uses its hook when one is set. Without one, it falls back to the system
  // clock, an empty nick name, no main window, or the current directory (or "." when that cannot
  // be read).
  int64_t Now() const { return hooks.now ? hooks.now() : static_cast<int64_t>(std::time(nullptr)); }
  std::string NickName() const { return hooks.nickName ? hooks.nickName() : std::string(); }
  HWND MainWindow() const { return hooks.mainWindow ? hooks.mainWindow() : nullptr; }
  std::string Folder() const {
    if (hooks.currentFolder) return hooks.currentFolder();
    char buf[4096];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
  }
  std::string PictureHost() const { return inet::UrlForHost(settings.pictureHost, ""); }

  enum Group { kSchedule, kClazz, kCourse, kOpinions };
  // Every type not listed falls into the schedule group, including login, guest number, live
  // schedule, class accounts and video list. They share one request mutex, so these run one at a
  // time.
  static Group GroupOf(int type) {
    switch (type) {
      case REQ_USER_CLAZZES:
      case REQ_STOCK_ACCOUNTS: return kClazz;
      case REQ_TEACHERS:
      case REQ_HOT_COURSES: return kCourse;
      case REQ_OPINIONS: return kOpinions;
      default: return kSchedule;
    }
  }
  Lock& GroupLock(int type) {
    // Indexed by the Group value, so this order must match the enum.
    Lock* const locks[] = {&scheduleLock, &clazzLock, &courseLock, &opinionsLock};
    return *locks[GroupOf(type)];
  }
  std::mutex& RequestMutex(int type) {
    std::mutex* const mutexes[] = {&scheduleRequest, &clazzRequest, &courseRequest, &opinionsRequest};
    return *mutexes[GroupOf(type)];
  }

  static void Post(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A null window, one not yet set or never set, is skipped. PostMessage only queues the message
    // and does not wait for it.
    if (window) PostMessage(window, msg, wParam, lParam);
  }

  // -- requests --------------------------------------------------------------------------------

  void Start(int type, std::string address) {
    // An empty address is dropped without a worker, and so are all requests once Shutdown has
    // begun.
    if (closing || address.empty()) return;
    try {
      // The worker captures a shared_ptr to the State, which keeps the state alive until the
      // worker returns. This is why the State must be made with make_shared.
      std::thread([self = shared_from_this(), type, address = std::move(address)] {
        // Nothing a reply holds may end the worker, and with it the program.
        try {
          self->RequestUrl(type, address);
        } catch (const std::exception& e) {
          WriteLog(e.what());
        }
      }).detach();
    } catch (const std::system_error& e) {
      WriteLog(e.what());  // no thread left to run it: the request is dropped
    }
  }

  void RequestUrl(int type, const std::string& address) {
    // Held through the fetch and the completion, so a second request of the group waits here until
    // the first has stored and posted.
    std::lock_guard<std::mutex> order(RequestMutex(type));
    // A worker that waited here while the client shut down sends nothing.
    if (closing) return;
    {
      // While a request is in flight, getters see an empty reply with status 0. AddRequestListener
      // checks for a non-empty reply for that reason.
      WriteLock data(GroupLock(type));
      status[type] = 0;
      reply[type].clear();
    }
    // The fetch runs with no lock of the data held, so getters never wait on the network.
    WebFetchResult result = hooks.fetch(address);
    // Taken after the fetch, so Shutdown waits only for the storing and posting, never for a
    // network round trip.
    std::shared_lock<std::shared_mutex> running(alive);
    if (closing) return;
    // Hot courses take their own locks inside HotCoursesDone, so they skip the group data lock
    // taken below.
    if (type == REQ_HOT_COURSES) return HotCoursesDone(std::move(result));
    WriteLock data(GroupLock(type));
    status[type] = result.status;
    // On a failure status the reply stays empty, as cleared above.
    if (result.status == 0) reply[type] = std::move(result.body);
    OnRequestDone(type);
  }

  void RequestLiveData() {
    // Both requests are started before the timer is armed. When the timer fires, it re-arms itself
    // first and then calls this again, and ArmOnce then finds the slot taken and does nothing.
    Start(REQ_VIDEO_LIST, web::RequestAddress(settings, REQ_VIDEO_LIST));
    Start(REQ_LIVE_SCHEDULE, scheduleAddress);
    ArmOnce(liveTimer, settings.liveDataIntervalMs, &State::OnLiveDataTimer);
  }

  void RequestOpinions() {
    Start(REQ_OPINIONS, web::RequestAddress(settings, REQ_OPINIONS));
    // The first wait uses opinionsFirstMs. OnOpinionsTimer re-arms with opinionsIntervalMs for
    // every later round.
    ArmOnce(opinionsTimer, settings.opinionsFirstMs, &State::OnOpinionsTimer);
  }

  // -- timers ----------------------------------------------------------------------------------

  boost::asio::io_context& TimerService() {
    // A hook's service is used for every timer. Otherwise a pool of two is made on the first call
    // and each timer takes the pool's Next.
    if (hooks.timerIoService) return hooks.timerIoService();
    if (!ownPool) ownPool = std::make_unique<web::WebTimerPool>(2);
    return ownPool->Next();
  }

  // Waits on a timer; the handler holds the state weakly so a pending wait keeps nothing alive.
  void Wait(Timer& timer, int ms, void (State::*handler)()) {
    timer.expires_after(std::chrono::milliseconds(ms));
    // The handler captures only a weak pointer, so a pending wait does not keep the state alive.
    timer.async_wait([weak = weak_from_this(), handler](const boost::system::error_code& ec) {
      // Cancelling a Boost.Asio timer completes the wait with operation_aborted, so a cancelled
      // timer runs no handler.
      if (ec) return;
      // The lock fails once every owner has released the State. The handler then ends quietly.
      if (auto self = weak.lock()) ((*self).*handler)();
    });
  }

  void ArmOnce(std::unique_ptr<Timer>& slot, int ms, void (State::*handler)()) {
    std::lock_guard<std::mutex> guard(timerMutex);
    // An existing slot means a wait is already armed, so repeated RequestLiveData or
    // RequestOpinions calls never stack up timers.
    if (closing || slot) return;
    slot = std::make_unique<Timer>(TimerService());
    Wait(*slot, ms, handler);
  }

  // Re-arms a refresh timer; false when it is gone (after Shutdown).
  bool Rearm(std::unique_ptr<Timer>& slot, int ms, void (State::*handler)()) {
    std::lock_guard<std::mutex> guard(timerMutex);
    // A null slot means Shutdown cleared it. The handler then neither re-arms nor requests.
    if (closing || !slot) return false;
    Wait(*slot, ms, handler);
    return true;
  }

  void OnLiveDataTimer() {
    // The timer is re-armed before requesting, so the ArmOnce in RequestLiveData sees the slot
    // filled and leaves it alone.
    if (Rearm(liveTimer, settings.liveDataIntervalMs, &State::OnLiveDataTimer)) RequestLiveData();
  }

  void OnOpinionsTimer() {
    if (Rearm(opinionsTimer, settings.opinionsIntervalMs, &State::OnOpinionsTimer)) RequestOpinions();
  }

  void OnHotCoursesTimer() {
    std::lock_guard<std::mutex> guard(timerMutex);
    if (closing || !hotTimer) return;
    // Posted a fixed hotCourseStepMs after a hot-courses completion, not straight from the worker.
    Post(replyWindow, WM_WEBDATA_READY, REQ_HOT_COURSES, 0);
    hotTimer.reset();  // the next completion arms a new one
  }

  void Shutdown() {
    // closing is set before alive is locked. A completion that takes alive after this sees closing
    // and returns, and the exclusive lock waits for any completion already running.
    closing = true;
    std::unique_lock<std::shared_mutex> wait(alive);
    std::unique_ptr<web::WebTimerPool> pool;
    {
      std::lock_guard<std::mutex> guard(timerMutex);
      // A second Shutdown, for example from the destructor, finds every slot and the pool already
      // empty.
      for (auto* slot : {&liveTimer, &opinionsTimer, &hotTimer}) {
        if (*slot) (*slot)->cancel();
        slot->reset();
      }
      pool = std::move(ownPool);
    }
    // The pool is reset outside timerMutex because a timer handler blocked on that mutex could
    // never return, and the join would wait forever.
    pool.reset();  // joins its threads outside the timer lock, which their handlers take
  }

  // -- completion, on the worker with the group's data lock held (hot courses: see there) -------

  void OnRequestDone(int type) {
    // Login and guest number only notify the window, which reads the stored reply through its
    // getter. Types not listed store their reply and post nothing.
    switch (type) {
      case REQ_LOGIN:
      case REQ_GUEST_NUMBER: Post(replyWindow, WM_WEBDATA_READY, type, 0); break;
      case REQ_LIVE_SCHEDULE: ScheduleDone(); break;
      case REQ_TEACHERS: TeachersDone(); break;
      case REQ_USER_CLAZZES: ClazzesDone(); break;
      case REQ_CLAZZ_ACCOUNTS:
        // The list is cleared first, so a reply that does not parse leaves the list empty rather
        // than holding the previous class.
        clazzAccounts.clear();
        web::ParseClazzAccounts(reply[type], clazzAccounts);
        Post(clazzAccountsWindow, WM_WEBDATA_READY, REQ_CLAZZ_ACCOUNTS, 0);
        break;
      case REQ_STOCK_ACCOUNTS: StockAccountsDone(); break;
      case REQ_OPINIONS: OpinionsDone(); break;
      case REQ_VIDEO_LIST: VideoListDone(); break;
      default: break;
    }
  }

  void PostToListeners(LPARAM lParam) {
    // lParam -1 tells listeners the request failed and 0 that it succeeded.
    for (HWND window : listeners) Post(window, WM_WEBDATA_READY, REQ_LIVE_SCHEDULE, lParam);
  }

  void ScheduleDone() {
    const std::string& text = reply[REQ_LIVE_SCHEDULE];
    // A failure or an empty body logs only the status number and leaves the lessons as they were.
    if (status[REQ_LIVE_SCHEDULE] != 0 || text.empty()) {
      WriteLog(std::to_string(status[REQ_LIVE_SCHEDULE]).c_str());
      PostToListeners(-1);
      return;
    }
    // A reply that does not parse is logged in GBK, but listeners are still told 0.
    if (!web::ParseLiveSchedule(text, NickName(), lessons, liveTeachers)) WriteLog(sys::Utf8ToGbk(text).c_str());
    PostToListeners(0);
    CheckLessonReminders();
  }

  void CheckLessonReminders() {
    // Reminders cover only the startDay entry of the lessons.
    const auto today = lessons.find(startDay);
    if (today == lessons.end()) return;
    const HWND main = MainWindow();
    // Without a main window, the reminders are computed but none is shown.
    for (const LiveInfo& lesson : web::LessonsToRemind(today->second, Now()))
      if (main) PostNotice(main, web::BuildLessonReminder(lesson, settings));
  }

  std::string FailureLine(int type, const char* separator, const char* whenEmpty) const {
    // For example, status 7 with an empty reply gives "错误ID: 7" followed by whenEmpty, and status
    // 0 with body "x" and separator "  " gives "错误ID: 0  x".
    std::string line = "错误ID: " + std::to_string(status[type]);
    if (reply[type].empty()) return line + whenEmpty;
    return line + separator + sys::Utf8ToGbk(reply[type]);
  }

  void TeachersDone() {
    // On success the teachers are replaced and the window is told REQ_TEACHERS. A failure or empty
    // reply keeps the old list and posts REQ_TEACHERS_FAILED instead.
    if (status[REQ_TEACHERS] == 0 && !reply[REQ_TEACHERS].empty()) {
      teachers.clear();
      web::ParseTeachers(reply[REQ_TEACHERS], teachers);
      Post(replyWindow, WM_WEBDATA_READY, REQ_TEACHERS, 0);
      return;
    }
    Post(replyWindow, WM_WEBDATA_READY, REQ_TEACHERS_FAILED, 0);
    WriteLog(FailureLine(REQ_TEACHERS, "  ", "   返回的老师信息为空").c_str());
  }

  // Runs without the course group's data lock: it reads the series file and downloads pictures,
  // and the containers it changes have short locks of their own.
  void HotCoursesDone(WebFetchResult result) {
    {
      // A notice timer is armed at each completion when none is pending. OnHotCoursesTimer posts
      // REQ_HOT_COURSES after hotCourseStepMs and frees the slot.
      std::lock_guard<std::mutex> guard(timerMutex);
      if (!closing && !hotTimer) {
        hotTimer = std::make_unique<Timer>(TimerService());
        Wait(*hotTimer, settings.hotCourseStepMs, &State::OnHotCoursesTimer);
      }
    }
    std::vector<TeacherInfo> knownTeachers;
    std::string failure;
    {
      // teachers belongs to the course group, so it is copied under courseLock and parsing then
      // runs without that lock.
      WriteLock data(courseLock);
      status[REQ_HOT_COURSES] = result.status;
      if (result.status != 0 || result.body.empty()) {
        reply[REQ_HOT_COURSES] = result.status == 0 ? std::move(result.body) : std::string();
        failure = FailureLine(REQ_HOT_COURSES, "   ", "   返回的推荐课程信息为空");
      } else {
        // On success the reply body is not stored. Only result.body, kept in this function, is
        // parsed below.
        knownTeachers = teachers;
      }
    }
    // The series file is re-read on every completion, whether the request failed or not.
    LoadSeriesData();
    if (failure.empty()) {
      std::vector<web::HotCourse> parsed;
      // Pictures are fetched only for a reply that parses. A parse failure leaves the course map
      // empty with its new generation.
      if (ParseCourses(result.body, knownTeachers, parsed)) DownloadCoursePictures(parsed);
      return;
    }
    WriteLog(failure.c_str());
  }

  void LoadSeriesData() {
    std::vector<SeriesCategory> categories;
    SeriesMap map;
    // Read and parsed with no lock held, then each container is swapped in under its own short
    // lock.
    web::ReadSeriesFile(Folder(), settings.playerAddress, categories, map);
    {
      WriteLock own(seriesMapLock);
      series = std::move(map);
    }
    {
      WriteLock own(seriesListLock);
      seriesList = categories;
    }
    const HWND main = MainWindow();
    for (size_t i = 0; i < categories.size(); ++i) Post(main, WM_SERIES_READY, 0, 0);
  }

  bool ParseCourses(const std::string& text, const std::vector<TeacherInfo>& knownTeachers,
                    std::vector<web::HotCourse>& parsed) {
    {
      // A new generation makes GetCourseChanges return reset for every mark taken before, so
      // callers rebuild from the empty map.
      WriteLock own(courseMapLock);
      courses.clear();
      courseGeneration = NewCourseGeneration();
      courseChangeLog.clear();
    }
    if (!web::ParseHotCourses(text, Folder(), PictureHost(), NickName(), knownTeachers, parsed)) return false;
    const HWND main = MainWindow();
    for (const auto& hot : parsed) {
      Post(main, WM_COURSES_READY, 0, 0);
      WriteLock own(courseMapLock);
      // Courses are grouped by category text in reply order. The log records each course's index
      // within its category so GetCourseChanges can find it later.
      std::vector<CourseInfo>& list = courses[web::TextOf(hot.course.category)];
      courseChangeLog.emplace_back(web::TextOf(hot.course.category), list.size());
      list.push_back(hot.course);
    }
    return true;
  }

  void DownloadCoursePictures(const std::vector<web::HotCourse>& parsed) {
    {
      WriteLock pictures(pictureLock);
      picturePaths.clear();
    }
    // Downloads go into latestCoursePic under the working folder. The same path, with its leading
    // "/", is stored in picturePaths.
    const std::string folder = Folder() + "/latestCoursePic";
    // Counted per DownloadCoursePictures call: the total starts again at 0 each time the list is
    // rebuilt.
    std::size_t held = 0;  // bytes of the photos this list holds
    for (const auto& hot : parsed) {
      // Checked before each download, so Shutdown, which waits on alive held by this completion,
      // does not wait for the whole list.
      if (closing) return;
      std::string path = hot.photoPath.empty() ? std::string() : "/" + web::SafeFileName(hot.photoPath);
      // Downloads run with no lock held. A course without a photo path downloads nothing but still
      // posts below.
      if (!path.empty()) hooks.download(hot.photoUrl, folder, path);
      WriteLock pictures(pictureLock);
      const std::string category = web::TextOf(hot.course.category);
      if (!path.empty()) {
        picturePaths[category].push_back(path);
        WriteLock own(courseMapLock);
        const auto list = courses.find(category);
        WebPictureRef photo;  // one file, loaded once for every course that shows it
        bool tried = false;
        if (list != courses.end())
          for (size_t i = 0; i < list->second.size(); ++i) {
            CourseInfo& course = list->second[i];
            // A course that already has a picture, or that shows a different file, is left alone.
            if (course.picture || web::TextOf(course.picturePath) != path) continue;
            if (!tried) {
              tried = true;
              // Loaded lazily, at most once per file, and shared by every matching course.
              photo = web::LoadWebPicture(path, web::kCoursePictureLimits);
              // A photo that would push held past kCoursePictureBudget is dropped. Its courses get
              // a null picture but are still logged as changed.
              if (photo && held + photo->bytes.size() > web::kCoursePictureBudget) photo = nullptr;
              if (photo) held += photo->bytes.size();
            }
            course.picture = photo;
            // Logged again after the earlier append, so GetCourseChanges sends the course anew
            // with its picture.
            courseChangeLog.emplace_back(category, i);
          }
      }
      if (const HWND main = MainWindow()) {
        OutputDebugStringA((std::to_string(hot.position) + "\n").c_str());
        Post(main, WM_COURSES_READY, 0, 0);
      }
    }
  }

  void ClazzesDone() {
    clazzes.clear();
    // An empty reply leaves the list empty, and the window is told either way.
    if (!reply[REQ_USER_CLAZZES].empty()) web::ParseUserClazzes(reply[REQ_USER_CLAZZES], clazzes);
    Post(replyWindow, WM_WEBDATA_READY, REQ_USER_CLAZZES, 0);
  }

  void StockAccountsDone() {
    std::vector<StockAccountInfo> named;
    web::ParseStockAccounts(reply[REQ_STOCK_ACCOUNTS], named);
    // Names accumulate across requests. A later reply replaces an account's earlier entry, and
    // accounts not in this reply keep theirs.
    for (const auto& account : named) accountNames[account.stkAccount] = account;
    // A paint message is posted instead of a data notice, so the window just redraws and reads
    // names through GetAccountDisplayName.
    Post(stockAccountsWindow, WM_PAINT, 0, 0);
  }

  void OpinionsDone() {
    if (status[REQ_OPINIONS] != 0) return;
    // The window is told only when the reply parses. A failure status returns before parsing.
    if (web::ParseOpinions(reply[REQ_OPINIONS], PictureHost(), opinions)) Post(opinionsWindow, WM_OPINIONS_READY, 0, 0);
  }

  void VideoListDone() {
    if (status[REQ_VIDEO_LIST] != 0) return;
    VideoMap parsed;
    if (!web::ParseVideoList(reply[REQ_VIDEO_LIST], settings.playerAddress, parsed)) return;
    {
      WriteLock own(videoMapLock);
      // Days in the new reply replace their old entries, and all other days stay.
      for (auto& [day, video] : parsed) videos[day] = std::move(video);
    }
    Post(videoListWindow, WM_VIDEOLIST_READY, 0, 0);
  }
};

// make_shared gives State the shared ownership that shared_from_this and weak_from_this rely on.
CThreadRequest::CThreadRequest(WebApiSettings settings, WebApiHooks hooks)
    : state_(std::make_shared<State>(std::move(settings), std::move(hooks))) {}

CThreadRequest::~CThreadRequest() {  // NOLINT(bugprone-exception-escape): only a failing lock or timer throws
  // Waits for any running completion and cancels the timers. A worker still fetching holds the
  // State and finds closing set when its fetch returns.
  Shutdown();
}

void CThreadRequest::Shutdown() { state_->Shutdown(); }

void CThreadRequest::RequestLogin(const std::string& address, HWND window) {
  // Login, guest number, teachers and hot courses share replyWindow, so the last caller's window
  // receives the notices of all four.
  state_->replyWindow = window;
  state_->Start(REQ_LOGIN, address);
}

void CThreadRequest::RequestGuestNumber(HWND window) {
  state_->replyWindow = window;
  state_->Start(REQ_GUEST_NUMBER, web::RequestAddress(state_->settings, REQ_GUEST_NUMBER));
}

void CThreadRequest::RequestTeachers(HWND window) {
  state_->replyWindow = window;
  state_->Start(REQ_TEACHERS, web::RequestAddress(state_->settings, REQ_TEACHERS));
}

void CThreadRequest::RequestHotCourses(HWND window) {
  state_->replyWindow = window;
  state_->Start(REQ_HOT_COURSES, web::RequestAddress(state_->settings, REQ_HOT_COURSES));
}

void CThreadRequest::RequestUserClazzes() {
  // Without a userId hook the class request is built with an empty user id.
  const std::string userId = state_->hooks.userId ? state_->hooks.userId() : std::string();
  state_->Start(REQ_USER_CLAZZES, web::RequestAddress(state_->settings, REQ_USER_CLAZZES, {userId}));
}

void CThreadRequest::RequestClazzStockAccounts(const std::string& classId, HWND window) {
  state_->clazzAccountsWindow = window;
  state_->Start(REQ_CLAZZ_ACCOUNTS, web::RequestAddress(state_->settings, REQ_CLAZZ_ACCOUNTS, {classId}));
}

void CThreadRequest::RequestStockAccounts(HWND window, const std::vector<int32_t>& accounts) {
  // No account, no request. For example, accounts 12 and 34 are sent as "12,34".
  if (accounts.empty()) return;
  std::string joined;
  for (int32_t account : accounts) {
    if (!joined.empty()) joined.push_back(',');
    joined.append(std::to_string(account));
  }
  state_->stockAccountsWindow = window;
  state_->Start(REQ_STOCK_ACCOUNTS, web::RequestAddress(state_->settings, REQ_STOCK_ACCOUNTS, {joined}));
}

void CThreadRequest::RequestLiveData() { state_->RequestLiveData(); }
void CThreadRequest::RequestOpinions() { state_->RequestOpinions(); }
void CThreadRequest::SetOpinionsWindow(HWND window) { state_->opinionsWindow = window; }
void CThreadRequest::SetVideoListWindow(HWND window) { state_->videoListWindow = window; }

void CThreadRequest::AddRequestListener(HWND window, int notify) {
  State& s = *state_;
  WriteLock group(s.scheduleLock);
  // A window is added once, however often it registers. A null window is never added.
  if (window && std::find(s.listeners.begin(), s.listeners.end(), window) == s.listeners.end())
    s.listeners.push_back(window);
  // With notify set, a window that registers after a successful schedule is told at once instead
  // of waiting for the next refresh.
  if (notify && !s.reply[REQ_LIVE_SCHEDULE].empty() && s.status[REQ_LIVE_SCHEDULE] == 0)
    State::Post(window, WM_WEBDATA_READY, REQ_LIVE_SCHEDULE, 0);
}

void CThreadRequest::RemoveRequestListener(HWND window) {
  State& s = *state_;
  WriteLock group(s.scheduleLock);
  const auto it = std::find(s.listeners.begin(), s.listeners.end(), window);
  if (it != s.listeners.end()) s.listeners.erase(it);
}

std::string CThreadRequest::GetLoginReply(int* status) const {
  // Each getter copies under its read lock, so the caller keeps a snapshot that later completions
  // do not change.
  ReadLock group(state_->scheduleLock);
  if (status) *status = state_->status[REQ_LOGIN];
  return state_->reply[REQ_LOGIN];
}

std::string CThreadRequest::GetGuestReply(int* status) const {
  ReadLock group(state_->scheduleLock);
  if (status) *status = state_->status[REQ_GUEST_NUMBER];
  return state_->reply[REQ_GUEST_NUMBER];
}

LessonMap CThreadRequest::GetLiveSchedule() const {
  ReadLock group(state_->scheduleLock);
  return state_->lessons;
}

std::vector<LiveTeacherInfo> CThreadRequest::GetLiveTeachers() const {
  ReadLock group(state_->scheduleLock);
  return state_->liveTeachers;
}

int CThreadRequest::FindLiveInfo(const std::string& text, LiveInfo& out) const {
  ReadLock group(state_->scheduleLock);
  // Only the startDay list is searched. The first lesson whose live, join or on-demand video id
  // equals text is copied out and its index returned, and 0 when none matches.
  const auto today = state_->lessons.find(state_->startDay);
  if (today == state_->lessons.end()) return 0;
  const auto& list = today->second;
  for (size_t i = 0; i < list.size(); ++i) {
    const LiveInfo& lesson = list[i];
    if (web::TextOf(lesson.liveId) == text || web::TextOf(lesson.appJoinVideoId) == text ||
        web::TextOf(lesson.appVodVideoId) == text) {
      out = lesson;
      return static_cast<int>(i);
    }
  }
  return 0;
}

VideoMap CThreadRequest::GetCoursePageMap() const {
  ReadLock own(state_->videoMapLock);
  return state_->videos;
}

std::vector<SeriesCategory> CThreadRequest::GetSeriesList() const {
  ReadLock own(state_->seriesListLock);
  return state_->seriesList;
}

SeriesMap CThreadRequest::GetSeriesMap() const {
  ReadLock own(state_->seriesMapLock);
  return state_->series;
}

CourseMap CThreadRequest::GetCourseMap() const {
  ReadLock own(state_->courseMapLock);
  return state_->courses;
}

// For example, a mark of generation g and 3 changes, with the log now holding 5 under g, returns
// the courses behind entries 3 and 4. A different generation or a change count above 5 sets reset
// and returns every logged course.
CourseChanges CThreadRequest::GetCourseChanges(const CourseMapMark& since) const {
  ReadLock own(state_->courseMapLock);
  CourseChanges out;
  const auto& log = state_->courseChangeLog;
  // The returned mark is what the caller passes next time to get only the changes after this call.
  out.mark = {state_->courseGeneration, log.size()};
  out.reset = since.generation != state_->courseGeneration || since.changes > log.size();
  // A course appended and then given its picture is logged twice; it is copied once, as it is now.
  std::set<std::pair<std::string, size_t>> seen;
  for (size_t i = out.reset ? 0 : since.changes; i < log.size(); ++i) seen.insert(log[i]);
  out.changed.reserve(seen.size());
  for (const auto& [category, index] : seen) {
    const auto list = state_->courses.find(category);
    if (list == state_->courses.end() || index >= list->second.size()) continue;
    // Each course is copied as it stands now, so a course appended and then given its picture
    // comes once, with the picture.
    out.changed.push_back({category, index, list->second[index]});
  }
  return out;
}

std::vector<OpinionInfo> CThreadRequest::GetOpinions() const {
  ReadLock group(state_->opinionsLock);
  return state_->opinions;
}

std::vector<ClazzInfo> CThreadRequest::GetUserClazzes() const {
  ReadLock group(state_->clazzLock);
  return state_->clazzes;
}

std::vector<StockAccountInfo> CThreadRequest::GetClazzStockAccounts() const {
  // Class accounts belong to the schedule group, which is why their lock is scheduleLock.
  ReadLock group(state_->scheduleLock);
  return state_->clazzAccounts;
}

int CThreadRequest::GetAccountDisplayName(int32_t account, std::string& name) const {
  // Account names belong to the class group, stored by StockAccountsDone under clazzLock.
  ReadLock group(state_->clazzLock);
  const auto it = state_->accountNames.find(account);
  if (it == state_->accountNames.end()) {
    // An account without a stored name is shown as its number, and 0 is returned.
    name = std::to_string(account);
    return 0;
  }
  name = web::TextOf(it->second.displayName);
  return 1;
}

void CThreadRequest::ScanInstalledPrograms() {
  State& s = *state_;
  // The write lock is held for the whole scan, so GetInstalledPrograms waits until the new list is
  // complete.
  WriteLock group(s.programLock);
  std::vector<QuoteProgramEntry> list;
  // A scanShortcuts hook replaces the desktop scan entirely.
  if (s.hooks.scanShortcuts) s.hooks.scanShortcuts(list);
  else ScanShortcuts(list);
  web::FixProgramFilesPaths(list);
  // The old list is replaced only after the scan and the path fix, so getters never see a
  // half-built list.
  s.programs = std::move(list);
}

std::vector<QuoteProgramEntry> CThreadRequest::GetInstalledPrograms() const {
  ReadLock group(state_->programLock);
  return state_->programs;
}

int CThreadRequest::StartDay() const { return state_->startDay; }
const WebApiSettings& CThreadRequest::settings() const { return state_->settings; }
