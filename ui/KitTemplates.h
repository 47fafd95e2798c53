// The dialog templates of the kit's own dialogs (framed panel, message box, drop-down list):
// empty, registered by the class that uses them before the program starts.
#pragma once

#include "platform/win/dialog_template.h"

// Registers an empty template of that size (dialog units) and style; returns true.
bool RegisterKitTemplate(UINT id, RECT units, DWORD style);
