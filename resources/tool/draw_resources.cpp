// Build-time tool: draws the programs' pictures from their text descriptions and writes the C++
// source that compiles them (and any given files) into a program's resource store.
//
//   draw_resources --name SET --out DIR --cpp FILE [--file TYPE ID PATH]... DESCRIPTION...
//   draw_resources --files DIR DESCRIPTION...
//   draw_resources --ids HEADER DESCRIPTION...
//
// A description line is "TYPE ID NAME WxH | op | op ..." (PNG, BITMAP or ICON), or
// STRING ID NAME "text", or "FILE PATH WxH | op ..." for a picture shipped as a file beside the program
// (the second form writes those below DIR: a .bmp name as a 24-bit bitmap, any other as PNG). NAME
// is the resource's name in the code, dotted words (close.hover): the third form writes a header
// of them, `pic::close::hover` the id. Operations, drawn in order with anti-aliasing (x, y, w, h
// default to the whole picture; colours are #RRGGBB or #AARRGGBB):
//   fill color=C
//   vgrad from=C to=C [x y w h]          hgrad from=C to=C [x y w h]
//   rect color=C [radius=R] [stroke=C width=W] [x y w h] [corners=tl,tr,br,bl]
//   ellipse color=C [stroke=C width=W] [x y w h]
//   line x1 y1 x2 y2 color=C [width=W] [cap=round|flat]
//   polygon points="x,y x,y ..." color=C
//   polyline points="x,y x,y ..." color=C [width=W]
//   icon name=N x y size color=C [width=W]     (glyphs listed in Glyph())
//   text text="..." color=C size=S [bold=1] [align=left|center|right] [x y w h]
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <map>

#include "platform/sys/codepage.h"

