// The extent of a text in a font, measured on the screen's context (no window needed).
#pragma once

#include <string_view>

#include "platform/win/gdi/CGdiObject.h"

CSize MeasureText(const CFont& font, std::string_view gbkText);
