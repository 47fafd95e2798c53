/*
 * Backs CListBox with a ListBoxWidget whose ListBoxModel holds the row texts and item data. Member
 * functions act on the model directly instead of through messages, and each change runs inside a
 * Quiet guard that sets the view's vqQuiet property. The selection handler connected in OnCreate
 * reads that property, so only changes the user makes reach the parent as LBN_SELCHANGE, and then
 * only with LBS_NOTIFY set. Results follow the list-box conventions: an index on success, LB_ERR
 * for a missing widget or a bad index.
 */
#include "platform/win/controls/list_box.h"

#include <QItemSelectionModel>

#include <strings.h>

#include "platform/win/detail/widgets.h"
#include "platform/win/detail/window_core.h"

namespace {

using win::detail::ListBoxModel;
using win::detail::ListBoxWidget;

// Null when the window has no ListBoxWidget; every member checks for it.
ListBoxWidget* View(const CWnd& w) { return dynamic_cast<ListBoxWidget*>(w.Core()->widget.data()); }
ListBoxModel* Rows(const CWnd& w) { return View(w) ? &View(w)->Rows() : nullptr; }

void Notify(HWND list, WORD code) {
  CWnd* l = CWnd::FromHandle(list);
  // Silent unless the style has LBS_NOTIFY and there is a parent; the handle is looked up at each
  // call.
  if (!l || !(l->GetStyle() & LBS_NOTIFY) || !l->GetParent()) return;
  l->GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(l->GetDlgCtrlID()), code),
                              reinterpret_cast<LPARAM>(list));
}

// Changes made by the program notify nothing, as on Windows.
class Quiet {
 public:
  // Saves the flag it finds and puts it back, so a nested guard restores the outer setting instead
  // of ending the quiet early.
  explicit Quiet(ListBoxWidget* view) : view_(view), was_(view->property("vqQuiet").toBool()) {
    view_->setProperty("vqQuiet", true);
  }
  ~Quiet() { view_->setProperty("vqQuiet", was_); }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  ListBoxWidget* view_;
  bool was_;
};

void SelectRow(ListBoxWidget* view, int row) {
  const Quiet quiet(view);
  // Row -1 leaves no current row; setting the current index emits currentRowChanged, which the
  // guard silences.
  view->setCurrentIndex(row < 0 ? QModelIndex() : view->Rows().index(row));
  if (row < 0) view->selectionModel()->clearSelection();
}

}  // namespace

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("LISTBOX", "", style, rect, parent, id);
}

CWnd::WidgetKind CListBox::GetWidgetKind(DWORD) const { return WidgetKind::kListBox; }

int CListBox::OnCreate(LPCREATESTRUCT cs) {
  if (ListBoxWidget* v = View(*this)) {
    const HWND self = m_hWnd;
    // With the view as context the connection ends when the view does.
    QObject::connect(v->selectionModel(), &QItemSelectionModel::currentRowChanged, v,
                     [self, v](const QModelIndex&, const QModelIndex&) {
                       if (!v->property("vqQuiet").toBool()) Notify(self, LBN_SELCHANGE);
                     });
    // Double clicks ignore vqQuiet; Notify still needs LBS_NOTIFY.
    QObject::connect(v, &QAbstractItemView::doubleClicked, v, [self](const QModelIndex&) { Notify(self, LBN_DBLCLK); });
  }
  return CWnd::OnCreate(cs);
}

int CListBox::AddString(LPCSTR text) {
  ListBoxModel* rows = Rows(*this);
  if (!rows) return LB_ERR;
  int at = rows->Count();
  // A sorted insert goes before the first row that compares greater without regard to case, so an
  // equal string lands after the existing ones: with apple and Cherry, banana goes in at 1.
  // Unsorted lists append.
  if (GetStyle() & LBS_SORT) {
    // Sorted lists compare without regard to case, as Windows does.
    for (int i = 0; i < rows->Count(); ++i)
      if (strcasecmp(rows->Text(i).c_str(), text ? text : "") > 0) {
        at = i;
        break;
      }
  }
  const Quiet quiet(View(*this));
  // A null text becomes an empty row.
  rows->Insert(at, text ? text : "");
  return at;
}

