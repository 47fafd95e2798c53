// The message list's lines, oldest first, with no limit. A line reached for writing is noted, so
// that the list measures again only what may have changed: a paint never walks every line to look.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "lessons/live/ChatLine.h"

class ChatLineList {
 public:
  using const_iterator = std::vector<ChatLine>::const_iterator;

  ChatLineList() = default;
  ChatLineList(const ChatLineList& other) : m_lines(other.m_lines), m_allTouched(true) {}
  ChatLineList& operator=(const ChatLineList& other) {
    if (this != &other) Assign(std::vector<ChatLine>(other.m_lines));
    return *this;
  }
  ChatLineList& operator=(std::vector<ChatLine> lines) {
    Assign(std::move(lines));
    return *this;
  }

  size_t size() const { return m_lines.size(); }
  bool empty() const { return m_lines.empty(); }
  const_iterator begin() const { return m_lines.begin(); }
  const_iterator end() const { return m_lines.end(); }
  const ChatLine& operator[](size_t k) const { return m_lines[k]; }
  const ChatLine& front() const { return m_lines.front(); }
  const ChatLine& back() const { return m_lines.back(); }
  ChatLine& operator[](size_t k) { return Touch(k); }
  ChatLine& front() { return Touch(0); }
  ChatLine& back() { return Touch(m_lines.size() - 1); }

  void push_back(ChatLine line) { m_lines.push_back(std::move(line)); }
  void pop_back() {
    m_lines.pop_back();
    m_kept = std::min(m_kept, m_lines.size());
  }
  void clear() { Assign({}); }

  // What may have changed since the last call: every line (`all`), or the lines from `kept` on
  // (a line was taken off the end) and those reached for writing.
  struct Changes {
    bool all = false;
    size_t kept = 0;
    std::vector<size_t> touched;
  };
  Changes TakeChanges() {
    Changes changes{m_allTouched, m_kept, std::exchange(m_touched, {})};
    m_allTouched = false;
    m_kept = m_lines.size();
    return changes;
  }

 private:
  // Past a few, looking at each costs more than measuring everything again.
  static constexpr size_t kMaxTouched = 64;

  void Assign(std::vector<ChatLine> lines) {
    m_lines = std::move(lines);
    m_touched.clear();
    m_allTouched = true;
    m_kept = 0;
  }
  ChatLine& Touch(size_t k) {
    if (!m_allTouched) {
      if (m_touched.size() < kMaxTouched) m_touched.push_back(k);
      else m_allTouched = true;
    }
    return m_lines[k];
  }

  std::vector<ChatLine> m_lines;
  std::vector<size_t> m_touched;
  bool m_allTouched = false;
  size_t m_kept = 0;
};
