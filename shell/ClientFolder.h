// Where the client lives and how it was started.
#pragma once

#include <string>

// The full path of the running program (/proc/self/exe).
std::string ProgramPath();
// The folder of a program path, with its trailing "/"; "" when the path has no folder.
std::string FolderOf(const std::string& programPath);
// The command line ends in "-auto" exactly (case-sensitive, nothing after it).
bool IsAutoStartCommandLine(const std::string& commandLine);
// Makes `folder` the current directory; false when it cannot.
bool EnterFolder(const std::string& folder);
// The folder the client works in, whatever folder it was started in: the one $VQ_CLIENT_FOLDER
// names (the tests and the demo prepare one), else the program's own. Its settings and data are
// read relative to it.
std::string ClientFolder();
