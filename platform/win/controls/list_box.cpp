#include "platform/win/controls/list_box.h"

#include <QListWidget>
#include <QSignalBlocker>

#include <strings.h>

#include "platform/sys/codepage.h"
#include "platform/win/detail/window_core.h"

namespace {

constexpr int kGbkRole = Qt::UserRole + 1;  // the item's text as given, GBK bytes
constexpr int kDataRole = Qt::UserRole + 2;

QListWidget* List(const CWnd& w) { return qobject_cast<QListWidget*>(w.Core()->widget.data()); }

void Notify(HWND list, WORD code) {
  CWnd* l = CWnd::FromHandle(list);
  if (!l || !(l->GetStyle() & LBS_NOTIFY) || !l->GetParent()) return;
  l->GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(l->GetDlgCtrlID()), code),
                              reinterpret_cast<LPARAM>(list));
}

QListWidgetItem* MakeItem(LPCSTR text) {
  const std::string gbk = text ? text : "";
  auto* item = new QListWidgetItem(QString::fromStdString(sys::GbkToUtf8(gbk)));
  item->setData(kGbkRole, QByteArray::fromStdString(gbk));
  item->setData(kDataRole, QVariant::fromValue<qulonglong>(0));
  return item;
}

}  // namespace

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("LISTBOX", "", style, rect, parent, id);
}

CWnd::WidgetKind CListBox::GetWidgetKind(DWORD) const { return WidgetKind::kListBox; }

int CListBox::OnCreate(LPCREATESTRUCT cs) {
  if (QListWidget* l = List(*this)) {
    const HWND self = m_hWnd;
    QObject::connect(l, &QListWidget::currentRowChanged, l, [self](int) { Notify(self, LBN_SELCHANGE); });
    QObject::connect(l, &QListWidget::itemDoubleClicked, l, [self](QListWidgetItem*) { Notify(self, LBN_DBLCLK); });
  }
  return CWnd::OnCreate(cs);
}

int CListBox::AddString(LPCSTR text) {
  QListWidget* l = List(*this);
  if (!l) return LB_ERR;
  int at = l->count();
  if (GetStyle() & LBS_SORT) {
    // Sorted lists compare without regard to case, as Windows does.
    for (int i = 0; i < l->count(); ++i)
      if (strcasecmp(l->item(i)->data(kGbkRole).toByteArray().constData(), text ? text : "") > 0) {
        at = i;
        break;
      }
  }
  const QSignalBlocker block(l);
  l->insertItem(at, MakeItem(text));
  return at;
}

int CListBox::InsertString(int index, LPCSTR text) {
  QListWidget* l = List(*this);
  if (!l || index > l->count()) return LB_ERR;
  const int at = index < 0 ? l->count() : index;
  const QSignalBlocker block(l);
  l->insertItem(at, MakeItem(text));
  return at;
}

int CListBox::DeleteString(UINT index) {
  QListWidget* l = List(*this);
  if (!l || static_cast<int>(index) >= l->count()) return LB_ERR;
  const QSignalBlocker block(l);
  delete l->takeItem(static_cast<int>(index));
  return l->count();
}

void CListBox::ResetContent() {
  if (QListWidget* l = List(*this)) {
    const QSignalBlocker block(l);
    l->clear();
  }
}

int CListBox::GetCount() const { return List(*this) ? List(*this)->count() : LB_ERR; }

int CListBox::GetCurSel() const {
  QListWidget* l = List(*this);
  return l && l->currentRow() >= 0 ? l->currentRow() : LB_ERR;
}

int CListBox::SetCurSel(int index) {
  QListWidget* l = List(*this);
  if (!l) return LB_ERR;
  const QSignalBlocker block(l);
  if (index < 0 || index >= l->count()) {
    l->setCurrentRow(-1);
    return index < 0 ? 0 : LB_ERR;
  }
  l->setCurrentRow(index);
  return index;
}

int CListBox::GetText(int index, std::string& text) const {
  QListWidget* l = List(*this);
  if (!l || index < 0 || index >= l->count()) return LB_ERR;
  text = l->item(index)->data(kGbkRole).toByteArray().toStdString();
  return static_cast<int>(text.size());
}

int CListBox::SetItemData(int index, UINT_PTR data) {
  QListWidget* l = List(*this);
  if (!l || index < 0 || index >= l->count()) return LB_ERR;
  l->item(index)->setData(kDataRole, QVariant::fromValue<qulonglong>(data));
  return 0;
}

UINT_PTR CListBox::GetItemData(int index) const {
  QListWidget* l = List(*this);
  if (!l || index < 0 || index >= l->count()) return static_cast<UINT_PTR>(LB_ERR);
  return static_cast<UINT_PTR>(l->item(index)->data(kDataRole).toULongLong());
}

int CListBox::FindStringExact(int startAfter, LPCSTR text) const {
  QListWidget* l = List(*this);
  if (!l || !text) return LB_ERR;
  const int n = l->count();
  for (int k = 1; k <= n; ++k) {
    const int i = ((startAfter < 0 ? -1 : startAfter) + k) % n;
    if (strcasecmp(l->item(i)->data(kGbkRole).toByteArray().constData(), text) == 0) return i;
  }
  return LB_ERR;
}