namespace {

struct Op {
  QString name;
  std::map<QString, QString> args;
  double Num(const char* key, double fallback) const {
    auto it = args.find(QString::fromLatin1(key));
    return it == args.end() ? fallback : it->second.toDouble();
  }
  QString Str(const char* key, const QString& fallback = {}) const {
    auto it = args.find(QString::fromLatin1(key));
    return it == args.end() ? fallback : it->second;
  }
  // A nine-character value is "#AARRGGBB", read as hex into an RGBA colour: "#80FF0000" gives red
  // at alpha 0x80. Any other value goes to QColor's own parser, which takes "#RRGGBB". An absent
  // key yields the fallback, transparent unless given.
  QColor Color(const char* key, const QColor& fallback = Qt::transparent) const {
    const QString v = Str(key);
    if (v.isEmpty()) return fallback;
    if (v.size() == 9) return QColor::fromRgba(v.mid(1).toUInt(nullptr, 16));
    return QColor(v);
  }
  // x, y, w and h are each read on their own. On a 32x32 picture, x=4 with no w gives (4, 0, 32,
  // 32), which runs 4 pixels past the right edge.
  QRectF Box(const QSizeF& size) const {
    return QRectF(Num("x", 0), Num("y", 0), Num("w", size.width()), Num("h", size.height()));
  }
};

// One parsed description line. type is PNG, BITMAP, ICON, STRING or FILE. text holds a STRING's
// text or a FILE's relative path. id stays 0 for FILE, and line is kept for error messages.
struct Entry {
  QString type;
  int id = 0;
  QString name;  // dotted; empty for FILE
  QSize size;
  std::vector<Op> ops;
  QString text;  // STRING
  int line = 0;
};

// Every error in the tool ends here: it prints "draw_resources: where: what" on stderr and exits
// with status 1. A build step therefore stops at the first bad line, and nothing is retried or
// skipped.
[[noreturn]] void Fail(const QString& where, const QString& what) {
  std::fprintf(stderr, "draw_resources: %s: %s\n", qPrintable(where), qPrintable(what));
  std::exit(1);
}

// The first space-separated word is the op name. The rest is scanned only for key=value pairs, so
// bare words are dropped and a position must be written as x=4 y=2. A quoted value keeps its
// spaces: text text="Buy now" size=12 yields text "Buy now" and size "12". Capture 3 is null for
// unquoted values, which then take capture 2 as written.
Op ParseOp(const QString& text) {
  static const QRegularExpression arg(QStringLiteral("(\\w+)=(\"([^\"]*)\"|\\S+)"));
  Op op;
  const QString trimmed = text.trimmed();
  op.name = trimmed.section(u' ', 0, 0);
  auto it = arg.globalMatch(trimmed);
  while (it.hasNext()) {
    const auto m = it.next();
    op.args[m.captured(1)] = m.captured(3).isNull() ? m.captured(2) : m.captured(3);
  }
  return op;
}

// A name is words joined by dots, each a C++ identifier that starts lower-case.
QString CheckedName(const QString& name, const QString& path, int line) {
  static const QRegularExpression form(QStringLiteral("^[a-z][A-Za-z0-9]*(\\.[a-z][A-Za-z0-9]*)*$"));
  // "close.hover" and "tab2" pass; "Close", "close..hover" and "close_x" stop the run.
  if (!form.match(name).hasMatch())
    Fail(QStringLiteral("%1:%2").arg(path).arg(line), QStringLiteral("bad name \"%1\"").arg(name));
  return name;
}

// Reads one description file as UTF-8, line by line. Every line is counted, blank and # comment
// lines included, so error positions match the file's own numbering. Any line that is not a
// STRING, FILE or picture header stops the whole run.
std::vector<Entry> ParseFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) Fail(path, QStringLiteral("cannot read"));
  std::vector<Entry> entries;
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  int number = 0;
  static const QRegularExpression head(QStringLiteral("^(PNG|BITMAP|ICON)\\s+(\\d+)\\s+(\\S+)\\s+(\\d+)x(\\d+)\\s*$"));
  static const QRegularExpression str(QStringLiteral("^STRING\\s+(\\d+)\\s+(\\S+)\\s+\"(.*)\"\\s*$"));
  static const QRegularExpression shippedFile(QStringLiteral("^FILE\\s+([A-Za-z0-9_./-]+)\\s+(\\d+)x(\\d+)\\s*$"));
  while (!in.atEnd()) {
    const QString line = in.readLine();
    ++number;
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u'#')) continue;
    Entry e;
    e.line = number;
    // STRING is matched on the whole line before the split on " | ", so its quoted text may
    // contain that separator. The greedy (.*) runs to the last quote on the line.
    if (const auto m = str.match(t); m.hasMatch()) {
      e.type = QStringLiteral("STRING");
      e.id = m.captured(1).toInt();
      e.name = CheckedName(m.captured(2), path, number);
      e.text = m.captured(3);
      entries.push_back(e);
      continue;
    }
    // Picture lines are split on " | " with a space on each side, so a quoted op value containing
    // " | " would be cut in two.
    const QStringList parts = t.split(QStringLiteral(" | "));
    const auto shipped = shippedFile.match(parts[0]);
    // The FILE form is tried first, and head decides only when the line is not a FILE line; m
    // holds whichever of the two matched.
    const auto m = shipped.hasMatch() ? shipped : head.match(parts[0]);
    if (!m.hasMatch()) Fail(QStringLiteral("%1:%2").arg(path).arg(number), QStringLiteral("expected TYPE ID NAME WxH"));
    if (shipped.hasMatch()) {
      e.type = QStringLiteral("FILE");
      e.text = m.captured(1);
      // Only relative paths with no ".." segment are accepted, so WriteFiles stays inside its
      // folder. "ui/close.png" passes; "/x.png" and "a/../b.png" fail.
      if (e.text.startsWith(u'/') || e.text.split(u'/').contains(QStringLiteral("..")))
        Fail(QStringLiteral("%1:%2").arg(path).arg(number), QStringLiteral("a FILE path stays below its folder"));
      e.size = QSize(m.captured(2).toInt(), m.captured(3).toInt());
    } else {
      e.type = m.captured(1);
      e.id = m.captured(2).toInt();
      e.name = CheckedName(m.captured(3), path, number);
      e.size = QSize(m.captured(4).toInt(), m.captured(5).toInt());
    }
    // isEmpty is true when either side is 0, so 0x16 fails, as does 5000x10 for exceeding 4096.
    // STRING entries never reach this check.
    if (e.size.isEmpty() || e.size.width() > 4096 || e.size.height() > 4096)
      Fail(QStringLiteral("%1:%2").arg(path).arg(number), QStringLiteral("bad size"));
    for (int i = 1; i < parts.size(); ++i) e.ops.push_back(ParseOp(parts[i]));
    entries.push_back(e);
  }
  return entries;
}