int CListBox::InsertString(int index, LPCSTR text) {
  ListBoxModel* rows = Rows(*this);
  // An index equal to the count appends, as does any negative index; an index beyond the count is
  // LB_ERR.
  if (!rows || index > rows->Count()) return LB_ERR;
  const int at = index < 0 ? rows->Count() : index;
  const Quiet quiet(View(*this));
  rows->Insert(at, text ? text : "");
  return at;
}

int CListBox::DeleteString(UINT index) {
  ListBoxModel* rows = Rows(*this);
  if (!rows || static_cast<int>(index) >= rows->Count()) return LB_ERR;
  const Quiet quiet(View(*this));
  rows->Remove(static_cast<int>(index));
  // Returns the number of rows left.
  return rows->Count();
}

void CListBox::ResetContent() {
  if (ListBoxModel* rows = Rows(*this)) {
    const Quiet quiet(View(*this));
    rows->Clear();
  }
}

void CListBox::SetRows(int count, std::function<std::string(int)> text) {
  if (ListBoxModel* rows = Rows(*this)) {
    const Quiet quiet(View(*this));
    // A negative count is taken as 0; the model keeps the text function.
    rows->SetSource(count < 0 ? 0 : count, std::move(text));
  }
}

int CListBox::GetCount() const { return Rows(*this) ? Rows(*this)->Count() : LB_ERR; }

int CListBox::GetCurSel() const {
  ListBoxWidget* v = View(*this);
  return v && v->currentIndex().isValid() ? v->currentIndex().row() : LB_ERR;
}

int CListBox::SetCurSel(int index) {
  ListBoxWidget* v = View(*this);
  if (!v) return LB_ERR;
  // Any negative index clears the selection and reports 0; an index past the end also clears it
  // but reports LB_ERR.
  if (index < 0 || index >= v->Rows().Count()) {
    SelectRow(v, -1);
    return index < 0 ? 0 : LB_ERR;
  }
  SelectRow(v, index);
  return index;
}

int CListBox::GetText(int index, std::string& text) const {
  ListBoxModel* rows = Rows(*this);
  if (!rows || index < 0 || index >= rows->Count()) return LB_ERR;
  text = rows->Text(index);
  // Returns the length in GBK bytes.
  return static_cast<int>(text.size());
}

int CListBox::SetItemData(int index, UINT_PTR data) {
  ListBoxModel* rows = Rows(*this);
  if (!rows || index < 0 || index >= rows->Count()) return LB_ERR;
  rows->SetData(index, data);
  return 0;
}

UINT_PTR CListBox::GetItemData(int index) const {
  ListBoxModel* rows = Rows(*this);
  // A bad index yields LB_ERR converted to UINT_PTR.
  if (!rows || index < 0 || index >= rows->Count()) return static_cast<UINT_PTR>(LB_ERR);
  return rows->Data(index);
}

int CListBox::FindStringExact(int startAfter, LPCSTR text) const {
  ListBoxModel* rows = Rows(*this);
  if (!rows || !text) return LB_ERR;
  const int n = rows->Count();
  // Checks each row once, starting after startAfter and wrapping: with five rows and startAfter 3
  // the order is 4, 0, 1, 2, 3. A negative startAfter starts at row 0, and an empty list skips the
  // loop, so the modulo never divides by 0. A match is the whole string without regard to case.
  for (int k = 1; k <= n; ++k) {
    const int i = ((startAfter < 0 ? -1 : startAfter) + k) % n;
    if (strcasecmp(rows->Text(i).c_str(), text) == 0) return i;
  }
  return LB_ERR;
}
