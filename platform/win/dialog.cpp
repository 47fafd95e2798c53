/*
 * Builds dialogs from registered templates and runs them modal or modeless. DoModal creates the
 * window through CreateFromTemplate, disables the owner, sends WM_INITDIALOG through Initialise,
 * shows the dialog and runs a nested QEventLoop until EndDialog exits it. Create takes the same
 * path but runs no loop. DoModal, EndDialog and the destructor share loop_, ended_ and result_:
 * EndDialog records the result and exits the loop, and if it is called during WM_INITDIALOG,
 * ended_ stops the loop from starting at all. PreTranslateMessage turns Enter, Escape and Tab into
 * commands and focus moves, and OnCommand sends IDOK and IDCANCEL clicks to OnOK and OnCancel.
 */
#include "platform/win/dialog.h"

#include <QEventLoop>
#include <QPainter>
#include <QWidget>

#include "platform/win/app.h"
#include "platform/win/controls/edit.h"
#include "platform/win/cursor.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/detail/window_core.h"

namespace win::detail {
// Lives on DoModal's stack and is reached through loop_, so EndDialog and the destructor can exit
// the loop that is running.
struct ModalLoop {
  QEventLoop loop;
};
}  // namespace win::detail

namespace {
// The focus window is the dialog or one of its controls.
bool HoldsFocus(const CWnd& dialog) {
  // Climbs parents only while a window has WS_CHILD, so the walk stops at the first top-level
  // window and an owner does not count as holding the focus.
  for (CWnd* w = CWnd::GetFocus(); w; w = (w->GetStyle() & WS_CHILD) ? w->GetParent() : nullptr)
    if (w == &dialog) return true;
  return false;
}
}  // namespace

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // Subclasses only while the member has no window, so a repeated UpdateData binds each control
  // just once.
  if (!control.m_hWnd && dx && dx->m_pDlgWnd) control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
  CWnd* item = dx && dx->m_pDlgWnd ? dx->m_pDlgWnd->GetDlgItem(id) : nullptr;
  if (!item) return;
  // Saving copies the control's text into the variable; loading writes the variable into the
  // control.
  if (dx->m_bSaveAndValidate) value = item->GetWindowTextString();
  else item->SetWindowText(value.c_str());
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  CWnd* item = dx && dx->m_pDlgWnd ? dx->m_pDlgWnd->GetDlgItem(id) : nullptr;
  if (!item) return;
  // The check state comes from BM_GETCHECK, for example 1 for a checked box.
  if (dx->m_bSaveAndValidate) value = static_cast<int>(item->SendMessage(BM_GETCHECK));
  else item->SendMessage(BM_SETCHECK, static_cast<WPARAM>(value));
}

