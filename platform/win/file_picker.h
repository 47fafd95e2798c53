// The open-file dialog (CFileDialog's role for opening one existing file).
#pragma once

#include <functional>
#include <string>

class CWnd;

namespace win {

// Shows the dialog over `owner` with an MFC-style filter ("Name (*.x)|*.x|"). Programs here carry
// no ".exe", so a filter of "*.exe" also offers every file. True with the chosen file's full path
// in `path`; false when the user cancelled.
bool OpenFileDialog(CWnd* owner, const char* filter, std::string& path);

// Tests answer the dialog themselves (they get the filter and fill the path, or cancel with
// false); an empty function goes back to the real dialog.
void SetFilePicker(std::function<bool(const std::string& filter, std::string& path)> picker);

}  // namespace win
