// A test window with every widget of the kit, saved as screenshots/uikit.png for a person to
// look at; the checks here only make sure each part was drawn where it was put.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/win/gdi/CDC.h"
#include "tests/ui/ui_test_support.h"
#include "ui/CArcBtn.h"
#include "ui/CComboList.h"
#include "ui/CFrameDlg.h"
#include "ui/CMbDlg.h"
#include "ui/CMenuButton.h"
#include "ui/CMenuEdit.h"
#include "ui/CMenuMultLineEdit.h"
#include "ui/CMnStockBtn.h"
#include "ui/CMyScrollWnd.h"
#include "ui/CPngButton.h"
#include "ui/CTGraphics.h"
#include "ui/SkinResources.h"

namespace {

// Two one-colour 16×16 pictures, grey and blue, both with full alpha, are registered before any
// test runs; the lambda runs during static initialisation, and kPictures exists only to make that
// happen.
constexpr UINT kTabPicture = 9101, kTabPictureChecked = 9102;
const bool kPictures = [] {
  uitest::RegisterPng(kTabPicture, 16, 16, 0xFF8C8C8C);
  uitest::RegisterPng(kTabPictureChecked, 16, 16, 0xFF2791DE);
  return true;
}();

// A window that paints a flat background, as the client's pages do.
class Canvas : public CWnd {
 public:
  COLORREF back = RGB(230, 232, 235);

