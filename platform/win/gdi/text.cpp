// DrawText, TextOut and text measurement with the selected font.
//
// Lines step by the font's cell height. Word breaks fall after spaces and between Chinese
// characters; a word wider than the rectangle is broken between characters; a line does not
// start with closing punctuation. DT_VCENTER and DT_BOTTOM apply to single lines only, as on
// Windows; DT_EDITCONTROL shows no partly visible last line; DT_END_ELLIPSIS ends the last shown
// line of wrapped text with "..." when text was left out.
#include <algorithm>
#include <cstring>

#include "platform/win/gdi/detail/gdi_state.h"

namespace win::gdi {
namespace {

// width is the line's measured pixel width. It places aligned text, sizes the opaque background
// and sets the result of DT_CALCRECT.
struct Line {
  QString text;
  int width = 0;
  int underline = -1;  // index of the character an '&' marks
};

// Characters in these ranges count as wide: Wrap may break before or after them.
bool IsWide(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF) ||
         (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFFEF);
}

// These characters never start a wrapped line, so no break is allowed before them.
bool IsClosingPunctuation(QChar c) {
  static const QString closing = QString::fromUtf8("，。、；：！？）》」』】”’,.;:!?)]}%");
  return closing.contains(c);
}

class Measure {
 public:
  explicit Measure(const FontData& f) : m_(*f.metrics) {}
  double Char(QChar c) const { return m_.horizontalAdvance(c); }
  // Per-character advances are summed and rounded once, so Text matches the sums Wrap compares
  // against the width.
  int Text(const QString& s) const {
    double w = 0;
    for (QChar c : s) w += Char(c);
    return static_cast<int>(std::lround(w));
  }

