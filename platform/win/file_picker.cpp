/*
 * Opens one existing file, either through a picker installed by tests or through Qt's own file
 * dialog over the owner's widget. The MFC filter string is converted from GBK and split on '|'
 * into Qt name filters.
 */
#include "platform/win/file_picker.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include "platform/sys/codepage.h"
#include "platform/win/detail/window_core.h"
#include "platform/win/wnd.h"

namespace win {
namespace {

std::function<bool(const std::string&, std::string&)>& Picker() {
  static std::function<bool(const std::string&, std::string&)> picker;
  return picker;
}

// "Name (*.x)|*.x|Other|*.y|" -> Qt's "Name (*.x)" filters (the shown names keep their patterns).
QStringList QtFilters(const std::string& filter) {
  QStringList out;
  const QStringList parts = QString::fromStdString(sys::GbkToUtf8(filter)).split('|');
  bool exe = false;
  // Entries come as name/pattern pairs, and a trailing unpaired piece, such as the empty one after
  // the final '|', is dropped. Example: "Text (*.txt)|*.txt;*.log|" gives "Text (*.txt *.log)",
  // the name's own parenthesised part replaced by the real patterns.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) continue;
    QString name = parts[i];
    const QString patterns = parts[i + 1].split(';').join(' ');
    if (!name.contains('(')) name += " (" + patterns + ")";
    else name = name.left(name.indexOf('(')) + "(" + patterns + ")";
    exe = exe || patterns.contains("*.exe");
    out << name;
  }
  // An exe pattern adds an all-files entry, and so does a filter with no usable pair, so the
  // dialog never has an empty filter list.
  if (exe || out.isEmpty()) out << QStringLiteral("All files (*)");
  return out;
}

}  // namespace

void SetFilePicker(std::function<bool(const std::string& filter, std::string& path)> picker) {
  Picker() = std::move(picker);
}

bool OpenFileDialog(CWnd* owner, const char* filter, std::string& path) {
  const std::string text = filter ? filter : "";
  // A test picker replaces the dialog and receives the filter unconverted, still GBK.
  if (Picker()) return Picker()(text, path);
  QWidget* parent = owner && owner->Core() ? owner->Core()->widget.data() : nullptr;
  QFileDialog dialog(parent);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::ReadOnly, true);
  dialog.setObjectName(QStringLiteral("vqFilePicker"));
  dialog.setNameFilters(QtFilters(text));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  // Only the first selection is used, returned as UTF-8 with redundant separators cleaned.
  path = QDir::cleanPath(dialog.selectedFiles().front()).toStdString();
  return true;
}

}  // namespace win