// Pairs are separated by spaces and coordinates by a comma. A pair that does not split into
// exactly two parts is skipped, so "1,2 3 4,5" gives two points; non-numeric coordinates become 0.
QPolygonF Points(const QString& text) {
  QPolygonF poly;
  for (const QString& pair : text.split(u' ', Qt::SkipEmptyParts)) {
    const auto xy = pair.split(u',');
    if (xy.size() == 2) poly << QPointF(xy[0].toDouble(), xy[1].toDouble());
  }
  return poly;
}

// Joins are always round; only the cap varies by caller.
QPen StrokePen(const QColor& c, double width, Qt::PenCapStyle cap = Qt::RoundCap) {
  return QPen(c, width, Qt::SolidLine, cap, Qt::RoundJoin);
}

// Glyphs drawn in a box of side s at (x, y), in lines of width w.
void Glyph(QPainter& p, const QString& name, double x, double y, double s, const QColor& c, double w) {
  // Glyphs are designed on a 24-unit grid and scaled by s / 24. The pen width is divided by the
  // same scale so w stays in picture pixels: s=48 with w=1.8 draws 0.9 units, scaled by 2 to 1.8
  // pixels. save and restore keep the translation, scale, pen and brush from reaching later ops.
  p.save();
  p.translate(x, y);
  p.scale(s / 24.0, s / 24.0);
  const double lw = w * 24.0 / s;
  p.setPen(StrokePen(c, lw));
  p.setBrush(Qt::NoBrush);
  if (name == u"cross") {
    p.drawLine(QPointF(6, 6), QPointF(18, 18));
    p.drawLine(QPointF(18, 6), QPointF(6, 18));
  } else if (name == u"minimize") {
    p.drawLine(QPointF(6, 13), QPointF(18, 13));
  } else if (name == u"maximize") {
    p.drawRect(QRectF(6.5, 6.5, 11, 11));
  } else if (name == u"menu") {
    for (double yy : {7.0, 12.0, 17.0}) p.drawLine(QPointF(5.5, yy), QPointF(18.5, yy));
  } else if (name == u"live") {  // a screen with a play mark
    p.drawRoundedRect(QRectF(2, 3, 20, 14), 2.5, 2.5);
    p.drawLine(QPointF(8, 21), QPointF(16, 21));
    p.drawLine(QPointF(12, 17), QPointF(12, 21));
    // After the outline, the pen is turned off and the brush on, so the play mark is filled, not
    // stroked.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({QPointF(10, 6.5), QPointF(16, 10), QPointF(10, 13.5)}));
  } else if (name == u"quote") {  // candlesticks
    const double xs[] = {6, 12, 18}, top[] = {8, 4, 10}, bottom[] = {17, 13, 20};
    for (int i = 0; i < 3; ++i) {
      p.drawLine(QPointF(xs[i], top[i] - 2), QPointF(xs[i], bottom[i] + 2));
      // Only the middle candle is filled. The brush is reset on every pass, so the third candle is
      // hollow again.
      p.setBrush(i == 1 ? QBrush(c) : QBrush(Qt::NoBrush));
      p.drawRect(QRectF(xs[i] - 2.2, top[i], 4.4, bottom[i] - top[i]));
    }
  } else if (name == u"course") {  // an open book
    QPainterPath book;
    book.moveTo(12, 6);
    book.cubicTo(9, 4, 5, 4, 2.5, 5);
    book.lineTo(2.5, 19);
    book.cubicTo(5, 18, 9, 18, 12, 20);
    book.cubicTo(15, 18, 19, 18, 21.5, 19);
    book.lineTo(21.5, 5);
    book.cubicTo(19, 4, 15, 4, 12, 6);
    book.lineTo(12, 20);
    p.drawPath(book);
  } else if (name == u"advanced") {  // a graduation cap
    p.drawPolygon(QPolygonF({QPointF(12, 4), QPointF(23, 9), QPointF(12, 14), QPointF(1, 9)}));
    QPainterPath base;
    base.moveTo(6, 11.5);
    base.lineTo(6, 16.5);
    base.cubicTo(9, 20, 15, 20, 18, 16.5);
    base.lineTo(18, 11.5);
    p.drawPath(base);
    p.drawLine(QPointF(21, 10), QPointF(21, 16));
  } else if (name == u"trade") {  // a rising curve with its arrow
    p.drawPolyline(QPolygonF({QPointF(3, 18), QPointF(9, 12), QPointF(13, 15), QPointF(20, 7)}));
    p.drawPolyline(QPolygonF({QPointF(15, 6.5), QPointF(20.5, 6.5), QPointF(20.5, 12)}));
    p.drawLine(QPointF(3, 21.5), QPointF(21, 21.5));
  } else if (name == u"gear") {
    QPainterPath gear;
    for (int i = 0; i < 8; ++i) {
      // Eight spokes at 45-degree steps, each running from radius 7 to 10 around (12, 12), just
      // outside the 6.5 rim.
      const double a = i * M_PI / 4;
      gear.moveTo(12 + 7 * std::cos(a), 12 + 7 * std::sin(a));
      gear.lineTo(12 + 10 * std::cos(a), 12 + 10 * std::sin(a));
    }
    p.drawPath(gear);
    p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
    p.drawEllipse(QPointF(12, 12), 2.5, 2.5);
  } else if (name == u"user") {
    p.drawEllipse(QPointF(12, 8.5), 4.5, 4.5);
    QPainterPath body;
    body.moveTo(3.5, 21);
    body.cubicTo(4.5, 15, 19.5, 15, 20.5, 21);
    p.drawPath(body);
  } else if (name == u"headset") {
    QPainterPath band;
    band.moveTo(4, 15);
    band.cubicTo(3, 4, 21, 4, 20, 15);
    p.drawPath(band);
    // The brush is set while the pen is still on, so the earpieces are filled and outlined.
    p.setBrush(c);
    p.drawRoundedRect(QRectF(2.5, 13, 4, 7), 1.5, 1.5);
    p.drawRoundedRect(QRectF(17.5, 13, 4, 7), 1.5, 1.5);
  } else if (name == u"feedback") {  // a speech bubble with lines
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(2.5, 3.5, 19, 13), 3, 3);
    p.drawPath(bubble);
    p.drawPolyline(QPolygonF({QPointF(7, 16.5), QPointF(6, 21), QPointF(11.5, 16.5)}));
    p.drawLine(QPointF(6.5, 8.5), QPointF(17.5, 8.5));
    p.drawLine(QPointF(6.5, 12), QPointF(14, 12));
  } else {
    // An unknown glyph name stops the whole run, with the name given as the location.
    Fail(name, QStringLiteral("no such glyph"));
  }
  p.restore();
}

