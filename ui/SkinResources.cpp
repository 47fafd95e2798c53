/*
 * Builds the one shared skin. CreateSkinResources gathers the installed family names,
 * ChooseSkinFace picks a face from them, and BuildSkin fills g_skin with fonts, colours, brushes
 * and pens in that face. The three accessors hand out pointers into g_skin, whose GDI objects stay
 * usable until DeleteSkinResources.
 */
#include "ui/SkinResources.h"

#include "platform/win/gdi/gdi.h"
#include "ui/SkinNames.h"

std::vector<std::string> FontFaceNames;
SkinResources g_skin;

namespace {

constexpr char kYaHei[] = "微软雅黑";
constexpr char kSimSun[] = "宋体";

// One row per skin font: the face picks the height, while weight and underline apply in both
// faces.
struct FontSpec {
  int heightSimSun;
  int heightYaHei;
  int weight;
  bool underline;
};

// Font 7 has the same size in both faces; font 6 asks for weight 1500 on purpose.
constexpr FontSpec kFonts[kSkinFontCount] = {
    {13, 17, 300, false}, {14, 19, 300, false}, {17, 19, 300, true},   {18, 23, 500, false},
    {35, 40, 500, false}, {28, 30, 500, false}, {25, 30, 1500, false}, {19, 19, 700, false},
};

// param is the FontFaceNames vector; returning 1 keeps the enumeration going. With DEFAULT_CHARSET
// a family can arrive once per charset, so names may repeat.
int CollectFamily(const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM param) {
  const auto* elf = reinterpret_cast<const ENUMLOGFONTEX*>(lf);
  reinterpret_cast<std::vector<std::string>*>(param)->emplace_back(elf->elfFullName);
  return 1;
}

}  // namespace

std::string ChooseSkinFace(const std::vector<std::string>& familyNames) {
  for (const std::string& name : familyNames) {
    const auto at = name.find(kYaHei);
    if (at != std::string::npos && at > 0) return kYaHei;
  }
  return kSimSun;
}

void BuildSkin(SkinResources& skin, const std::string& face) {
  // Any face other than kYaHei takes the SimSun heights; for example, font 3 is 23 tall in YaHei
  // and 18 otherwise, with weight 500 in both.
  const bool yaHei = face == kYaHei;
  for (int i = 0; i < kSkinFontCount; ++i) {
    const FontSpec& f = kFonts[i];
    skin.fonts[i].CreateFont(yaHei ? f.heightYaHei : f.heightSimSun, 0, 0, 0, f.weight, FALSE,
                             f.underline ? TRUE : FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, FF_SWISS, face.c_str());
  }
  static_assert(palette::kSlots.size() == kSkinColorCount);
  for (int i = 0; i < kSkinColorCount; ++i) skin.colors[i] = palette::kSlots[i];
  // Brushes and pens take the slots' values now; nothing changes a slot later.
  using namespace palette;
  // The position in these arrays is the SkinBrush or SkinPen value that the accessors index by.
  const COLORREF brushColors[kSkinBrushCount] = {tealBlue,  nearBlack, menuGrey, deepBlue,
                                                 royalBlue, frameGrey, white,    lightFrame};
  for (int i = 0; i < kSkinBrushCount; ++i) skin.brushes[i].CreateSolidBrush(brushColors[i]);
  const COLORREF penColors[kSkinPenCount] = {rise, dividerGrey, paleGrey};
  for (int i = 0; i < kSkinPenCount; ++i) skin.pens[i].CreatePen(PS_SOLID, 1, penColors[i]);
  skin.margin = 15;
}

SkinResources& CreateSkinResources() {
  FontFaceNames.clear();
  HDC screen = GetDC(nullptr);
  LOGFONT all;
  all.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesEx(screen, &all, &CollectFamily, reinterpret_cast<LPARAM>(&FontFaceNames), 0);
  ReleaseDC(nullptr, screen);
  BuildSkin(g_skin, ChooseSkinFace(FontFaceNames));
  return g_skin;
}

void DeleteSkinResources() {
  for (CFont& f : g_skin.fonts) f.DeleteObject();
  for (CBrush& b : g_skin.brushes) b.DeleteObject();
  for (CPen& p : g_skin.pens) p.DeleteObject();
  FontFaceNames.clear();
  // This also gives back the vector's storage.
  FontFaceNames.shrink_to_fit();
}

// The enum value is used directly as the array index.
CFont* SkinFontOf(SkinFont font) { return &g_skin.fonts[static_cast<int>(font)]; }
CBrush* SkinBrushOf(SkinBrush brush) { return &g_skin.brushes[static_cast<int>(brush)]; }
CPen* SkinPenOf(SkinPen pen) { return &g_skin.pens[static_cast<int>(pen)]; }
