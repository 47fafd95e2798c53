// The skin: the one set of GDI objects every window of the client and the installer draws with.
// Its entries are numbered (font 1, colour slot 19, brush 5, pen 0); windows reach them by the
// names of ui/SkinNames.h.
#pragma once

#include <string>
#include <vector>

#include "platform/win/gdi/CGdiObject.h"

constexpr int kSkinFontCount = 8;
constexpr int kSkinColorCount = 37;
constexpr int kSkinBrushCount = 8;
constexpr int kSkinPenCount = 3;

struct SkinResources {
  CFont fonts[kSkinFontCount];
  COLORREF colors[kSkinColorCount] = {};
  CBrush brushes[kSkinBrushCount];
  int margin = 0;
  CPen pens[kSkinPenCount];
};

// Full names of the installed font families, filled before the skin's fonts are made.
extern std::vector<std::string> FontFaceNames;
extern SkinResources g_skin;

// "微软雅黑" when some family name holds it after its first character (Windows lists the font's
// vertical "@" family whenever it is installed), else "宋体". GBK.
std::string ChooseSkinFace(const std::vector<std::string>& familyNames);

// Fills FontFaceNames from the installed fonts, then builds every entry of g_skin. Once, at the
// start of the program, before any window exists.
SkinResources& CreateSkinResources();
// Builds a skin in the given face (GBK) into `skin`; CreateSkinResources uses it.
void BuildSkin(SkinResources& skin, const std::string& face);
// Deletes the skin's 19 GDI objects and forgets the family names; at exit.
void DeleteSkinResources();
