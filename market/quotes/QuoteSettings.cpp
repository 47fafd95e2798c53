/*
 * Shows the chooser modally and, only when it ends with IDOK, the restart prompt.
 */
#include "market/quotes/QuoteSettings.h"

#include "market/quotes/CRestartDlg.h"
#include "market/quotes/CSelHqDlg.h"

void ChooseQuoteProgram(CWnd* owner) {
  CSelHqDlg chooser(owner);
  if (chooser.DoModal() != IDOK) return;
  CRestartDlg restart(owner);
  restart.DoModal();
}
