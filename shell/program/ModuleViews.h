// The program's parts: the table of module views the document templates are made from, the index
// strip, the feedback form and the quote-program chooser.
#pragma once

#include "session/ProgramParts.h"

ProgramParts MakeProgramParts();
