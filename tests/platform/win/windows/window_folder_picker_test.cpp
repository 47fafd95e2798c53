// The folder picker over Qt's dialog: its title from GBK, its owner, the folder it starts in, the
// chosen folder without a trailing separator (also with non-ASCII names), and cancelling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>

#include <functional>

#include "platform/win/folder_picker.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

QFileDialog* OpenPicker() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QFileDialog*>(w); d && d->objectName() == "vqFolderPicker" && d->isVisible()) return d;
  return nullptr;
}

// Runs the picker; `act` gets the dialog once it shows. A dialog left open is rejected after 5 s.
bool RunPicker(CWnd* owner, const char* title, const std::string& start, std::string& path,
               const std::function<void(QFileDialog&)>& act) {
  QTimer poll;
  poll.setInterval(10);
  bool done = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QFileDialog* d = OpenPicker();
    if (done || !d) return;
    done = true;
    act(*d);
  });
  poll.start();
  QTimer::singleShot(5000, [] {
    if (QFileDialog* d = OpenPicker()) d->reject();
  });
  return win::BrowseForFolder(owner, title, start, path);
}

class FolderPicker : public ::testing::Test {
 protected:
  void SetUp() override {
    win::SetFolderPicker({});
    ASSERT_TRUE(owner.CreateTop(10, 10, 300, 200, WS_POPUP | WS_VISIBLE));
    QDir().mkpath(QString::fromStdString(dir.File("课件")));
    QDir().mkpath(QString::fromStdString(dir.File("plain")));
  }
  vqtest::TempDir dir;
  wintest::Recorder owner;
};

TEST_F(FolderPicker, ShowsTheTitleOverItsOwnerInTheStartFolderAndReturnsTheChoice) {
  const struct { const char* sub; } cases[] = {{"plain"}, {"课件"}};
  for (const auto& c : cases) {
    std::string path = "untouched";
    QString title, shownDir;
    QWidget* parent = nullptr;
    const std::string chosen = dir.File(c.sub);
    const bool ok =
        RunPicker(&owner, "\xC7\xEB\xD1\xA1\xD4\xF1\xC4\xBF\xC2\xBC", dir.path(), path, [&](QFileDialog& d) {
          title = d.windowTitle();
          shownDir = QDir::cleanPath(d.directory().absolutePath());
          parent = d.parentWidget();
          // As a user does: go into the folder, then choose it.
          d.setDirectory(QString::fromStdString(chosen));
          static_cast<QDialog&>(d).accept();  // QFileDialog's own accept, which checks the choice
        });
    ASSERT_TRUE(ok) << c.sub;
    EXPECT_EQ(title, QString::fromUtf8(u8"请选择目录"));
    EXPECT_EQ(shownDir, QDir::cleanPath(QString::fromStdString(dir.path())));
    EXPECT_EQ(parent, owner.Core()->widget.data()) << "a child of its owner, not a free window";
    EXPECT_EQ(path, chosen) << "the file system's bytes, no trailing separator";
  }
}

TEST_F(FolderPicker, CancellingLeavesThePathAndAnswersFalse) {
  std::string path = "untouched";
  EXPECT_FALSE(RunPicker(&owner, "t", dir.path(), path, [](QFileDialog& d) { d.reject(); }));
  EXPECT_EQ(path, "untouched");
  EXPECT_EQ(OpenPicker(), nullptr);
}

TEST_F(FolderPicker, ATestAnswerReplacesTheDialogUntilCleared) {
  std::string seenTitle, path;
  win::SetFolderPicker([&](const std::string& title, std::string& p) {
    seenTitle = title;
    p = "/picked";
    return true;
  });
  EXPECT_TRUE(win::BrowseForFolder(&owner, "abc", "", path));
  EXPECT_EQ(seenTitle, "abc");
  EXPECT_EQ(path, "/picked");
  win::SetFolderPicker({});
  bool shown = false;
  EXPECT_FALSE(RunPicker(nullptr, "t", "/no/such/folder", path, [&](QFileDialog& d) {
    shown = true;
    d.reject();
  }));
  EXPECT_TRUE(shown) << "the real dialog is back, also without an owner or a start folder";
}

}  // namespace
