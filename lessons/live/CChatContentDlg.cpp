/*
 * Shows the question and chat list with the newest line at the bottom, and loads earlier history
 * from a local JSON file or the picture host. Lines live in m_lines, which reports its changes;
 * m_measured runs parallel to it, caching each line's piece widths, name width, picture and rows
 * at the current wrap width. SyncMeasures reconciles the two before each paint or measuring piece.
 * OnPaint measures the lines it draws, and MeasureSome measures the rest newest first in bounded
 * pieces, posting WM_MEASURE_CHAT_LINES to itself until none remain. The scroll range counts each
 * unmeasured line as one row, so it grows as pieces finish.
 */
#include "lessons/live/CChatContentDlg.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>
#include <utility>

#include "comm/util/HttpUtil.h"
#include "comm/util/TextUtil.h"
#include "comm/web/CThreadRequest.h"
#include "lessons/live/LiveFiles.h"
#include "lessons/live/LiveLook.h"
#include "lessons/live/LiveMessages.h"
#include "platform/sys/codepage.h"
#include "platform/sys/own_file.h"
#include "session/ProcessObjects.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

static const bool kTemplate553 = RegisterKitTemplate(IDD_CHAT_CONTENT, RECT{0, 0, 200, 300}, WS_CHILD);

namespace {
constexpr const char* kPictureFolder = "videoPicture/teacherHeadPicture/";

// One piece of measuring: at least this many lines (a short list is whole at its first paint),
// then more while the piece stays well inside a frame.
constexpr size_t kPieceLinesAtLeast = 200;
constexpr auto kPieceTime = std::chrono::milliseconds(4);

// Splits on '\n' and keeps empty pieces: "a\n" gives "a" and "", and empty text gives one empty
// piece.
std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t lf = text.find('\n', start);
    pieces.push_back(text.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  return pieces;
}

// The history is fetched on the GUI thread: a JSON file of a few kilobytes, so a small cap and a
// deadline of two time-outs, however steadily a server trickles.
DownloadRules HistoryDownloadRules() {
  DownloadRules rules;
  rules.maxBytes = kHttpTextReplyCap;
  rules.deadlineMs = 2 * HttpUtilTimeoutMs();
  return rules;
}

// ReadOwnFile's result is not checked here; ReadQuestionHistory decides whether the text is
// usable.
std::string ReadWhole(const std::string& path) {
  std::string text;
  sys::ReadOwnFile(path, text);
  return text;
}
}  // namespace

// Each piece that fits with 10 px to spare takes one row; any other takes its width over wrap,
// rounded up. With wrap 175, a 300 px piece takes (300 + 174) / 175 = 2 rows, and a 170 px one
// takes 1 since 180 > 175. A wrap of 0 or less gives 1.
int ChatTextRows(const std::vector<int>& pieces, int wrap) {
  if (wrap <= 0) return 1;
  auto pieceRows = [wrap](int width) { return width + 10 > wrap ? (width + wrap - 1) / wrap : 1; };
  if (pieces.size() <= 1) {
    const int width = pieces.empty() ? 0 : pieces[0];
    if (width + 10 <= wrap) return 1;
    return width % wrap == 0 ? width / wrap : width / wrap + 2;
  }
  int rows = 0;
  for (int w : pieces) rows += pieceRows(w);
  return rows + pieceRows(pieces.back()) + 1;
}

CChatContentDlg::CChatContentDlg(CWnd* parent) : CScrolledLinesDlg(IDD_CHAT_CONTENT, parent) {}
CChatContentDlg::~CChatContentDlg() {
  if (m_hWnd) DestroyWindow();
}

BOOL CChatContentDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  // Clears all measuring state; an m_nWrap of -1 makes the first SyncMeasures adopt the client's
  // width.
  m_measured.clear();
  m_nWrap = -1;
  m_nMeasuredRows = 0;
  m_nUnmeasured = 0;
  m_nWaitingBelow = 0;
  m_font.CreateFont(19, 0, 0, 0, 300, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "微软雅黑");
  m_scroll.Create(CRect(0, 0, 0, 0), this, ID_LIVE_SCROLLBAR, WS_CHILD);
  m_scroll.m_style.back = LiveLook<ChatLinesStyle>().back;
  // Loaded once; a missing file leaves its picture empty.
  const std::string folder = kPictureFolder;
  m_imgBanner.Load((folder + "banner.png").c_str());
  m_imgSystem.Load((folder + "System.png").c_str());
  m_imgTourist.Load((folder + "tourists.png").c_str());
  const auto& teachers = TeacherPictures();
  // Holds at most 8 teacher pictures, indexed as in TeacherPictures; PictureOf uses the same
  // index.
  for (size_t i = 0; i < teachers.size() && i < 8; ++i) m_imgTeachers[i].Load((folder + teachers[i].file).c_str());
  return TRUE;
}