CDialog::CDialog() = default;
CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDHelp(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() {
  // Stops a modal loop that is still running, so that it does not wait for an EndDialog that can
  // no longer come.
  if (loop_) loop_->loop.exit(IDCANCEL);
  if (m_hWnd) DestroyWindow();
}

INT_PTR CDialog::DoModal() {
  // A dialog that already has a window, or is already modal, cannot start a second modal run.
  if (m_hWnd || loop_) return -1;
  CWnd* owner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : AfxGetMainWnd();
  // An owner object that has no window is treated as no owner.
  if (owner && !owner->m_hWnd) owner = nullptr;
  ended_ = false;
  result_ = IDCANCEL;
  if (!win::detail::CreateFromTemplate(*this, m_nIDHelp, owner, false)) return -1;
  // The handle is kept apart because a handler can destroy the window; IsWindow(self) checks this
  // after each step that might.
  const HWND self = m_hWnd;
  Core()->modal = true;
  const HWND ownerHwnd = owner ? owner->m_hWnd : nullptr;
  // The owner takes no input while the dialog runs, as on Windows.
  const bool ownerEnabled = owner && owner->IsWindowEnabled();
  // The owner is disabled only if it was enabled, and only in that case is it enabled again
  // afterwards.
  if (ownerEnabled) owner->EnableWindow(FALSE);
  win::detail::ModalLoop modal;
  loop_ = &modal;
  // No show and no loop when WM_INITDIALOG destroyed the window or already called EndDialog;
  // result_ then holds IDCANCEL or the value EndDialog gave.
  if (Initialise() && !ended_ && IsWindow(self)) {
    ShowWindow(SW_SHOW);
    // Checked again because showing can run code that ends the dialog, and the loop must not start
    // after that.
    if (!ended_) modal.loop.exec(QEventLoop::DialogExec);
  }
  loop_ = nullptr;
  // The owner is reached through its raw handle, guarded by IsWindow, since the owner may have
  // been destroyed while the dialog ran.
  if (ownerEnabled && IsWindow(ownerHwnd)) {
    ::EnableWindow(ownerHwnd, TRUE);
    ::SetForegroundWindow(ownerHwnd);
  }
  if (IsWindow(self)) {
    ShowWindow(SW_HIDE);
    DestroyWindow();
  }
  // The value EndDialog recorded, or IDCANCEL when the window went away without one.
  return result_;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  if (m_hWnd) return FALSE;
  m_nIDHelp = templateId;
  m_pParentWnd = parent;
  CWnd* owner = parent ? parent : AfxGetMainWnd();
  // The dialog is a child only when its template has WS_CHILD and there is an owner; otherwise it
  // is a pop-up.
  const bool child =
      win::FindDialogTemplate(templateId) && (win::FindDialogTemplate(templateId)->style & WS_CHILD) && owner;
  if (!win::detail::CreateFromTemplate(*this, templateId, owner, child)) return FALSE;
  const HWND self = m_hWnd;
  const bool visible = (GetStyle() & WS_VISIBLE) != 0;
  // WS_VISIBLE is cleared so that Initialise runs on a hidden dialog, which is then shown at the
  // end only if the template asked for it.
  Core()->style &= ~WS_VISIBLE;
  // Initialise fails only when the window is gone, so a window destroyed during WM_INITDIALOG
  // makes Create fail.
  if (!Initialise() || !IsWindow(self)) return IsWindow(self);
  if (visible) ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CDialog::Initialise() {
  const HWND self = m_hWnd;
  CWnd* first = win::detail::FirstTabStop(*this);
  const bool modalVisible = (GetStyle() & WS_VISIBLE) != 0;
  Core()->style &= ~WS_VISIBLE;
  // WM_INITDIALOG carries the first tab stop's handle as wParam; its return value decides how the
  // focus is set below.
  const LRESULT setFocus = SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(first ? first->m_hWnd : nullptr), 0);
  if (!IsWindow(self)) return FALSE;
  // Visibility is put back for DoModal, which left the flag set; Create cleared it, so nothing is
  // restored there.
  if (modalVisible) Core()->style |= WS_VISIBLE;
  if (setFocus) {
    // The first tab stop is looked up again because the handler may have changed the controls.
    if (CWnd* f = win::detail::FirstTabStop(*this)) f->SetFocus();
    else SetFocus();
  } else if (!(GetStyle() & WS_CHILD) && !HoldsFocus(*this)) {
    // A dialog that set no focus itself gets its first tab stop (else itself) as it comes up, as
    // on Windows; Qt would give the first control that takes keys, an edit before a button. Only
    // Qt's choice is made here: the focus messages come when the dialog is activated.
    CWnd* f = win::detail::FirstTabStop(*this);
    if (QWidget* w = (f ? f : this)->Core()->widget) w->setFocus(Qt::OtherFocusReason);
  }
  return TRUE;
}

void CDialog::EndDialog(int result) {
  // result_ is written before the loop exits, so DoModal returns this value whatever the loop's
  // exit code is.
  result_ = result;
  ended_ = true;
  // Hidden at once, as the system's own dialogs are: a box the caller shows before the modal loop
  // returns must not stand over a form that looks open.
  if (m_hWnd) ShowWindow(SW_HIDE);
  // A modeless dialog has no loop, so for it only the hide above happens.
  if (loop_) loop_->loop.exit(result);
}

BOOL CDialog::OnInitDialog() {
  // Fills the controls from the variables that DoDataExchange binds.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // UpdateData here always returns TRUE, so OnOK saves the controls and then ends the dialog with
  // IDOK.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL save) {
  CDataExchange dx(this, save);
  DoDataExchange(&dx);
  return TRUE;
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  // Only key-down messages are handled, and only while the dialog has a window.
  if (!msg || msg->message != WM_KEYDOWN || !m_hWnd) return FALSE;
  // Only keys for this dialog or one of its controls.
  CWnd* target = FromHandle(msg->hwnd);
  bool ours = false;
  for (CWnd* w = target; w; w = (w->GetStyle() & WS_CHILD) ? w->GetParent() : nullptr)
    if (w == this) ours = true;
  if (!ours) return FALSE;
  // Presses the button with the given id by sending a BN_CLICKED command with its handle, or a
  // null handle when no such control exists. A disabled button swallows the key and nothing is
  // sent.
  auto command = [&](UINT id) {
    CWnd* ctl = GetDlgItem(static_cast<int>(id));
    if (ctl && !ctl->IsWindowEnabled()) return TRUE;  // a disabled button does nothing
    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(ctl ? ctl->m_hWnd : nullptr));
    return TRUE;
  };
  switch (msg->wParam) {
    case VK_RETURN:
      // A multiline CEdit with ES_WANTRETURN keeps Enter as a new line instead of pressing the
      // default button.
      if (target && target != this && (target->GetStyle() & ES_MULTILINE) && (target->GetStyle() & ES_WANTRETURN) &&
          dynamic_cast<CEdit*>(target))
        return FALSE;
      return command(defId_);
    case VK_ESCAPE: return command(IDCANCEL);
    case VK_TAB:
      // The high bit of the Shift state selects backward order; NextTabStop wraps at both ends.
      if (CWnd* next = win::detail::NextTabStop(*this, GetFocus(), (GetKeyState(VK_SHIFT) & 0x8000) != 0))
        next->SetFocus();
      // Tab is used up even when no tab stop exists.
      return TRUE;
    default: return FALSE;
  }
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // OnInitDialog's return value becomes the result of WM_INITDIALOG, which Initialise reads to
  // decide the focus.
  if (message == WM_INITDIALOG) return OnInitDialog();
  return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      win::detail::NoteDefault(m_hWnd, message);
      // Closing the window acts as an IDCANCEL click, so it goes through OnCancel and EndDialog
      // instead of destroying the window.
      SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return 0;
    case WM_ERASEBKGND: {
      win::detail::NoteDefault(m_hWnd, message);
      COLORREF color = backgroundColor_;
      const auto brush =
          reinterpret_cast<HBRUSH>(SendMessage(WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(m_hWnd)));
      const auto& hooks = win::detail::GetPaintingHooks();
      COLORREF bc = 0;
      // The brush from WM_CTLCOLORDLG replaces backgroundColor_ only when the painting hook can
      // report its colour; the default 0xF0F0F0 gives RGB 240, 240, 240.
      if (brush && hooks.brushColor && hooks.brushColor(brush, &bc)) color = bc;
      const auto target = win::detail::CurrentPaintTarget(m_hWnd);
      // With no image to paint into, nothing is drawn, but the erase still reports it was handled.
      if (target.image) {
        QPainter p(target.image);
        p.fillRect(target.image->rect(), QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
      }
      return 1;
    }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
  }
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The base handlers come first; only clicks of IDOK and IDCANCEL that they leave unhandled reach
  // OnOK and OnCancel.
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  if (HIWORD(wParam) != BN_CLICKED) return FALSE;
  if (LOWORD(wParam) == IDOK) {
    OnOK();
    return TRUE;
  }
  if (LOWORD(wParam) == IDCANCEL) {
    OnCancel();
    return TRUE;
  }
  return FALSE;
}

void CDialogEx::SetBackgroundColor(COLORREF color, BOOL repaint) {
  backgroundColor_ = color;
  // A repaint is asked for only when the dialog has a window.
  if (repaint && m_hWnd) Invalidate();
}
