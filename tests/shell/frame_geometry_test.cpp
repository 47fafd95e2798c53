// The main frame's bands, its edge zones and their commands, and the module titles.
#include <gtest/gtest.h>

#include "platform/win/wnd_types.h"
#include "shell/MainFrameLayout.h"
#include "shell/ModuleTitle.h"

namespace {

TEST(MainFrameGeometry, FourBandsFromTopToBottom) {
  // For a 1280x800 client the four bands stack with no gaps. The title band is 102 high, then the
  // module band, then tabs 30 high and the index strip 30 high at the bottom; so the module band
  // ends at 800 - 30 - 30 = 740.
  const MainFrameLayout l = LayOutMainFrame(1280, 800);
  EXPECT_EQ(l.title, CRect(0, 0, 1280, 102));
  EXPECT_EQ(l.module, CRect(0, 102, 1280, 740));
  EXPECT_EQ(l.tabs, CRect(0, 740, 1280, 770));
  EXPECT_EQ(l.indexStrip, CRect(0, 770, 1280, 800));
}

TEST(MainFrameGeometry, EdgeZonesCursorsAndCommands) {
  const CRect c(0, 0, 1000, 720);
  struct Case {
    CPoint p;
    int zone;
    UINT command;
    const char* cursor;
  };
  // Each pair sits on both sides of a zone edge. x=5 is in the left zone and x=6 is not, so the
  // side zones are 6 pixels wide; the top and bottom ones are 4 high (y 0..3 and 716..719).
  // Corners reach 10 pixels from both sides, so (11,10) falls outside. Every zone-0 point here
  // gets the 0xF012 command and the arrow cursor.
  const Case cases[] = {
      {{5, 300}, 10, 0xF001, IDC_SIZEWE},    {{6, 300}, 0, 0xF012, IDC_ARROW},
      {{997, 300}, 11, 0xF002, IDC_SIZEWE},  {{996, 300}, 0, 0xF012, IDC_ARROW},
      {{500, 3}, 12, 0xF003, IDC_SIZENS},    {{500, 4}, 0, 0xF012, IDC_ARROW},
      {{500, 717}, 15, 0xF006, IDC_SIZENS},  {{500, 716}, 0, 0xF012, IDC_ARROW},
      {{10, 10}, 13, 0xF004, IDC_SIZENWSE},  {{990, 10}, 14, 0xF005, IDC_SIZENESW},
      {{10, 710}, 16, 0xF007, IDC_SIZENESW}, {{990, 710}, 17, 0xF008, IDC_SIZENWSE},
      {{11, 10}, 0, 0xF012, IDC_ARROW},      {{989, 711}, 0, 0xF012, IDC_ARROW},
  };
  for (const Case& k : cases) {
    const int zone = ResizeZoneAt(c, k.p);
    EXPECT_EQ(zone, k.zone) << k.p.x << "," << k.p.y;
    EXPECT_EQ(SystemCommandOfZone(zone), k.command) << k.p.x << "," << k.p.y;
    EXPECT_EQ(CursorOfZone(zone), k.cursor) << k.p.x << "," << k.p.y;
  }
}

TEST(ModuleTitles, EveryIdAndTheVideoPageTitle) {
  EXPECT_EQ(ModuleTitle(1009), "直播");
  EXPECT_EQ(ModuleTitle(1010), "行情");
  EXPECT_EQ(ModuleTitle(1011), "实战课");
  EXPECT_EQ(ModuleTitle(1012), "高级课");
  EXPECT_EQ(ModuleTitle(1013), "模拟");
  EXPECT_EQ(ModuleTitle(1014), "趋势密码");
  EXPECT_EQ(ModuleTitle(1015), "高级课播放");
  // For 1016 the caller's text is returned as the title.
  EXPECT_EQ(ModuleTitle(1016, "均线系统全解"), "均线系统全解");
  // An id with no title of its own, such as 4242, gets the same title as 1009.
  EXPECT_EQ(ModuleTitle(4242), "直播");
}

}  // namespace
