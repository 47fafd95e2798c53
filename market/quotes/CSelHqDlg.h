// The chooser "外部行情嵌入设置": the installed quote programs it recognises, a default set from
// the list or any program picked by hand, saved to hqconfig.ini. Ends with OK when a choice was
// saved.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "comm/util/ShortcutScan.h"
#include "market/quotes/QuoteProgram.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/dialog.h"
#include "ui/CMenuButton.h"

class CSelHqDlg : public CDialogEx {
 public:
  static constexpr UINT IDD = 567;
  explicit CSelHqDlg(CWnd* parent = nullptr);
  ~CSelHqDlg() override;

  BOOL OnInitDialog() override;
  void LoadQuoteSoftwareList();
  void FillQuoteSoftwareList();

  CListBox m_list;
  std::vector<QuoteProgramEntry> m_entries;
  std::string m_strPickedFile;
  std::string m_strDefaultExe, m_strDefaultName;
  int m_nBandHeight = 30;
  int m_nListFilled = 0;
  // The installed programs (the web API client's list, copied under its lock); tests give theirs.
  std::function<std::vector<QuoteProgramEntry>()> m_installed;

  CMenuButton m_btnSetDefault{0}, m_btnPickFile{0}, m_btnDone{0}, m_btnLater{0};

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;
  void OnTimer(UINT_PTR id) override;
  LRESULT OnNcHitTest(CPoint screenPoint) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

 private:
  void OnButton(int id);
  bool SetSelectedAsDefault();
};
