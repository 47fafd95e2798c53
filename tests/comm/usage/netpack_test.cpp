// The typed table: its exact bytes, every error text, round trips, and the checks of Load.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <string>

#include "comm/usage/CNetPack.h"
#include "tests/comm/usage/test_bytes.h"

using usagetest::Bytes;

namespace {

// Only seqLow, flags and command are set; every other field is zero-initialised.
_tag_pag_NET_HEAD SampleHead() {
  _tag_pag_NET_HEAD h{};
  h.seqLow = 7;
  h.flags = 0x80000000;
  h.command = 1000002;
  return h;
}

// Header column 100000 and a nested one-column table in column 100001.
CNetPack SampleEnvelope() {
  // Column 100001 holds a one-row table whose only cell is the int32 11 in column 300000005.
  CNetPack inner;
  EXPECT_TRUE(inner.SetInt32(0, 300000005, 11));
  CNetPack outer;
  EXPECT_TRUE(outer.SetHeader(0, 100000, SampleHead()));
  EXPECT_TRUE(outer.SetPack(0, 100001, inner));
  return outer;
}

// Save failure is recorded as a test failure, and the string produced so far is still returned.
std::string Saved(const CNetPack& pack) {
  std::string out;
  EXPECT_TRUE(pack.Save(out));
  return out;
}

}  // namespace

// The layout is a 16-byte table header (row size, rows, columns, 0), then 16 bytes per column
// descriptor, then the rows. The nested table is 16 + 16 + 4 = 36 bytes, so the row is 28 + 36 =
// 64 and the whole is 16 + 2 * 16 + 64 = 112. Column packs type | length << 6: here type 8 is the
// 28-byte header and type 1 the nested table.
TEST(NetPackBytes, EnvelopeExampleIs112Bytes) {
  const std::string expected = Bytes()
                                   .Table(64, 1, 2)
                                   .Column(8, 28, 100000)
                                   .Column(1, 36, 100001)
                                   .Head(7, 0x80000000, 1000002)
                                   .Table(4, 1, 1)
                                   .Column(6, 4, 300000005)
                                   .U32(11);
  CNetPack pack = SampleEnvelope();
  EXPECT_EQ(pack.RowSize(), 64);
  EXPECT_EQ(pack.RowCount(), 1);
  const std::string saved = Saved(pack);
  EXPECT_EQ(saved.size(), 112u);
  EXPECT_EQ(saved, expected);
}

// A table with no columns saves as its 16-byte header alone, all counts zero.
TEST(NetPackBytes, NewTableIsSixteenBytes) { EXPECT_EQ(Saved(CNetPack()), Bytes().Table(0, 0, 0).str()); }

// Columns stay in first-set order: int64 (type 4, 8 bytes), bytes (type 2, whose length 4 comes
// from the first value, embedded NUL included) and int32 (type 6). The row is 8 + 4 + 4 = 16
// bytes. The second SetInt64 replaces the value 9 in place, so no column is added.
TEST(NetPackBytes, CellsOfEveryWrittenTypeLandInColumnOrder) {
  CNetPack pack;
  ASSERT_TRUE(pack.SetInt64(0, 500000001, -2));
  ASSERT_TRUE(pack.SetBytes(0, 700000002, std::string("ab\0c", 4)));
  ASSERT_TRUE(pack.SetInt32(0, 300000005, 0x01020304));
  // Rewriting a cell keeps its place.
  ASSERT_TRUE(pack.SetInt64(0, 500000001, 9));
  EXPECT_EQ(Saved(pack), Bytes()
                             .Table(16, 1, 3)
                             .Column(4, 8, 500000001)
                             .Column(2, 4, 700000002)
                             .Column(6, 4, 300000005)
                             .I64(9)
                             .Raw(std::string("ab\0c", 4))
                             .U32(0x01020304)
                             .str());
}

