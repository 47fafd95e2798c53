// Build-time generator of the 26 pinyin-initial character lists of the stock search.
//
// Every GB2312 Chinese character is filed under the initial of each of its readings, as Unihan's
// kMandarin, kHanyuPinyin and the modern dictionaries' fields (kXHC1983, kTGHZ2013, kHanyuPinlu)
// list them, so a name matches whichever reading the user types. kHanyuPinyin alone misses most
// simplified characters, and with them readings such as the y of 乐 or the t of 调.
// Level 1 of GB2312 (rows 16-55) is ordered by pinyin: a level-1 character is filed under the
// initial of the block it sits in as well, and both ends of every block are checked against
// Unihan, so a misplaced block start stops the build. The few characters the search has always
// filed under a given letter keep it.
//
// Usage: make_pinyin_initials Unihan_Readings.txt.bz2 OUTPUT.cpp
//        (writes kPinyinInitialChars, kPinyinInitialSizes)
#include <bzlib.h>
#include <unicode/normalizer2.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Block {
  char letter;
  unsigned first;  // GB2312 code of the block's first level-1 character
};
// Level-1 blocks in code order; i, u and v have none.
const Block kBlocks[] = {{'a', 0xB0A1}, {'b', 0xB0C5}, {'c', 0xB2C1}, {'d', 0xB4EE}, {'e', 0xB6EA}, {'f', 0xB7A2},
                         {'g', 0xB8C1}, {'h', 0xB9FE}, {'j', 0xBBF7}, {'k', 0xBFA6}, {'l', 0xC0AC}, {'m', 0xC2E8},
                         {'n', 0xC4C3}, {'o', 0xC5B6}, {'p', 0xC5BE}, {'q', 0xC6DA}, {'r', 0xC8BB}, {'s', 0xC8F6},
                         {'t', 0xCBFA}, {'w', 0xCDDA}, {'x', 0xCEF4}, {'y', 0xD1B9}, {'z', 0xD4D1}};
constexpr unsigned kLevel1End = 0xD7F9;  // last level-1 character

// Characters always filed under these letters (UTF-8, letters).
const std::pair<const char*, const char*> kKept[] = {{"会", "k"},  {"蛤", "h"}, {"匙", "s"}, {"弹", "t"},
                                                     {"藏", "z"},  {"栖", "x"}, {"扒", "p"}, {"泊", "bp"},
                                                     {"重", "cz"}, {"期", "jq"}};

using Letters = std::uint32_t;  // bit i: letter 'a' + i
using Readings = std::map<UChar32, Letters>;

bool ReadBzip2(const char* path, std::string& text) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  int error = BZ_OK;
  BZFILE* bz = BZ2_bzReadOpen(&error, file, 0, 0, nullptr, 0);
  char buffer[1 << 16];
  while (error == BZ_OK) {
    const int n = BZ2_bzRead(&error, bz, buffer, sizeof buffer);
    if ((error == BZ_OK || error == BZ_STREAM_END) && n > 0) text.append(buffer, static_cast<std::size_t>(n));
  }
  const bool ok = error == BZ_STREAM_END;
  BZ2_bzReadClose(&error, bz);
  std::fclose(file);
  return ok;
}

// The initial of one reading ("xíng", "ḿ", "ê̄"): its first letter without marks.
Letters InitialOf(const std::string& reading, const icu::Normalizer2& nfd) {
  UErrorCode st = U_ZERO_ERROR;
  const icu::UnicodeString plain = nfd.normalize(icu::UnicodeString::fromUTF8(reading), st);
  if (U_FAILURE(st) || plain.isEmpty()) return 0;
  UChar c = plain[0];
  if (c >= 'A' && c <= 'Z') c = static_cast<UChar>(c - 'A' + 'a');
  return c >= 'a' && c <= 'z' ? Letters{1} << (c - 'a') : 0;
}

bool IsReadingField(const std::string& field) {
  for (const char* name : {"kMandarin", "kHanyuPinyin", "kXHC1983", "kTGHZ2013", "kHanyuPinlu"})
    if (field == name) return true;
  return false;
}

// "U+884C\tkHanyuPinyin\t20811.060:háng,xìng,xíng", "U+884C\tkMandarin\txíng háng" and
// "U+4E50\tkHanyuPinlu\tlè(283) yuè(54)" lines (a reading's frequency does not change its initial).
Readings ParseReadings(const std::string& text, const icu::Normalizer2& nfd) {
  Readings out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("U+", 0) != 0) continue;
    const std::size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
    if (tab1 == std::string::npos || tab2 == std::string::npos) continue;
    const std::string field = line.substr(tab1 + 1, tab2 - tab1 - 1);
    if (!IsReadingField(field)) continue;
    const UChar32 cp = static_cast<UChar32>(std::stoul(line.substr(2, tab1 - 2), nullptr, 16));
    std::istringstream values(line.substr(tab2 + 1));
    std::string group;
    while (values >> group) {
      if (const std::size_t colon = group.find(':'); colon != std::string::npos) group.erase(0, colon + 1);
      std::istringstream readings(group);
      std::string reading;
      while (std::getline(readings, reading, ',')) out[cp] |= InitialOf(reading, nfd);
    }
  }
  return out;
}

