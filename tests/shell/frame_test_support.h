// A main frame made as the start-up makes it, over module views that record what reaches them.
#pragma once

#include "tests/shell/shell_test_support.h"  // before Qt: tbb names a member "emit"

#include <string>
#include <vector>

#include "shell/CMainFrame.h"
#include "tests/shell/CPlaceholderView.h"

namespace shelltest {

struct ViewMessage {
  int tag;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  std::string text;  // the title of a video page, the lesson id of a live lesson
};
std::vector<ViewMessage>& ViewLog();
int ViewMessages(int tag, UINT msg);

class FrameFixture : public ShellFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs before the frame is made (files of the folder, session fields).
  virtual void Prepare() {}
  bool show = true;
  // Opens module `id` as the title bar does (synchronously) and pumps.
  void Open(int id, LPARAM payload = 0);
  // The views of that module in the one document.
  int ViewsOf(int id) const;
  CView* ActiveView() const;
  std::vector<int> Tabs() const;
  std::vector<int> CheckedButtons() const;

  CMainFrame* frame = nullptr;
  CDocument* doc = nullptr;
};

}  // namespace shelltest
