/*
 * Lets the user choose one existing folder with Qt's directory dialog over the owner's widget, or
 * hands the title to a picker installed by tests instead.
 */
#include "platform/win/folder_picker.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

#include <mutex>

#include "platform/sys/codepage.h"
#include "platform/win/detail/window_core.h"
#include "platform/win/wnd.h"

namespace win {
namespace {

std::function<bool(const std::string&, std::string&)>& Picker() {
  static std::function<bool(const std::string&, std::string&)> picker;
  return picker;
}

}  // namespace

void SetFolderPicker(std::function<bool(const std::string& title, std::string& path)> picker) {
  Picker() = std::move(picker);
}

bool BrowseForFolder(CWnd* owner, const char* title, const std::string& start, std::string& path) {
  const std::string text = title ? title : "";
  // The test picker gets the title only; `start` is not passed to it.
  if (Picker()) return Picker()(text, path);
  QWidget* parent = owner && owner->Core() ? owner->Core()->widget.data() : nullptr;
  // Only the title is converted from GBK; `start` is read by Qt as UTF-8 bytes.
  QFileDialog dialog(parent, QString::fromStdString(sys::GbkToUtf8(text)));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  // Qt's own dialog: the same on every desktop, and a child of our window.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setObjectName(QStringLiteral("vqFolderPicker"));
  const QString from = QString::fromStdString(start);
  // A start that is empty or names no existing folder leaves Qt's default directory.
  if (!start.empty() && QDir(from).exists()) dialog.setDirectory(from);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  // cleanPath drops a trailing separator and collapses doubled slashes and ".." parts.
  QString chosen = QDir::cleanPath(dialog.selectedFiles().front());
  path = chosen.toStdString();
  return true;
}

}  // namespace win
