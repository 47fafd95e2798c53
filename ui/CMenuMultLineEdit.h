// The multi-line text box of the feedback form: a plain edit whose text area is inset by 5
// pixels at the left, the top and the bottom.
#pragma once

#include "platform/win/controls/edit.h"

class CMenuMultLineEdit : public CEdit {
 protected:
  void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) override;
};
