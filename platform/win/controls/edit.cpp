/*
 * Backs CEdit with a QLineEdit or, for ES_MULTILINE, a QPlainTextEdit, chosen by GetWidgetKind.
 * OnCreate moves the text held in WindowCore into the widget and connects textChanged to
 * EN_CHANGE; from then on the widget owns the text, and TextOf reads it back. The public members
 * send EM_ messages to the window, so a subclass's handler sees them before DefWindowProc acts on
 * the widget. Text crosses the interface as GBK and the text limit counts GBK bytes, while
 * selection positions count the widget's own characters. WindowCore carries the password
 * character, limit, margins, a pending lead byte and the ES_READONLY bit between calls.
 */
#include "platform/win/controls/edit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QValidator>

#include <cstring>

#include "platform/sys/codepage.h"
#include "platform/win/detail/widgets.h"
#include "platform/win/detail/window_core.h"

namespace {

// Every string at this interface is GBK; Qt receives it and returns it by way of UTF-8.
QString ToQt(const std::string& gbk) { return QString::fromStdString(sys::GbkToUtf8(gbk)); }
std::string ToGbk(const QString& s) { return sys::Utf8ToGbk(s.toStdString()); }

// Each gives null when the widget is not of that kind, so callers try one and then the other.
QLineEdit* Line(const CWnd& e) { return qobject_cast<QLineEdit*>(e.Core()->widget.data()); }
QPlainTextEdit* Multi(const CWnd& e) { return qobject_cast<QPlainTextEdit*>(e.Core()->widget.data()); }

// Takes the handle rather than the object so the lambdas in OnCreate capture only a handle, which
// is looked up at each call; nothing is sent without an object and a parent. WM_COMMAND carries
// the control ID in the low word and the code in the high word.
void Notify(HWND edit, WORD code) {
  CWnd* e = CWnd::FromHandle(edit);
  CWnd* parent = e ? e->GetParent() : nullptr;
  if (parent)
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(e->GetDlgCtrlID()), code),
                        reinterpret_cast<LPARAM>(edit));
}

// With no widget the stored text answers. Multi-line text gains a CR before each LF, so lengths
// count two bytes per line break: a, LF, b becomes a, CR, LF, b, four bytes.
std::string TextOf(const CWnd& e) {
  if (QLineEdit* l = Line(e)) return ToGbk(l->text());
  if (QPlainTextEdit* m = Multi(e)) {
    QString t = m->toPlainText();
    t.replace('\n', "\r\n");  // multi-line edits speak CR LF
    return ToGbk(t);
  }
  return e.Core()->text;
}

// An ANSI edit's limit counts bytes of the code page, not characters: "张三" is four.
class ByteLimit : public QValidator {
 public:
  // Judges the whole proposed text, not the keystroke: with a limit of 3, 张 (two bytes) is
  // Acceptable, but typing 三 after it makes four bytes, so the change is Invalid and QLineEdit
  // refuses it.
  ByteLimit(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}
  State validate(QString& input, int&) const override {
    return static_cast<int>(ToGbk(input).size()) <= limit_ ? Acceptable : Invalid;
  }

 private:
  int limit_;
};

// The edit masks with the character the program set, as Windows does; Qt's styles choose their
// own (a bullet). The style belongs to the edit and goes with it.
class PasswordStyle : public QProxyStyle {
 public:
  explicit PasswordStyle(QChar mask) : mask_(mask) {}
  QChar Mask() const { return mask_; }
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    // Only the password-character hint is answered here; every other hint goes to the base style.
    if (hint == SH_LineEdit_PasswordCharacter) return mask_.unicode();
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

 private:
  QChar mask_;
};

void SetMask(QLineEdit* line, char mask) {
  // Mask 0 returns to normal echo and leaves whatever style is installed.
  line->setEchoMode(mask ? QLineEdit::Password : QLineEdit::Normal);
  if (!mask) return;
  const QString shown = ToQt(std::string(1, mask));
  // A byte that does not decode to exactly one character, such as a lone GBK lead byte, keeps
  // Password echo with the character the current style gives.
  if (shown.size() != 1) return;
  QStyle* old = line->style();
  // Setting the same character again installs no new style.
  if (auto* same = dynamic_cast<PasswordStyle*>(old); same && same->Mask() == shown.front()) return;
  auto* style = new PasswordStyle(shown.front());
  // Parented to the edit so that it is deleted with it.
  style->setParent(line);
  line->setStyle(style);  // the edit reads the character again at the change of style
  // Only a style this edit owns is deleted; a style with another parent or none, such as the
  // application's, is left alone.
  if (old && old->parent() == line) delete old;
}

