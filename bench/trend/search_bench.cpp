// Run: build/bench/bench/trend/search_bench (Release), or through bench/support/spread.py.
//
// The stock search as a user meets it: the table of 5000 or of 50000 names (the whole market plus
// funds) arrives as a names reply the session parses; a key typed on the time-sharing chart (in its
// view, in a frame of a full-HD or a 1280 x 800 screen) opens the real search box, and texts are
// typed into its edit key by key and taken back with Backspace, each keystroke refilling and
// painting the list. Beside them, the floor: the same keystrokes through the index alone, and the
// walk of every name the index replaced. The index's construction, once per table, on its own.
#include <benchmark/benchmark.h>

// tbb before Qt: Qt defines "emit", a name tbb uses.
#include "comm/trading/CNetAsk.h"

#include <QApplication>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/window_bench.h"
#include "comm/trading/TradeCommands.h"
#include "comm/web/CThreadRequest.h"
#include "market/trend/CResearchStockDlg.h"
#include "market/trend/CTrendPasswordView.h"
#include "market/trend/StockSearch.h"
#include "session/ProcessObjects.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/pump.h"

namespace {

// Codes of the kinds the search keeps, in the proportions of the markets: Shanghai stocks and
// funds, Shenzhen main board, SME board, ChiNext and funds.
std::vector<StockKey> MarketCodes() {
  struct Range {
    std::uint32_t market, first, count;
  } ranges[] = {{1, 600000, 4000}, {1, 601000, 2000}, {1, 603000, 2000}, {1, 510000, 1000}, {1, 500000, 500},
                {2, 1, 3000},      {2, 2001, 999},    {2, 300001, 2000}, {2, 159001, 3000}, {2, 160001, 2000}};
  std::vector<StockKey> keys;
  for (int copy = 0; keys.size() < 60000; ++copy) {
    for (const Range& r : ranges) {
      for (std::uint32_t i = 0; i < r.count; ++i) {
        const std::uint32_t code = r.first + static_cast<std::uint32_t>(copy) * r.count + i;
        if (SearchKeepsStock(MakeStockKey(r.market, code))) keys.push_back(MakeStockKey(r.market, code));
      }
    }
  }
  return keys;
}

// n names (fixed seed) spread over the market's codes: half of two common words of stock names,
// half of two to four level-1 GB2312 characters; some with ST, *ST, a share class letter or
// ETF; and the names the queries look for at their codes.
StockNameMap MarketNames(std::size_t n) {
  const std::vector<StockKey> codes = MarketCodes();
  const char* const words[] = {"中国", "银行", "科技", "股份", "电子", "医药", "能源", "控股", "集团", "证券",
                               "实业", "新材", "智能", "汽车", "传媒", "信息", "电力", "化工", "建设", "环保",
                               "国际", "华夏", "东方", "光电", "生物", "通信", "软件", "机械", "重工", "航空",
                               "地产", "发展", "投资", "精密", "药业", "食品", "农业", "钢铁", "有色", "物流"};
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  auto character = [&] {
    const std::uint32_t k = next() % (40 * 94 - 5);  // rows 16-55
    return std::string{static_cast<char>(0xB0 + k / 94), static_cast<char>(0xA1 + k % 94)};
  };
  StockNameMap names;
  for (std::size_t i = 0; i < n; ++i) {
    std::string name;
    const std::uint32_t kind = next() % 100;
    if (kind < 4) name = "ST";
    else if (kind < 6) name = "*ST";
    if (next() % 2) {
      name += std::string(words[next() % std::size(words)]) + words[next() % std::size(words)];
    } else {
      const int characters = 2 + static_cast<int>(next() % 3);
      for (int c = 0; c < characters; ++c) name += character();
    }
    if (kind >= 6 && kind < 9) name += "Ｂ";
    else if (kind >= 9 && kind < 14) name += "ETF";
    StockNameRecord r;
    r.key = codes[i * codes.size() / n];
    std::strncpy(r.name, name.c_str(), sizeof r.name - 1);
    names[StockCode(r.key)] = r;
  }
  const struct {
    std::uint32_t market, code;
    const char* name;
  } known[] = {{1, 600000, "浦发银行"}, {1, 601988, "中国银行"}, {1, 600519, "贵州茅台"},
               {2, 1, "平安银行"},      {2, 300750, "宁德时代"}, {2, 159915, "创业板ETF"}};
  for (const auto& k : known) {
    StockNameRecord r;
    r.key = MakeStockKey(k.market, k.code);
    std::strncpy(r.name, k.name, sizeof r.name - 1);
    names[k.code] = r;
  }
  return names;
}

const StockNameMap& Names(std::int64_t n) {
  static const StockNameMap small = MarketNames(5000), large = MarketNames(50000);
  return n == 5000 ? small : large;
}

const CRomSpell& Spell() {
  static const CRomSpell spell;
  return spell;
}

// Texts typed key by key: initials, codes, a name's characters.
const char* const kTyped[] = {"pfyh", "zgyh", "600519", "000001", "300750", "159915", "gzmt", "st", "浦发", "ndsd"};

// The keystrokes of a text: each of its beginnings on a character.
std::vector<std::string> Keystrokes(const std::string& text) {
  std::vector<std::string> keys;
  for (std::size_t k = 1; k <= text.size(); ++k) {
    if (static_cast<unsigned char>(text[k - 1]) >= 0x81) ++k;
    keys.push_back(text.substr(0, k));
  }
  return keys;
}

void SetCounters(benchmark::State& state, std::size_t keystrokes, std::size_t rows) {
  // Time per keystroke: the iteration's time spread over its keystrokes.
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(keystrokes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["rows"] = static_cast<double>(rows);
}

// The text of the benchmark's first argument typed key by key through `search` (a keystroke's
// text to its number of rows), as the box refills; `closed` runs after each whole text.
template <class Search, class Closed>
void TypeKeyByKey(benchmark::State& state, Search search, Closed closed) {
  const std::vector<std::string> keys = Keystrokes(kTyped[state.range(0)]);
  std::size_t rows = 0;
  for (auto _ : state) {
    for (const std::string& key : keys) rows = search(key);
    closed();
  }
  SetCounters(state, keys.size(), rows);
  state.SetLabel(kTyped[state.range(0)]);
}

// One index, each keystroke narrowing the last result.
void BM_SearchIndexTyping(benchmark::State& state) {
  StockSearchIndex index(Names(state.range(1)), Spell());
  TypeKeyByKey(
      state,
      [&](const std::string& key) {
        const std::vector<std::uint32_t>& found = index.Search(key);
        benchmark::DoNotOptimize(found.data());
        return found.size();
      },
      [&] { index.Search(""); });  // the box closes; the next iteration types afresh
}
BENCHMARK(BM_SearchIndexTyping)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {5000, 50000}})
    ->Unit(benchmark::kMicrosecond);

