// The pinyin-initial tables, IsCharOfInitial, MatchStockInput and the search's rows.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "market/trend/PinyinInitials.h"
#include "market/trend/StockSearch.h"

namespace {

const CRomSpell& Spell() {
  static const CRomSpell spell;
  return spell;
}

int Letter(char c) { return c - 'a'; }

bool Of(const char* character, char letter) { return IsCharOfInitial(character, Spell(), Letter(letter)) >= 0; }

int Match(const std::string& name, const std::string& typed, int code = 999999) {
  return MatchStockInput(code, name.data(), static_cast<int>(name.size()), typed.data(), static_cast<int>(typed.size()),
                         Spell());
}

// -- tables ---------------------------------------------------------------------------------------

TEST(PinyinTables, EveryCharacterUnderEachInitialOfItsReadingsInCodeOrder) {
  std::set<std::string> all;
  for (int i = 0; i < 26; ++i) {
    const std::string list = kPinyinInitialChars[i];
    ASSERT_EQ(list.size() % 2, 0u) << i;
    EXPECT_EQ(static_cast<int>(list.size() / 2), kPinyinInitialSizes[i][0] + kPinyinInitialSizes[i][1]);
    unsigned previous = 0;
    for (std::size_t k = 0; k < list.size(); k += 2) {
      const unsigned char a = static_cast<unsigned char>(list[k]), b = static_cast<unsigned char>(list[k + 1]);
      EXPECT_TRUE(a >= 0xB0 && a <= 0xF7 && b >= 0xA1 && b <= 0xFE);  // GB2312 Chinese characters only
      // Level 1 (by pinyin) before level 2, each in code order, each character once per letter.
      EXPECT_GT(static_cast<unsigned>(a << 8 | b), previous) << i << " " << k;
      previous = a << 8 | b;
      EXPECT_EQ(k / 2 < static_cast<std::size_t>(kPinyinInitialSizes[i][0]), a <= 0xD7) << i << " " << k;
      all.insert(list.substr(k, 2));
    }
  }
  EXPECT_EQ(all.size(), 6763u);  // every character has at least one initial
  for (char empty : {'i', 'u', 'v'}) EXPECT_STREQ(kPinyinInitialChars[Letter(empty)], "");
}

// GB2312 orders level 1 by pinyin: the first and the last character of each initial's block.
TEST(PinyinTables, BothEndsOfEveryLevelOneBlock) {
  struct Case {
    char letter;
    const char* first;
    const char* last;
  } cases[] = {
      {'a', "啊", "澳"}, {'b', "芭", "怖"}, {'c', "擦", "错"}, {'d', "搭", "堕"}, {'e', "蛾", "贰"}, {'f', "发", "咐"},
      {'g', "噶", "过"}, {'h', "哈", "祸"}, {'j', "击", "骏"}, {'k', "喀", "阔"}, {'l', "垃", "络"}, {'m', "妈", "穆"},
      {'n', "拿", "诺"}, {'o', "哦", "沤"}, {'p', "啪", "瀑"}, {'q', "期", "群"}, {'r', "然", "弱"}, {'s', "撒", "所"},
      {'t', "塌", "唾"}, {'w', "挖", "误"}, {'x', "昔", "迅"}, {'y', "压", "孕"}, {'z', "匝", "座"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Of(c.first, c.letter)) << c.letter << " " << c.first;
    EXPECT_TRUE(Of(c.last, c.letter)) << c.letter << " " << c.last;
  }
  EXPECT_EQ(std::string("哈"), "\xB9\xFE");
  EXPECT_FALSE(Of("哈", 'g'));  // 哈 reads hā (and tà, shà), never with g
}

TEST(PinyinTables, MembershipOfSampleCharacters) {
  struct Case {
    const char* character;
    const char* in;     // letters it is filed under
    const char* notIn;  // letters it is not
  } cases[] = {
      {"泊", "bp", "ch"}, {"重", "cz", "ab"}, {"期", "jq", "x"}, {"会", "hk", "x"}, {"蛤", "gh", "k"},
      {"匙", "cs", "z"},  {"弹", "dt", "s"},  {"藏", "cz", "s"}, {"栖", "qx", "z"}, {"扒", "bp", "c"},
      {"啊", "a", "b"},   {"浦", "p", "b"},   {"发", "f", "b"},  {"银", "y", "x"},  {"行", "hx", "y"},
      {"中", "z", "c"},   {"长", "cz", "x"},  {"茅", "m", "n"},  {"丐", "g", "h"},  {"亍", "c", "x"},
  };
  for (const Case& c : cases) {
    for (const char* l = c.in; *l; ++l) EXPECT_TRUE(Of(c.character, *l)) << c.character << " " << *l;
    for (const char* l = c.notIn; *l; ++l) EXPECT_FALSE(Of(c.character, *l)) << c.character << " " << *l;
  }
}

// Characters whose everyday reading is not the first one a dictionary lists: each is filed under
// the initial of every reading the modern dictionaries give it.
TEST(PinyinTables, CommonPolyphonesUnderEachModernReading) {
  struct Case {
    const char* character;
    const char* in;
  } cases[] = {
      {"调", "dt"}, {"乐", "ly"}, {"参", "cs"}, {"给", "gj"}, {"车", "cj"}, {"区", "oq"}, {"单", "cds"}, {"传", "cz"},
      {"识", "sz"}, {"壳", "kq"}, {"曝", "bp"}, {"将", "jq"}, {"龈", "ky"}, {"靓", "jl"}, {"覃", "qt"},  {"荨", "qx"},
      {"阚", "hk"}, {"长", "cz"}, {"行", "hx"}, {"朝", "cz"}, {"便", "bp"}, {"降", "jx"}, {"率", "ls"},  {"奇", "jq"},
      {"省", "sx"}, {"系", "jx"}, {"校", "jx"}, {"属", "sz"}, {"解", "jx"}, {"厦", "sx"}, {"仇", "cq"},  {"曾", "cz"},
      {"查", "cz"}, {"秘", "bm"}, {"吓", "hx"}, {"折", "sz"}, {"朴", "p"},  {"乘", "cs"}, {"盛", "cs"},  {"沈", "cs"},
      {"宿", "sx"}, {"贾", "gj"}, {"翟", "dz"}, {"句", "gj"}, {"差", "c"},  {"藏", "cz"}, {"着", "z"},
  };
  for (const Case& c : cases)
    for (const char* l = c.in; *l; ++l) EXPECT_TRUE(Of(c.character, *l)) << c.character << " " << *l;
}

TEST(IsCharOfInitial, AliasesOffsetsAndBadIndexes) {
  const CRomSpell& s = Spell();
  EXPECT_EQ(IsCharOfInitial("ａ", s, Letter('a')), 0);
  EXPECT_EQ(IsCharOfInitial("Ｙ", s, Letter('y')), 0);
  EXPECT_EQ(IsCharOfInitial("１", s, Letter('y')), 0);
  EXPECT_EQ(IsCharOfInitial("22", s, Letter('e')), 0);
  EXPECT_EQ(IsCharOfInitial("０", s, Letter('l')), 0);
  EXPECT_EQ(IsCharOfInitial("啊", s, Letter('a')), 0);  // the first entry of the list
  EXPECT_EQ(IsCharOfInitial("阿", s, Letter('a')), 2);
  EXPECT_EQ(IsCharOfInitial("阿", s, -1), -1);
  EXPECT_EQ(IsCharOfInitial("阿", s, 26), -1);
  // A pair straddling two list entries (the trail of one, the lead of the next) is not a member.
  const std::string a = s.m_chars[Letter('a')];
  EXPECT_EQ(IsCharOfInitial(a.substr(1, 2).c_str(), s, Letter('a')), -1);
  EXPECT_EQ(s.m_chars[Letter('u')], "uUｕＵ");
}

// -- matching -------------------------------------------------------------------------------------

TEST(MatchStockInput, ByCode) {
  struct Case {
    int code;
    const char* typed;
    int expected;
  } cases[] = {{600519, "6", 0}, {600519, "60", 0}, {600519, "519", 10}, {600519, "600519", 0},
               {1, "000001", 0}, {1, "1", 10},      {2594, "7", -1},     {600519, "6005190", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Match("贵州茅台", c.typed, c.code), c.expected);
  }
}

TEST(MatchStockInput, ByNameAndByInitials) {
  struct Case {
    const char* name;
    const char* typed;
    int expected;
  } cases[] = {
      {"浦发银行", "pf", 0},
      {"浦发银行", "PF", 0},
      {"浦发银行", "pfyx", 0},
      {"浦发银行", "fy", 10},
      {"浦发银行", "py", 10},
      {"浦发银行", "fp", -1},
      {"浦发银行", "发银", 10},
      {"浦发银行", "浦发", 0},
      {"浦发银行", "银x", 10},
      {"浦发银行", "q", -1},
      {"贵州茅台", "gzmt", 0},
      {"贵州茅台", "mt", 10},
      {"ST海通", "s", 0},
      {"ST海通", "st", 10},
      {"ST海通", "sth", 10},
      {"*ST国华", "stg", 10},
      {"Ｎ同方", "n", 0},
      {"Ｎ同方", "ntf", 0},
      {"云赛Ｂ", "ysb", 0},
      {"股票１号", "gpy", 0},
      {"股票１号", "1", -1},
      {"股票22", "gpe", 0},
      {"ＸＤ股票", "xdgp", 0},
      {"  浦发银行", "pf", 0},
      {"    ", "a", -1},
      {"50ETF", "e", 0},
      {"浦发银行", "p f", 0},
      {"浦发银行", "7", -1},
      // Any reading of each character: 行 háng or xíng, 中 zhōng, 哈 hā.
      {"浦发银行", "pfyh", 0},
      {"中国银行", "zgyh", 0},
      {"中国银行", "zgyx", 0},
      {"招商银行", "zsyh", 0},
      {"哈药股份", "hygf", 0},
      {"哈药股份", "gygf", -1},
      {"中国银行", "gh", 10},
      {"中国银行", "yg", -1},
      // Everyday words read with a character's second reading.
      {"音乐", "yy", 0},
      {"人参", "rs", 0},
      {"供给", "gj", 0},
      {"调味品", "twp", 0},
      {"单县", "sx", 0},
      {"传记", "zj", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.typed);
    EXPECT_EQ(Match(c.name, c.typed), c.expected);
  }
  EXPECT_EQ(MatchStockInput(1, nullptr, 4, "a", 1, Spell()), -1);
  EXPECT_EQ(MatchStockInput(1, "ab", 0, "a", 1, Spell()), -1);
  EXPECT_EQ(MatchStockInput(1, "ab", 2, "a", 0, Spell()), -1);
  EXPECT_EQ(Match("浦发", "浦发银行"), -1);  // longer than the name and not in the code
}

// GBK extension characters have trail bytes in the ASCII range: a typed letter must never match
// one, and the scan must step over them whole.
TEST(MatchStockInput, ExtensionCharactersAreSteppedOverWhole) {
  // 丂 is 81 40 ("@"), 堃 is 88 D2, 喆 is 86 B4, 玥 is AB 68 ("h"), 瑺 is AC 76 ("v").
  EXPECT_EQ(std::string("玥"), "\xAB\x68");
  EXPECT_EQ(Match("玥科技", "h"), -1);  // "h" is the trail byte of 玥, not a character of the name
  EXPECT_EQ(Match("瑺科技", "v"), -1);
  EXPECT_EQ(Match("玥科技", "kj", 1), 10);
  EXPECT_EQ(Match("丂堃科技", "kj"), 10);
  EXPECT_EQ(Match("丂@科技", "@"), 10);  // a real "@" after the character is still found
  EXPECT_EQ(Match("丂科技", "@"), -1);
  EXPECT_EQ(Match("丂科技", "科技"), 10);
  // 81 53 has the trail byte "S": a scan landing on it would read "S" and the lead of Ａ, a pair of
  // s's alias list.
  EXPECT_EQ(Match("\x81\x53"
                  "Ａ",
                  "s"),
            -1);
  EXPECT_EQ(Match("\x81\x53"
                  "Ｓ",
                  "s"),
            10);
  // The literal step: "h" as a trail byte before a real "H".
  EXPECT_EQ(Match("玥H", "h"), 0);
}

// The index gives what a walk of every kept name with MatchStockInput gives, typed key by key (each
// keystroke narrowing the last result) or all at once, after deletions and on unrelated texts.
TEST(StockSearchIndex, SameRowsAsAWalkOfEveryName) {
  const char* const names[] = {"浦发银行", "中国银行",
                               "招商银行", "平安银行",
                               "哈药股份", "贵州茅台",
                               "ST海通",   "*ST国华",
                               "Ｎ同方",   "云赛Ｂ",
                               "股票１号", "股票22",
                               "ＸＤ股票", "  浦发银行",
                               "    ",     "50ETF",
                               "玥科技",   "丂堃科技",
                               "丂@科技",  "\x81\x53Ａ",
                               "玥H",      "一二三四五六七八九十甲乙",
                               "长江电力", "重庆啤酒",
                               "行动教育", "",
                               "600银行",  "pf银行",
                               "  Ab",     "x",
                               "银\xB0",   "bB科技",
                               "Ｂ股3号"};
  StockNameMap table;
  for (std::size_t i = 0; i < std::size(names); ++i) {
    for (std::uint32_t market : {1u, 2u}) {
      StockNameRecord r;
      // Shanghai 600000 + i, Shenzhen 000001 + i and 300001 + i (kinds kept and not).
      const std::uint32_t code =
          market == 1 ? 600000 + static_cast<std::uint32_t>(i) * 7 : 1 + static_cast<std::uint32_t>(i) * 13;
      r.key = MakeStockKey(market, code);
      std::strncpy(r.name, names[i], sizeof r.name - 1);
      table[code] = r;
    }
  }
  std::vector<std::string> queries = {
      "p",    "pf",   "pfy",  "pfyh", "pfyx",   "zgyh", "hygf", "gygf",
      "6",    "60",   "600",  "6000", "600007", "000",  "0001", "13",
      "y",    "Y",    "ST",   "st",   "sth",    "1",    "22",   "e",
      "gpe",  "浦",   "浦发", "发银", "银x",    "p f",  " ",    "h",
      "H",    "@",    "科技", "kj",   "\xAB",   "\x81", "zz",   "cjdl",
      "zqpj", "xdjy", "hdjy", "yhyh", "600银",  "银行", "q",    "abcdefghijklmnopqrstuvwxyz0123456789"};
  for (char c = 'a'; c <= 'z'; ++c) queries.push_back(std::string(1, c));  // one letter alone
  for (char c = 'A'; c <= 'Z'; ++c) queries.push_back(std::string(1, c));
  for (char c = '0'; c <= '9'; ++c) queries.push_back(std::string(1, c));
  // Today's walk: every kept name through MatchStockInput.
  auto walk = [&](const std::string& typed) {
    std::vector<StockKey> keys;
    for (const SearchRow& row : SearchStocks(table, typed, Spell())) keys.push_back(row.key);
    return keys;
  };
  auto keysOf = [](const StockSearchIndex& index, const std::vector<std::uint32_t>& found) {
    std::vector<StockKey> keys;
    keys.reserve(found.size());
    for (std::uint32_t at : found) keys.push_back(index.Row(at).key);
    return keys;
  };
  StockSearchIndex typing(table, Spell());
  for (const std::string& q : queries) {
    SCOPED_TRACE(q);
    const std::vector<StockKey> expected = walk(q);
    StockSearchIndex fresh(table, Spell());
    EXPECT_EQ(keysOf(fresh, fresh.Search(q)), expected);
    // Key by key (a double-byte character arrives whole), then back to nothing and again.
    std::vector<StockKey> last;
    for (std::size_t k = 1; k <= q.size(); ++k) {
      if (static_cast<unsigned char>(q[k - 1]) >= 0x81 && k < q.size()) ++k;
      last = keysOf(typing, typing.Search(q.substr(0, k)));
      EXPECT_EQ(last, walk(q.substr(0, k))) << k;
    }
    EXPECT_EQ(last, expected);
    // Deleting the last character widens the result again.
    if (q.size() > 1) {
      EXPECT_EQ(keysOf(typing, typing.Search(q.substr(0, q.size() - 1))), walk(q.substr(0, q.size() - 1)));
    }
  }
  EXPECT_TRUE(typing.Search("").empty());
  EXPECT_EQ(keysOf(typing, typing.Search("pfyh")), walk("pfyh"));
  // A text that only shares a beginning with the last one is searched afresh.
  EXPECT_EQ(keysOf(typing, typing.Search("pfzz")), walk("pfzz"));
  EXPECT_EQ(keysOf(typing, typing.Search("yh")), walk("yh"));
}

TEST(SearchStocks, KeepsTheSearchedKindsInKeyOrderWithPrefixes) {
  StockNameMap names;
  auto add = [&](StockKey key, const char* name) {
    StockNameRecord r;
    r.key = key;
    std::strncpy(r.name, name, sizeof r.name - 1);
    names[key & 0xFFFFFF] = r;
  };
  add(0x02000001, "平安银行");
  add(0x010927C0, "浦发银行");
  add(0x010929C7, "贵州茅台");
  add(0x0107C83A, "50ETF");   // 510010: Shanghai kind 2
  add(0x010DBF25, "云赛B");   // 900901: kind 1, not searched
  add(0x02049571, "特锐德");  // 300401 is ChiNext
  add(0x0202704A, "创业板");  // 159818: Shenzhen kind 6
  const std::vector<SearchRow> six = SearchStocks(names, "6", Spell());
  ASSERT_EQ(six.size(), 2u);
  EXPECT_EQ(six[0].line, "SH600000 浦发银行");
  EXPECT_EQ(six[1].line, "SH600519 贵州茅台");
  EXPECT_EQ(SearchStocks(names, "600519", Spell()).size(), 1u);
  const std::vector<SearchRow> y = SearchStocks(names, "y", Spell());
  // 浦发银行, 贵州茅台 (台 also reads yí), 平安银行, 创业板 (云赛B is not searched).
  ASSERT_EQ(y.size(), 4u);
  EXPECT_EQ(y[0].key, 0x010927C0u);
  EXPECT_EQ(y[1].key, 0x010929C7u);
  EXPECT_EQ(y[2].line, "SZ000001 平安银行");
  EXPECT_TRUE(SearchStocks(names, "", Spell()).empty());
  EXPECT_STREQ(MarketPrefix(3), "SB");
  EXPECT_STREQ(MarketPrefix(4), "ZD");
  EXPECT_STREQ(MarketPrefix(9), "ZD");
  // Lines are cut at 31 bytes on a character.
  add(0x010927C1, "一二三四五六七八九十甲乙");
  const std::vector<SearchRow> cut = SearchStocks(names, "600001", Spell());
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].line, "SH600001 一二三四五六七八九十甲");
  EXPECT_LE(cut[0].line.size(), 31u);
}

}  // namespace