 private:
  const QFontMetricsF& m_;
};

// '&' marks the next character (underlined), "&&" is a literal '&'.
QString StripPrefix(const QString& in, int* underline) {
  QString out;
  out.reserve(in.size());
  for (qsizetype i = 0; i < in.size(); ++i) {
    if (in[i] == u'&') {
      if (i + 1 < in.size() && in[i + 1] == u'&') {
        out += u'&';
        ++i;
      } else if (i + 1 < in.size()) {
        *underline = static_cast<int>(out.size());
      }
      continue;
    }
    out += in[i];
  }
  return out;
}

// Each pass yields one line starting at pos. lastBreak is the latest allowed break. When a
// non-space character would overflow, the line ends there, or at the character itself if there is
// no break after pos. Since i > pos is required, every line takes at least one character. Spaces
// never overflow, and they are trimmed at line ends and skipped at line starts. An empty paragraph
// gives one empty line.
void Wrap(const QString& para, int maxWidth, const Measure& m, std::vector<Line>& lines) {
  const qsizetype n = para.size();
  qsizetype pos = 0;
  if (n == 0) lines.push_back(Line{});
  while (pos < n) {
    double w = 0;
    qsizetype i = pos, lastBreak = -1, end = n;
    for (; i < n; ++i) {
      const QChar c = para[i];
      if (i > pos) {
        const QChar prev = para[i - 1];
        if ((prev == u' ' && c != u' ') || ((IsWide(c) || IsWide(prev)) && c != u' ' && !IsClosingPunctuation(c)))
          lastBreak = i;
      }
      const double cw = m.Char(c);
      if (c != u' ' && w + cw > maxWidth && i > pos) {
        end = lastBreak > pos ? lastBreak : i;
        break;
      }
      w += cw;
    }
    if (i >= n) end = n;
    QString text = para.mid(pos, end - pos);
    while (text.endsWith(u' ')) text.chop(1);
    lines.push_back(Line{text, m.Text(text), -1});
    pos = end;
    while (pos < n && para[pos] == u' ') ++pos;
  }
}

QString Ellipsize(const QString& text, int maxWidth, const Measure& m, bool always) {
  static const QString dots = QStringLiteral("...");
  // Text that fits is returned unchanged unless always is set. Otherwise the text keeps as many
  // leading characters as fit beside the dots; when even the dots overflow, only "..." remains.
  if (!always && m.Text(text) <= maxWidth) return text;
  const int room = maxWidth - m.Text(dots);
  double w = 0;
  qsizetype keep = 0;
  while (keep < text.size() && w + m.Char(text[keep]) <= room) w += m.Char(text[keep++]);
  return text.left(keep) + dots;
}

// Lines of the text as DrawText lays them out.
std::vector<Line> Layout(const QString& raw, const RECT& rc, UINT fmt, const FontData& font) {
  const Measure m(font);
  const int maxWidth = rc.right - rc.left;
  int underline = -1;
  // Prefixes are processed before tabs expand, and each tab becomes eight spaces.
  QString text = (fmt & DT_NOPREFIX) ? raw : StripPrefix(raw, &underline);
  if (fmt & DT_EXPANDTABS) text.replace(u'\t', QStringLiteral("        "));
  std::vector<Line> lines;
  if (fmt & DT_SINGLELINE) {
    text.remove(u'\r');
    text.remove(u'\n');
    lines.push_back(Line{text, m.Text(text), underline});
  } else {
    // CR LF and a lone CR both end a paragraph, and each paragraph wraps on its own.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList paras = text.split(u'\n');
    for (const QString& para : paras) {
      if (fmt & DT_WORDBREAK) Wrap(para, maxWidth, m, lines);
      else lines.push_back(Line{para, m.Text(para), -1});
    }
    // The underline index counts from the start of the whole text, so it is kept only when there
    // is exactly one line.
    if (underline >= 0 && lines.size() == 1) lines[0].underline = underline;
  }
  if (fmt & DT_END_ELLIPSIS) {
    const bool wrapped = !(fmt & DT_SINGLELINE) && (fmt & DT_WORDBREAK);
    if (wrapped) {
      // Only the lines that fit; the last of them ends with "..." when some were left out.
      const int height = rc.bottom - rc.top;
      // Counts the full line heights the rectangle holds, at least one. A 40-pixel rectangle with
      // 16-pixel lines keeps 2.
      const size_t fit = std::max<size_t>(1, static_cast<size_t>(std::max(0, height / std::max(1, font.height))));
      if (lines.size() > fit) {
        lines.resize(fit);
        Line& last = lines.back();
        last.text = Ellipsize(last.text, maxWidth, m, true);
        last.width = m.Text(last.text);
      }
    } else {
      // Without wrapping, each line that is too wide is shortened. Its underline is dropped,
      // because the index may no longer point at the marked character.
      for (Line& l : lines)
        if (l.width > maxWidth) {
          l.text = Ellipsize(l.text, maxWidth, m, false);
          l.width = m.Text(l.text);
          l.underline = -1;
        }
    }
  }
  return lines;
}

// The opaque background spans the line's width and one cell height. Text sits on the baseline at y
// + ascent. The underline is a 1-pixel bar one pixel below the baseline, in the pen's colour.
void DrawLine(Dc& dc, QPainter& p, const FontData& font, const Line& line, int x, int y) {
  if (dc.state.bkMode == OPAQUE && line.width > 0)
    p.fillRect(QRect(x, y, line.width, font.height), ToQColor(dc.state.bkColor));
  p.drawText(QPointF(x, y + font.ascent), line.text);
  if (line.underline >= 0 && line.underline < line.text.size()) {
    const Measure m(font);
    const int ux = x + m.Text(line.text.left(line.underline));
    const int uw = std::max(1, static_cast<int>(std::lround(m.Char(line.text[line.underline]))));
    p.fillRect(QRect(ux, y + font.ascent + 1, uw, 1), p.pen().color());
  }
}

int DrawTextImpl(HDC hdc, const QString& text, LPRECT rect, UINT fmt) {
  Dc* dc = FindDc(hdc);
  if (!dc || !rect) return 0;
  const FontData& font = CurrentFont(*dc);
  const std::vector<Line> lines = Layout(text, Clamped(*rect), fmt, font);
  const int lineHeight = font.height;
  const int total = static_cast<int>(lines.size()) * lineHeight;
  // Only measures: right and bottom come from the widest line and the line count, nothing is
  // drawn, and the total height is returned.
  if (fmt & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  const RECT rc = Clamped(*rect);
  int y = rc.top;
  if (fmt & DT_SINGLELINE) {
    // Single lines only: top 0, bottom 30 and a 16-pixel line give y = 7.
    if (fmt & DT_VCENTER) y = (rc.top + rc.bottom - lineHeight) / 2;
    else if (fmt & DT_BOTTOM) y = rc.bottom - lineHeight;
  }
  // In edit-control mode the loop stops before a line that would cross the bottom. The first line
  // is always drawn, even when it does not fit.
  const int shownBottom = (fmt & DT_EDITCONTROL) ? rc.bottom : INT32_MAX;
  QPainter& p = dc->Painter();
  p.save();
  if (!(fmt & DT_NOCLIP)) p.setClipRect(ToQRect(rc), Qt::IntersectClip);
  p.setFont(font.font);
  p.setPen(ToQColor(dc->state.textColor));
  p.setRenderHint(QPainter::TextAntialiasing, true);
  int drawnBottom = y;
  for (const Line& line : lines) {
    if (y + lineHeight > shownBottom && y > rc.top) break;  // not even partly, in edit-control mode
    // Without DT_NOCLIP, drawing stops at the first line that starts at or below the bottom.
    if (y >= rc.bottom && !(fmt & DT_NOCLIP)) break;
    int x = rc.left;
    if (fmt & DT_CENTER) x = (rc.left + rc.right - line.width) / 2;
    else if (fmt & DT_RIGHT) x = rc.right - line.width;
    DrawLine(*dc, p, font, line, x, y);
    y += lineHeight;
    drawnBottom = y;
  }
  p.restore();
  // Returns the height from the top to the bottom of the last drawn line.
  return drawnBottom - rc.top;
}

}  // namespace

// Resolves the selected font, so its height, ascent and metrics are filled in before use.
const FontData& CurrentFont(Dc& dc) {
  FontData& f = dc.state.font->font;
  ResolveFont(f);
  return f;
}

int MeasureWidth(const FontData& font, const QString& text) { return Measure(font).Text(text); }

}  // namespace win::gdi

