/*
 * Keeps the views of a document in attachment order, without owning them, and points each view's
 * m_pDocument back at it. A POSITION walk encodes the index of the next view plus one, with null
 * meaning the end.
 */
#include "platform/win/docview/document.h"

#include <algorithm>

#include "platform/win/docview/view.h"

CDocument::~CDocument() {
  // The views are only unlinked, not destroyed.
  for (CView* v : views_) v->m_pDocument = nullptr;
}

void CDocument::AddView(CView* view) {
  // A null view or one already attached is ignored.
  if (!view || std::find(views_.begin(), views_.end(), view) != views_.end()) return;
  views_.push_back(view);
  view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
  auto it = std::find(views_.begin(), views_.end(), view);
  if (it == views_.end()) return;
  views_.erase(it);
  view->m_pDocument = nullptr;
}

// A position is the index of the next view plus one; null ends the walk.
POSITION CDocument::GetFirstViewPosition() const {
  return views_.empty() ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t{1});
}

// With two views: position 1 gives views_[0] and moves to 2; position 2 gives views_[1] and sets
// null. An out-of-range position ends the walk.
CView* CDocument::GetNextView(POSITION& pos) const {
  const auto i = reinterpret_cast<std::uintptr_t>(pos);
  if (i == 0 || i > views_.size()) {
    pos = nullptr;
    return nullptr;
  }
  CView* v = views_[i - 1];
  pos = i < views_.size() ? reinterpret_cast<POSITION>(i + 1) : nullptr;
  return v;
}

CView* FindViewOfClass(const CDocument* doc, const CRuntimeClass* cls) {
  if (!doc || !cls) return nullptr;
  for (CView* v : doc->Views())
    if (v->IsKindOf(cls)) return v;
  return nullptr;
}