// Applies one op to the picture. The painter's pen, brush and font carry over from the previous
// op, so each branch sets what it uses. box is computed for every op, though some ignore it.
void Draw(QPainter& p, const Op& op, const QSizeF& size) {
  const QRectF box = op.Box(size);
  if (op.name == u"fill") {
    // fill covers the whole picture whatever x, y, w and h say.
    p.fillRect(QRectF(QPointF(0, 0), size), op.Color("color"));
  } else if (op.name == u"vgrad" || op.name == u"hgrad") {
    // vgrad runs from the box's top edge to its bottom and hgrad from left to right. fillRect
    // limits the paint to the box.
    QLinearGradient g(box.topLeft(), op.name == u"vgrad" ? box.bottomLeft() : box.topRight());
    g.setColorAt(0, op.Color("from"));
    g.setColorAt(1, op.Color("to"));
    p.fillRect(box, g);
  } else if (op.name == u"rect" || op.name == u"ellipse") {
    const double width = op.Num("width", 1);
    const QColor stroke = op.Color("stroke");
    // A stroke is drawn only when its colour has alpha. The shape is then inset by half the pen
    // width so the line stays inside the box: width=2 on (0, 0, 24, 24) draws at (1, 1, 22, 22).
    p.setPen(stroke.alpha() ? QPen(stroke, width) : QPen(Qt::NoPen));
    p.setBrush(op.Color("color"));
    const QRectF r = stroke.alpha() ? box.adjusted(width / 2, width / 2, -width / 2, -width / 2) : box;
    const double radius = op.Num("radius", 0);
    if (op.name == u"ellipse") p.drawEllipse(r);
    else if (radius > 0) p.drawRoundedRect(r, radius, radius);
    else p.drawRect(r);
    // Square the corners that the description keeps square.
    const QString square = op.Str("square");
    // This applies only to rounded, unstroked shapes. Each corner named in the key square (e.g.
    // square=bl,br) is covered by a radius-sized square in the fill colour, so radius=6 paints a
    // 6x6 square at each bottom corner.
    if (radius > 0 && !square.isEmpty() && !stroke.alpha()) {
      const double h = radius;
      if (square.contains(QStringLiteral("bl"))) p.fillRect(QRectF(r.left(), r.bottom() - h, h, h), op.Color("color"));
      if (square.contains(QStringLiteral("br")))
        p.fillRect(QRectF(r.right() - h, r.bottom() - h, h, h), op.Color("color"));
      if (square.contains(QStringLiteral("tl"))) p.fillRect(QRectF(r.left(), r.top(), h, h), op.Color("color"));
      if (square.contains(QStringLiteral("tr"))) p.fillRect(QRectF(r.right() - h, r.top(), h, h), op.Color("color"));
    }
  } else if (op.name == u"line") {
    p.setPen(StrokePen(op.Color("color"), op.Num("width", 1), op.Str("cap") == u"flat" ? Qt::FlatCap : Qt::RoundCap));
    p.drawLine(QPointF(op.Num("x1", 0), op.Num("y1", 0)), QPointF(op.Num("x2", 0), op.Num("y2", 0)));
  } else if (op.name == u"polygon") {
    p.setPen(Qt::NoPen);
    p.setBrush(op.Color("color"));
    p.drawPolygon(Points(op.Str("points")));
  } else if (op.name == u"polyline") {
    p.setPen(StrokePen(op.Color("color"), op.Num("width", 1)));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(Points(op.Str("points")));
  } else if (op.name == u"icon") {
    // A glyph is placed by x, y and size, not by w and h. size defaults to 24 and the line width
    // to 1.8.
    Glyph(p, op.Str("name"), op.Num("x", 0), op.Num("y", 0), op.Num("size", 24), op.Color("color"),
          op.Num("width", 1.8));
  } else if (op.name == u"text") {
    // The font family is fixed. size is a pixel size truncated to an integer, and hinting is off.
    // The colour defaults to white, unlike the transparent default elsewhere; alignment defaults
    // to centre, and text is always centred vertically in the box.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(static_cast<int>(op.Num("size", 14)));
    font.setBold(op.Num("bold", 0) != 0);
    font.setHintingPreference(QFont::PreferNoHinting);
    p.setFont(font);
    p.setPen(op.Color("color", Qt::white));
    const QString align = op.Str("align", QStringLiteral("center"));
    const Qt::Alignment h = align == u"left" ? Qt::AlignLeft : align == u"right" ? Qt::AlignRight : Qt::AlignHCenter;
    p.drawText(box, h | Qt::AlignVCenter, op.Str("text"));
  } else {
    // An unknown op name stops the run, with the name given as the location.
    Fail(op.name, QStringLiteral("no such operation"));
  }
}

