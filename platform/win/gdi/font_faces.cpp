// Windows face names on Linux: which installed family draws a face, how a cell height becomes a
// glyph size, and what the font enumeration reports.
//
// "微软雅黑" and the other Chinese sans faces map to the installed CJK sans family (Noto Sans CJK SC
// from fonts-noto-cjk), "宋体" and the other Ming faces to the CJK serif family (or the sans one).
// A cell height keeps the proportions of the Windows face it names, so text is as large as the
// fixed layouts of the windows expect. The enumeration reports every installed family and, for
// each Windows face that maps to an installed family, its name and its vertical "@" variant, as
// Windows lists them: the skin's choice of "微软雅黑" then works unchanged.
#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/sys/codepage.h"
#include "platform/win/gdi/detail/gdi_state.h"

namespace win::gdi {
namespace {

struct WindowsFace {
  const char* name;  // UTF-8
  bool serif;
  double cellPerEm;    // (ascent + descent) / em of the Windows face
  double ascentShare;  // ascent / (ascent + descent)
  bool listed;         // reported by the enumeration
};

constexpr WindowsFace kFaces[] = {
    {"微软雅黑", false, 1.3203, 0.8017, true},
    {"Microsoft YaHei", false, 1.3203, 0.8017, true},
    {"黑体", false, 1.0, 0.8594, true},
    {"SimHei", false, 1.0, 0.8594, false},
    {"等线", false, 1.2500, 0.8000, false},
    {"宋体", true, 1.0, 0.8594, true},
    {"SimSun", true, 1.0, 0.8594, true},
    {"新宋体", true, 1.0, 0.8594, true},
    {"NSimSun", true, 1.0, 0.8594, false},
    {"仿宋", true, 1.0, 0.8594, false},
    {"楷体", true, 1.0, 0.8594, false},
    {"Arial", false, 1.1499, 0.8052, false},
    {"Tahoma", false, 1.2070, 0.8287, false},
    {"Segoe UI", false, 1.3301, 0.8000, false},
    {"MS Shell Dlg", false, 1.1499, 0.8052, false},
    {"MS Shell Dlg 2", false, 1.2070, 0.8287, false},
    {"System", false, 1.1499, 0.8052, false},
};

const char* const kSansFamilies[] = {"Noto Sans CJK SC",    "Noto Sans SC",      "Source Han Sans SC",
                                     "WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Droid Sans Fallback"};
const char* const kSerifFamilies[] = {"Noto Serif CJK SC", "Noto Serif SC", "Source Han Serif SC", "AR PL UMing CN"};

const WindowsFace* FindFace(const QString& face) {
  for (const auto& f : kFaces)
    if (face.compare(QString::fromUtf8(f.name), Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

struct Installed {
  QStringList families;
  QString sans;
  QString serif;
};

const Installed& InstalledFamilies() {
  static Installed installed;
  static std::once_flag once;
  std::call_once(once, [] {
    if (!QGuiApplication::instance()) return;
    installed.families = QFontDatabase::families();
    auto first = [](const auto& list) {
      for (const char* name : list)
        if (installed.families.contains(QString::fromUtf8(name), Qt::CaseInsensitive)) return QString::fromUtf8(name);
      return QString();
    };
    installed.sans = first(kSansFamilies);
    installed.serif = first(kSerifFamilies);
    if (installed.sans.isEmpty()) installed.sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (installed.serif.isEmpty()) installed.serif = installed.sans;
  });
  return installed;
}

// Copies UTF-8 text as GBK into a fixed field without cutting a double-byte character.
void CopyGbk(char* field, size_t size, const QString& text) {
  const std::string gbk = sys::Utf8ToGbk(text.toStdString());
  size_t n = 0;
  while (n < gbk.size()) {
    const size_t step = static_cast<unsigned char>(gbk[n]) >= 0x81 ? 2 : 1;
    if (n + step > size - 1) break;
    n += step;
  }
  std::memcpy(field, gbk.data(), n);
  field[n] = '\0';
}

}  // namespace

QString MapFaceName(const QString& face) {
  const Installed& in = InstalledFamilies();
  if (const WindowsFace* f = FindFace(face)) return f->serif ? in.serif : in.sans;
  for (const QString& family : in.families)
    if (family.compare(face, Qt::CaseInsensitive) == 0) return family;
  return in.sans;
}

QString ToQString(std::string_view gbk) {
  bool ascii = true;
  for (char c : gbk)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return QString::fromLatin1(gbk.data(), static_cast<qsizetype>(gbk.size()));
  return QString::fromStdString(sys::GbkToUtf8(gbk));
}

void ResolveFont(FontData& f) {
  if (f.resolved) return;
  const QString face = ToQString(f.lf.lfFaceName);
  QFont font(MapFaceName(face));
  font.setKerning(false);  // advances add up as GDI's do, so measuring pieces equals the whole
  font.setStyleStrategy(QFont::PreferAntialias);
  font.setHintingPreference(QFont::PreferNoHinting);
  const int weight = f.lf.lfWeight <= 0 ? FW_NORMAL : std::min(f.lf.lfWeight, 1000);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setItalic(f.lf.lfItalic != 0);
  font.setUnderline(f.lf.lfUnderline != 0);
  font.setStrikeOut(f.lf.lfStrikeOut != 0);

  // The proportions of the Windows face, or of the family itself when the face is not one.
  double cellPerEm, ascentShare;
  if (const WindowsFace* wf = FindFace(face)) {
    cellPerEm = wf->cellPerEm;
    ascentShare = wf->ascentShare;
  } else {
    QFont probe = font;
    probe.setPixelSize(100);
    const QFontMetricsF m(probe);
    cellPerEm = (m.ascent() + m.descent()) / 100.0;
    ascentShare = m.ascent() / (m.ascent() + m.descent());
  }
  int cell, em;
  if (f.lf.lfHeight > 0) {
    cell = f.lf.lfHeight;
    em = std::max(1, static_cast<int>(std::lround(cell / cellPerEm)));
  } else {
    em = f.lf.lfHeight < 0 ? -f.lf.lfHeight : 12;
    cell = std::max(1, static_cast<int>(std::lround(em * cellPerEm)));
  }
  font.setPixelSize(em);
  f.font = font;
  f.metrics.emplace(font);
  f.height = cell;
  f.ascent = static_cast<int>(std::lround(cell * ascentShare));
  f.descent = cell - f.ascent;
  f.internalLeading = cell - em;
  f.aveCharWidth = static_cast<int>(std::lround(f.metrics->averageCharWidth()));
  f.maxCharWidth = static_cast<int>(std::lround(f.metrics->maxWidth()));
  f.resolved = true;
}

}  // namespace win::gdi

using namespace win::gdi;

int EnumFontFamiliesEx(HDC, const LOGFONT* filter, FONTENUMPROC proc, LPARAM lParam, DWORD) {
  if (!proc) return 0;
  const Installed& in = InstalledFamilies();
  QStringList names = in.families;
  for (const auto& f : kFaces) {
    if (!f.listed) continue;
    const QString target = f.serif ? in.serif : in.sans;
    if (!in.families.contains(target, Qt::CaseInsensitive)) continue;
    names << QString::fromUtf8(f.name) << QStringLiteral("@") + QString::fromUtf8(f.name);
  }
  const QString wanted = filter ? ToQString(filter->lfFaceName) : QString();
  int result = 1;
  for (const QString& name : names) {
    if (!wanted.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) != 0) continue;
    ENUMLOGFONTEX elf;
    CopyGbk(elf.elfLogFont.lfFaceName, LF_FACESIZE, name);
    CopyGbk(elf.elfFullName, LF_FULLFACESIZE, name);
    std::strcpy(elf.elfStyle, "Regular");
    const bool chinese = std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 0x2E80; });
    elf.elfLogFont.lfCharSet = chinese ? GB2312_CHARSET : ANSI_CHARSET;
    elf.elfLogFont.lfPitchAndFamily = FF_SWISS;
    TEXTMETRIC tm;
    tm.tmWeight = FW_NORMAL;
    tm.tmCharSet = elf.elfLogFont.lfCharSet;
    tm.tmPitchAndFamily = FF_SWISS;
    result = proc(&elf.elfLogFont, &tm, TRUETYPE_FONTTYPE, lParam);
    if (result == 0) break;
  }
  return result;
}
