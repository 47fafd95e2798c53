/*
 * Keeps one process-wide ProgramParts, replaced as a whole by SetProgramParts and read through
 * TheProgramParts or ModuleViewClass.
 */
#include "shell/ProgramParts.h"

namespace {
ProgramParts& Parts() {
  static ProgramParts parts;
  return parts;
}
}  // namespace

void SetProgramParts(ProgramParts parts) { Parts() = std::move(parts); }

const ProgramParts& TheProgramParts() { return Parts(); }

const CRuntimeClass* ModuleViewClass(int moduleId) {
  // Ids outside 1009-1016 return null before the table is scanned, so table entries with id 0 are
  // never found here. Inside the range, the first entry with the id wins.
  if (moduleId < 1009 || moduleId > 1016) return nullptr;
  for (const ModuleView& v : Parts().views)
    if (v.moduleId == moduleId) return v.viewClass;
  return nullptr;
}