// Paints onto a transparent premultiplied image, then converts it. A bitmap becomes 24-bit RGB,
// which drops alpha; anything else becomes straight ARGB for PNG.
void Save(const Entry& e, const QString& path, bool bitmap) {
  QImage image(e.size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The painter lives in its own block so painting has ended before the image is converted and
    // saved.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const Op& op : e.ops) Draw(p, op, QSizeF(e.size));
  }
  const QImage out =
      bitmap ? image.convertToFormat(QImage::Format_RGB888) : image.convertToFormat(QImage::Format_ARGB32);
  if (!out.save(path, bitmap ? "BMP" : "PNG")) Fail(path, QStringLiteral("cannot write"));
}

// The file name comes from type and id: ICON 7 in "out" becomes "out/ICON_7.png". Only BITMAP gets
// .bmp, so ICON pictures are PNG files too.
QString Render(const Entry& e, const QString& dir) {
  const bool bitmap = e.type == u"BITMAP";
  QString path = QStringLiteral("%1/%2_%3.%4").arg(dir, e.type).arg(e.id).arg(bitmap ? u"bmp" : u"png");
  Save(e, path, bitmap);
  return path;
}

// The FILE entries of the descriptions, written below `dir` at their own paths.
int WriteFiles(const QString& dir, const std::vector<QString>& descriptions) {
  // A path described a second time, in the same or another description, stops the run. Folders
  // along the path are created as needed, and a .bmp ending in any letter case selects a bitmap.
  std::map<QString, QString> seen;
  for (const QString& d : descriptions)
    for (const Entry& e : ParseFile(d)) {
      const QString where = QStringLiteral("%1:%2").arg(d).arg(e.line);
      if (e.type != u"FILE") Fail(where, QStringLiteral("only FILE entries go to --files"));
      if (!seen.emplace(e.text, where).second) Fail(where, QStringLiteral("%1 is described twice").arg(e.text));
      const QString path = dir + u'/' + e.text;
      QDir().mkpath(QFileInfo(path).absolutePath());
      Save(e, path, e.text.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive));
    }
  return 0;
}

