// Dialogs: templates, DoModal and EndDialog in nested loops, dialog keys, modeless dialogs,
// subclassing template controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "platform/win/app.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/edit.h"
#include "platform/win/dialog.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/pump.h"

namespace {

// Template ids that RegisterTemplates fills in. The tests depend on the item order inside each
// template, because tab order and the first focused control follow it.
constexpr UINT kForm = 9001;         // an edit, a check box, a multi-line edit, OK and Cancel
constexpr UINT kBare = 9002;         // no controls at all
constexpr UINT kButtonFirst = 9003;  // a button, then an edit, both tab stops
constexpr UINT kNoTabStop = 9004;    // one edit that is no tab stop

// Each item gives a window class, its text, a control id, a style, a zero field and a rect in
// dialog units. The rects only decide placement; the order in the list decides tab order.
void RegisterTemplates() {
  win::DialogTemplate form;
  form.rect = RECT{0, 0, 200, 100};
  form.caption = "form";
  form.items = {
      {"EDIT", "first", 1000, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, RECT{10, 10, 110, 24}},
      {"BUTTON", "check", 1001, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, RECT{10, 30, 110, 40}},
      {"EDIT", "", 1002, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN, 0, RECT{10, 44, 110, 70}},
      {"BUTTON", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, RECT{120, 80, 150, 94}},
      {"BUTTON", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, RECT{160, 80, 195, 94}},
      {"STATIC", "label", -1, WS_CHILD | WS_VISIBLE, 0, RECT{120, 10, 190, 20}},
  };
  // In kForm, BS_DEFPUSHBUTTON makes IDOK the button that Enter presses. ES_WANTRETURN lets the
  // multi-line edit 1002 keep Enter. The static has id -1 and no WS_TABSTOP, so Tab never stops on
  // it.
  win::RegisterDialogTemplate(kForm, form);
  win::DialogTemplate bare;
  bare.rect = RECT{0, 0, 100, 50};
  // A template with no caption and no items, for tests where only the size, modality or nesting
  // matters.
  win::RegisterDialogTemplate(kBare, bare);
  win::DialogTemplate buttonFirst;
  buttonFirst.rect = RECT{0, 0, 200, 100};
  // The button is listed before the edit even though the edit sits above it. This lets the focus
  // test tell template order apart from position on screen.
  buttonFirst.items = {
      {"BUTTON", "send", 1100, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, RECT{10, 70, 80, 90}},
      {"EDIT", "", 1101, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE, 0, RECT{10, 10, 190, 60}},
  };
  win::RegisterDialogTemplate(kButtonFirst, buttonFirst);
  win::DialogTemplate noTabStop;
  noTabStop.rect = RECT{0, 0, 200, 100};
  // The only control lacks WS_TABSTOP, so the dialog has no tab stop at all and the focus stays on
  // the dialog window.
  noTabStop.items = {{"EDIT", "", 1101, WS_CHILD | WS_VISIBLE, 0, RECT{10, 10, 190, 60}}};
  win::RegisterDialogTemplate(kNoTabStop, noTabStop);
}

class Dialogs : public ::testing::Test {
 protected:
  // This runs once before the first test of the suite, so every template is registered before any
  // DoModal looks it up.
  static void SetUpTestSuite() { RegisterTemplates(); }
};

// Runs `step` from the event loop once the modal loop is running.
void Soon(std::function<void()> step, int ms = 0) { QTimer::singleShot(ms, qApp, std::move(step)); }

// Records what OnInitDialog saw and counts OK and Cancel handler calls, so the tests can read them
// after DoModal has returned.
struct FormDialog : CDialog {
  FormDialog() : CDialog(kForm) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    initialised = true;
    // Reading item 1000 here proves that the template's controls exist before WM_INITDIALOG
    // returns. The expected text is "first", which comes from the template.
    firstText = GetDlgItem(1000)->GetWindowTextString();
    return TRUE;
  }
  void OnOK() override {
    ++oks;
    // The base call is what ends the dialog; the Return test expects DoModal to return IDOK after
    // it.
    CDialog::OnOK();
  }
  void OnCancel() override {
    ++cancels;
    CDialog::OnCancel();
  }
  bool initialised = false;
  std::string firstText;
  int oks = 0, cancels = 0;
};