// Baseline: the same keystrokes as a walk of every kept name with MatchStockInput (rows' keys
// only, as the index gives positions).
void BM_SearchWalkTyping(benchmark::State& state) {
  std::vector<const StockNameRecord*> kept;
  for (std::uint32_t market : {kMarketShanghai, kMarketShenzhen})
    for (const auto& [code, r] : Names(state.range(1)))
      if (StockMarket(r.key) == market && SearchKeepsStock(r.key)) kept.push_back(&r);
  std::vector<StockKey> found;
  TypeKeyByKey(
      state,
      [&](const std::string& key) {
        found.clear();
        for (const StockNameRecord* r : kept) {
          if (MatchStockInput(static_cast<int>(StockCode(r->key)), r->name, static_cast<int>(strnlen(r->name, 32)),
                              key.data(), static_cast<int>(key.size()), Spell()) >= 0)
            found.push_back(r->key);
        }
        benchmark::DoNotOptimize(found.data());
        return found.size();
      },
      [] {});
}
BENCHMARK(BM_SearchWalkTyping)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {5000, 50000}})
    ->Unit(benchmark::kMicrosecond);

// One keystroke of a text on its own: the k-th, after the k - 1 before it (not timed) narrowed.
void BM_SearchIndexKeystroke(benchmark::State& state) {
  const StockNameMap& names = Names(state.range(2));
  const std::vector<std::string> keys = Keystrokes(kTyped[state.range(0)]);
  const auto k = static_cast<std::size_t>(state.range(1));
  StockSearchIndex index(names, Spell());
  std::size_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    index.Search("");
    for (std::size_t j = 0; j + 1 < k; ++j) index.Search(keys[j]);
    state.ResumeTiming();
    rows = index.Search(keys[k - 1]).size();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.SetLabel(keys[k - 1]);
}
// The first keystrokes, where the most names are left, of the texts above at 50000 names.
BENCHMARK(BM_SearchIndexKeystroke)
    ->Args({7, 1, 50000})
    ->Args({7, 2, 50000})
    ->Args({1, 1, 50000})
    ->Args({1, 2, 50000})
    ->Args({1, 3, 50000})
    ->Args({6, 2, 50000})
    ->Args({3, 2, 50000})
    ->Args({3, 3, 50000})
    ->Args({2, 2, 50000})
    ->Args({8, 1, 50000})
    ->Unit(benchmark::kMicrosecond);

