/*
 * Shrinks the edit's client area by 5 pixels on three sides, leaving the right edge.
 */
#include "ui/CMenuMultLineEdit.h"

void CMenuMultLineEdit::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
  if (params) {
    params->rgrc[0].left += 5;
    params->rgrc[0].top += 5;
    params->rgrc[0].bottom -= 5;
  }
  CEdit::OnNcCalcSize(calcValidRects, params);
}