// The header of the resources' names: one nested namespace per dotted prefix. A name given to
// two ids, or a name that is also the prefix of another, fails.
int WriteIds(const QString& header, const std::vector<QString>& descriptions) {
  // Each name maps to its id and first line. The same name with the same id, e.g. repeated in two
  // descriptions, is kept once; a different id fails and cites the first line.
  std::map<QString, std::pair<int, QString>> ids;  // name -> id, where
  for (const QString& d : descriptions)
    for (const Entry& e : ParseFile(d)) {
      if (e.type == u"FILE") continue;
      const QString where = QStringLiteral("%1:%2").arg(d).arg(e.line);
      const auto [it, fresh] = ids.emplace(e.name, std::make_pair(e.id, where));
      if (!fresh && it->second.first != e.id)
        Fail(where, QStringLiteral("%1 names %2 and %3 (%4)")
                        .arg(e.name)
                        .arg(it->second.first)
                        .arg(e.id)
                        .arg(it->second.second));
    }
  // Names hold only letters, digits and dots, and '.' sorts below all of them, so any "name.x"
  // sorts directly after "name" and checking the next entry is enough. "close" followed by
  // "close.hover" fails, while "close" followed only by "close2" passes.
  for (const auto& [name, value] : ids) {
    const auto next = ids.upper_bound(name);
    if (next != ids.end() && next->first.startsWith(name + u'.'))
      Fail(value.second, QStringLiteral("%1 is both a name and a prefix of %2").arg(name, next->first));
  }
  QFile out(header + QStringLiteral(".tmp"));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) Fail(header, QStringLiteral("cannot write"));
  QTextStream s(&out);
  s << "// Generated by draw_resources from the resource descriptions: edit those, not this.\n"
    << "// The resources' ids by name.\n#pragma once\n\n";
  // Each name becomes one line: "close.hover" with id 12 writes namespace pic::close { inline
  // constexpr unsigned hover = 12; }. A dotless name goes in namespace pic, and the map keeps the
  // lines sorted.
  for (const auto& [name, value] : ids) {
    const int dot = name.lastIndexOf(u'.');
    const QString space =
        dot < 0 ? QStringLiteral("pic") : QStringLiteral("pic::") + name.left(dot).replace(u'.', QStringLiteral("::"));
    s << "namespace " << space << " { inline constexpr unsigned " << name.mid(dot + 1) << " = " << value.first
      << "; }\n";
  }
  s.flush();
  out.close();
  // Unchanged ids leave the header alone, so that editing a picture recompiles nothing.
  QFile old(header);
  // With no old header, the open fails and the new file is moved into place.
  if (old.open(QIODevice::ReadOnly)) {
    QFile fresh(header + QStringLiteral(".tmp"));
    if (fresh.open(QIODevice::ReadOnly) && fresh.readAll() == old.readAll()) {
      QFile::remove(header + QStringLiteral(".tmp"));
      return 0;
    }
  }
  // QFile::rename does not replace an existing file, so the old one is removed first.
  QFile::remove(header);
  if (!QFile::rename(header + QStringLiteral(".tmp"), header)) Fail(header, QStringLiteral("cannot write"));
  return 0;
}

