// The installed-program list the quote-program chooser offers: the shortcuts of the desktop and the
// applications menu, scanned once on a worker the login dialog starts.
#pragma once

#include <vector>

#include "comm/util/ShortcutScan.h"

class CThreadRequest;

namespace web {

// A target under "Program Files (x86)" that does not exist is offered under "Program Files".
void FixProgramFilesPaths(std::vector<QuoteProgramEntry>& list);

}  // namespace web

// Body of the shortcut-scan worker: scans, fixes the paths and stores the list in `request`.
unsigned ShortcutScanThread(CThreadRequest* request);
