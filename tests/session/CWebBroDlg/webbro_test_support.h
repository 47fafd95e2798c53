// A session for the tests of the browser dialog and the video views: the web API stand-in (pages
// and course lists) and the usage-event stand-in, a trading session and web API client pointed at
// them and installed as the process objects, the skin, and a shown host window that also stands
// in for the main window (it records WM_OPEN_MODULE with a copy of its record).
#pragma once

#include <json/value.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/trading/CNetAsk.h"
#include "comm/web/CThreadRequest.h"
#include "session/VideoPageRecord.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/download_gate.h"
#include "tests/support/standin.h"
#include "tests/support/temp_dir.h"

namespace webbrotest {

struct OpenedModule {
  WPARAM module;
  VideoPageRecord record;
};

class Session {
 public:
  Session();
  ~Session();

  bool ok() const { return web.ok() && usage.ok(); }
  std::string Url(const std::string& path) const;
  // Web API settings with every host at the web stand-in.
  WebApiSettings StandInSettings() const;
  // Fetches the hot courses and waits until the course lists are there.
  bool LoadCourses();
  // The usage events (not heartbeats) the usage server got so far.
  std::vector<Json::Value> UsageEvents() const;
  // The web pages the stand-in served whose path starts with `part`.
  std::vector<Json::Value> Pages(const std::string& part) const;

  vqtest::TempDir dir;
  vqtest::StandIn web{"webapi_server.py"};
  vqtest::StandIn usage{"usage_server.py"};
  std::unique_ptr<CNetAsk> netAsk;
  std::unique_ptr<CThreadRequest> request;
  wintest::Recorder mainWnd;  // AfxGetMainWnd() during the test
  std::vector<OpenedModule> opened;
};

// A main window that hands the web client's course notices on as the main frame does: every
// WM_COURSES_READY it gets is counted, and a burst of them reaches `target` as one notice.
class CoursesRelay {
 public:
  explicit CoursesRelay(std::function<CWnd*()> target);
  HWND hwnd() const { return main.m_hWnd; }

  wintest::Recorder main;
  int notices = 0;  // from the web client
  int relayed = 0;  // to the target

 private:
  bool pending_ = false;
};

// A hot list arriving from a web client of its own (pictures in a folder of its own, each let
// through only as the test allows), its notices relayed to `target` as the main frame relays them.
// It is the process objects' web client while it lasts.
class ArrivingCourses {
 public:
  ArrivingCourses(Session& session, std::function<CWnd*()> target);
  ~ArrivingCourses();
  // Lets `pictures` more pictures through and waits until their notices were handled; false when
  // they did not come in 10 s.
  bool Arrive(int pictures);

  Session& session;
  std::shared_ptr<vqtest::DownloadGate> gate = std::make_shared<vqtest::DownloadGate>();
  CoursesRelay relay;
  std::unique_ptr<CThreadRequest> request;
};

// Hex of a GBK text, as the usage stand-in records texts.
std::string Hex(const std::string& bytes);

}  // namespace webbrotest
