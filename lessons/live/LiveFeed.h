// The community feed pane of the live window.
#pragma once

#include "lessons/community/CVqQuanDlg.h"

using LiveFeedPane = CVqQuanDlg;
