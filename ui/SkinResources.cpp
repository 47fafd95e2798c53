#include "ui/SkinResources.h"

#include "platform/win/gdi/gdi.h"

std::vector<std::string> FontFaceNames;
SkinResources g_skin;

namespace {

constexpr char kYaHei[] = "微软雅黑";
constexpr char kSimSun[] = "宋体";

struct FontSpec {
  int heightSimSun;
  int heightYaHei;
  int weight;
  bool underline;
};

// Font 7 has the same size in both faces; font 6 asks for weight 1500 on purpose.
constexpr FontSpec kFonts[kSkinFontCount] = {
    {13, 17, 300, false}, {14, 19, 300, false}, {17, 19, 300, true}, {18, 23, 500, false},
    {35, 40, 500, false}, {28, 30, 500, false}, {25, 30, 1500, false}, {19, 19, 700, false},
};

constexpr COLORREF kColors[kSkinColorCount] = {
    0xAB9554, 0x526C00, 0xAD7529, 0xFFFFFF, 0x885833, 0x242498, 0x000000, 0xC3C3C3, 0xAEAEAE, 0x3A3A3A,
    0x995D20, 0xF0EAE2, 0x101010, 0x333333, 0x6E6E6E, 0x9D5D11, 0x161616, 0xC1C1C1, 0x8C8C8C, 0xDE9127,
    0xD99D00, 0xD2D2D2, 0xB26602, 0x3068CD, 0x252320, 0x574535, 0x302D2C, 0x1444B4, 0x848484, 0x323232,
    RGB(0x66, 0x66, 0x66), 0xB87820, 0x00F2FF, 0xCCCCCC, 0xA2A2A2, 0xA2A2A2, 0x606060,
};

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
  const bool yaHei = face == kYaHei;
  for (int i = 0; i < kSkinFontCount; ++i) {
    const FontSpec& f = kFonts[i];
    skin.fonts[i].CreateFont(yaHei ? f.heightYaHei : f.heightSimSun, 0, 0, 0, f.weight, FALSE, f.underline ? TRUE : FALSE,
                             FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS,
                             face.c_str());
  }
  for (int i = 0; i < kSkinColorCount; ++i) skin.colors[i] = kColors[i];
  // Brushes and pens take the slots' values now; nothing changes a slot later.
  const COLORREF brushColors[kSkinBrushCount] = {skin.colors[0],  skin.colors[12], skin.colors[14],
                                                 skin.colors[15], skin.colors[22], RGB(41, 41, 41),
                                                 skin.colors[3],  RGB(218, 218, 218)};
  for (int i = 0; i < kSkinBrushCount; ++i) skin.brushes[i].CreateSolidBrush(brushColors[i]);
  const COLORREF penColors[kSkinPenCount] = {skin.colors[5], skin.colors[9], skin.colors[17]};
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
  FontFaceNames.shrink_to_fit();
}