void CChatContentDlg::AppendLine(const ChatLine& line) {
  // Only stored; the next SyncMeasures picks up the new line.
  m_lines.push_back(line);
  if (m_hWnd) Invalidate();
}

void CChatContentDlg::ClearLines() {
  m_lines.clear();
  m_nScrollOffset = 0;
  m_nContentHeight = 0;
  m_nViewHeight = 0;
  if (m_scroll.m_hWnd) {
    m_scroll.m_nThumbPos = 0;
    m_scroll.SetRange(0, 0);
  }
  if (m_hWnd) Invalidate();
}

void CChatContentDlg::LoadQuestionHistory(const std::string& liveCode) {
  ClearLines();
  m_nHistoryCount = 0;
  // The code names a file: only a plain file name is used.
  if (IsSafeFileName(liveCode)) {
    const std::string path = "datafile/ChatRecordData/" + liveCode + ".json";
    // Read as the file is; a file cut short or not JSON is fetched again, and a download is kept
    // only when it is whole. The text is parsed once: a long history is a large file.
    std::vector<ChatLine> lines;
    bool read = ReadQuestionHistory(ReadWhole(path), lines);
    if (!read && HasProcessObjects()) {
      std::string host = TheThreadRequest().settings().pictureHost;
      if (host.find("://") == std::string::npos) host = "http://" + host;
      std::string target = path;
      // The download goes to the local file's own path, replacing it; a return of 0 counts as
      // success.
      if (DownloadFile(host + "/pc/opencourse/" + liveCode + ".json", "", target, HistoryDownloadRules()) == 0) {
        read = ReadQuestionHistory(ReadWhole(target), lines);
        // A download that does not parse is deleted, so the next call fetches again.
        if (!read) std::remove(target.c_str());
      }
    }
    if (read) m_lines = std::move(lines);
  }
  m_nHistoryCount = static_cast<int>(m_lines.size());
  if (m_hWnd) Invalidate();
}

const CImage* CChatContentDlg::PictureOf(const ChatLine& line) const {
  // Flags 0 and 2 have fixed pictures. Other flags match a teacher name unless the name holds the
  // fixed marker text, and otherwise fall back to the banner.
  if (line.flag == 0) return &m_imgTourist;
  if (line.flag == 2) return &m_imgSystem;
  if (line.name.find("主持人") == std::string::npos) {
    const auto& teachers = TeacherPictures();
    for (size_t i = 0; i < teachers.size() && i < 8; ++i)
      if (line.name.find(teachers[i].name) != std::string::npos) return &m_imgTeachers[i];
  }
  return &m_imgBanner;
}

void CChatContentDlg::Measure(CDC& dc, size_t k) {
  // Entry k must not be done yet, since the counters move it from unmeasured to measured.
  const ChatLine& line = std::as_const(m_lines)[k];
  Measured& m = m_measured[k];
  m.pieces.clear();
  for (const std::string& p : Pieces(line.text)) m.pieces.push_back(dc.GetTextExtent(p).cx);
  m.nameWidth = dc.GetTextExtent(line.name).cx;
  m.picture = PictureOf(line);
  m.rows = ChatTextRows(m.pieces, m_nWrap);
  m.done = true;
  m_nMeasuredRows += m.rows;
  --m_nUnmeasured;
}

void CChatContentDlg::Unmeasure(size_t k) {
  Measured& m = m_measured[k];
  if (!m.done) return;
  // Raising m_nWaitingBelow puts k back within reach of MeasureSome's downward scan.
  m_nMeasuredRows -= m.rows;
  m = Measured{};
  ++m_nUnmeasured;
  m_nWaitingBelow = std::max(m_nWaitingBelow, k + 1);
}

