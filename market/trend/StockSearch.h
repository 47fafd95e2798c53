// The stock search's matching: the pinyin-initial tables, the test of a character against an
// initial, the match of a typed text against a stock's code, name and name initials, and the
// rows of the list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "comm/trading/StockNameRecord.h"

class CRomSpell {
 public:
  CRomSpell();
  virtual ~CRomSpell() = default;

  // Entries 0-25 for a-z: the GBK characters read with that initial, two bytes each.
  std::array<std::string, 26> m_chars;
  // The letter in both cases, ASCII and full width, and the digits read with that initial.
  std::array<std::string, 26> m_aliases;

  // Bit i set when the two bytes (first << 8 | second) occur in alias list i or at an even offset
  // of character list i: the answer of IsCharOfInitial >= 0 for every letter at once.
  std::uint32_t Letters(const char* pair) const {
    return m_letters[static_cast<unsigned char>(pair[0]) << 8 | static_cast<unsigned char>(pair[1])];
  }

 private:
  std::vector<std::uint32_t> m_letters;
};

// 0 when the two bytes occur in the letter's alias list; else the byte offset of the pair at an
// even offset of its character list; -1 when neither or the index is outside 0-25.
int IsCharOfInitial(const char* pair, const CRomSpell& spell, int letter);

// 0 = the typed text matches from the start, 10 = elsewhere, -1 = no match.
int MatchStockInput(int code, const char* name, int nameLength, const char* typed, int typedLength,
                    const CRomSpell& spell);

struct SearchRow {
  StockKey key = 0;
  std::string line;  // "%s%06d %s" of prefix, code and name, at most 31 bytes
};

// Whether the search offers this stock: Shanghai kinds 0 and 2, Shenzhen kinds 4, 6, 9 and 10.
bool SearchKeepsStock(StockKey key);
// "SH", "SZ", "SB" for markets 1-3, "ZD" for any other.
const char* MarketPrefix(std::uint32_t market);
// The matching stocks of the table in key order.
std::vector<SearchRow> SearchStocks(const StockNameMap& names, const std::string& typed, const CRomSpell& spell);

// The search over one name table, kept between keystrokes. Each kept stock (in key order, with
// its line) carries the letters and digits its code and name can match at all, and the single
// letters and digits that match it alone, so a keystroke runs the full match on few names. The
// text typed last and its result are kept: a text that extends it only narrows that result (what
// matches a text matches every beginning of it). Results are those of MatchStockInput.
class StockSearchIndex {
 public:
  StockSearchIndex() = default;
  StockSearchIndex(const StockNameMap& names, const CRomSpell& spell);

  // Positions (for Row) of the stocks the text matches, in key order.
  const std::vector<std::uint32_t>& Search(const std::string& typed);
  // The row of a position: key and line.
  SearchRow Row(std::uint32_t at) const;
  std::size_t Size() const { return m_entries.size(); }

 private:
  struct Entry {
    StockKey key = 0;
    std::int32_t code = 0;
    std::int32_t nameLength = 0;
    char name[32] = {};
    char digits[16] = {};  // "%06d" of the code
    // Letters and digits a matching text may hold (bits 0-35), and a trace of the double-byte
    // characters of the name (bits 36-63, by a hash of the character).
    std::uint64_t can = 0;
    std::uint64_t one = 0;            // the lower-case letters and digits that match alone
    std::uint64_t codePairs[2] = {};  // the two-digit runs of the code text, bit 10a + b
    bool digitInName = false;
  };
  // What the typed text asks of a name (see Search).
  struct Need {
    std::uint64_t bits = 0;
    bool digitsOnly = true;
    std::uint64_t codePairs[2] = {};
  };
  bool Matches(const Entry& e, const std::string& typed, const Need& need) const;

  const CRomSpell* m_spell = nullptr;
  std::vector<Entry> m_entries;
  std::string m_typed;  // the text of m_found; empty before the first search
  std::vector<std::uint32_t> m_found;
};

// The pinyin-initial tables, made once for the run.
const CRomSpell& TheRomSpell();

// The index of one version of the session's name table, made once for that version and read by
// every opening of the search.
struct StockSearchTable {
  std::uint64_t version = 0;
  StockSearchIndex index;
};
