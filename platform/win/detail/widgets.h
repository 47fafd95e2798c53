// The widgets windows are made of. A plain window paints through the layer's paint dispatch;
// edits and list boxes are Qt's own widgets, coloured by WM_CTLCOLOR* of their parent.
#pragma once

#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QWidget>

#include "platform/win/detail/list_box_model.h"
#include "platform/win/detail/window_core.h"

namespace win::detail {

class WndWidget : public QWidget {
 public:
  WndWidget(QWidget* parent, Qt::WindowFlags flags);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
};

// Applies the parent's WM_CTLCOLOR* answer to a Qt control before it paints.
void ApplyControlColors(QWidget* widget, UINT ctlColorMsg);
// Frameless, mouse-tracked; a scroll area's viewport tracks the mouse too.
void PrepareControl(QWidget* widget);

// Qt's own control widgets, coloured by their parent before each paint.
template <class Base, UINT kCtlColor>
class ControlWidget : public Base {
 public:
  ControlWidget(QWidget* parent, Qt::WindowFlags flags) : Base(parent) {
    if (flags) this->setWindowFlags(flags);
    PrepareControl(this);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    ApplyControlColors(this, kCtlColor);
    Base::paintEvent(event);
  }
};

using LineEditWidget = ControlWidget<QLineEdit, WM_CTLCOLOREDIT>;
// A list box's view over its rows: every row one line of the same height, so the view lays out and
// shapes only the rows it shows, however many there are.
class ListBoxWidget : public ControlWidget<QListView, WM_CTLCOLORLISTBOX> {
 public:
  ListBoxWidget(QWidget* parent, Qt::WindowFlags flags);
  ListBoxModel& Rows() { return *rows_; }

 private:
  ListBoxModel* rows_;  // a child of the view
};

class TextEditWidget : public ControlWidget<QPlainTextEdit, WM_CTLCOLOREDIT> {
 public:
  using ControlWidget::ControlWidget;
  void SetMargins(const QMargins& m) { setViewportMargins(m); }
};

// The window flags of a top-level window, owned (a pop-up with an owner) or not.
Qt::WindowFlags TopLevelFlags(bool owned, DWORD exStyle);
QWidget* MakeWidget(CWnd::WidgetKind kind, QWidget* parent, bool child, DWORD exStyle);
// The font a window shows its text in: its WM_SETFONT font when the painting layer resolves it.
QFont FontOfWindow(const WindowCore& core, const QFont& fallback);

}  // namespace win::detail
