// The quote program's choice and the hunt for its window, as pure functions: the paths kept in
// hqconfig.ini, the names config.ini recognises, the chooser's list, and which windows belong to
// the program.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "comm/util/ShortcutScan.h"

// Settings files of the working folder and their section.
inline constexpr const char* kHqConfigFile = ".\\hqconfig.ini";
inline constexpr const char* kClientConfigFile = ".\\config.ini";
inline constexpr const char* kHqSection = "HQ";
// Every value of hqconfig.ini is read with this one limit, the size of a program entry's path.
inline constexpr unsigned kHqValueLimit = 512;
// The display name of a program picked by hand.
inline constexpr const char* kHandPickedName = "用户默认行情";

struct QuoteChoice {
  std::string exe;   // defaultexe: the full path
  std::string name;  // defaultname
};
QuoteChoice ReadQuoteChoice(const char* iniPath = kHqConfigFile);
bool WriteQuoteChoice(const QuoteChoice& choice, const char* iniPath = kHqConfigFile);

// config.ini [HQ] exe split at ",", empty parts dropped.
std::vector<std::string> RecognisedProgramNames(const char* iniPath = kClientConfigFile);

// A path with every "\\" as "/".
std::string WithSlashes(std::string path);
// Paths compared in that one form.
bool SamePath(const std::string& a, const std::string& b);

// The folder and the executable's name of a chosen path; ok false when the last "/" is missing
// or first (nothing is started then).
struct ProgramLocation {
  bool ok = false;
  std::string path;    // with "/" separators
  std::string folder;  // before the last "/"
  std::string exe;     // after it
};
ProgramLocation LocateProgram(const std::string& path);

// The chooser's entries: the current default first when no installed entry has its path, then
// every installed entry whose target's file name is one of `names` (exactly), in their order.
std::vector<QuoteProgramEntry> ChooserEntries(const std::vector<QuoteProgramEntry>& installed,
                                              const QuoteChoice& current, const std::vector<std::string>& names);
// The row text of an entry: "<defaultname>(默认)" for the default's path, else its name.
std::string ChooserRowText(const QuoteProgramEntry& entry, const QuoteChoice& current);

// Whether a window of process `windowPid` belongs to the program `programPid`: the same process,
// or a descendant up to 20 generations down through `parentOf` (which answers 0 when it cannot
// tell). Nothing belongs to an unknown process (0) or to this process itself (`self`).
inline constexpr int kAncestorLimit = 20;
bool BelongsToProgram(int windowPid, int programPid, int self, const std::function<int(int)>& parentOf);

// The hunt for the program's main window: at most this many walks, one every 500 ms.
inline constexpr int kHuntLimit = 600;