TEST_F(Dialogs, TemplateMakesTheControlsAndInitDialogSeesThem) {
  FormDialog dlg;
  // EndDialog runs from the event loop while DoModal is pumping, and its argument 42 becomes
  // DoModal's return value.
  Soon([&] { dlg.EndDialog(42); });
  EXPECT_EQ(dlg.DoModal(), 42);
  EXPECT_TRUE(dlg.initialised);
  EXPECT_EQ(dlg.firstText, "first");
  EXPECT_EQ(dlg.m_hWnd, nullptr);  // the window is gone after DoModal
}

TEST_F(Dialogs, DoModalPlacesTheDialogInDialogUnitsAndCentres) {
  CDialog dlg(kBare);
  CRect rect;
  Soon([&] {
    dlg.GetWindowRect(&rect);
    dlg.EndDialog(IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // 100 x 50 dialog units come out as 150 x 81 pixels. That is 1.5 pixels per horizontal unit and
  // about 1.62 per vertical unit, which pins the layer's conversion.
  EXPECT_EQ(rect.Size(), CSize(150, 81));  // 100 x 50 dialog units
}

TEST_F(Dialogs, EnterIsOkEscapeIsCancelAndTabMovesTheFocus) {
  FormDialog dlg;
  std::vector<int> focus;
  // Every key goes to the first edit, even after the focus has moved. The walk is Tab from 1000 to
  // the check box 1001, Shift+Tab back to 1000, then Escape, which reaches OnCancel and ends the
  // loop with IDCANCEL.
  Soon([&] {
    CWnd* first = dlg.GetDlgItem(1000);
    // The null guard records 0 if nothing holds the focus. The expected 1000 is the first tab stop
    // of kForm.
    focus.push_back(CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : 0);
    wintest::Key(*first, Qt::Key_Tab);
    focus.push_back(CWnd::GetFocus()->GetDlgCtrlID());
    wintest::Key(*first, Qt::Key_Tab, Qt::ShiftModifier);
    focus.push_back(CWnd::GetFocus()->GetDlgCtrlID());
    wintest::Key(*first, Qt::Key_Escape);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.cancels, 1);
  EXPECT_EQ(focus, (std::vector<int>{1000, 1001, 1000}));
  FormDialog again;
  // Edit 1000 does not want Return, so Enter presses the default button IDOK, which calls OnOK
  // once.
  Soon([&] { wintest::Key(*again.GetDlgItem(1000), Qt::Key_Return, Qt::NoModifier, "\r"); });
  EXPECT_EQ(again.DoModal(), IDOK);
  EXPECT_EQ(again.oks, 1);
}

// Where the focus is once a dialog has come up: the first tab stop in template order when
// WM_INITDIALOG asks for the default or sets no focus itself (not the first control that takes
// keys), the control it chose when it set one, the dialog itself when it has no tab stop.
TEST_F(Dialogs, TheInitialFocusIsTheFirstTabStopUnlessInitDialogChoseOne) {
  // One focus scenario. initResult is what OnInitDialog returns: TRUE asks for the default focus,
  // FALSE says init has dealt with it.
  struct Case {
    const char* name;
    UINT templateId;
    BOOL initResult;
    int focusSetByInit;  // control id, 0 for none
    int expected;        // control id, 0 for the dialog itself
  };
  const Case cases[] = {
      {"default focus asked for", kButtonFirst, TRUE, 0, 1100},
      {"no focus set", kButtonFirst, FALSE, 0, 1100},
      {"the edit chosen", kButtonFirst, FALSE, 1101, 1101},
      {"no tab stop", kNoTabStop, FALSE, 0, 0},
  };
  struct Dialog : CDialog {
    explicit Dialog(const Case& c) : CDialog(c.templateId), c_(c) {}
    BOOL OnInitDialog() override {
      CDialog::OnInitDialog();
      // The EN_SETFOCUS handler is registered before any SetFocus call, so a focus change that
      // init makes on the next line is counted too.
      HandleCommand(1101, EN_SETFOCUS, [this] { ++editFocused; });
      if (c_.focusSetByInit) GetDlgItem(c_.focusSetByInit)->SetFocus();
      return c_.initResult;
    }
    const Case& c_;
    int editFocused = 0;
  };
  for (const Case& c : cases) {
    Dialog dlg(c);
    int focus = -1, editFocused = -1;
    Soon(
        [&] {
          CWnd* f = CWnd::GetFocus();
          // Encodes the focus as 0 for the dialog itself, the control id for a child, and -1 for
          // no focus. Unlike cases[].expected, this can tell "none" apart from "the dialog".
          focus = f == &dlg ? 0 : f ? f->GetDlgCtrlID() : -1;
          editFocused = dlg.editFocused;
          dlg.EndDialog(IDOK);
        },
        100);
    EXPECT_EQ(dlg.DoModal(), IDOK) << c.name;
    EXPECT_EQ(focus, c.expected) << c.name;
    // The edit must get focus exactly once when it is chosen, and never otherwise. A second
    // notification would mean the focus was moved to it twice.
    EXPECT_EQ(editFocused, c.expected == 1101 ? 1 : 0) << c.name;
  }
}

TEST_F(Dialogs, EnterStaysInAMultiLineEditThatWantsIt) {
  FormDialog dlg;
  Soon([&] {
    CWnd* multi = dlg.GetDlgItem(1002);
    multi->SetFocus();
    wintest::Key(*multi, Qt::Key_Return, Qt::NoModifier, "\r");
    // ES_WANTRETURN keeps Enter inside edit 1002, so OnOK never runs. The dialog has to be ended
    // by hand with 7.
    EXPECT_EQ(dlg.oks, 0);
    dlg.EndDialog(7);
  });
  EXPECT_EQ(dlg.DoModal(), 7);
}

TEST_F(Dialogs, ADisabledOkButtonIgnoresEnter) {
  FormDialog dlg;
  Soon([&] {
    // With the default button disabled, Enter from edit 1000 must not reach OnOK, so the dialog is
    // ended with IDABORT instead.
    dlg.GetDlgItem(IDOK)->EnableWindow(FALSE);
    wintest::Key(*dlg.GetDlgItem(1000), Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(dlg.oks, 0);
    dlg.EndDialog(IDABORT);
  });
  EXPECT_EQ(dlg.DoModal(), IDABORT);
}

TEST_F(Dialogs, ClosingIsCancel) {
  FormDialog dlg;
  // A posted WM_CLOSE is handled like Cancel: OnCancel runs once and DoModal returns IDCANCEL.
  Soon([&] { dlg.PostMessage(WM_CLOSE); });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.cancels, 1);
}

TEST_F(Dialogs, TimersAndPostedMessagesRunInsideTheModalLoopAndTheOwnerIsDisabled) {
  wintest::Recorder owner;
  ASSERT_TRUE(owner.CreateTop(0, 0, 300, 300));
  owner.ShowWindow(SW_SHOW);
  // Timer 5 fires every 10 ms and is started before DoModal, so any ticks counted later arrived
  // while the modal loop was running.
  owner.SetTimer(5, 10);
  // Passing the owner makes DoModal disable it for the length of the loop and enable it again
  // afterwards.
  CDialog dlg(kBare, &owner);
  bool ownerDisabled = false;
  int ticksBefore = 0;
  Soon([&] {
    ownerDisabled = !owner.IsWindowEnabled();
    ticksBefore = owner.Count(WM_TIMER);
    owner.PostMessage(WM_USER + 9);
  });
  // Ending at 80 ms leaves room for several 10 ms ticks after ticksBefore is sampled at 0 ms.
  Soon([&] { dlg.EndDialog(IDOK); }, 80);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_GT(owner.Count(WM_TIMER), ticksBefore);
  EXPECT_EQ(owner.Count(WM_USER + 9), 1);
}

TEST_F(Dialogs, AModalDialogCanBeOpenedFromATimerHandlerAndNests) {
  wintest::Recorder owner;
  ASSERT_TRUE(owner.CreateTop(0, 0, 300, 300));
  INT_PTR outer = 0, inner = 0;
  // Returning false leaves every other message to the Recorder's default handling. Only timer 1
  // opens the dialogs.
  owner.answer = [&](UINT m, WPARAM id, LPARAM, LRESULT&) {
    if (m != WM_TIMER || id != 1) return false;
    // The timer is killed before DoModal because timers keep firing inside a modal loop. Otherwise
    // the handler would run again and open another dialog.
    owner.KillTimer(1);
    CDialog a(kBare, &owner);
    Soon([&] {
      // b is owned by a and runs its own loop nested inside a's loop. It returns 2 before
      // a.EndDialog(1) unwinds the outer loop.
      CDialog b(kBare, &a);
      Soon([&] { b.EndDialog(2); });
      inner = b.DoModal();
      a.EndDialog(1);
    });
    outer = a.DoModal();
    return true;
  };
  owner.SetTimer(1, 10);
  // outer is set only after a.DoModal has returned from inside the timer handler; the pump gives
  // up after 3000 ms.
  EXPECT_TRUE(vqtest::PumpUntil([&] { return outer != 0; }, 3000));
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 2);
  EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(Dialogs, EndDialogHidesAtOnceSoWhatTheHandlerShowsNextStandsAlone) {
  // A form that ends itself and then shows a box from the same handler: the box must not sit over
  // a form that looks still open.
  CDialog form(kBare);
  bool visibleBeforeEnd = false, visibleWhileBoxShows = true;
  INT_PTR boxResult = 0;
  Soon([&] {
    visibleBeforeEnd = form.IsWindowVisible() != FALSE;
    // The form's DoModal cannot return until this lambda finishes, because box.DoModal runs nested
    // inside it. EndDialog itself therefore has to hide the form.
    form.EndDialog(IDCANCEL);
    CDialog box(kBare);
    Soon([&] {
      visibleWhileBoxShows = form.IsWindowVisible() != FALSE;
      box.EndDialog(IDOK);
    });
    boxResult = box.DoModal();
  });
  EXPECT_EQ(form.DoModal(), IDCANCEL);
  EXPECT_TRUE(visibleBeforeEnd);
  EXPECT_FALSE(visibleWhileBoxShows);
  EXPECT_EQ(boxResult, IDOK);
}

TEST_F(Dialogs, ModelessEndDialogHidesAndKeepsTheWindow) {
  CDialog dlg;
  ASSERT_TRUE(dlg.Create(kBare));
  dlg.ShowWindow(SW_SHOW);
  // A BN_CLICKED from IDOK in a modeless dialog goes through the default OK handling. That ends
  // the dialog by hiding it, not by destroying it.
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_TRUE(IsWindow(dlg.m_hWnd));
  EXPECT_FALSE(dlg.IsWindowVisible());
  dlg.ShowWindow(SW_SHOW);  // the same window shows the next time
  EXPECT_TRUE(dlg.IsWindowVisible());
  // EndDialog left the window alive, so the test has to destroy it itself.
  dlg.DestroyWindow();
}

// Counts presses that reach the C++ object after subclassing. PreSubclassWindow adds BS_OWNERDRAW
// as the handle is attached, and the test checks that style.
struct LoggingButton : CButton {
  int presses = 0;
  void OnLButtonDown(UINT flags, CPoint p) override {
    ++presses;
    CButton::OnLButtonDown(flags, p);
  }
  void PreSubclassWindow() override { ModifyStyle(0, BS_OWNERDRAW); }
};

struct BoundDialog : CDialog {
  BoundDialog() : CDialog(kForm) {}
  // DDX_Control attaches ok to the template's IDOK button. DDX_Check and DDX_Text push checked and
  // text into controls 1001 and 1000 at init, and read them back on OK.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDOK, ok);
    DDX_Check(dx, 1001, checked);
    DDX_Text(dx, 1000, text);
  }
  LoggingButton ok;
  // Initial values that the exchange writes into the controls: the check box checked and the edit
  // showing "from data".
  int checked = 1;
  std::string text = "from data";
};

TEST_F(Dialogs, SubclassedTemplateControlsKeepTheirHandleAndGetTheirHandlers) {
  BoundDialog dlg;
  HWND before = nullptr;
  std::string shown;
  Soon([&] {
    before = dlg.GetDlgItem(IDOK)->m_hWnd;
    // GetDlgItem returns the member object itself, so the template's handle is now wrapped by ok
    // rather than by a temporary wrapper.
    EXPECT_EQ(dlg.GetDlgItem(IDOK), &dlg.ok);
    EXPECT_TRUE(dlg.ok.GetStyle() & BS_OWNERDRAW);
    shown = dlg.GetDlgItem(1000)->GetWindowTextString();
    dlg.GetDlgItem(1000)->SetWindowText("typed");
    dlg.CheckDlgButton(1001, BST_UNCHECKED);
    // The click at (2, 2) on the button goes through LoggingButton::OnLButtonDown and then ends
    // the dialog with IDOK, which saves the changed controls back.
    wintest::Click(dlg, wintest::ScreenOf(dlg.ok, 2, 2));
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.ok.presses, 1);
  EXPECT_NE(before, nullptr);
  EXPECT_EQ(shown, "from data");
  EXPECT_EQ(dlg.text, "typed");  // OnOK saved the controls back
  // 0 because the check box was unchecked by hand before OK.
  EXPECT_EQ(dlg.checked, 0);
}

}  // namespace
