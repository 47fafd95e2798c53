/*
 * Holds the process's one ProgramParts in a function-local static; SetProgramParts replaces it
 * whole and the lookups below read it.
 */
#include "session/ProgramParts.h"

#include "platform/win/app.h"
#include "platform/win/docview/document.h"
#include "platform/win/docview/frame.h"

namespace {
ProgramParts& Parts() {
  static ProgramParts parts;
  return parts;
}
}  // namespace

void SetProgramParts(ProgramParts parts) { Parts() = std::move(parts); }

const ProgramParts& TheProgramParts() { return Parts(); }

const CRuntimeClass* ModuleViewClass(int moduleId) {
  // Ids outside 1009 to 1016 are turned away before the search; inside the range the first view
  // with a matching id wins.
  if (moduleId < 1009 || moduleId > 1016) return nullptr;
  for (const ModuleView& v : Parts().views)
    if (v.moduleId == moduleId) return v.viewClass;
  return nullptr;
}

CView* FindActiveViewOfClass(const CRuntimeClass* cls) {
  // nullptr when the main window is no MDI frame, or has no active child or document.
  auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (!frame) return nullptr;
  CMDIChildWnd* child = frame->MDIGetActive();
  if (!child) return nullptr;
  CDocument* doc = child->GetActiveDocument();
  return doc ? FindViewOfClass(doc, cls) : nullptr;
}
