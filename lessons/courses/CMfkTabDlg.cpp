/*
 * Builds the course tab column. It holds a latest tab made once, plus one tab for each series from
 * the shared request whose name has a tab picture; the series tabs are rebuilt whenever
 * WM_SERIES_READY arrives. OnSize stacks the tabs below the header band, one row each. A
 * WM_BUTTON_NOTIFY goes to Choose, which checks only the matching tab and passes its id up to the
 * parent.
 */
#include "lessons/courses/CMfkTabDlg.h"

#include "PictureIds.h"
#include "comm/web/CThreadRequest.h"
#include "comm/web/WebMessages.h"
#include "lessons/courses/CoursesMessages.h"
#include "lessons/courses/CoursesStyle.h"
#include "platform/win/gdi/CDC.h"
#include "session/ProcessObjects.h"
#include "session/VideoPageRecord.h"
#include "ui/BufferedPaint.h"
#include "ui/InvalidateInParent.h"
#include "ui/KitTemplates.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

static const bool kTemplate454 = RegisterKitTemplate(IDD_MFK_TABS, RECT{0, 0, 120, 400}, WS_CHILD | WS_CLIPCHILDREN);

UINT CourseTabPicture(const std::string& caption) {
  static const std::pair<const char*, UINT> kPictures[] = {
      {"最新推荐", pic::courses::tab::recommended},
      {"中枢理论", pic::courses::tab::pivotTheory},
      {"筹码", pic::courses::tab::chips},
      {"趋势线战法", pic::courses::tab::trendLines},
      {"机构持仓操盘", pic::courses::tab::institutions},
      {"牛眼主升投资法", pic::courses::tab::bullsEye},
  };
  for (const auto& [name, id] : kPictures)
    if (caption == name) return id;
  // An unknown caption gives 0, which CreateSeriesTabs takes as no tab.
  return 0;
}

CMfkTabDlg::CMfkTabDlg(CWnd* parent) : CDialogEx(IDD_MFK_TABS, parent) {}

CMfkTabDlg::~CMfkTabDlg() {
  if (m_hWnd) DestroyWindow();
}

void CMfkTabDlg::StyleTab(CMnStockBtn& tab) const {
  tab.m_nTextOffset = CoursesLook().tabTextOffset;
  tab.m_style.checkedBack = CoursesLook().tabCheckedBack;
}

BOOL CMfkTabDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  if (!m_pLatest) {
    const UINT picture = CourseTabPicture("最新推荐");
    m_pLatest = std::make_unique<CMnStockBtn>(picture, picture, picture, picture);
    StyleTab(*m_pLatest);
    m_pLatest->Create("最新推荐", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, ID_TAB_LATEST);
    // The latest tab starts as the checked one, with state 3.
    m_pLatest->m_bChecked = 1;
    m_pLatest->m_nState = 3;
  }
  CreateSeriesTabs();
  CRect client;
  GetClientRect(&client);
  OnSize(0, client.Width(), client.Height());
  return TRUE;
}

void CMfkTabDlg::CreateSeriesTabs() {
  // Old series tabs are destroyed before the list is cleared, so a rebuild leaves no stray child
  // windows behind.
  for (auto& [id, tab] : m_seriesTabs)
    if (tab->m_hWnd) tab->DestroyWindow();
  m_seriesTabs.clear();
  // Without process objects no series tabs are made.
  CThreadRequest* request = HasProcessObjects() ? &TheThreadRequest() : nullptr;
  if (!request) return;
  for (const SeriesCategory& cat : request->GetSeriesList()) {
    const std::string name = FieldText(cat.className);
    const UINT picture = CourseTabPicture(name);
    if (!picture) continue;
    auto tab = std::make_unique<CMnStockBtn>(picture, picture, picture, picture);
    StyleTab(*tab);
    // The series id serves as the button's control id and is kept beside it for Choose to match; a
    // tab whose Create fails is dropped.
    if (!tab->Create(name.c_str(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, static_cast<UINT>(cat.id))) continue;
    m_seriesTabs.emplace_back(cat.id, std::move(tab));
  }
}

void CMfkTabDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  const CoursesStyle& s = CoursesLook();
  if (m_pLatest && m_pLatest->m_hWnd) m_pLatest->MoveWindow(2, s.tabHeaderHeight, cx - 2, s.tabRowHeight);
  // Row 0 below the header is the latest tab; series tabs take rows 1, 2 and on in list order.
  int i = 1;
  for (auto& [id, tab] : m_seriesTabs)
    tab->MoveWindow(2, s.tabHeaderHeight + s.tabRowHeight * i++, cx - 2, s.tabRowHeight);
}

void CMfkTabDlg::Choose(int id) {
  // Needs m_pLatest, made in OnInitDialog. Every tab is cleared and only the matching one checked;
  // an id that matches none leaves all tabs unchecked and is still posted to the parent.
  m_pLatest->m_bChecked = 0;
  m_pLatest->m_nState = 0;
  for (auto& [tabId, tab] : m_seriesTabs) {
    tab->m_bChecked = tabId == id ? 1 : 0;
    tab->m_nState = tabId == id ? 3 : 0;
    InvalidateInParent(tab.get());
  }
  if (id == ID_TAB_LATEST) {
    m_pLatest->m_bChecked = 1;
    m_pLatest->m_nState = 3;
  }
  InvalidateInParent(m_pLatest.get());
  // The parent gets the same message form, with the chosen id in lParam.
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_BUTTON_NOTIFY, 0, id);
}

void CMfkTabDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  const CoursesStyle& s = CoursesLook();
  dc.FillSolidRect(&client, s.tabBack);
  CRect header(2, 0, client.right, s.tabHeaderHeight);
  dc.FillSolidRect(&header, palette::accentBlue);
  CFont* old = dc.SelectObject(SkinFontOf(SkinFont::heading));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(palette::white);
  CRect text(22, 0, client.right, s.tabHeaderHeight);
  dc.DrawText("实战课", &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (old) dc.SelectObject(old);
}

LRESULT CMfkTabDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // lParam is taken as the tab's id.
    case WM_BUTTON_NOTIFY: Choose(static_cast<int>(lParam)); return 0;
    case WM_SERIES_READY: {
      CreateSeriesTabs();
      CRect client;
      GetClientRect(&client);
      // Laid out again and repainted, since the set of tabs may have changed.
      OnSize(0, client.Width(), client.Height());
      Invalidate();
      return 0;
    }
    default: return CDialogEx::WindowProc(message, wParam, lParam);
  }
}