// A character typed into the edit (WM_CHAR reaching the default): a lead byte waits for its
// trail byte; control characters edit as their keys do.
void TypeChar(CWnd& e, QLineEdit* line, QPlainTextEdit* multi, unsigned char ch) {
  // pendingLead lives in WindowCore because a two-byte character arrives as two WM_CHAR messages.
  win::detail::WindowCore* c = e.Core();
  std::string gbk;
  if (c->pendingLead) {
    // Whatever byte follows a lead byte is taken as its trail byte, control characters included.
    gbk = {static_cast<char>(c->pendingLead), static_cast<char>(ch)};
    c->pendingLead = 0;
  } else if (ch >= 0x81 && ch <= 0xFE) {
    // 0x81 to 0xFE are the GBK lead bytes; nothing is inserted until the next byte arrives.
    c->pendingLead = ch;
    return;
  } else if (ch == '\b') {
    if (line) line->backspace();
    else if (multi) multi->textCursor().deletePreviousChar();
    return;
  } else if (ch == '\r' && multi) {
    // Enter becomes a line break only in a multi-line edit; a single-line edit drops it with the
    // other control characters below.
    gbk = "\n";
  } else if (ch < 0x20 || ch == 0x7F) {
    return;
  } else {
    gbk = std::string(1, static_cast<char>(ch));
  }
  // Read-only is checked after the lead-byte step, so a read-only edit still pairs the two bytes
  // before discarding them.
  if (c->style & ES_READONLY) return;
  if (line) {
    // A single-line edit leaves the limit to its maxLength and ByteLimit validator.
    line->insert(ToQt(gbk));
  } else if (multi) {
    // A multi-line edit has no validator, so the current GBK length plus the new bytes is checked
    // here; a limit of 0 means none. With a limit of 10 and 9 bytes present, a two-byte character
    // makes 11 and is dropped.
    if (c->limit > 0 && static_cast<int>(TextOf(e).size() + gbk.size()) > c->limit) return;
    multi->insertPlainText(ToQt(gbk));
  }
}

// The client rectangle the window answers for its WM_NCCALCSIZE becomes the text margins.
void ApplyNonClient(CWnd& e) {
  QWidget* w = e.Core()->widget;
  if (!w) return;
  NCCALCSIZE_PARAMS p;
  // The widget's own geometry stands for the window rectangle, in the parent's coordinates.
  p.rgrc[0] = RECT{w->x(), w->y(), w->x() + w->width(), w->y() + w->height()};
  const RECT before = p.rgrc[0];
  // Sent to the edit itself so a subclass can inset the client area; how far each side moved
  // inward becomes that side's margin, outward moves counting as 0. A handler that insets the left
  // side by 3 pixels gives a left margin of 3 plus the EM_SETMARGINS value.
  e.SendMessage(WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&p));
  const RECT& r = p.rgrc[0];
  const QMargins m(std::max(0, r.left - before.left) + e.Core()->leftMargin, std::max(0, r.top - before.top),
                   std::max(0, before.right - r.right) + e.Core()->rightMargin, std::max(0, before.bottom - r.bottom));
  // A multi-line edit takes margins only when its widget is a TextEditWidget.
  if (QLineEdit* l = Line(e)) l->setTextMargins(m);
  else if (auto* t = dynamic_cast<win::detail::TextEditWidget*>(Multi(e))) t->SetMargins(m);
}

}  // namespace

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("EDIT", "", style, rect, parent, id);
}

CWnd::WidgetKind CEdit::GetWidgetKind(DWORD style) const {
  // The style at creation fixes the widget kind for the life of the window.
  return (style & ES_MULTILINE) ? WidgetKind::kTextEdit : WidgetKind::kLineEdit;
}

