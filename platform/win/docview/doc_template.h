// Document templates: which document, frame and view classes make a module, and the frames
// they create on a document.
#pragma once

#include <memory>
#include <vector>

#include "platform/win/docview/document.h"
#include "platform/win/docview/frame.h"

class CDocTemplate : public CObject {
 public:
  CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
               const CRuntimeClass* viewClass);
  ~CDocTemplate() override;
  virtual CDocument* CreateNewDocument();
  // A new frame (and its view) on the document, a child of the main MDI frame for MDI children.
  virtual CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
  virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible = TRUE);
  virtual CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE);
  UINT GetResourceId() const { return resourceId_; }

 private:
  UINT resourceId_;
  const CRuntimeClass* docClass_;
  const CRuntimeClass* frameClass_;
  const CRuntimeClass* viewClass_;
  std::vector<std::unique_ptr<CDocument>> docs_;
};

class CMultiDocTemplate : public CDocTemplate {
 public:
  using CDocTemplate::CDocTemplate;
};
