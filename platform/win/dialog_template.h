// Dialog templates: the control tables of the programs' dialogs, registered by id (the
// resources folder fills them in) and turned into windows by CDialog and CFormView.
#pragma once

#include <string>
#include <vector>

#include "platform/win/wnd.h"

namespace win {

struct DialogItemTemplate {
  std::string className;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "msctls_progress32", or any
  std::string text;       // GBK
  int id = 0;
  DWORD style = WS_CHILD | WS_VISIBLE;
  DWORD exStyle = 0;
  RECT rect{};  // dialog units, relative to the dialog's client area
};

struct DialogTemplate {
  RECT rect{};  // dialog units; a pop-up is centred over its owner whatever its position
  DWORD style = WS_POPUP;
  DWORD exStyle = 0;
  std::string caption;  // GBK
  std::vector<DialogItemTemplate> items;
};

void RegisterDialogTemplate(UINT id, DialogTemplate tmpl);
const DialogTemplate* FindDialogTemplate(UINT id);

// Dialog units to pixels, with the base units of the 9-pixel UI font (6 x 13).
RECT DialogUnitsToPixels(const RECT& units);

namespace detail {
// Creates `wnd` from template `id` (an empty 200 x 100 window when none is registered) with its
// controls, as a child or a pop-up of `parent`. Sends nothing beyond the windows' creation.
// `placement` replaces the template's rectangle (a form view fills its frame).
BOOL CreateFromTemplate(CWnd& wnd, UINT id, CWnd* parent, bool child, void* createParams = nullptr,
                        const RECT* placement = nullptr, DWORD extraStyle = 0);
// A control object for a template item's class.
std::unique_ptr<CWnd> MakeControl(const std::string& className);
// The first tab stop of a dialog, for the focus after WM_INITDIALOG.
CWnd* FirstTabStop(CWnd& dialog);
CWnd* NextTabStop(CWnd& dialog, CWnd* from, bool backwards);
}  // namespace detail

}  // namespace win
