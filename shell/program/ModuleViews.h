// The program's parts: the table of module views the document templates are made from, the index
// strip, the feedback form and the quote-program chooser. A module whose view is not built yet
// opens a placeholder that paints its title.
#pragma once

#include "shell/ProgramParts.h"

ProgramParts MakeProgramParts();
