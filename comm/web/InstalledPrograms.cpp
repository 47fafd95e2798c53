/*
 * Rewrites shortcut targets that name "Program Files (x86)" but cannot be opened, and runs the
 * shortcut scan on a worker. The path fix reads each fixed target field as text, edits that text
 * and copies it back cut to the field's size.
 */
#include "comm/web/InstalledPrograms.h"

#include <cstdio>
#include <string>

#include "comm/web/CThreadRequest.h"
#include "comm/web/FixedText.h"

namespace web {

void FixProgramFilesPaths(std::vector<QuoteProgramEntry>& list) {
  static const std::string kX86 = "Program Files (x86)";
  static const std::string kPlain = "Program Files";
  for (QuoteProgramEntry& entry : list) {
    std::string target = TextOf(entry.target);
    if (target.find(kX86) == std::string::npos) continue;
    // A target that opens for reading is left as it is; only targets that cannot be opened are
    // rewritten.
    if (FILE* f = std::fopen(target.c_str(), "r")) {
      std::fclose(f);
      continue;
    }
    // Searching again from at + kPlain.size() skips the text just written, so each occurrence is
    // replaced once: "C:\Program Files (x86)\a" becomes "C:\Program Files\a".
    for (size_t at = target.find(kX86); at != std::string::npos; at = target.find(kX86, at + kPlain.size()))
      target.replace(at, kX86.size(), kPlain);
    CopyText(entry.target, target);
  }
}

}  // namespace web

// A null request is ignored, and the result is 0 either way.
unsigned ShortcutScanThread(CThreadRequest* request) {
  if (request) request->ScanInstalledPrograms();
  return 0;
}
