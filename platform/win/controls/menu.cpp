/*
 * Pop-up menus kept as plain item lists behind counter handles. TrackPopupMenu turns the list into
 * a QMenu and blocks in its exec loop, recording it in OpenMenu meanwhile so that
 * ChooseOpenMenuItem and DismissOpenMenu can act on it from inside that loop. The chosen id is
 * returned with TPM_RETURNCMD, or posted to the owner as WM_COMMAND.
 */
#include "platform/win/controls/menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

#include "platform/sys/codepage.h"

namespace {
// The menu now inside exec; the QPointer turns null by itself if that QMenu is destroyed.
QPointer<QMenu>& OpenMenu() {
  static QPointer<QMenu> menu;
  return menu;
}
// Each CreatePopupMenu takes the next counter value as its handle, so live menus get distinct
// handles with nothing behind them.
std::uintptr_t g_nextMenu = 0x1000;
}  // namespace

CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::CreatePopupMenu() {
  // Creating again on a live menu fails instead of silently dropping its items.
  if (m_hMenu) return FALSE;
  m_hMenu = reinterpret_cast<HMENU>(g_nextMenu++);
  items_.clear();
  return TRUE;
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  m_hMenu = nullptr;
  items_.clear();
  return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR text) {
  if (!m_hMenu) return FALSE;
  items_.push_back(Item{flags, id, text ? text : ""});
  return TRUE;
}

CMenu::Item* CMenu::Find(UINT key, UINT flags) {
  // By position the key indexes all items, separators included: with [A, separator, B], position 2
  // is B. By command, separators are skipped and the first item with that id wins.
  if (flags & MF_BYPOSITION) return key < items_.size() ? &items_[key] : nullptr;
  for (Item& i : items_)
    if (!(i.flags & MF_SEPARATOR) && i.id == key) return &i;
  return nullptr;
}

UINT CMenu::CheckMenuItem(UINT id, UINT check) {
  Item* i = Find(id, check);
  if (!i) return 0xFFFFFFFF;
  const UINT old = i->flags & MF_CHECKED;
  // Only the MF_CHECKED bit of check is taken; the other flags stay.
  i->flags = (i->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

UINT CMenu::GetMenuState(UINT id, UINT flags) const {
  const Item* i = const_cast<CMenu*>(this)->Find(id, flags);
  return i ? (i->flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) : 0xFFFFFFFF;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT) {
  // Fails while another menu is open, such as a call made from within a running menu's loop.
  if (!m_hMenu || OpenMenu()) return FALSE;
  QMenu menu;
  for (const Item& i : items_) {
    if (i.flags & MF_SEPARATOR) {
      menu.addSeparator();
      continue;
    }
    // Ampersands are doubled so that Qt shows them as text rather than as mnemonics.
    QAction* a = menu.addAction(QString::fromStdString(sys::GbkToUtf8(i.text)).replace('&', "&&"));
    a->setData(QVariant::fromValue<qulonglong>(i.id));
    a->setCheckable(i.flags & MF_CHECKED);
    a->setChecked(i.flags & MF_CHECKED);
    a->setEnabled(!(i.flags & (MF_GRAYED | MF_DISABLED)));
  }
  // The menu is local, so it is recorded only for the duration of exec and cleared before it goes.
  OpenMenu() = &menu;
  QAction* chosen = menu.exec(QPoint(x, y));
  OpenMenu() = nullptr;
  const UINT id = chosen ? static_cast<UINT>(chosen->data().toULongLong()) : 0;
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(id);
  // Nothing is posted when the menu was dismissed (id 0) or when TPM_NONOTIFY is set.
  if (id && owner && owner->m_hWnd && !(flags & TPM_NONOTIFY))
    owner->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
  return id ? TRUE : FALSE;
}

namespace win {

bool ChooseOpenMenuItem(UINT id) {
  QMenu* m = OpenMenu();
  if (!m) return false;
  for (QAction* a : m->actions())
    if (!a->isSeparator() && a->data().toULongLong() == id && a->isEnabled()) {
      // As a user would: highlight it and press Enter, so the menu's loop returns it.
      m->setActiveAction(a);
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(m, &press);
      return true;
    }
  return false;
}

bool DismissOpenMenu() {
  QMenu* m = OpenMenu();
  if (!m) return false;
  // Closing ends exec with no action, so TrackPopupMenu returns 0.
  m->close();
  return true;
}

}  // namespace win
