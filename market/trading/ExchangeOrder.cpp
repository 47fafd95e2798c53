#include "market/trading/ExchangeOrder.h"

#include <algorithm>
#include <numeric>

// Why this is the procedure's order. Records of distinct times end sorted, so only the order
// within a group of equal times T matters. Records later than T never move a T record past another
// (a record only moves while it is the smallest so far of what is left), and what the earlier ones
// are among themselves does not matter either: the group sees each earlier record only as "an
// earlier one". Step i takes the first smallest record left; while a T record is first of what is
// left, it moves to the place of the next earlier record, behind the T records before that. Walked
// from the left, that is a queue of the group's records seen so far: a T record joins at its back,
// and each earlier record after it turns the queue once (front to back). The queue at the end is the
// group's order. The turns are counted with a Fenwick tree over positions, taking the groups from
// the earliest time, and made on an implicit treap: O(log n) a record.

namespace {

class PositionCounts {
 public:
  explicit PositionCounts(std::size_t n) : tree_(n + 1, 0) {}
  void Add(std::size_t pos) {
    for (std::size_t i = pos + 1; i < tree_.size(); i += i & (~i + 1)) ++tree_[i];
  }
  // Marked positions below `end`.
  std::size_t Below(std::size_t end) const {
    std::size_t sum = 0;
    for (std::size_t i = end; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
  }
  std::size_t Between(std::size_t from, std::size_t to) const { return to > from ? Below(to) - Below(from) : 0; }

 private:
  std::vector<std::size_t> tree_;
};

// A sequence with appending at the back and turning (the first k to the back) in O(log n).
class TurningQueue {
 public:
  explicit TurningQueue(std::size_t capacity) { nodes_.reserve(capacity + 1); }

  void PushBack(std::size_t value) {
    nodes_.push_back(Node{value, NextPriority()});
    root_ = Merge(root_, static_cast<int>(nodes_.size() - 1));
  }
  void Turn(std::size_t k) {
    if (k == 0) return;
    auto [front, back] = Split(root_, k);
    root_ = Merge(back, front);
  }
  void AppendTo(std::vector<std::size_t>& out) const { Walk(root_, out); }

 private:
  struct Node {
    std::size_t value;
    std::uint32_t priority;
    int left = -1, right = -1;
    std::size_t size = 1;
  };

  std::uint32_t NextPriority() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return seed_;
  }
  std::size_t Size(int t) const { return t < 0 ? 0 : nodes_[t].size; }
  void Update(int t) { nodes_[t].size = 1 + Size(nodes_[t].left) + Size(nodes_[t].right); }

  int Merge(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    if (nodes_[a].priority > nodes_[b].priority) {
      nodes_[a].right = Merge(nodes_[a].right, b);
      Update(a);
      return a;
    }
    nodes_[b].left = Merge(a, nodes_[b].left);
    Update(b);
    return b;
  }
  // The first k nodes, and the rest.
  std::pair<int, int> Split(int t, std::size_t k) {
    if (t < 0) return {-1, -1};
    if (Size(nodes_[t].left) >= k) {
      auto [a, b] = Split(nodes_[t].left, k);
      nodes_[t].left = b;
      Update(t);
      return {a, t};
    }
    auto [a, b] = Split(nodes_[t].right, k - Size(nodes_[t].left) - 1);
    nodes_[t].right = a;
    Update(t);
    return {t, b};
  }
  void Walk(int t, std::vector<std::size_t>& out) const {
    if (t < 0) return;
    Walk(nodes_[t].left, out);
    out.push_back(nodes_[t].value);
    Walk(nodes_[t].right, out);
  }

  std::vector<Node> nodes_;
  int root_ = -1;
  std::uint32_t seed_ = 2463534242u;  // fixed: the order never depends on it, only the tree's shape
};

}  // namespace

std::vector<std::size_t> ExchangeSortOrder(const std::vector<std::int64_t>& times) {
  const std::size_t n = times.size();
  std::vector<std::size_t> byTime(n);
  std::iota(byTime.begin(), byTime.end(), std::size_t{0});
  std::stable_sort(byTime.begin(), byTime.end(), [&](std::size_t a, std::size_t b) { return times[a] < times[b]; });

  std::vector<std::size_t> order;
  order.reserve(n);
  PositionCounts earlier(n);
  for (std::size_t g = 0; g < n;) {
    std::size_t end = g + 1;
    while (end < n && times[byTime[end]] == times[byTime[g]]) ++end;
    const std::size_t m = end - g;
    if (m == 1) {
      order.push_back(byTime[g]);
    } else {
      TurningQueue queue(m);
      for (std::size_t j = 0; j < m; ++j) {
        const std::size_t pos = byTime[g + j];
        const std::size_t next = j + 1 < m ? byTime[g + j + 1] : n;
        queue.PushBack(pos);
        queue.Turn(earlier.Between(pos + 1, next) % (j + 1));
      }
      queue.AppendTo(order);
    }
    for (std::size_t j = g; j < end; ++j) earlier.Add(byTime[j]);
    g = end;
  }
  return order;
}
