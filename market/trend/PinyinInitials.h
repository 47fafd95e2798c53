// The GB2312 characters filed by the initial of their pinyin reading, letters a-z: two-byte GBK
// codes run together (made at build time, see docs/trend.md).
#pragma once

extern const char* const kPinyinInitialChars[26];
// Characters of each list: level 1, level 2 of GB2312.
extern const int kPinyinInitialSizes[26][2];
