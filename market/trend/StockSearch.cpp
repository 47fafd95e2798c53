#include "market/trend/StockSearch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "market/trend/PinyinInitials.h"
#include "market/trend/SignalList.h"

namespace {

const char* const kAliases[26] = {"aAａＡ", "bBｂＢ8８b", "cCｃＣ",     "dDｄＤ",    "eEｅＥ22e",    "fFｆＦ", "gGｇＧ",
                                  "hHｈＨ", "iIｉＩ",     "jJｊＪ9９j", "kKｋＫ",    "lLｌＬ6６0０", "mMｍＭ", "nNｎＮ",
                                  "oOｏＯ", "pPｐＰ",     "qQｑＱ7７q", "rRｒＲ",    "sSｓＳ3３4４", "tTｔＴ", "uUｕＵ",
                                  "vVｖＶ", "wWｗＷ5５",  "xXｘＸ",     "yYｙＹ1１", "zZｚＺ"};

// Bits 0-25 for the letters (either case), 26-35 for the digits; 0 for any other byte.
std::uint64_t CharBit(unsigned char c) {
  if (c >= 'a' && c <= 'z') return std::uint64_t{1} << (c - 'a');
  if (c >= 'A' && c <= 'Z') return std::uint64_t{1} << (c - 'A');
  if (c >= '0' && c <= '9') return std::uint64_t{1} << (26 + c - '0');
  return 0;
}

// Bits 36-63: a trace of a double-byte character (both bytes), so that a name without it is
// passed over without a match.
std::uint64_t PairBit(const char* pair) {
  const unsigned v = static_cast<unsigned char>(pair[0]) * 31u + static_cast<unsigned char>(pair[1]);
  return std::uint64_t{1} << (36 + v % 28);
}

// Bit 10a + b of a two-digit run "ab" of a digit text.
void SetDigitPair(std::uint64_t (&pairs)[2], char a, char b) {
  const int k = (a - '0') * 10 + (b - '0');
  pairs[k / 64] |= std::uint64_t{1} << (k % 64);
}

// "%06d" of the code into out (at least 16 bytes); the length written.
int FormatCode(int code, char* out) {
  if (code < 0 || code > 999999) return std::snprintf(out, 16, "%06d", code);
  for (int i = 5; i >= 0; --i, code /= 10) out[i] = static_cast<char>('0' + code % 10);
  out[6] = 0;
  return 6;
}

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
  const int d = FormatCode(code, digits);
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

namespace {

// The stocks the search offers, in key order: the table is kept by code, and the market is the
// key's high byte, so Shanghai's in code order come before Shenzhen's.
std::vector<const StockNameRecord*> KeptInKeyOrder(const StockNameMap& names) {
  std::vector<const StockNameRecord*> kept;
  kept.reserve(names.size());
  for (std::uint32_t market : {kMarketShanghai, kMarketShenzhen}) {
    for (const auto& [code, record] : names) {
      if (StockMarket(record.key) == market && SearchKeepsStock(record.key)) kept.push_back(&record);
    }
  }
  return kept;
}

int NameLength(const StockNameRecord& r) { return static_cast<int>(strnlen(r.name, sizeof r.name)); }

SearchRow MakeSearchRow(const StockNameRecord& r) {
  char head[32];
  std::snprintf(head, sizeof head, "%s%06u ", MarketPrefix(StockMarket(r.key)), StockCode(r.key));
  return {r.key, CutGbk(std::string(head) + std::string(r.name, static_cast<std::size_t>(NameLength(r))), 31)};
}

}  // namespace

const CRomSpell& TheRomSpell() {
  static const CRomSpell spell;
  return spell;
}

std::vector<SearchRow> SearchStocks(const StockNameMap& names, const std::string& typed, const CRomSpell& spell) {
  std::vector<SearchRow> rows;
  for (const StockNameRecord* r : KeptInKeyOrder(names)) {
    const int m = MatchStockInput(static_cast<int>(StockCode(r->key)), r->name, NameLength(*r), typed.data(),
                                  static_cast<int>(typed.size()), spell);
    if (m == 0 || m == 10) rows.push_back(MakeSearchRow(*r));
  }
  return rows;
}

StockSearchIndex::StockSearchIndex(const StockNameMap& names, const CRomSpell& spell) : m_spell(&spell) {
  const std::vector<const StockNameRecord*> kept = KeptInKeyOrder(names);
  m_entries.resize(kept.size());
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const StockNameRecord& record = *kept[k];
    Entry& e = m_entries[k];
    e.key = record.key;
    e.code = static_cast<std::int32_t>(StockCode(record.key));
    const int n = e.nameLength = NameLength(record);
    std::memcpy(e.name, record.name, static_cast<std::size_t>(n));
    FormatCode(e.code, e.digits);
    for (const char* c = e.digits; *c; ++c) {
      e.one |= CharBit(static_cast<unsigned char>(*c));  // by the code
      if (c[1] >= '0' && c[1] <= '9' && *c >= '0' && *c <= '9') SetDigitPair(e.codePairs, c[0], c[1]);
    }
    int p = 0;
    while (p < n && e.name[p] == ' ') ++p;
    const bool blanks = p == n;
    for (int i = 0; i < n; ++i) {
      const auto c = static_cast<unsigned char>(e.name[i]);
      e.can |= CharBit(c);
      e.digitInName |= c >= '0' && c <= '9';
      // Any pair, wherever it starts: a superset of the pairs the match looks at.
      if (i + 1 < n) e.can |= spell.Letters(e.name + i);
    }
    // A single letter or digit typed alone matches, as MatchStockInput walks the name: itself
    // (lower case, or a digit) on a character; or, in a name not of blanks only, its upper case
    // on a character after the leading blanks, or a pair of its initial starting on a character
    // after them.
    for (int i = 0; i < n; i += CharWidth(e.name, i, n)) {
      const auto c = static_cast<unsigned char>(e.name[i]);
      if (CharWidth(e.name, i, n) == 2) e.can |= PairBit(e.name + i);
      if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) e.one |= CharBit(c);
      if (blanks || i < p) continue;
      if (c >= 'A' && c <= 'Z') e.one |= CharBit(c);
      if (i < n - 1) e.one |= spell.Letters(e.name + i);
    }
    e.can |= e.one;
    if (n <= 0) e.one = 0;  // a name missing matches nothing
  }
}

