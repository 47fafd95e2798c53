// The skin's names: every colour the windows draw with, the eight fonts, the brushes and the pens,
// each named once by what it is. The style tables of the windows (the *Look and *Style headers)
// are built from these names and nothing else; paint code reads only the style tables.
//
// Colours are COLORREF as stored (0x00BBGGRR: 0x2970DF is an orange); each line gives the
// colour's skin slot or its RGB. The pictures are named in resources/pictures/*.pics (the build
// emits their ids into "PictureIds.h", namespace pic).
#pragma once

#include <array>

#include "platform/win/gdi/gdi.h"

namespace palette {

// The skin's 37 colour slots (g_skin.colors), by slot number.
inline constexpr COLORREF tealBlue = 0xAB9554;      // slot 0, RGB(84,149,171)
inline constexpr COLORREF darkGreen = 0x526C00;     // slot 1, RGB(0,108,82)
inline constexpr COLORREF fall = 0xAD7529;          // slot 2, RGB(41,117,173): falling prices and yields
inline constexpr COLORREF white = 0xFFFFFF;         // slot 3
inline constexpr COLORREF buttonBlue = 0x885833;    // slot 4, RGB(51,88,136)
inline constexpr COLORREF rise = 0x242498;          // slot 5, RGB(152,36,36): rising prices and yields
inline constexpr COLORREF black = 0x000000;         // slot 6: the neutral colour
inline constexpr COLORREF cueGrey = 0xC3C3C3;       // slot 7, RGB(195,195,195)
inline constexpr COLORREF silver = 0xAEAEAE;        // slot 8, RGB(174,174,174)
inline constexpr COLORREF dividerGrey = 0x3A3A3A;   // slot 9, RGB(58,58,58)
inline constexpr COLORREF denim = 0x995D20;         // slot 10, RGB(32,93,153)
inline constexpr COLORREF paleBlue = 0xF0EAE2;      // slot 11, RGB(226,234,240)
inline constexpr COLORREF nearBlack = 0x101010;     // slot 12, RGB(16,16,16)
inline constexpr COLORREF charcoal = 0x333333;      // slot 13, RGB(51,51,51)
inline constexpr COLORREF menuGrey = 0x6E6E6E;      // slot 14, RGB(110,110,110)
inline constexpr COLORREF deepBlue = 0x9D5D11;      // slot 15, RGB(17,93,157)
inline constexpr COLORREF panelDark = 0x161616;     // slot 16, RGB(22,22,22): the dark panels' ground
inline constexpr COLORREF paleGrey = 0xC1C1C1;      // slot 17, RGB(193,193,193)
inline constexpr COLORREF editGrey = 0x8C8C8C;      // slot 18, RGB(140,140,140)
inline constexpr COLORREF accentBlue = 0xDE9127;    // slot 19, RGB(39,145,222)
inline constexpr COLORREF azure = 0xD99D00;         // slot 20, RGB(0,157,217)
inline constexpr COLORREF lightSilver = 0xD2D2D2;   // slot 21, RGB(210,210,210)
inline constexpr COLORREF royalBlue = 0xB26602;     // slot 22, RGB(2,102,178)
inline constexpr COLORREF orange = 0x3068CD;        // slot 23, RGB(205,104,48)
inline constexpr COLORREF gunmetal = 0x252320;      // slot 24, RGB(32,35,37)
inline constexpr COLORREF slate = 0x574535;         // slot 25, RGB(53,69,87)
inline constexpr COLORREF darkSlate = 0x302D2C;     // slot 26, RGB(44,45,48)
inline constexpr COLORREF rust = 0x1444B4;          // slot 27, RGB(180,68,20)
inline constexpr COLORREF midGrey = 0x848484;       // slot 28, RGB(132,132,132)
inline constexpr COLORREF trackGrey = 0x323232;     // slot 29, RGB(50,50,50)
inline constexpr COLORREF dimGrey = 0x666666;       // slot 30, RGB(102,102,102)
inline constexpr COLORREF cerulean = 0xB87820;      // slot 31, RGB(32,120,184)
inline constexpr COLORREF yellow = 0x00F2FF;        // slot 32, RGB(255,242,0)
inline constexpr COLORREF pageGrey = 0xCCCCCC;      // slot 33, RGB(204,204,204)
inline constexpr COLORREF listGrey = 0xA2A2A2;      // slot 34, RGB(162,162,162)
inline constexpr COLORREF viewGrey = 0xA2A2A2;      // slot 35, RGB(162,162,162), as slot 34
inline constexpr COLORREF disabledGrey = 0x606060;  // slot 36, RGB(96,96,96)

// The slots in slot order, as the skin stores them.
inline constexpr auto kSlots = std::to_array<COLORREF>({
    tealBlue, darkGreen,   fall,      white,    buttonBlue, rise,     black,        cueGrey,  silver,   dividerGrey,
    denim,    paleBlue,    nearBlack, charcoal, menuGrey,   deepBlue, panelDark,    paleGrey, editGrey, accentBlue,
    azure,    lightSilver, royalBlue, orange,   gunmetal,   slate,    darkSlate,    rust,     midGrey,  trackGrey,
    dimGrey,  cerulean,    yellow,    pageGrey, listGrey,   viewGrey, disabledGrey,
});
static_assert(kSlots.size() == 37);

// Colours of the skin's brushes that are no slot.
inline constexpr COLORREF frameGrey = RGB(41, 41, 41);      // brush 5
inline constexpr COLORREF lightFrame = RGB(218, 218, 218);  // brush 7

// Colours the windows give beyond the slots.
inline constexpr COLORREF checkedTab = RGB(40, 40, 40);
inline constexpr COLORREF darkBand = RGB(52, 52, 52);       // the message box's band, the chat's edit, the login band
inline constexpr COLORREF currentRow = RGB(255, 232, 188);  // the drop-down list's current row
inline constexpr COLORREF comboLines = RGB(168, 168, 168);
inline constexpr COLORREF liveBand = 0x995C20;      // RGB(32,92,153), a step from slot 10
inline constexpr COLORREF liveTag = 0xB97820;       // RGB(32,120,185), a step from slot 31
inline constexpr COLORREF liveViewBack = 0x35231C;  // RGB(28,35,53)
inline constexpr COLORREF volumeBack = RGB(26, 26, 26);
inline constexpr COLORREF playBlue = 0xFFA438;       // RGB(56,164,255): the replay's elapsed time
inline constexpr COLORREF knobGrey = 0xB3B3B3;       // RGB(179,179,179)
inline constexpr COLORREF replayBar = 0x3A3332;      // RGB(50,51,58)
inline constexpr COLORREF liveTitle = 0x1A64E9;      // RGB(233,100,26)
inline constexpr COLORREF progressGrey = 0x646464;   // RGB(100,100,100)
inline constexpr COLORREF chatSeparator = 0x282828;  // RGB(40,40,40)
inline constexpr COLORREF timeGrey = 0x8F8F8F;       // RGB(143,143,143)
inline constexpr COLORREF guestLabel = 0x2970DF;     // RGB(223,112,41)
inline constexpr COLORREF tabDark = 0x262626;        // RGB(38,38,38)
inline constexpr COLORREF tabText = RGB(170, 170, 170);
inline constexpr COLORREF rowLine = 0x202020;           // RGB(32,32,32)
inline constexpr COLORREF scheduleBlue = 0xD68D3E;      // RGB(62,141,214)
inline constexpr COLORREF scheduleBlueText = 0xD68D3D;  // RGB(61,141,214), a step from scheduleBlue
inline constexpr COLORREF waitingText = 0xB1B1B1;       // RGB(177,177,177)
inline constexpr COLORREF dayStrip = 0x444444;          // RGB(68,68,68)
inline constexpr COLORREF aboutBack = RGB(36, 36, 36);
inline constexpr COLORREF feedbackGrey = RGB(180, 180, 180);
inline constexpr COLORREF submitBlue = RGB(64, 146, 219);  // 0xDB9240
inline constexpr COLORREF registerOrange = 0x0D5DFF;       // RGB(255,93,13)
inline constexpr COLORREF titleLink = RGB(243, 243, 244);
inline constexpr COLORREF serviceOrange = RGB(255, 102, 20);
inline constexpr COLORREF courseBar = RGB(50, 51, 53);
inline constexpr COLORREF titleCyan = RGB(0, 168, 236);
inline constexpr COLORREF titleOrange = RGB(232, 100, 27);
inline constexpr COLORREF chartRise = RGB(255, 0, 0);  // the charts' own rise and fall
inline constexpr COLORREF chartFall = RGB(26, 136, 49);
inline constexpr COLORREF chartMiddle = RGB(141, 186, 252);
inline constexpr COLORREF chartBand = RGB(240, 240, 240);
inline constexpr COLORREF chartHighPen = RGB(0, 255, 0);
inline constexpr COLORREF chartArea = RGB(33, 132, 223);
inline constexpr COLORREF chartTimeBox = RGB(128, 128, 128);
inline constexpr COLORREF remindBack = RGB(250, 250, 250);
inline constexpr COLORREF searchBack = RGB(35, 39, 54);
inline constexpr COLORREF quotesViewBack = RGB(21, 21, 21);
inline constexpr COLORREF quotesLink = RGB(255, 153, 0);
inline constexpr COLORREF quotesOrange = RGB(255, 102, 0);
inline constexpr COLORREF olive = RGB(102, 102, 0);
inline constexpr COLORREF indexLabelBack = RGB(31, 31, 31);
inline constexpr COLORREF installerPage = RGB(45, 45, 45);
inline constexpr COLORREF installerTitle = RGB(122, 124, 136);
inline constexpr COLORREF installerBlue = RGB(65, 126, 253);
inline constexpr COLORREF installerGrey = RGB(119, 119, 119);
inline constexpr COLORREF feedBack = RGB(15, 16, 20);
inline constexpr COLORREF feedHighlight = RGB(223, 122, 41);
inline constexpr COLORREF thumbGrey = RGB(153, 153, 153);
inline constexpr COLORREF noticeBlue = RGB(33, 133, 223);
inline constexpr COLORREF courseOrange = RGB(198, 91, 0);
inline constexpr COLORREF tabLightGrey = RGB(190, 190, 190);
inline constexpr COLORREF emptyGrey = RGB(150, 150, 150);
inline constexpr COLORREF thumbDark = RGB(90, 90, 90);
inline constexpr COLORREF rowLight = RGB(230, 230, 230);
inline constexpr COLORREF textGrey = RGB(122, 122, 122);
inline constexpr COLORREF liveOrange = RGB(235, 105, 9);
inline constexpr COLORREF vipBlue = RGB(0, 160, 233);
inline constexpr COLORREF frameLight = RGB(209, 209, 209);
inline constexpr COLORREF noticeNavy = RGB(16, 93, 157);
inline constexpr COLORREF listHeaderGrey = RGB(181, 181, 181);
inline constexpr COLORREF bandGrey = RGB(115, 115, 115);  // the trading panels' flat bands
inline constexpr COLORREF summaryBack = RGB(30, 30, 30);
inline constexpr COLORREF buttonGrey = RGB(202, 202, 202);
inline constexpr COLORREF refreshPressed = RGB(30, 110, 168);
inline constexpr COLORREF matchBack = RGB(242, 242, 242);
inline constexpr COLORREF rankGrey = RGB(188, 188, 188);
inline constexpr COLORREF accountGold = RGB(237, 175, 58);
inline constexpr COLORREF accountBrown = RGB(93, 39, 7);
inline constexpr COLORREF pagerGold = RGB(232, 158, 16);
inline constexpr COLORREF comboGold = RGB(255, 195, 82);
inline constexpr COLORREF yieldBlue = RGB(5, 118, 199);
inline constexpr COLORREF yieldPurple = RGB(175, 29, 126);
inline constexpr COLORREF axisGrey = RGB(185, 185, 185);

}  // namespace palette