// The path ends up inside an assembler string that sits inside a C++ string literal, so it is
// escaped twice. A backslash becomes four, which the compiler reduces to two and the assembler to
// one. A quote becomes backslash-backslash-backslash-quote, which ends as a plain quote.
QString Escape(const QString& path) {
  QString s = path;
  s.replace(u'\\', QStringLiteral("\\\\\\\\")).replace(u'"', QStringLiteral("\\\\\\\""));
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  // A QGuiApplication has to exist before fonts are created and QPainter draws text.
  QGuiApplication app(argc, argv);
  QString name, outDir, cpp, filesDir, idsHeader;
  struct Item {
    QString type;
    int id;
    QString path;
  };
  std::vector<Item> items;
  std::vector<QString> descriptions;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    // A flag given last, with no value after it, falls through to the final branch and is taken as
    // a description file name.
    if (a == u"--name" && i + 1 < args.size()) name = args[++i];
    else if (a == u"--out" && i + 1 < args.size()) outDir = args[++i];
    else if (a == u"--cpp" && i + 1 < args.size()) cpp = args[++i];
    else if (a == u"--files" && i + 1 < args.size()) filesDir = args[++i];
    else if (a == u"--ids" && i + 1 < args.size()) idsHeader = args[++i];
    else if (a == u"--file" && i + 3 < args.size()) {
      // The type is upper-cased and the path made absolute, so the generated .incbin finds the
      // file from any working directory. These items come before every described resource, in the
      // order given.
      items.push_back({args[i + 1].toUpper(), args[i + 2].toInt(), QFileInfo(args[i + 3]).absoluteFilePath()});
      i += 3;
    } else descriptions.push_back(a);
  }
  // --files wins over --ids, and either one returns before the build mode and its checks.
  if (!filesDir.isEmpty()) return WriteFiles(filesDir, descriptions);
  if (!idsHeader.isEmpty()) return WriteIds(idsHeader, descriptions);
  if (name.isEmpty() || outDir.isEmpty() || cpp.isEmpty())
    Fail(QStringLiteral("usage"), QStringLiteral("--name --out --cpp required"));
  QDir().mkpath(outDir);

  // Duplicates are keyed on (type, id), so PNG 5 and STRING 5 may coexist. Items given with --file
  // are not checked against them.
  std::map<std::pair<QString, int>, QString> seen;
  for (const QString& d : descriptions) {
    for (const Entry& e : ParseFile(d)) {
      const QString where = QStringLiteral("%1:%2").arg(d).arg(e.line);
      if (!seen.emplace(std::make_pair(e.type, e.id), where).second)
        Fail(where, QStringLiteral("%1 %2 is described twice").arg(e.type).arg(e.id));
      if (e.type == u"FILE") Fail(where, QStringLiteral("FILE entries are written with --files"));
      if (e.type == u"STRING") {
        const QString path = QStringLiteral("%1/STRING_%2.txt").arg(outDir).arg(e.id);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) Fail(path, QStringLiteral("cannot write"));
        // The text is passed through sys::Utf8ToGbk and written as is, without a terminator.
        f.write(QByteArray::fromStdString(sys::Utf8ToGbk(e.text.toStdString())));
        items.push_back({e.type, e.id, path});
      } else {
        items.push_back({e.type, e.id, Render(e, outDir)});
      }
    }
  }

  // The source is written to a .tmp file and then renamed over the old one, so an interrupted run
  // leaves no half-written file under the final name. Unlike the header, it is replaced on every
  // run.
  QFile out(cpp + QStringLiteral(".tmp"));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) Fail(cpp, QStringLiteral("cannot write"));
  QTextStream s(&out);
  s << "// Generated by draw_resources from the resource descriptions: edit those, not this.\n"
    << "#include \"platform/win/resource/resource.h\"\n\n";
  for (size_t i = 0; i < items.size(); ++i) {
    // Symbols are numbered by position in items and prefixed with --name, so two resource sets
    // linked into one program need different names.
    const QString sym = QStringLiteral("vq_res_%1_%2").arg(name).arg(i);
    // .incbin embeds each item's bytes in read-only data between sym and sym_end, aligned to 16.
    // One zero byte follows sym_end and is not counted in the size. .hidden keeps the symbols out
    // of the dynamic symbol table.
    s << "__asm__(\".section .rodata\\n.balign 16\\n.globl " << sym << "\\n.hidden " << sym << "\\n"
      << sym << ":\\n.incbin \\\"" << Escape(items[i].path) << "\\\"\\n.globl " << sym << "_end\\n.hidden " << sym
      << "_end\\n"
      << sym << "_end:\\n.byte 0\\n.previous\\n\");\n";
    s << "extern \"C\" const unsigned char " << sym << "[], " << sym << "_end[];\n";
  }
  // The generated Registrar is a namespace-scope static object. Its constructor registers every
  // item under its type and id when the program's static objects are constructed.
  s << "\nnamespace {\nstruct Registrar {\n  Registrar() {\n";
  for (size_t i = 0; i < items.size(); ++i) {
    const QString sym = QStringLiteral("vq_res_%1_%2").arg(name).arg(i);
    s << "    win::resource::Register(\"" << items[i].type << "\", " << items[i].id << ", " << sym << ", "
      << "static_cast<std::size_t>(" << sym << "_end - " << sym << "));\n";
  }
  s << "  }\n} registrar;\n}  // namespace\n";
  s.flush();
  out.close();
  QFile::remove(cpp);
  if (!QFile::rename(cpp + QStringLiteral(".tmp"), cpp)) Fail(cpp, QStringLiteral("cannot write"));
  return 0;
}