char BlockLetter(unsigned code) {
  char letter = 0;
  for (const Block& b : kBlocks)
    if (code >= b.first) letter = b.letter;
  return letter;
}

// The GB2312 Chinese characters in code order: level 1 (rows 16-55), then level 2 (rows 56-87).
std::vector<unsigned> Gb2312Codes() {
  std::vector<unsigned> codes;
  for (unsigned row = 0xB0; row <= 0xF7; ++row) {
    for (unsigned col = 0xA1; col <= 0xFE; ++col) {
      if (row == 0xD7 && col > 0xF9) continue;  // the unused end of row 55
      codes.push_back(row << 8 | col);
    }
  }
  return codes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s Unihan_Readings.txt.bz2 OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  std::string unihan;
  if (!ReadBzip2(argv[1], unihan)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  UConverter* gb = ucnv_open("GB2312", &status);
  if (U_FAILURE(status) || gb == nullptr || nfd == nullptr) {
    std::fprintf(stderr, "ICU: %s\n", u_errorName(status));
    return 1;
  }
  const Readings readings = ParseReadings(unihan, *nfd);

  auto toUnicode = [&](unsigned code) -> UChar32 {
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    UChar u[4];
    UErrorCode st = U_ZERO_ERROR;
    const int n = ucnv_toUChars(gb, u, 4, bytes, 2, &st);
    return U_SUCCESS(st) && n == 1 && u[0] != 0xFFFD && u[0] != 0x1A ? u[0] : -1;
  };
  auto toGb = [&](const char* utf8) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(utf8);
    char out[8] = {};
    UErrorCode st = U_ZERO_ERROR;
    const int n = ucnv_fromUChars(gb, out, sizeof out, u.getBuffer(), u.length(), &st);
    return U_SUCCESS(st) && n == 2 ? (static_cast<unsigned char>(out[0]) << 8 | static_cast<unsigned char>(out[1]))
                                   : 0u;
  };
  auto unihanLetters = [&](unsigned code) -> Letters {
    const auto it = readings.find(toUnicode(code));
    return it == readings.end() ? 0 : it->second;
  };

  const std::vector<unsigned> codes = Gb2312Codes();
  // Both ends of each level-1 block must read with the block's initial.
  int failures = 0;
  for (std::size_t b = 0; b < std::size(kBlocks); ++b) {
    const unsigned first = kBlocks[b].first;
    const unsigned end = b + 1 < std::size(kBlocks) ? kBlocks[b + 1].first : kLevel1End + 1;
    unsigned last = 0;
    for (unsigned code : codes)
      if (code < end) last = code;
    const Letters bit = Letters{1} << (kBlocks[b].letter - 'a');
    for (unsigned code : {first, last}) {
      if ((unihanLetters(code) & bit) == 0) {
        std::fprintf(stderr, "block %c: %04X has no reading with %c\n", kBlocks[b].letter, code, kBlocks[b].letter);
        ++failures;
      }
    }
  }
  if (failures > 0) return 1;

  std::map<unsigned, Letters> kept;
  for (const auto& [c, letters] : kKept)
    for (const char* l = letters; *l; ++l) kept[toGb(c)] |= Letters{1} << (*l - 'a');

  std::array<std::vector<unsigned>, 26> lists;
  std::array<int, 26> level1{}, level2{};
  int characters = 0, unread = 0;
  for (unsigned code : codes) {
    if (toUnicode(code) < 0) continue;  // not a character of the set
    ++characters;
    const bool isLevel1 = code <= kLevel1End;
    Letters letters = unihanLetters(code) | (isLevel1 ? Letters{1} << (BlockLetter(code) - 'a') : 0);
    if (auto k = kept.find(code); k != kept.end()) letters |= k->second;
    if (letters == 0) ++unread;
    for (int i = 0; i < 26; ++i) {
      if ((letters >> i & 1u) == 0) continue;
      lists[static_cast<std::size_t>(i)].push_back(code);
      ++(isLevel1 ? level1 : level2)[static_cast<std::size_t>(i)];
    }
  }

  std::ofstream out(argv[2], std::ios::binary);
  out << "// Generated by scripts/gen/make_pinyin_initials.cpp from ICU's GB2312 table and Unihan's\n"
         "// readings. Do not edit.\n#include \"market/trend/PinyinInitials.h\"\n\n"
         "const char* const kPinyinInitialChars[26] = {\n";
  int total = 0;
  for (int i = 0; i < 26; ++i) {
    out << "    // " << static_cast<char>('a' + i) << ": " << level1[i] << " + " << level2[i] << "\n    \"";
    int k = 0;
    for (unsigned code : lists[i]) {
      char hex[24];
      std::snprintf(hex, sizeof hex, "\\x%02X\\x%02X", code >> 8, code & 0xFF);
      out << hex;
      if (++k % 16 == 0) out << "\"\n    \"";
    }
    out << "\",\n";
    total += static_cast<int>(lists[i].size());
  }
  out << "};\n\nconst int kPinyinInitialSizes[26][2] = {\n";
  for (int i = 0; i < 26; ++i) out << "    {" << level1[i] << ", " << level2[i] << "},\n";
  out << "};\n";
  std::printf("pinyin initials: %d characters, %d entries, %d without a reading\n", characters, total, unread);
  ucnv_close(gb);
  return out && unread == 0 ? 0 : 1;
}