// The index of a table, made once per table (the box's first keystroke after the table changed).
void BM_SearchIndexBuild(benchmark::State& state) {
  const StockNameMap& names = Names(state.range(0));
  for (auto _ : state) {
    StockSearchIndex index(names, Spell());
    benchmark::DoNotOptimize(index.Size());
  }
}
BENCHMARK(BM_SearchIndexBuild)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// -- the real box ------------------------------------------------------------------------------

// A names reply of the table: the count, then the records.
std::string NamesReply(const StockNameMap& names) {
  std::string body(4, '\0');
  const auto count = static_cast<std::int32_t>(names.size());
  std::memcpy(body.data(), &count, sizeof count);
  for (const auto& [code, r] : names) body.append(reinterpret_cast<const char*>(&r), sizeof r);
  return body;
}

struct Screen {
  int width, height;
};
constexpr Screen kScreens[] = {{1920, 1080}, {1280, 800}};

// Counts the paints of a widget (the list's rows), to show each keystroke is drawn.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    paints += e->type() == QEvent::Paint;
    return false;
  }
};

// The session (no servers: the names come as a reply handed to it) and the chart's view in a frame
// the size of a screen.
struct Rig {
  Rig() {
    NetAskSettings s;
    s.stockNamePath = "/tmp/search_bench_stockname.data";
    std::remove(s.stockNamePath.c_str());
    s.httpGet = [](const std::string&, std::string& r) {
      r = "{}";
      return true;
    };
    s.writeLog = [](const std::string&) {};
    ask = std::make_unique<CNetAsk>(s);
    InstallProcessObjects(ask.get(), &web);
  }
  ~Rig() {
    Close();
    InstallProcessObjects(nullptr, nullptr);
    ask.reset();
  }
  // A fresh table of n names, parsed from its reply as the session parses it.
  void NewTable(std::int64_t n) {
    std::string body = NamesReply(Names(n));
    _tag_pag_NET_HEAD head{};
    head.command = CMD_QUERY_STOCK_NAMES;
    head.bodyLength = static_cast<std::int32_t>(body.size());
    ask->OnReply(&head, body.data(), static_cast<int>(body.size()));
    names = n;
  }
  void Table(std::int64_t n) {
    if (names != n) NewTable(n);
  }
  void Open(const Screen& screen) {
    if (view && current.width == screen.width && current.height == screen.height) return;
    Close();
    frame.CreateTop(0, 0, screen.width, screen.height);
    frame.ShowWindow(SW_SHOW);
    view = std::make_unique<CTrendPasswordView>();
    view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, screen.width, screen.height}, &frame,
                 AFX_IDW_PANE_FIRST);
    view->OnInitialUpdate();
    vqtest::PumpUntilIdle(100);
    current = screen;
  }
  void Close() {
    if (view && view->GetSafeHwnd()) view->DestroyWindow();
    view.reset();
    if (frame.GetSafeHwnd()) frame.DestroyWindow();
  }
  CTrendLineDlg& Chart() { return view->m_lineDlg; }
  // A key typed on the chart: the box opens with its character and `inBox` runs in it.
  void TypeOnChart(char first, const std::function<void(CResearchStockDlg&)>& inBox) {
    Chart().m_onSearch = inBox;
    Chart().SetFocus();
    const int key = first >= 'a' && first <= 'z' ? Qt::Key_A + (first - 'a') : Qt::Key_0 + (first - '0');
    wintest::Key(Chart(), key, Qt::NoModifier, QString(QChar(first)));
  }

  CThreadRequest web;
  std::unique_ptr<CNetAsk> ask;
  std::int64_t names = 0;
  wintest::Recorder frame;
  std::unique_ptr<CTrendPasswordView> view;
  Screen current{};
};

// What the loop does after an input: the list's delayed layout, then the paint of what changed.
void Settle() {
  QApplication::processEvents();
  QApplication::processEvents();
}

void TypeInBox(CResearchStockDlg& box, char c) {
  const int key = c >= 'a' && c <= 'z' ? Qt::Key_A + (c - 'a') : Qt::Key_0 + (c - '0');
  wintest::Key(box.m_edit, key, Qt::NoModifier, QString(QChar(c)));
  Settle();
}