// Setting row 1 appends a row whose unset cells are zero, which is the 0 written for column 5 in
// row 1. Row 3 is refused while only rows 0 and 1 exist, since the next row to append would be 2.
TEST(NetPackRows, SettingRowOneAppendsAZeroFilledRowAndRowTwoIsAnIndexError) {
  CNetPack pack;
  ASSERT_TRUE(pack.SetInt32(0, 5, 1));
  ASSERT_TRUE(pack.SetInt32(0, 7, 2));
  ASSERT_TRUE(pack.SetInt32(1, 7, 3));
  EXPECT_EQ(pack.RowCount(), 2);
  EXPECT_EQ(pack.State(), CNetPack::kStateAdding);
  EXPECT_EQ(Saved(pack), Bytes().Table(8, 2, 2).Column(6, 4, 5).Column(6, 4, 7).U32(1).U32(2).U32(0).U32(3).str());
  EXPECT_FALSE(pack.SetInt32(3, 7, 4));
  EXPECT_EQ(pack.GetError(), "index error");
}

// The first value fixes the column at 4 bytes. "xyzzy" is cut to "xyzz", and "q" is followed by
// three zero bytes.
TEST(NetPackRows, BytesLongerThanTheColumnAreCutShorterOnesLeaveZeros) {
  CNetPack pack;
  ASSERT_TRUE(pack.SetBytes(0, 1, "abcd"));
  ASSERT_TRUE(pack.SetBytes(1, 1, "xyzzy"));
  ASSERT_TRUE(pack.SetBytes(2, 1, "q"));
  EXPECT_EQ(Saved(pack), Bytes().Table(4, 3, 1).Column(2, 4, 1).Raw("abcd").Raw("xyzz").Raw("q").Zeros(3).str());
}

// A new table moves to defining on its first set and to reading on its first get. A loaded table
// starts in adding, so it accepts row 1 for an existing column.
TEST(NetPackStates, FollowDefiningAddingAndReading) {
  CNetPack pack;
  EXPECT_EQ(pack.State(), CNetPack::kStateNew);
  ASSERT_TRUE(pack.SetHeader(0, 100000, SampleHead()));
  EXPECT_EQ(pack.State(), CNetPack::kStateDefining);
  _tag_pag_NET_HEAD h{};
  ASSERT_TRUE(pack.GetHeader(0, 100000, h));
  EXPECT_EQ(pack.State(), CNetPack::kStateReading);
  EXPECT_EQ(h.seqLow, 7u);
  EXPECT_EQ(h.command, 1000002);

  // A loaded table takes new rows for its columns until it is read.
  CNetPack loaded;
  ASSERT_TRUE(loaded.Load(Saved(pack)));
  EXPECT_EQ(loaded.State(), CNetPack::kStateAdding);
  EXPECT_TRUE(loaded.SetHeader(1, 100000, SampleHead()));
  EXPECT_EQ(loaded.RowCount(), 2);
}

// One case per error text: the steps and the text they must leave.
struct ErrorCase {
  // Shown by PrintTo and used as the generated test name.
  const char* name;
  std::function<bool(CNetPack&)> steps;
  const char* text;
};

// Lets gtest print the case name instead of raw bytes in failure messages.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class NetPackErrors : public ::testing::TestWithParam<ErrorCase> {};

// The steps must fail as a whole and leave exactly this text. The texts are compared as they
// stand.
TEST_P(NetPackErrors, LeaveTheirText) {
  CNetPack pack;
  EXPECT_FALSE(GetParam().steps(pack));
  EXPECT_EQ(pack.GetError(), GetParam().text);
}

namespace {

// One row holding 5 in int32 column 1. Cases assign it into p so they start from a table that has
// a column.
CNetPack OneInt32Column() {
  CNetPack pack;
  pack.SetInt32(0, 1, 5);
  return pack;
}

}  // namespace

