// The colours, fonts and pictures of the live-lesson windows, named once.
#pragma once

#include "PictureIds.h"
#include "ui/CFrameDlg.h"
#include "ui/CMnStockBtn.h"
#include "ui/CPngButton.h"
#include "ui/SkinNames.h"

// The lesson schedule's frame in the live view and beside the lesson web page: a flat band in the
// live view, the band bitmap beside the page.
inline FrameStyle LiveScheduleFrame() {
  FrameStyle f;
  f.band = palette::liveBand;
  f.tag = palette::liveTag;
  f.bandBitmap = 0;
  return f;
}
inline FrameStyle WebScheduleFrame() {
  FrameStyle f;
  f.band = palette::denim;
  f.tag = palette::cerulean;
  return f;
}

// The video area: its messages while loading or failed, the notice of a lesson not yet started
// and the caption that opens the replay.
struct LiveVideoStyle {
  COLORREF back = palette::black;
  COLORREF message = palette::white;
  COLORREF notStarted = palette::buttonBlue;
  COLORREF label = palette::orange;
  COLORREF caption = palette::white, captionHover = palette::orange;
  CFont* messageFont = SkinFontOf(SkinFont::heavy);
  CFont* noticeFont = SkinFontOf(SkinFont::text);
  CFont* captionFont = SkinFontOf(SkinFont::heading);
  UINT noLesson = pic::live::noLesson;
};

// The volume pane over the replay bar.
struct VolumePaneStyle {
  COLORREF back = palette::volumeBack, track = palette::playBlue, knob = palette::knobGrey;
};

// The bar under the video: the live lesson's title, or the replay's time and progress.
struct ReplayBarStyle {
  COLORREF back = palette::replayBar;
  COLORREF text = palette::white, title = palette::liveTitle;
  COLORREF progress = palette::progressGrey, elapsed = palette::playBlue, thumb = palette::knobGrey;
  CFont* font = SkinFontOf(SkinFont::text);
  CFont* titleFont = SkinFontOf(SkinFont::bold);
  ButtonPictures volume = ButtonPictures::Unchecked(pic::live::replay::volume);
  ButtonPictures fullScreen = ButtonPictures::Unchecked(pic::live::replay::fullScreen);
  ButtonPictures pause = ButtonPictures::Unchecked(pic::live::replay::pause);
  ButtonPictures play = ButtonPictures::Unchecked(pic::live::replay::play);
};

// The chat's lines: text, time, the sender's label (teachers and others) and the separator.
struct ChatLinesStyle {
  COLORREF back = palette::panelDark;
  COLORREF text = palette::white;
  COLORREF separator = palette::chatSeparator;
  COLORREF time = palette::charcoal, timeOfLongLine = palette::timeGrey;
  COLORREF teacherLabel = palette::liveTag, otherLabel = palette::guestLabel, labelText = palette::white;
};

// The chat panes (the live view's and the quotes pane's): tabs, the send button and the edit.
struct ChatPaneStyle {
  COLORREF back = palette::panelDark;
  COLORREF band = palette::liveBand, bandText = palette::white;  // the live chat's title band
  COLORREF inputLine = palette::liveBand;
  COLORREF inputFrame = palette::editGrey;
  COLORREF editBack = palette::darkBand, editText = palette::white;
  StockButtonStyle tab{.checkedBack = palette::liveBand,
                       .back = palette::tabDark,
                       .checkedText = palette::white,
                       .text = palette::tabText};
  StockButtonStyle send{.checkedBack = palette::cerulean,
                        .back = palette::cerulean,
                        .checkedText = palette::white,
                        .text = palette::white};
  CFont* font = SkinFontOf(SkinFont::text);
  ButtonPictures assistant = ButtonPictures::Unchecked(pic::live::chat::assistant);
  ButtonPictures seniorService = ButtonPictures::Unchecked(pic::live::chat::seniorService);
  UINT lessonTab = pic::live::compactChat::lesson::normal;
  UINT lessonTabChecked = pic::live::compactChat::lesson::checked;
  UINT questionTab = pic::live::compactChat::questions::normal;
  UINT questionTabChecked = pic::live::compactChat::questions::checked;
};

// The day's lesson list: a row per lesson with its state's marker and button.
struct LessonListStyle {
  COLORREF back = palette::panelDark;
  COLORREF empty = palette::disabledGrey;  // "今日暂无直播"
  COLORREF rowLine = palette::rowLine, selectedRow = palette::darkBand;
  COLORREF replayMarker = palette::scheduleBlue, replayText = palette::white;
  COLORREF liveMarker = palette::orange;
  COLORREF waitingMarker = palette::paleGrey;
  COLORREF waitingFace = palette::disabledGrey, waitingText = palette::waitingText;
  COLORREF liveFace = palette::orange, liveText = palette::white;
  COLORREF replayFace = palette::buttonBlue, replayButtonText = palette::white;
  CFont* font = SkinFontOf(SkinFont::text);
  UINT review = pic::live::lessonList::review;
};

// The schedule panel's content: the day strip and the teacher area.
struct ScheduleStyle {
  COLORREF strip = palette::dayStrip, arrow = palette::white;
  COLORREF day = palette::white, dayText = palette::black;
  COLORREF selectedDay = palette::scheduleBlue, selectedDayText = palette::white;
  COLORREF weekday = palette::scheduleBlueText;
  COLORREF teacherBack = palette::panelDark, teacherText = palette::cueGrey;
  CFont* font = SkinFontOf(SkinFont::text);
};

// The plain panes of the live module: the view's ground, the live window and the questions.
struct LivePanesStyle {
  COLORREF viewBack = palette::liveViewBack;
  COLORREF windowBack = palette::black, windowText = palette::white;
  COLORREF questionsBack = palette::panelDark, questionsText = palette::white;
  CFont* font = SkinFontOf(SkinFont::text);
};

// The lesson web page's status area beside the schedule.
struct LessonPageStyle {
  COLORREF back = palette::black;
  COLORREF text = palette::buttonBlue;
  COLORREF label = palette::orange, link = palette::paleGrey, linkHover = palette::orange;
  CFont* font = SkinFontOf(SkinFont::text);
  CFont* linkFont = SkinFontOf(SkinFont::heading);
  UINT noLesson = pic::live::noLesson;
};

template <typename Style>
const Style& LiveLook() {
  static const Style style;
  return style;
}
