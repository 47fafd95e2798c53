#include "market/trend/StockSearch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "market/trend/PinyinInitials.h"
#include "market/trend/SignalList.h"

namespace {

const char* const kAliases[26] = {
    "aAａＡ", "bBｂＢ8８b", "cCｃＣ", "dDｄＤ", "eEｅＥ22e", "fFｆＦ", "gGｇＧ", "hHｈＨ", "iIｉＩ",
    "jJｊＪ9９j", "kKｋＫ", "lLｌＬ6６0０", "mMｍＭ", "nNｎＮ", "oOｏＯ", "pPｐＰ", "qQｑＱ7７q",
    "rRｒＲ", "sSｓＳ3３4４", "tTｔＴ", "uUｕＵ", "vVｖＶ", "wWｗＷ5５", "xXｘＸ", "yYｙＹ1１", "zZｚＺ"};

bool IsLead(const char* s, int i, int n) { return static_cast<unsigned char>(s[i]) >= 0x81 && i + 1 < n; }
int CharWidth(const char* s, int i, int n) { return IsLead(s, i, n) ? 2 : 1; }

// First occurrence of `what` (w bytes, whole characters) in s[from, n) starting on a character
// boundary of s; `from` is itself a boundary. -1 when none.
int FindAligned(const char* s, int n, int from, const char* what, int w) {
  for (int i = from; i + w <= n; i += CharWidth(s, i, n)) {
    if (std::memcmp(s + i, what, static_cast<std::size_t>(w)) == 0) return i;
  }
  return -1;
}

}  // namespace

CRomSpell::CRomSpell() {
  for (int i = 0; i < 26; ++i) {
    m_aliases[static_cast<std::size_t>(i)] = kAliases[i];
    const char* chars = kPinyinInitialChars[i];
    // Letters without characters use their alias list in both places.
    m_chars[static_cast<std::size_t>(i)] = (chars && *chars) ? chars : kAliases[i];
  }
  m_letters.assign(65536, 0);
  auto mark = [this](const std::string& list, int letter, std::size_t step) {
    for (std::size_t k = 0; k + 1 < list.size(); k += step) {
      m_letters[static_cast<unsigned char>(list[k]) << 8 | static_cast<unsigned char>(list[k + 1])] |= 1u << letter;
    }
  };
  for (int i = 0; i < 26; ++i) {
    mark(m_aliases[static_cast<std::size_t>(i)], i, 1);  // anywhere in the alias list
    mark(m_chars[static_cast<std::size_t>(i)], i, 2);    // whole entries of the character list
  }
}

int IsCharOfInitial(const char* pair, const CRomSpell& spell, int letter) {
  if (pair == nullptr || letter < 0 || letter > 25) return -1;
  if ((spell.Letters(pair) >> letter & 1u) == 0) return -1;
  const std::string_view two(pair, 2);
  if (spell.m_aliases[static_cast<std::size_t>(letter)].find(two) != std::string::npos) return 0;
  const std::string& list = spell.m_chars[static_cast<std::size_t>(letter)];
  for (std::size_t at = list.find(two); at != std::string::npos; at = list.find(two, at + 1)) {
    if (at % 2 == 0) return static_cast<int>(at);
  }
  return -1;
}

int MatchStockInput(int code, const char* name, int nameLength, const char* typed, int typedLength,
                    const CRomSpell& spell) {
  const char* N = name;
  const char* T = typed;
  const int n = nameLength, t = typedLength;
  if (N == nullptr || T == nullptr || n <= 0 || t <= 0) return -1;

  char digits[16];
  std::snprintf(digits, sizeof digits, "%06d", code);
  const int d = static_cast<int>(std::strlen(digits));
  if (const int at = FindAligned(digits, d, 0, T, t); at >= 0) return at == 0 ? 0 : 10;

  if (n < t) return -1;
  // The typed text as a whole: only a run of whole characters can match.
  if (const int at = FindAligned(N, n, 0, T, t); at >= 0) return at == 0 ? 0 : 10;

  int p = 0;
  while (p < n && N[p] == ' ') ++p;
  if (p == n) return -1;
  int r = 0;
  int i = 0;
  while (i < t) {
    if (T[i] == ' ') {
      ++i;
      continue;
    }
    if (IsLead(T, i, t)) {
      const int found = FindAligned(N, n, p, T + i, 2);
      if (found < 0) return -1;
      if (found != p) r = 10;
      p = found + 2;
      i += 2;
      if (i >= t) return r;
      if (p >= n) return -1;
      continue;
    }
    char c = T[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const int letter = (c >= 'A' && c <= 'Z') ? c - 'A' : -1;
    const int literal = FindAligned(N, n, p, &c, 1);
    ++i;
    const bool last = i >= t;
    const std::uint32_t bit = letter >= 0 ? 1u << letter : 0u;
    const bool pairAtP = p + 1 < n && (spell.Letters(N + p) & bit) != 0;
    if (literal >= 0 && !pairAtP) {
      p = literal + 1;
      if (last) return r;
      if (p >= n) return -1;
      r = 10;
      continue;
    }
    bool matched = false;
    for (int j = p; j < n - 1;) {
      if (spell.Letters(N + j) & bit) {
        p = (literal >= 0 && literal < j + 2) ? literal : j + 2;
        matched = true;
        break;
      }
      j += CharWidth(N, j, n);
      r = 10;
    }
    if (!matched) return -1;
    if (last) return r;
    if (p >= n) return -1;
  }
  return r;
}

bool SearchKeepsStock(StockKey key) {
  const int kind = ClassifyStockCode(static_cast<int>(StockCode(key)));
  switch (StockMarket(key)) {
    case kMarketShanghai: return kind == 0 || kind == 2;
    case kMarketShenzhen: return kind == 4 || kind == 6 || kind == 9 || kind == 10;
    default: return false;
  }
}

const char* MarketPrefix(std::uint32_t market) {
  switch (market) {
    case 1: return "SH";
    case 2: return "SZ";
    case 3: return "SB";
    default: return "ZD";
  }
}

std::vector<SearchRow> SearchStocks(const StockNameMap& names, const std::string& typed, const CRomSpell& spell) {
  // In key order (the table is kept by code).
  std::vector<std::pair<StockKey, const StockNameRecord*>> byKey;
  byKey.reserve(names.size());
  for (const auto& [code, record] : names) {
    if (SearchKeepsStock(record.key)) byKey.emplace_back(record.key, &record);
  }
  std::sort(byKey.begin(), byKey.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<SearchRow> rows;
  for (const auto& [key, record] : byKey) {
    const int length = static_cast<int>(strnlen(record->name, sizeof record->name));
    const int m = MatchStockInput(static_cast<int>(StockCode(key)), record->name, length, typed.data(),
                                  static_cast<int>(typed.size()), spell);
    if (m != 0 && m != 10) continue;
    char head[32];
    std::snprintf(head, sizeof head, "%s%06u ", MarketPrefix(StockMarket(key)), StockCode(key));
    rows.push_back({key, CutGbk(std::string(head) + std::string(record->name, static_cast<std::size_t>(length)), 31)});
  }
  return rows;
}