int CEdit::OnCreate(LPCREATESTRUCT cs) {
  win::detail::WindowCore* c = Core();
  const HWND self = m_hWnd;
  const DWORD style = c->style;
  if (QLineEdit* l = Line(*this)) {
    l->setText(ToQt(c->text));
    // ES_PASSWORD starts with '*' as the mask; EM_SETPASSWORDCHAR can change it later.
    if (style & ES_PASSWORD) {
      c->passwordChar = '*';
      SetMask(l, '*');
    }
    l->setReadOnly(style & ES_READONLY);
    // ES_CENTER wins over ES_RIGHT when both are set.
    l->setAlignment((style & ES_CENTER) ? Qt::AlignHCenter : (style & ES_RIGHT) ? Qt::AlignRight : Qt::AlignLeft);
    // Connected after setText, so the initial text sends no EN_CHANGE; later changes made by the
    // program, such as WM_SETTEXT, do send one because textChanged fires for them too. With the
    // widget as context the connection ends with it.
    QObject::connect(l, &QLineEdit::textChanged, l, [self](const QString&) { Notify(self, EN_CHANGE); });
  } else if (QPlainTextEdit* m = Multi(*this)) {
    m->setPlainText(ToQt(c->text));
    m->setReadOnly(style & ES_READONLY);
    QObject::connect(m, &QPlainTextEdit::textChanged, m, [self]() { Notify(self, EN_CHANGE); });
  }
  c->text.clear();  // the widget holds the text from now on
  return CWnd::OnCreate(cs);
}

