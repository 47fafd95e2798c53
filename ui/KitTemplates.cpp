/*
 * Fills a dialog template's size and style, then registers it under id.
 */
#include "ui/KitTemplates.h"

bool RegisterKitTemplate(UINT id, RECT units, DWORD style) {
  win::DialogTemplate t;
  t.rect = units;
  t.style = style;
  win::RegisterDialogTemplate(id, std::move(t));
  return true;
}