// The eight fonts of g_skin.fonts, by number.
enum class SkinFont : int {
  small = 0,    // 13 / 17 pixels, weight 300
  text = 1,     // 14 / 19, weight 300: the kit's default text font
  link = 2,     // 17 / 19, weight 300, underlined
  heading = 3,  // 18 / 23, weight 500
  display = 4,  // 35 / 40, weight 500
  large = 5,    // 28 / 30, weight 500
  heavy = 6,    // 25 / 30, weight 1500
  bold = 7,     // 19 / 19, weight 700
};

// The eight brushes of g_skin.brushes, by number, named by their colour.
enum class SkinBrush : int {
  tealBlue = 0,    // slot 0
  nearBlack = 1,   // slot 12
  menuGrey = 2,    // slot 14
  deepBlue = 3,    // slot 15
  royalBlue = 4,   // slot 22
  frameGrey = 5,   // RGB(41,41,41)
  white = 6,       // slot 3
  lightFrame = 7,  // RGB(218,218,218)
};

// The three pens of g_skin.pens (solid, one pixel), by number.
enum class SkinPen : int {
  rise = 0,       // slot 5
  divider = 1,    // slot 9
  separator = 2,  // slot 17
};

class CFont;
class CBrush;
class CPen;
// The skin's objects by name; the skin must exist.
CFont* SkinFontOf(SkinFont font);
CBrush* SkinBrushOf(SkinBrush brush);
CPen* SkinPenOf(SkinPen pen);
