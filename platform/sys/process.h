// Processes: starting a program the way the quote host does, ending one we started, and the
// process table (/proc) for finding a program by its executable's name and a process's parent.
#pragma once

#include <string>
#include <vector>

namespace sys {

// Starts `path` with exactly `argv` as its argument vector (argv[0] included: the program sees
// what is given, not its path), `folder` as its working folder, in a session and process group of
// its own, with no descriptors of ours beyond standard input (/dev/null), output and error.
// Returns the process id, 0 when the program could not be started (missing, not executable).
int StartProgram(const std::string& path, const std::vector<std::string>& argv, const std::string& folder);

// Ends a process this process started: SIGTERM to its process group, up to `graceMs` for it to
// go, then SIGKILL; the process is reaped. False when it was not our child.
bool EndProgram(int pid, int graceMs = 2000);

// True while the child `pid` has not exited (an exited child is reaped here).
bool ChildRunning(int pid);

// The first running process (in increasing id order, ended ones not yet reaped left out) whose executable's file name
// equals `exeName` exactly, case-sensitively; 0 when none. The executable is /proc/<pid>/exe, or, where that cannot be
// read (another user's process), the name the kernel keeps for it.
int FindProcessByExeName(const std::string& exeName);

// The id of the process that created `pid` (its current parent), 0 when it is gone or unreadable.
int GetParentProcessId(int pid);

// Our own executable's full path.
std::string OwnExecutablePath();

// Starts `path` with no arguments, in a session of its own, once the process `pid` has exited;
// the waiting is done by a small detached watcher, so `pid` may be this process. False when the
// watcher could not be started.
bool StartProgramAfterExit(int pid, const std::string& path);

}  // namespace sys
