// A stand-in module view for the frame tests: a plain page that paints the module's title.
// One class per module (the frame finds module views by their class), all from one template.
#pragma once

#include <string>

#include "platform/win/docview/view.h"

class CPlaceholderView : public CView {
 public:
  explicit CPlaceholderView(std::string title) : m_title(std::move(title)) {}
  const std::string& Title() const { return m_title; }

 protected:
  void OnDraw(CDC* dc) override;
  BOOL OnEraseBkgnd(CDC* dc) override;

 private:
  std::string m_title;  // GBK
};

// The title a placeholder paints: the module's title for 1009 to 1015, "视频" for 1016, and for the
// two views without a module "网页" (1) and "今日直播" (2). GBK.
std::string PlaceholderTitle(int tag);

// `Tag` (a module id, or 1 and 2) tells the placeholders apart: the frame finds views by class.
template <int Tag>
class CModulePlaceholder : public CPlaceholderView {
 public:
  CModulePlaceholder() : CPlaceholderView(PlaceholderTitle(Tag)) {}
};