void CChatContentDlg::SyncMeasures(int wrap) {
  const ChatLineList::Changes changes = m_lines.TakeChanges();
  if (changes.all) {
    m_measured.clear();
    m_nMeasuredRows = 0;
    m_nUnmeasured = 0;
    m_nWaitingBelow = 0;
  }
  const size_t kept = std::min(changes.kept, m_lines.size());
  if (m_measured.size() > kept) {
    // Entries past the kept prefix leave the counters first: their rows if measured, else one
    // unmeasured.
    for (size_t k = kept; k < m_measured.size(); ++k) {
      if (m_measured[k].done) m_nMeasuredRows -= m_measured[k].rows;
      else --m_nUnmeasured;
    }
    m_measured.resize(kept);
    m_nWaitingBelow = std::min(m_nWaitingBelow, kept);
  }
  for (size_t k : changes.touched)
    if (k < m_measured.size()) Unmeasure(k);
  // New lines enter unmeasured, and the scan restarts from the newest.
  if (m_measured.size() < m_lines.size()) {
    m_nUnmeasured += m_lines.size() - m_measured.size();
    m_measured.resize(m_lines.size());
    m_nWaitingBelow = m_lines.size();
  }
  // A new wrap width recomputes rows from the cached widths without measuring text again.
  if (wrap != m_nWrap) {
    m_nWrap = wrap;
    m_nMeasuredRows = 0;
    for (Measured& m : m_measured) {
      if (!m.done) continue;
      m.rows = ChatTextRows(m.pieces, wrap);
      m_nMeasuredRows += m.rows;
    }
  }
}

void CChatContentDlg::MeasureSome(CDC& dc) {
  const auto start = std::chrono::steady_clock::now();
  size_t measured = 0;
  // Walks down from m_nWaitingBelow, so the newest unmeasured lines go first.
  while (m_nUnmeasured > 0 && m_nWaitingBelow > 0) {
    const size_t k = --m_nWaitingBelow;
    if (m_measured[k].done) continue;
    Measure(dc, k);
    // After 200 lines the clock is read every 16 lines, and the piece ends once 4 ms have passed.
    if (++measured >= kPieceLinesAtLeast && measured % 16 == 0 &&
        std::chrono::steady_clock::now() - start >= kPieceTime)
      break;
  }
  // At most one continuation message is pending; m_bPiecePosted clears when it arrives.
  if (m_nUnmeasured > 0 && !m_bPiecePosted && PostMessage(WM_MEASURE_CHAT_LINES)) m_bPiecePosted = true;
}

int CChatContentDlg::ContentHeight(int fontHeight) const {
  // Each line takes its rows and 60 pixels (label above, gap below); one not yet measured, one row.
  const long long rows = m_nMeasuredRows + static_cast<long long>(m_nUnmeasured);
  // Example: 100 lines, 150 rows from 90 measured ones plus 10 unmeasured, font 20: 160 × 20 +
  // 6000 = 9200. The sum is taken in long long and capped at INT_MAX.
  const long long content = rows * fontHeight + 60LL * static_cast<long long>(m_lines.size());
  return static_cast<int>(std::min<long long>(content, std::numeric_limits<int>::max()));
}

LRESULT CChatContentDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_MEASURE_CHAT_LINES) return CScrolledLinesDlg::WindowProc(message, wParam, lParam);
  m_bPiecePosted = false;
  CRect client;
  GetClientRect(&client);
  // If the width changed since the last paint, the paint measures rows at the new width.
  if (client.Width() - 25 != m_nWrap) {
    Invalidate();  // the paint measures at the new width
    return 0;
  }
  CClientDC dc(m_hWnd);
  dc.SelectObject(&m_font);
  SyncMeasures(m_nWrap);
  MeasureSome(dc);
  // The lines in view stay as they are; only the scroll range grows.
  SetContentHeight(ContentHeight(dc.GetTextExtent("国").cy), client.Height());
  return 0;
}

void CChatContentDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  CRect client;
  GetClientRect(&client);
  const ChatLinesStyle& s = LiveLook<ChatLinesStyle>();
  dc.FillSolidRect(&client, s.back);
  dc.SelectObject(&m_font);
  dc.SetBkMode(TRANSPARENT);
  // Reserves 25 px beside the text; m_nWrap takes this value.
  const int wrap = client.Width() - 25;
  SyncMeasures(wrap);
  const size_t waiting = m_nUnmeasured;
  m_lastPaint = {};
  const int fontHeight = dc.GetTextExtent("国").cy;
  // Offset 0 puts the bottom of the newest line's text 10 px above the client's bottom; scrolling
  // adds to it.
  int y = client.bottom + m_nScrollOffset - 10;
  int tallest = 0;
  for (const CImage* p : {&m_imgBanner, &m_imgSystem, &m_imgTourist})
    if (!p->IsNull()) tallest = std::max(tallest, p->GetHeight());
  for (const CImage& p : m_imgTeachers)
    if (!p.IsNull()) tallest = std::max(tallest, p.GetHeight());
  // The lowest an older line can reach below its y: 7 px for the separator, or half the tallest
  // picture rounded up.
  const int reach = 7 + (tallest + 1) / 2;
  for (size_t k = m_lines.size(); k-- > 0;) {
    const ChatLine& line = std::as_const(m_lines)[k];
    if (!m_measured[k].done) Measure(dc, k);
    const Measured& measured = m_measured[k];
    const int rows = measured.rows;
    CRect box(client.left + 15, y - rows * fontHeight, client.left + wrap + 10, y);
    const int top = box.top;
    const CImage* picture = measured.picture;
    if (picture && picture->IsNull()) picture = nullptr;
    // Label and picture above the text, the separator below it; a line wholly outside the
    // client would draw nothing.
    const int pictureTop = top - 40 + (20 - (picture ? picture->GetHeight() : 0)) / 2;
    // pictureTop centres the picture on the 20 px label band from top - 40 to top - 20: a 30 px
    // picture gets top - 40 + (-10 / 2) = top - 45.
    const int lineTop = std::min(top - 40, pictureTop);
    const int lineBottom = std::max(y + 7, picture ? pictureTop + picture->GetHeight() : y + 7);
    if (lineBottom > client.top && lineTop < client.bottom) {
      ++m_lastPaint.drawn;
      dc.SetTextColor(s.text);
      dc.DrawText(line.text, &box, DT_WORDBREAK | DT_END_ELLIPSIS);
      CPen pen(PS_SOLID, 1, s.separator);
      CPen* old = dc.SelectObject(&pen);
      dc.MoveTo(client.left, y + 6);
      dc.LineTo(client.right, y + 6);
      dc.SelectObject(old);
      const bool multi = rows > 1;
      CRect time = multi ? CRect(client.right - 70, top - 40, client.right - 10, top - 20)
                         : CRect(client.left, top - 40, client.right - 10, top - 20);
      dc.SetTextColor(multi ? s.timeOfLongLine : s.time);
      dc.DrawText(line.time, &time, DT_SINGLELINE | DT_VCENTER | (multi ? DT_CENTER : DT_RIGHT));
      CRect label(client.left + 50, top - 40, client.left + measured.nameWidth + 60, top - 20);
      dc.FillSolidRect(&label, line.flag == 0 ? s.teacherLabel : s.otherLabel);
      if (picture) picture->Draw(dc.GetSafeHdc(), client.left + 10, pictureTop);
      dc.SetTextColor(s.labelText);
      dc.DrawText(line.name, &label, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    // Leaves y at top - 60, so the next line ends 60 px above this text, room for this line's
    // label.
    y -= (y - top) + 60;
    // The older lines lie above: none reaches lower than its own y + 7 or half its picture
    // below y. Once that is above the client, nothing more is drawn.
    if (y + reach <= client.top) break;
  }
  // After drawing, one more bounded piece of lines is measured.
  MeasureSome(dc);
  m_lastPaint.measured = waiting - m_nUnmeasured;
  SetContentHeight(ContentHeight(fontHeight), client.Height());
}

std::string TakeTypedQuestion(CEdit& edit, CChatContentDlg& list) {
  std::string text;
  edit.GetWindowText(text);
  // Empty input returns empty and leaves both the edit and the list as they were.
  if (text.empty()) return {};
  edit.SetWindowText("");
  // Local time as HH:MM:SS, 8 characters plus NUL in a 16-byte buffer.
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char time[16];
  std::strftime(time, sizeof time, "%H:%M:%S", &tm);
  // Appended at once with flag 0, as typed; only the returned copy is converted to UTF-8.
  list.AppendLine({time, "我对大家说：", text, 0});
  std::string utf8;
  AnsiToUtf8String(utf8, text.data(), text.size());
  return utf8;
}