 protected:
  // Fills the whole client with back on every paint; with OnEraseBkgnd returning TRUE, nothing
  // else draws this window's background.
  void OnPaint() override {
    CPaintDC dc(m_hWnd);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, back);
  }
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

// A framed panel with rows of text in the skin's fonts and the anti-aliased shapes.
class QuotePanel : public CFrameDlg {
 public:
  explicit QuotePanel(const FrameStyle& style) : CFrameDlg(style) {}
  // Rows start 12 pixels below the band, with labels in font 0 and slot 7 at x + 20 and values in
  // font 3 at x + 80; the last value is in slot 2 and the others in slot 5. The four shapes sit in
  // a 170-pixel strip measured from the right edge, so they follow the panel's width.
  void DrawContent(int left, int top, int right, int bottom) override {
    CDC& dc = *MemDc();
    const int y0 = top + Style().bandHeight + 12;
    const char* rows[][2] = {{"卖一", "10.25"}, {"买一", "10.24"}, {"涨跌", "+0.35"}, {"跌幅", "-1.20%"}};
    for (int i = 0; i < 4; ++i) {
      dc.SelectObject(&g_skin.fonts[0]);
      dc.SetTextColor(g_skin.colors[7]);
      dc.TextOut(left + 20, y0 + i * 26, rows[i][0]);
      dc.SelectObject(&g_skin.fonts[3]);
      dc.SetTextColor(i == 3 ? g_skin.colors[2] : g_skin.colors[5]);
      dc.TextOut(left + 80, y0 + i * 24, rows[i][1]);
    }
    CTGraphics g;
    const COLORREF ink = g_skin.colors[19];
    g.DrawEllipse(dc, right - 190, y0, right - 130, y0 + 60, ink);
    g.DrawRoundRect(dc, right - 115, y0, right - 20, y0 + 40, 20, 20, ink);
    g.DrawArc(dc, right - 190, y0 + 70, right - 130, y0 + 130, 180.0f, 360.0f, g_skin.colors[5]);
    g.DrawLine(dc, right - 115, y0 + 120, right - 20, y0 + 70, g_skin.colors[3]);
    dc.SelectObject(&g_skin.fonts[1]);
    (void)bottom;
  }
};

TEST(Screenshot, EveryWidgetOfTheKit) {
  Canvas page;
  // A 760×420 pop-up at (50, 50); every child below is placed in its client coordinates, and the
  // pixel checks at the end read those coordinates back.
  ASSERT_TRUE(page.CreateEx(0, "PAGE", "widgets", WS_POPUP, RECT{50, 50, 50 + 760, 50 + 420}, nullptr, 0));
  page.ShowWindow(SW_SHOW);

  FrameStyle frame;
  frame.tag = g_skin.colors[19];
  QuotePanel panel(frame);
  panel.m_strTitle = "当前行情";
  panel.m_strTag = "实时";
  // Once moved, the panel covers page pixels 10..430 across and 10..210 down, and the first check
  // reads its slot 6 background at (211, 70).
  ASSERT_TRUE(panel.Create(389, &page));
  panel.MoveWindow(10, 10, 420, 200);
  panel.ShowWindow(SW_SHOW);

  CPngButton close(425, 424, 424, 424, 0);
  ASSERT_TRUE(close.Create("", WS_CHILD | WS_VISIBLE, CRect(440, 10, 470, 40), &page, 1));
  CPngButton labelled(kTabPicture, kTabPictureChecked, kTabPictureChecked, kTabPictureChecked, 1);
  ASSERT_TRUE(labelled.Create("接受消息", WS_CHILD | WS_VISIBLE, CRect(480, 10, 600, 40), &page, 2));
  labelled.m_nCaptionPos = 6;
  labelled.m_bChecked = 1;

  // Buy, sell and refresh get 15-pixel corners, and refresh uses corner style 1, which squares its
  // right corners; plain keeps radius 0 and uses one colour for both face and pressed face.
  CArcBtn buy, sell, refresh, plain;
  buy.SetColors(g_skin.colors[5], g_skin.colors[19]);
  buy.m_nRadius = 15;
  sell.SetColors(g_skin.colors[2], g_skin.colors[19]);
  sell.m_nRadius = 15;
  refresh.SetColors(g_skin.colors[4], g_skin.colors[19]);
  refresh.m_nRadius = 15;
  refresh.m_nCornerStyle = 1;
  plain.SetColors(g_skin.colors[36], g_skin.colors[36]);
  ASSERT_TRUE(buy.Create("买入", WS_CHILD | WS_VISIBLE, CRect(440, 60, 490, 90), &page, 3));
  ASSERT_TRUE(sell.Create("卖出", WS_CHILD | WS_VISIBLE, CRect(500, 60, 550, 90), &page, 4));
  ASSERT_TRUE(refresh.Create("刷新", WS_CHILD | WS_VISIBLE, CRect(560, 60, 640, 90), &page, 5));
  ASSERT_TRUE(plain.Create("取消", WS_CHILD | WS_VISIBLE, CRect(650, 60, 730, 90), &page, 6));

  // Each tab sits behind a unique_ptr, so its window object keeps its address while the vector
  // grows; tabs are 80 wide on an 82-pixel pitch, and only the first is checked.
  std::vector<std::unique_ptr<CMenuButton>> tabs;
  const char* tabText[] = {"持仓", "委托", "成交"};
  for (int i = 0; i < 3; ++i) {
    auto& tab = *tabs.emplace_back(std::make_unique<CMenuButton>(1));
    tab.m_style.checkedFace = g_skin.colors[19];
    ASSERT_TRUE(
        tab.Create(tabText[i], WS_CHILD | WS_VISIBLE, CRect(440 + i * 82, 105, 520 + i * 82, 135), &page, 10 + i));
  }
  tabs[0]->m_bChecked = 1;

  std::vector<std::unique_ptr<CMnStockBtn>> stockTabs;
  const char* stockText[] = {"买入", "卖出"};
  for (int i = 0; i < 2; ++i) {
    auto& tab = *stockTabs.emplace_back(std::make_unique<CMnStockBtn>(kTabPicture, 0, 0, kTabPictureChecked));
    tab.m_nTextOffset = 50;
    ASSERT_TRUE(
        tab.Create(stockText[i], WS_CHILD | WS_VISIBLE, CRect(10, 220 + i * 40, 130, 258 + i * 40), &page, 20 + i));
  }
  stockTabs[0]->m_bChecked = 1;

  CMenuEdit name, password;
  // Both edits get the same colours, inset and font before either is created.
  for (CMenuEdit* e : {&name, &password}) {
    e->m_style.back = RGB(255, 255, 255);
    e->m_style.text = RGB(0, 0, 0);
    e->m_style.cueText = g_skin.colors[7];
    e->m_nLeftInset = 5;
    e->m_style.font = &g_skin.fonts[1];
  }
  name.m_strCue = "请输入账号";
  name.m_rcPlace = CRect(150, 220, 430, 256);
  password.m_strCue = "请输入密码";
  password.m_rcPlace = CRect(150, 266, 430, 302);
  password.m_bPassword = 1;
  // Each edit is created at a small placeholder rectangle, given font 1 and its cue as its text,
  // then moved to the rectangle kept in m_rcPlace.
  for (CMenuEdit* e : {&name, &password}) {
    ASSERT_TRUE(e->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &page, 30));
    e->SetFont(g_skin.fonts[1]);
    e->SetWindowText(e->m_strCue.c_str());
    e->MoveWindow(e->m_rcPlace);
  }
  CMenuMultLineEdit feedback;
  ASSERT_TRUE(feedback.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(150, 312, 430, 400), &page, 31));
  feedback.SetFont(g_skin.fonts[1]);
  feedback.SetWindowText("行情刷新很快。\r\n希望增加夜间模式。");

  Canvas feed;
  feed.back = RGB(22, 22, 22);
  ASSERT_TRUE(feed.Create("FEED", "", WS_CHILD | WS_VISIBLE, CRect(440, 150, 740, 400), &page, 40));
  // The bar is a 10-pixel column at x 288..298 of the 300×250 feed, running its full height; the
  // thumb check further down reads inside this column after the two steps.
  CMyScrollWnd bar;
  ASSERT_TRUE(bar.Create(CRect(288, 0, 298, 250), &feed, 1042, WS_VISIBLE));
  bar.m_style.back = RGB(50, 50, 50);
  bar.m_style.thumb = g_skin.colors[17];
  bar.SetRange(750, 250);
  bar.Step(1);
  bar.Step(1);

  CComboList list(&page);
  list.m_items = {{"0", "霁岚普通训练班"}, {"17", "价值投资一班"}, {"18", "短线实战二班"}, {"21", "趋势交易三班"}};
  ASSERT_TRUE(list.Create(CComboList::kTemplateId, &page));
  // Only the width of 240 lasts: the height of 10 is replaced when the list is shown, because its
  // show handler sets the height from its row count.
  list.SetWindowPos(nullptr, 0, 0, 240, 10, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  list.ShowWindow(SW_SHOW);
  list.m_nCurSel = 1;

  CMbDlg box(nullptr, TRUE);
  box.SetText("确定要撤销这笔委托吗？");
  box.SetText("600000 浦发银行 100 股");
  ASSERT_TRUE(box.Create(CMbDlg::kTemplateId, nullptr));
  box.ShowWindow(SW_SHOW);
  CMbDlg notice(nullptr, FALSE);
  ASSERT_TRUE(notice.Create(CMbDlg::kTemplateId, nullptr));
  NoticeRecord n;
  n.runs.push_back(TextRun{"今晚八点直播", 3, RGB(255, 0, 0)});
  n.runs.push_back(TextRun{"本周复盘与下周策略：板块轮动下如何控制仓位，老师在线答疑，欢迎同学们准时参加。", 1, 0});
  std::strcpy(n.caption, "系统消息");
  std::strcpy(n.buttonText, "查看详情");
  std::strcpy(n.actionText, "https://example.org/live");
  n.actionCode = 2;
  notice.SetNotice(n);
  notice.ShowWindow(SW_SHOW);

  // Lays out one sheet: the page, then a 20-pixel gap and the 300-wide box with the notice 210
  // pixels down, then another 20-pixel gap and the 240-wide list at page width + 340. The sheet is
  // at least 420 tall.
  const QImage pageImage = wintest::Grab(page);
  const QImage listImage = wintest::Grab(list);
  const QImage boxImage = wintest::Grab(box);
  const QImage noticeImage = wintest::Grab(notice);
  QImage sheet(pageImage.width() + 20 + 300 + 20 + 240, std::max(pageImage.height(), 420), QImage::Format_RGB32);
  sheet.fill(QColor(90, 90, 90));
  {
    // The painter is closed at the end of this block, so painting has ended before the sheet is
    // saved.
    QPainter p(&sheet);
    p.drawImage(0, 0, pageImage);
    p.drawImage(pageImage.width() + 20, 0, boxImage);
    p.drawImage(pageImage.width() + 20, 210, noticeImage);
    p.drawImage(pageImage.width() + 340, 0, listImage);
  }
  QDir().mkpath(QStringLiteral(VQ_BINARY_DIR "/screenshots"));
  EXPECT_TRUE(sheet.save(QStringLiteral(VQ_BINARY_DIR "/screenshots/uikit.png")));

  // Each part where it was put.
  EXPECT_EQ(pageImage.pixelColor(11 + 200, 10 + 60), QColor(0, 0, 0));                   // panel background
  // (452, 95) lies below the button row (60..90) and above the tabs (105..135), so only the page's
  // back colour shows there.
  EXPECT_EQ(pageImage.pixelColor(452, 95), QColor(230, 232, 235));                       // page between the buttons
  // Buy spans 440..490 by 60..90; at x 443 and mid-height, the rounded corners only trim rows near
  // the top and bottom, so the face colour fills this pixel.
  EXPECT_EQ(pageImage.pixelColor(443, 75), uitest::Qc(g_skin.colors[5]));                // the buy button's face
  // (445, 110) is inside the first tab, the checked one, so it shows checkedFace.
  EXPECT_EQ(pageImage.pixelColor(445, 110), uitest::Qc(g_skin.colors[19]));              // checked tab
  EXPECT_EQ(pageImage.pixelColor(12, 222), QColor(40, 40, 40));                          // checked stock tab
  // Page point (733, 250) is feed point (293, 100), inside the bar's column.
  EXPECT_EQ(pageImage.pixelColor(440 + 293, 150 + 100), uitest::Qc(g_skin.colors[17]));  // the thumb
  // Four rows set the list's height when it is shown, replacing the 10 given above.
  EXPECT_EQ(listImage.height(), 120);
  EXPECT_EQ(boxImage.size(), QSize(300, 200));
}

}  // namespace