using namespace win::gdi;

namespace {
// A negative count means the text runs to its terminating NUL. A null pointer is empty text.
std::string_view Span(const char* text, int count) {
  if (!text) return {};
  return count < 0 ? std::string_view(text) : std::string_view(text, static_cast<size_t>(count));
}
}  // namespace

int DrawText(HDC hdc, const char* text, int count, LPRECT rect, UINT format) {
  return DrawTextImpl(hdc, ToQString(Span(text, count)), rect, format);
}

int DrawText(HDC hdc, std::string_view text, LPRECT rect, UINT format) {
  return DrawTextImpl(hdc, ToQString(text), rect, format);
}

// TA_CENTER contains the TA_RIGHT bit, so it is tested as a whole mask first. In the same way,
// TA_BASELINE contains the TA_BOTTOM bit.
BOOL TextOut(HDC hdc, int x, int y, const char* text, int count) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  const FontData& font = CurrentFont(*dc);
  const Line line{ToQString(Span(text, count)), 0, -1};
  const UINT align = dc->state.textAlign;
  // The width places centred and right-aligned text and sizes an opaque background; left-aligned
  // transparent text (most labels) does without measuring.
  const bool measured = (align & (TA_CENTER | TA_RIGHT)) || dc->state.bkMode == OPAQUE;
  const int width = measured ? MeasureWidth(font, line.text) : 0;
  if ((align & TA_CENTER) == TA_CENTER) x -= width / 2;
  else if (align & TA_RIGHT) x -= width;
  if ((align & TA_BASELINE) == TA_BASELINE) y -= font.ascent;
  else if (align & TA_BOTTOM) y -= font.height;
  QPainter& p = dc->Painter();
  p.save();
  p.setFont(font.font);
  p.setPen(ToQColor(dc->state.textColor));
  DrawLine(*dc, p, font, Line{line.text, width, -1}, x, y);
  p.restore();
  return TRUE;
}

// The width is the sum of the character advances. The height is always the font's cell height.
BOOL GetTextExtentPoint32(HDC hdc, const char* text, int count, LPSIZE size) {
  Dc* dc = FindDc(hdc);
  if (!dc || !size) return FALSE;
  const FontData& font = CurrentFont(*dc);
  *size = SIZE{MeasureWidth(font, ToQString(Span(text, count))), font.height};
  return TRUE;
}

// Fields not set below stay zero.
BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm) {
  Dc* dc = FindDc(hdc);
  if (!dc || !tm) return FALSE;
  const FontData& f = CurrentFont(*dc);
  *tm = TEXTMETRIC{};
  tm->tmHeight = f.height;
  tm->tmAscent = f.ascent;
  tm->tmDescent = f.descent;
  tm->tmInternalLeading = f.internalLeading;
  tm->tmAveCharWidth = f.aveCharWidth;
  tm->tmMaxCharWidth = f.maxCharWidth;
  tm->tmWeight = f.lf.lfWeight;
  tm->tmItalic = f.lf.lfItalic;
  tm->tmUnderlined = f.lf.lfUnderline;
  tm->tmStruckOut = f.lf.lfStrikeOut;
  tm->tmPitchAndFamily = f.lf.lfPitchAndFamily;
  tm->tmCharSet = f.lf.lfCharSet;
  return TRUE;
}
