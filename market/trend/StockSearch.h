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