// The cast keeps a byte of 0x80 or more from sign-extending into wParam.
void CEdit::SetPasswordChar(char ch) { SendMessage(EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch)); }
char CEdit::GetPasswordChar() const { return Core()->passwordChar; }
void CEdit::SetLimitText(UINT n) { SendMessage(EM_LIMITTEXT, n); }
void CEdit::SetSel(int start, int end, BOOL) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
void CEdit::GetSel(int& start, int& end) const {
  // SendMessage is not const, hence the cast. The start is the low word and the end the high word,
  // so positions travel as 16 bits.
  const auto r = static_cast<DWORD>(const_cast<CEdit*>(this)->SendMessage(EM_GETSEL));
  start = LOWORD(r);
  end = HIWORD(r);
}
void CEdit::ReplaceSel(LPCSTR text, BOOL) { SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text)); }
void CEdit::SetMargins(UINT left, UINT right) {
  SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
              MAKELPARAM(static_cast<WORD>(left), static_cast<WORD>(right)));
}
BOOL CEdit::SetReadOnly(BOOL ro) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, ro)); }
int CEdit::GetLineCount() const {
  // blockCount counts paragraphs, not wrapped display lines, and an empty document has one; a
  // single-line edit reports 1.
  if (QPlainTextEdit* m = Multi(*this)) return m->document()->blockCount();
  return 1;
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  win::detail::WindowCore* c = Core();
  QLineEdit* line = Line(*this);
  QPlainTextEdit* multi = Multi(*this);
  switch (message) {
    case WM_SETTEXT: {
      win::detail::NoteDefault(m_hWnd, message);
      // A null lParam sets empty text.
      const QString t = ToQt(lParam ? reinterpret_cast<const char*>(lParam) : "");
      // The interface's CR LF becomes the widget's LF.
      if (line) line->setText(t);
      else if (multi) multi->setPlainText(QString(t).replace("\r\n", "\n"));
      return TRUE;
    }
    case WM_GETTEXT: {
      win::detail::NoteDefault(m_hWnd, message);
      // A zero-size or null buffer gets nothing written and returns 0.
      if (wParam == 0 || !lParam) return 0;
      const std::string t = TextOf(*this);
      // At most wParam - 1 bytes fit before the terminator: with wParam 4 and text 张三 (four
      // bytes), three bytes are copied and 3 is returned.
      const size_t n = std::min<size_t>(t.size(), wParam - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), t.data(), n);
      reinterpret_cast<char*>(lParam)[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    // The length is in GBK bytes, with CR LF counted for multi-line line breaks.
    case WM_GETTEXTLENGTH: win::detail::NoteDefault(m_hWnd, message); return static_cast<LRESULT>(TextOf(*this).size());
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      win::detail::NoteDefault(m_hWnd, message);
      Notify(m_hWnd, message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
      return 0;
    }
    case WM_SIZE:
      win::detail::NoteDefault(m_hWnd, message);
      // The margins come from a WM_NCCALCSIZE asked with the current geometry, so each resize asks
      // again.
      ApplyNonClient(*this);
      return 0;
    case EM_SETPASSWORDCHAR:
      // Stored for a multi-line edit too, though only a single-line edit shows a mask.
      c->passwordChar = static_cast<char>(wParam);
      if (line) SetMask(line, static_cast<char>(wParam));
      return 0;
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(c->passwordChar);
    case EM_LIMITTEXT:
      // The limit is capped at 0x7FFFFFFE to fit an int; 0 means no limit.
      c->limit = static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE));
      if (line) {
        // No more characters than bytes; the validator holds the byte count.
        line->setMaxLength(wParam ? static_cast<int>(std::min<WPARAM>(wParam, 32767)) : 32767);
        // The old validator goes before the new one is set; a limit of 0 leaves none and maxLength
        // back at 32767.
        delete line->validator();
        // With a limit of 4, maxLength admits four characters and ByteLimit four bytes, so 张三 fits
        // and 张三a does not.
        line->setValidator(wParam ? new ByteLimit(c->limit, line) : nullptr);
      }
      return 0;
    case WM_CHAR:
      win::detail::NoteDefault(m_hWnd, message);
      TypeChar(*this, line, multi, static_cast<unsigned char>(wParam));
      return 0;
    case EM_SETSEL: {
      // A start of -1 arrives as a large WPARAM; going through intptr_t makes it negative again.
      const int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
      const int end = static_cast<int>(lParam);
      if (line) {
        const int len = static_cast<int>(line->text().size());
        // For a single-line edit a negative start clears the selection.
        if (start < 0) line->deselect();
        else {
          // An end that is negative or past the text means the end, and a start past it is pulled
          // back; a start after the end gives a negative length, which QLineEdit takes as a
          // selection running backward.
          const int e = (end < 0 || end > len) ? len : end;
          const int s = std::min(start, len);
          line->setSelection(s, e - s);
        }
      } else if (multi) {
        QTextCursor cur = multi->textCursor();
        // characterCount includes the final paragraph separator, hence the -1. Positions count Qt
        // characters, a line break as one.
        const int len = multi->document()->characterCount() - 1;
        // A multi-line start is clamped, so a negative start selects from 0 instead of clearing.
        const int s = std::clamp(start, 0, len);
        const int e = (end < 0 || end > len) ? len : end;
        cur.setPosition(s);
        cur.setPosition(e, QTextCursor::KeepAnchor);
        multi->setTextCursor(cur);
      }
      return 0;
    }
    case EM_GETSEL: {
      int s = 0, e = 0;
      if (line) {
        if (line->hasSelectedText()) {
          s = line->selectionStart();
          // selectionStart is the left end whichever way the selection was made, so adding the
          // length gives the right end.
          e = s + static_cast<int>(line->selectedText().size());
        } else {
          // Without a selection both ends are the cursor.
          s = e = line->cursorPosition();
        }
      } else if (multi) {
        s = multi->textCursor().selectionStart();
        e = multi->textCursor().selectionEnd();
      }
      // Each position is cut to 16 bits.
      return MAKELPARAM(static_cast<WORD>(s), static_cast<WORD>(e));
    }
    case EM_REPLACESEL: {
      // The inserted text replaces any selection.
      const QString t = ToQt(lParam ? reinterpret_cast<const char*>(lParam) : "");
      if (line) line->insert(t);
      else if (multi) multi->insertPlainText(t);
      return 0;
    }
    case EM_SETMARGINS:
      // Only the sides named in wParam change, left from the low word and right from the high
      // word; both are added to the non-client insets.
      if (wParam & EC_LEFTMARGIN) c->leftMargin = LOWORD(static_cast<std::uintptr_t>(lParam));
      if (wParam & EC_RIGHTMARGIN) c->rightMargin = HIWORD(static_cast<std::uintptr_t>(lParam));
      ApplyNonClient(*this);
      return 0;
    case EM_SETREADONLY:
      if (line) line->setReadOnly(wParam != 0);
      else if (multi) multi->setReadOnly(wParam != 0);
      // The style bit is kept in step with the widget because TypeChar checks it.
      if (wParam) c->style |= ES_READONLY;
      else c->style &= ~ES_READONLY;
      return TRUE;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
  }
}
