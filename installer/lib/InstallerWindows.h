// The installer's windows: the main window with its title band and close button, and its three
// pages (folder, progress, finish), one shown at a time below the band.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "PictureIds.h"
#include "comm/util/PaintUtil.h"
#include "installer/lib/RunInstallation.h"
#include "platform/win/controls/progress.h"
#include "platform/win/dialog.h"
#include "platform/win/gdi/CGdiObject.h"
#include "ui/CArcBtn.h"
#include "ui/CMenuEdit.h"
#include "ui/CPngButton.h"

// What the application holds of the user's choice.
struct InstallState {
  std::string m_szInstallFolder;  // GBK as shown; the installation uses its UTF-8 form
  int m_bDesktopIcon = 1;
  int m_bRunAfter = 0;
  int m_bAutoMode = 0;
};

// The installer's message box; tests replace it (an empty function goes back to the box).
void InstallerMessageBox(CWnd* parent, const std::string& textGbk);
void SetInstallerMessageBox(std::function<void(CWnd* parent, const std::string& textGbk)> box);

class Cvq_InstallDlg;

// A page below the band: white, its picture at the top, RGB(45,45,45) under it; statics white
// and transparent.
class CInstallPage : public CDialogEx {
 public:
  CInstallPage(UINT templateId, UINT bitmapId, Cvq_InstallDlg& main);
  int m_nPicHeight = 189;
  CSize m_sizePic{688, 189};
  CBitmap m_bitmap;

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnButtonNotify(UINT) {}
  void OnOK() override {}
  void OnCancel() override {}
  std::unique_ptr<CArcBtn> MakeButton(const char* caption, UINT id, COLORREF face, int w, int h);

  Cvq_InstallDlg& main_;
  UINT bitmapId_;
  MemDC memDC_;
};

class CSelDirDlg : public CInstallPage {
 public:
  explicit CSelDirDlg(Cvq_InstallDlg& main) : CInstallPage(130, pic::installer::banner, main) {}
  std::unique_ptr<CArcBtn> m_pBrowseBtn, m_pInstallBtn, m_pCancelBtn;
  CMenuEdit m_editFolder;
  void Browse();
  void Install();

 protected:
  BOOL OnInitDialog() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnButtonNotify(UINT id) override;
};

class CProgressDlg : public CInstallPage {
 public:
  explicit CProgressDlg(Cvq_InstallDlg& main);
  ~CProgressDlg() override;
  CProgressCtrl m_progress;
  std::atomic<int> m_bDone{0};
  const InstallResult& Result() const { return result_; }
  // Waits for the worker, when one runs.
  void Join();

 protected:
  BOOL OnInitDialog() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnTimer(UINT_PTR id) override;

 private:
  void RunInstallation();
  std::thread worker_;
  InstallResult result_;
};

class CFinishDlg : public CInstallPage {
 public:
  explicit CFinishDlg(Cvq_InstallDlg& main) : CInstallPage(132, pic::installer::banner, main) {}
  std::unique_ptr<CArcBtn> m_pStartBtn;
  // Shows the outcome: "安装成功!" and the start button, or what failed and no button.
  void ShowResult(const InstallResult& result);

 protected:
  BOOL OnInitDialog() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnButtonNotify(UINT id) override;
};

class Cvq_InstallDlg : public CDialogEx {
 public:
  explicit Cvq_InstallDlg(InstallState& state, CWnd* parent = nullptr);
  ~Cvq_InstallDlg() override;

  InstallState& m_state;
  CSelDirDlg m_dlgSelDir;
  CProgressDlg m_dlgProgress;
  CFinishDlg m_dlgFinish;
  int m_nBandHeight = 43;
  std::unique_ptr<CPngButton> m_pCloseBtn;
  CRect m_rcBand;
  ClientIdentity m_identity{};  // of the installer's own folder, read at construction
  std::string m_szDownloadSource;

  // The installation folder as the file system names it.
  std::string InstallFolderPath() const;
  // Starts the updater of the installation folder and ends the program.
  void StartUpdaterAndQuit();
  virtual void Quit();

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  LRESULT OnNcHitTest(CPoint point) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  MemDC memDC_;
  CFont titleFont_;
};
