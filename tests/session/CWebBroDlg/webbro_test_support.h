// A session for the tests of the browser dialog and the video views: the web API stand-in (pages
// and course lists) and the usage-event stand-in, a trading session and web API client pointed at
// them and installed as the process objects, the skin, and a shown host window that also stands
// in for the main window (it records WM_OPEN_MODULE with a copy of its record).
#pragma once

#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

#include "comm/trading/CNetAsk.h"
#include "comm/web/CThreadRequest.h"
#include "session/VideoPageRecord.h"
#include "tests/platform/win/windows/window_test_support.h"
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

// Hex of a GBK text, as the usage stand-in records texts.
std::string Hex(const std::string& bytes);

}  // namespace webbrotest