SearchRow StockSearchIndex::Row(std::uint32_t at) const {
  const Entry& e = m_entries[at];
  StockNameRecord r;
  r.key = e.key;
  std::memcpy(r.name, e.name, sizeof r.name);
  return MakeSearchRow(r);
}

bool StockSearchIndex::Matches(const Entry& e, const std::string& typed, const Need& need) const {
  if ((e.can & need.bits) != need.bits || e.nameLength <= 0) return false;
  // Digits match the code, or the name only when it has a digit.
  if (need.digitsOnly) {
    const bool runs = (e.codePairs[0] & need.codePairs[0]) == need.codePairs[0] &&
                      (e.codePairs[1] & need.codePairs[1]) == need.codePairs[1];
    if (runs && std::string_view(e.digits).find(typed) != std::string_view::npos) return true;
    if (!e.digitInName) return false;
  }
  return MatchStockInput(e.code, e.name, e.nameLength, typed.data(), static_cast<int>(typed.size()), *m_spell) >= 0;
}

const std::vector<std::uint32_t>& StockSearchIndex::Search(const std::string& typed) {
  if (typed.empty()) {
    m_typed.clear();
    m_found.clear();
    return m_found;
  }
  const int t = static_cast<int>(typed.size());
  // What a name must hold to match: the letters and digits typed as characters of their own, and
  // the double-byte characters typed (a lone lead byte at the end is neither).
  Need need;
  bool boundaryAtLast = m_typed.empty();
  for (int i = 0; i < t; i += CharWidth(typed.data(), i, t)) {
    if (i == static_cast<int>(m_typed.size())) boundaryAtLast = true;
    const char* at = typed.data() + i;
    const auto c = static_cast<unsigned char>(*at);
    need.bits |= CharWidth(typed.data(), i, t) == 1 ? CharBit(c) : PairBit(at);
    need.digitsOnly &= c >= '0' && c <= '9';
    if (need.digitsOnly && i + 1 < t && at[1] >= '0' && at[1] <= '9') SetDigitPair(need.codePairs, at[0], at[1]);
  }
  const bool narrows = !m_typed.empty() && boundaryAtLast && typed.size() > m_typed.size() &&
                       typed.compare(0, m_typed.size(), m_typed) == 0;
  if (!m_typed.empty() && typed == m_typed) return m_found;
  std::vector<std::uint32_t> found;
  const auto n = static_cast<std::uint32_t>(m_entries.size());
  const bool single = t == 1 && need.bits != 0 && !(typed[0] >= 'A' && typed[0] <= 'Z');
  auto keep = [&](std::uint32_t at) {
    const Entry& e = m_entries[at];
    if (single ? (e.one & need.bits) != 0 : Matches(e, typed, need)) found.push_back(at);
  };
  if (narrows) {
    for (std::uint32_t at : m_found) keep(at);
  } else {
    for (std::uint32_t at = 0; at < n; ++at) keep(at);
  }
  m_typed = typed;
  m_found = std::move(found);
  return m_found;
}
