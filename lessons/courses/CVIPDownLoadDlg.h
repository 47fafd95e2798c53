// The courseware download dialog: a lesson's courseware and homework files, each with a "下载"
// button that asks for a folder and downloads the file into 高级课课件与作业下载 below it. The
// download runs off the GUI thread; its outcome is reported when it ends, unless the dialog has
// been closed meanwhile (the close never waits for it).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "comm/util/PaintUtil.h"
#include "lessons/courses/CBandPopupDlg.h"
#include "ui/CMnStockBtn.h"
#include "ui/SkinNames.h"

struct CoursewareStyle {
  int width = 765;
  int height = 416;
  int bandHeight = 36;
  int rowPitch = 38;
  int lineLeft = 29;
  int lineRightInset = 158;
  int buttonRightInset = 129;
  int buttonTop = 8;  // below the row's line of the row before
  int buttonWidth = 100;
  int buttonHeight = 28;
  int closeInset = 13;
  COLORREF back = palette::white;
  COLORREF frame = palette::frameLight;
  COLORREF band = palette::vipBlue;
  COLORREF dots = palette::pageGrey;
  COLORREF name = palette::textGrey;
  const char* title = "课件和作业下载";
  const char* folderName = "高级课课件与作业下载";
  const char* pickerTitle = "请选择目录";
  const char* source = "/temp/4880E24A_20150805173755507.jpg";
};
inline const CoursewareStyle& CoursewareLook() {
  static const CoursewareStyle style;
  return style;
}

// Row i (from 1) of the list in a client rectangle: the dotted line, the file name's top for a
// text of `textHeight`, and the download button.
struct CoursewareRowPlace {
  CPoint lineFrom, lineTo;
  int textTop = 0;
  CRect button;
};
CoursewareRowPlace LayOutCoursewareRow(const CRect& client, int i, int textHeight);

// The folder a download goes to: the picked folder without trailing separators, then the download
// folder's name (GBK names, file-system path in UTF-8). The root gives "/高级课课件与作业下载".
std::string CoursewareFolder(const std::string& picked);

// What the user is told when a download ends: "下载完成" for 0, else "下载失败，请稍后重试".
const char* CoursewareOutcomeText(int code);

class CVIPDownLoadDlg : public CBandPopupDlg {
 public:
  static constexpr UINT kTemplateId = 550;
  static constexpr UINT kFirstRowId = 22117;

  struct Row {
    std::string fileName;  // GBK
    std::unique_ptr<CMnStockBtn> button;
    UINT id = 0;
  };
  // How a download ended: 0 success, else the failure code of DownloadFile.
  struct Outcome {
    int code = 0;
    std::string path;  // the file it was written to (UTF-8)
  };

  explicit CVIPDownLoadDlg(CWnd* parent = nullptr);
  ~CVIPDownLoadDlg() override;

  BOOL OnInitDialog() override;

  std::vector<Row> m_rows;
  std::string m_strSource;  // the download address; from the picture host when empty
  bool m_bDownloading = false;
  std::vector<Outcome> m_outcomes;  // every download that ended, in order
  // Shows an outcome to the user; a message box unless replaced (tests).
  std::function<void(const Outcome&)> m_report;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnDestroy() override;

 private:
  void OnRowPressed(const Row& row);
  void Report(const Outcome& outcome);

  MemDC m_memDC;
  CPen m_dotPen;
  std::thread m_worker;  // the download in flight; left to finish by itself when the dialog goes
};
