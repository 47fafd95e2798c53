// The widgets windows are made of. A plain window paints through the layer's paint dispatch;
// edits and list boxes are Qt's own widgets, coloured by WM_CTLCOLOR* of their parent.
#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QWidget>

#include "platform/win/detail/window_core.h"

namespace win::detail {

class WndWidget : public QWidget {
 public:
  WndWidget(QWidget* parent, Qt::WindowFlags flags);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

class LineEditWidget : public QLineEdit {
 public:
  LineEditWidget(QWidget* parent, Qt::WindowFlags flags);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TextEditWidget : public QPlainTextEdit {
 public:
  TextEditWidget(QWidget* parent, Qt::WindowFlags flags);
  void SetMargins(const QMargins& m) { setViewportMargins(m); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class ListBoxWidget : public QListWidget {
 public:
  ListBoxWidget(QWidget* parent, Qt::WindowFlags flags);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

QWidget* MakeWidget(CWnd::WidgetKind kind, QWidget* parent, bool child, DWORD exStyle);
// Applies the parent's WM_CTLCOLOR* answer to a Qt control before it paints.
void ApplyControlColors(QWidget* widget, UINT ctlColorMsg);
// The font a window shows its text in: its WM_SETFONT font when the painting layer resolves it.
QFont FontOfWindow(const WindowCore& core, const QFont& fallback);

}  // namespace win::detail
