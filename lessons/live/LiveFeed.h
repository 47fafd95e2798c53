// The community feed pane of the live window. Until the feed dialog of the community module is
// linked, a placeholder stands in: swapping it is this one line (and its include).
#pragma once

#include "lessons/live/CFeedPlaceholderDlg.h"

using LiveFeedPane = CFeedPlaceholderDlg;
