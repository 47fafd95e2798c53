/*
 * Makes a module's document, frame and view from their runtime classes. OpenDocumentFile creates
 * the document, opens it or starts it empty, creates a frame whose view is made through the
 * CCreateContext, and then sends the initial update. The template owns its documents in docs_;
 * frames are set to delete themselves with their window.
 */
#include "platform/win/docview/doc_template.h"

#include <algorithm>

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : resourceId_(resourceId), docClass_(docClass), frameClass_(frameClass), viewClass_(viewClass) {}

CDocTemplate::~CDocTemplate() = default;

CDocument* CDocTemplate::CreateNewDocument() {
  // An object that is not a CDocument is deleted and no document is made.
  CObject* o = docClass_ ? docClass_->CreateObject() : nullptr;
  auto* doc = dynamic_cast<CDocument*>(o);
  if (!doc) {
    delete o;
    return nullptr;
  }
  doc->m_pDocTemplate = this;
  // From here the template owns the document until it is dropped or the template is destroyed.
  docs_.emplace_back(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
  CObject* o = frameClass_ ? frameClass_->CreateObject() : nullptr;
  auto* frame = dynamic_cast<CFrameWnd*>(o);
  if (!frame) {
    delete o;
    return nullptr;
  }
  CCreateContext ctx;
  ctx.m_pNewViewClass = viewClass_;
  ctx.m_pCurrentDoc = doc;
  ctx.m_pNewDocTemplate = this;
  ctx.m_pCurrentFrame = other;
  // The context carries the view class and the document to the frame's creation; a frame that
  // fails to load is deleted here.
  if (!frame->LoadFrame(resourceId_, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &ctx)) {
    delete frame;
    return nullptr;
  }
  // Set only after success, because the failure path above deletes the frame itself.
  frame->m_bAutoDelete = true;  // the frame goes with its window
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible) {
  if (frame) frame->InitialUpdateFrame(doc, makeVisible);
}

CDocument* CDocTemplate::OpenDocumentFile(LPCSTR path, BOOL makeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) return nullptr;
  auto drop = [&] {
    // Erasing the unique_ptr deletes the document that failed.
    docs_.erase(std::remove_if(docs_.begin(), docs_.end(), [doc](const auto& d) { return d.get() == doc; }),
                docs_.end());
  };
  if (!(path ? doc->OnOpenDocument(path) : doc->OnNewDocument())) {
    drop();
    return nullptr;
  }
  CFrameWnd* frame = CreateNewFrame(doc, nullptr);
  if (!frame) {
    drop();
    return nullptr;
  }
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}
