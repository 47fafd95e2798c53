// The folder picker (SHBrowseForFolder's role): a modal choice of one existing folder.
#pragma once

#include <functional>
#include <string>

class CWnd;

namespace win {

// Shows the picker over `owner` with the title `title` (GBK), starting in `start` when it is a
// folder. True with the chosen folder (the file system's bytes, no trailing "/") in `path`; false
// when the user cancelled.
bool BrowseForFolder(CWnd* owner, const char* title, const std::string& start, std::string& path);

// Tests answer the picker themselves (they get the title and fill the path); an empty function
// goes back to the real dialog.
void SetFolderPicker(std::function<bool(const std::string& title, std::string& path)> picker);

}  // namespace win
