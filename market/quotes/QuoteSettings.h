// The quote-program settings, from the host's link and the title bar's menu: the chooser, and the
// restart prompt when the chooser saved a choice.
#pragma once

class CWnd;

void ChooseQuoteProgram(CWnd* owner);