void Backspace(CResearchStockDlg& box) {
  wintest::Key(box.m_edit, Qt::Key_Backspace);
  Settle();
}

// The box's rows are the search's rows of the text in the edit.
bool SameRows(CResearchStockDlg& box, const StockNameMap& names) {
  const std::vector<SearchRow> want = SearchStocks(names, box.m_edit.GetWindowTextString(), Spell());
  if (want.size() != box.m_listDlg.RowCount() || static_cast<int>(want.size()) != box.m_listDlg.m_list.GetCount())
    return false;
  for (std::size_t i = 0; i < want.size(); ++i) {
    std::string line;
    box.m_listDlg.m_list.GetText(static_cast<int>(i), line);
    if (line != want[i].line || box.m_listDlg.Row(i).key != want[i].key) return false;
  }
  return true;
}

// ASCII texts only: what goes through an input method arrives whole.
const char* const kBoxTyped[] = {"pfyh", "zgyh", "600519", "000001", "300750", "159915", "gzmt", "st", "ndsd"};

// Typing into the open box: a text's second key to its last, then Backspace back to its first
// character; each keystroke refills the list and paints it. Arguments: text, names, screen.
void BM_SearchBoxTyping(benchmark::State& state) {
  Rig& rig = vqbench::TheRig<Rig>();
  rig.Table(state.range(1));
  rig.Open(kScreens[state.range(2)]);
  const std::string text = kBoxTyped[state.range(0)];
  PaintCounter counter;
  std::size_t keystrokes = 0, rows = 0;
  bool same = true;
  rig.TypeOnChart(text[0], [&](CResearchStockDlg& box) {
    Settle();
    QWidget* list = box.m_listDlg.m_list.Core()->widget;
    for (QObject* o : list->children())
      if (auto* w = qobject_cast<QWidget*>(o)) w->installEventFilter(&counter);
    // Once untimed, checking every keystroke's rows.
    same = SameRows(box, Names(state.range(1)));
    for (std::size_t k = 1; k < text.size(); ++k) {
      TypeInBox(box, text[k]);
      same = same && SameRows(box, Names(state.range(1)));
    }
    for (std::size_t k = 1; k < text.size(); ++k) {
      Backspace(box);
      same = same && SameRows(box, Names(state.range(1)));
    }
    rows = box.m_listDlg.RowCount();
    counter.paints = 0;
    for (auto _ : state) {
      for (std::size_t k = 1; k < text.size(); ++k) TypeInBox(box, text[k]);
      for (std::size_t k = 1; k < text.size(); ++k) Backspace(box);
      keystrokes += 2 * (text.size() - 1);
    }
    box.m_edit.SetWindowText("");  // closes the box
  });
  if (!same) state.SkipWithError("the box's rows differ from the search's");
  state.counters["per_key"] =
      benchmark::Counter(static_cast<double>(2 * (text.size() - 1)),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["first_key_rows"] = static_cast<double>(rows);
  state.counters["paints_per_key"] = keystrokes ? static_cast<double>(counter.paints) / keystrokes : 0;
  state.SetLabel(text + " " + std::to_string(kScreens[state.range(2)].width) + "x" +
                 std::to_string(kScreens[state.range(2)].height));
}
BENCHMARK(BM_SearchBoxTyping)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8}, {5000, 50000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);

// A key on the chart opens the box with its first rows painted, and the box closes: the opening as
// the user meets it with the table indexed already (argument 2 = 1: a fresh table of the same size
// arrives before each opening, so the index is made anew). Arguments: names, screen, fresh.
void BM_SearchBoxOpening(benchmark::State& state) {
  Rig& rig = vqbench::TheRig<Rig>();
  rig.Table(state.range(0));
  rig.Open(kScreens[state.range(1)]);
  const bool fresh = state.range(2) != 0;
  std::size_t rows = 0;
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      rig.NewTable(state.range(0));
      state.ResumeTiming();
    }
    rig.TypeOnChart('s', [&](CResearchStockDlg& box) {
      Settle();
      rows = box.m_listDlg.RowCount();
      box.m_edit.SetWindowText("");
    });
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.SetLabel(std::to_string(kScreens[state.range(1)].width) + "x" +
                 std::to_string(kScreens[state.range(1)].height) + (fresh ? " fresh table" : ""));
}
BENCHMARK(BM_SearchBoxOpening)
    ->ArgsProduct({{5000, 50000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);

}  // namespace

int main(int argc, char** argv) { return vqbench::RunWindowBenchmarks(argc, argv); }
