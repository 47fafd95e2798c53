// Documents (CDocument): the views attached to one document, in attachment order.
#pragma once

#include <string>
#include <vector>

#include "platform/win/wnd.h"

class CView;
class CDocTemplate;
struct __POSITION;
using POSITION = __POSITION*;

class CDocument : public CObject {
 public:
  CDocument() = default;
  ~CDocument() override;
  virtual BOOL OnNewDocument() { return TRUE; }
  virtual BOOL OnOpenDocument(LPCSTR) { return TRUE; }
  virtual BOOL OnCmdMsg(UINT, int) { return FALSE; }
  void AddView(CView* view);
  void RemoveView(CView* view);
  POSITION GetFirstViewPosition() const;
  CView* GetNextView(POSITION& pos) const;
  const std::vector<CView*>& Views() const { return views_; }
  CDocTemplate* m_pDocTemplate = nullptr;

 private:
  std::vector<CView*> views_;
};

// The first view of the document whose class is `cls` or derives from it, in view order.
CView* FindViewOfClass(const CDocument* doc, const CRuntimeClass* cls);