// One case per error text. Several Load cases check sizes before trusting them: 15 bytes is
// shorter than the 16-byte header. Two rows of 4 bytes need 8 bytes where 4 are held, and a row
// size of 8 differs from the 4-byte column sum. 0x10000 rows of 0x10000 bytes wrap to 0 in 32
// bits, so the check must not use 32-bit arithmetic. 0x10000000 descriptors run far past the end
// of the input. The last lambda turns each case name into the test name.
INSTANTIATE_TEST_SUITE_P(
    AllTexts, NetPackErrors,
    ::testing::Values(
        ErrorCase{"NegativeRow", [](CNetPack& p) { return p.SetInt32(-1, 1, 0); }, "index error"},
        ErrorCase{"NewColumnOutsideRowZero", [](CNetPack& p) { return p.SetInt32(0, 1, 0) && p.SetInt32(1, 2, 0); },
                  "index error"},
        ErrorCase{"ReadEmptyTable",
                  [](CNetPack& p) {
                    _tag_pag_NET_HEAD h;
                    // An empty table has no row 0, so even a read reports an index error.
                    return p.GetHeader(0, 1, h);
                  },
                  "index error"},
        ErrorCase{"ReadPastLastRow",
                  [](CNetPack& p) {
                    p = OneInt32Column();
                    _tag_pag_NET_HEAD h;
                    // The table has only row 0.
                    return p.GetHeader(1, 1, h);
                  },
                  "index error"},
        ErrorCase{"SetAfterRead",
                  [](CNetPack& p) {
                    _tag_pag_NET_HEAD h{};
                    p.SetHeader(0, 100000, h);
                    p.GetHeader(0, 100000, h);
                    // After a get, a set of either type fails. The || runs the second set only if
                    // the first one failed, and both must fail for the case to pass.
                    return p.SetInt32(0, 100000, 1) || p.SetHeader(0, 100000, h);
                  },
                  "use state error"},
        ErrorCase{"NewColumnAfterSecondRow",
                  [](CNetPack& p) { return p.SetInt32(0, 1, 0) && p.SetInt32(1, 1, 0) && p.SetInt32(0, 2, 0); },
                  "adDate etntype error"},
        ErrorCase{"Int32IntoInt64Column", [](CNetPack& p) { return p.SetInt64(0, 1, 0) && p.SetInt32(0, 1, 0); },
                  "Datatype error"},
        ErrorCase{"AppendBeyondTheLargestRowCount",
                  [](CNetPack& p) {
                    // One zero-length column and INT_MAX rows: a valid table of 32 bytes.
                    return p.Load(Bytes().Table(0, INT_MAX, 1).Column(2, 0, 1).str()) && p.SetBytes(INT_MAX, 1, "");
                  },
                  "memory error"},
        ErrorCase{"MissingColumn",
                  [](CNetPack& p) {
                    // Column 2 was never defined.
                    p = OneInt32Column();
                    _tag_pag_NET_HEAD h;
                    return p.GetHeader(0, 2, h);
                  },
                  "no type error"},
        ErrorCase{"HeaderOfInt32Column",
                  [](CNetPack& p) {
                    p = OneInt32Column();
                    _tag_pag_NET_HEAD h;
                    // Column 1 holds an int32, so reading it as a header does not match.
                    return p.GetHeader(0, 1, h);
                  },
                  "type does not match"},
        ErrorCase{"PackOfHeaderColumn",
                  [](CNetPack& p) {
                    CNetPack out;
                    // A header column cannot be read back as a nested table.
                    return p.SetHeader(0, 1, SampleHead()) && p.GetPack(0, 1, out);
                  },
                  "type does not match"},
        ErrorCase{"SetPackOfItself", [](CNetPack& p) { return p.SetPack(0, 1, p); }, "this error"},
        ErrorCase{"GetPackIntoItself", [](CNetPack& p) { return p.SetPack(0, 1, CNetPack()) && p.GetPack(0, 1, p); },
                  "this error"},
        // NOLINTNEXTLINE(bugprone-string-constructor): the size limit under test
        ErrorCase{"BytesOverSixtyMillion", [](CNetPack& p) { return p.SetBytes(0, 1, std::string(60000001, 'x')); },
                  "length too big"},
        ErrorCase{"NestedTableLargerThanItsColumn",
                  [](CNetPack& p) {
                    CNetPack small, large;
                    small.SetInt32(0, 1, 1);
                    large.SetInt64(0, 1, 1);
                    // The first nested table fixes column 9 at small's 16 + 16 + 4 = 36 bytes.
                    // large needs 16 + 16 + 8 = 40, so it is too big.
                    return p.SetPack(0, 9, small) && p.SetPack(1, 9, large);
                  },
                  "length too big"},
        ErrorCase{"NestedTableShorterThanItsColumn",
                  [](CNetPack& p) {
                    CNetPack small, large;
                    small.SetInt32(0, 1, 1);
                    large.SetInt64(0, 1, 1);
                    // This time the column is 40 bytes, from large, and the 36-byte small is too
                    // short to fill it.
                    return p.SetPack(0, 9, large) && p.SetPack(1, 9, small);
                  },
                  "length too small"},
        ErrorCase{"LoadFifteenBytes", [](CNetPack& p) { return p.Load(std::string(15, '\0')); }, "load length short"},
        ErrorCase{"LoadOneRowMoreThanHeld",
                  [](CNetPack& p) { return p.Load(Bytes().Table(4, 2, 1).Column(6, 4, 1).U32(1).str()); },
                  "load length error"},
        ErrorCase{"LoadRowSizeOtherThanColumnSum",
                  [](CNetPack& p) { return p.Load(Bytes().Table(8, 1, 1).Column(6, 4, 1).U32(1).U32(2).str()); },
                  "load length error"},
        ErrorCase{"LoadSizesThatWrapIn32Bits",
                  [](CNetPack& p) {
                    // 65536 rows of 65536 bytes: the product is 0 in 32 bits.
                    return p.Load(Bytes().Table(0x10000, 0x10000, 1).Column(2, 0x10000, 1).str());
                  },
                  "load length error"},
        ErrorCase{"LoadColumnCountPastTheEnd",
                  [](CNetPack& p) { return p.Load(Bytes().Table(0, 0, 0x10000000).str()); }, "load length error"},
        ErrorCase{"LoadTypeAboveEight",
                  [](CNetPack& p) {
                    // The first descriptor is valid, and the second has type 9, above the highest
                    // type accepted.
                    return p.Load(Bytes().Table(8, 1, 2).Column(6, 4, 1).Column(9, 4, 2).U32(1).U32(2).str());
                  },
                  "data type error"},
        ErrorCase{"LoadInt32ColumnOfEightBytes",
                  [](CNetPack& p) { return p.Load(Bytes().Table(8, 1, 1).Column(6, 8, 1).I64(1).str()); },
                  "data type error"},
        ErrorCase{"LoadHeaderColumnOfFourBytes",
                  [](CNetPack& p) { return p.Load(Bytes().Table(4, 1, 1).Column(8, 4, 1).U32(1).str()); },
                  "data type error"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// A later success does not clear the error text; it keeps the last failure.
TEST(NetPackErrors, ALaterSuccessKeepsTheText) {
  CNetPack pack;
  EXPECT_FALSE(pack.SetInt32(-1, 1, 0));
  EXPECT_TRUE(pack.SetInt32(0, 1, 0));
  EXPECT_EQ(pack.GetError(), "index error");
}

// 60,000,000 bytes is accepted (one more is "length too big"). The single column makes the row
// size equal to that length.
TEST(NetPackLimits, SixtyMillionBytesFit) {
  CNetPack pack;
  EXPECT_TRUE(pack.SetBytes(0, 700000001, std::string(60000000, 'x')));  // NOLINT(bugprone-string-constructor)
  EXPECT_EQ(pack.RowSize(), 60000000);
}

// Column 9 takes large's 40 bytes. small's 36 bytes is refused, while other has a different column
// id but is also 16 + 16 + 8 = 40 bytes, so it fits. other reads back intact, and row 0 still
// holds large.
TEST(NetPackLimits, ANestedTableInAnExistingColumnMustHaveItsLengthAndComesBack) {
  CNetPack small, large, other, pack;
  small.SetInt32(0, 1, 1);
  large.SetInt64(0, 1, 1);
  other.SetInt64(0, 2, 77);
  ASSERT_TRUE(pack.SetPack(0, 9, large));
  EXPECT_FALSE(pack.SetPack(1, 9, small)) << "reported success, but the cell could not be read back";
  ASSERT_TRUE(pack.SetPack(1, 9, other));
  CNetPack back;
  ASSERT_TRUE(pack.GetPack(1, 9, back));
  EXPECT_EQ(Saved(back), Saved(other));
  ASSERT_TRUE(pack.GetPack(0, 9, back));
  EXPECT_EQ(Saved(back), Saved(large));
}

TEST(NetPackLoad, AFailedLoadLeavesTheTableEmpty) {
  CNetPack pack = SampleEnvelope();
  // The first descriptor is fine, the second has type 9.
  ASSERT_FALSE(pack.Load(Bytes().Table(8, 1, 2).Column(6, 4, 1).Column(9, 4, 2).U32(1).U32(2).str()));
  // Even a table that held the sample envelope is left with no columns and no rows after the
  // failed Load, and it saves as the bare 16-byte header.
  EXPECT_TRUE(pack.Columns().empty());
  EXPECT_EQ(pack.RowCount(), 0);
  EXPECT_EQ(pack.RowSize(), 0);
  EXPECT_EQ(Saved(pack), Bytes().Table(0, 0, 0).str());
}

// Types 3, 5 and 7, with lengths 1, 2 and 3, are never written by this file's tests, yet Load
// accepts them. The bytes save back unchanged.
TEST(NetPackLoad, AcceptsTheUnwrittenTypesThreeFiveAndSeven) {
  const std::string bytes = Bytes().Table(6, 1, 3).Column(3, 1, 1).Column(5, 2, 2).Column(7, 3, 3).Raw("abcdef").str();
  CNetPack pack;
  ASSERT_TRUE(pack.Load(bytes));
  EXPECT_EQ(Saved(pack), bytes);
}

// The body has two rows, so its bytes column is 5 bytes wide, from "1.0.3". The envelope must
// round-trip byte for byte. The nested table comes back by column id or by position 1, since
// position 0 is the header. Position 2 does not exist and reports "no type error".
TEST(NetPackRoundTrip, SaveLoadSaveGivesTheSameBytesAndNestedTablesComeBack) {
  CNetPack body;
  body.SetInt64(0, 500000001, 123456789012345);
  body.SetBytes(0, 700000002, "1.0.3");
  body.SetBytes(1, 700000002, "1.0.4");
  CNetPack outer;
  outer.SetHeader(0, 100000, SampleHead());
  outer.SetPack(0, 100001, body);
  const std::string saved = Saved(outer);

  CNetPack loaded;
  ASSERT_TRUE(loaded.Load(saved));
  EXPECT_EQ(Saved(loaded), saved);
  CNetPack inner;
  ASSERT_TRUE(loaded.GetPack(0, 100001, inner));
  EXPECT_EQ(Saved(inner), Saved(body));
  CNetPack byPosition;
  ASSERT_TRUE(loaded.GetPackAt(0, 1, byPosition));
  EXPECT_EQ(Saved(byPosition), Saved(body));
  EXPECT_FALSE(loaded.GetPackAt(0, 2, byPosition));
  EXPECT_EQ(loaded.GetError(), "no type error");
}
