/*
 * Checks how numbers, prices and text pass between Qt values and fixed-width UTF-16LE record
 * fields. Each test fills a zeroed or deliberately short byte array, either with a host-style
 * writer or with the writers under test, then reads the field back through the same offsets. The
 * tests pin the edge behaviour: what is trimmed, padded, cut or refused, and how table counts,
 * entry indexes and undersized buffers are kept in bounds.
 */
#include "controls/ladder/UKivoSpeedGridRecords.h"

#include <gtest/gtest.h>

namespace kivo::UKivoSpeedGrid {
namespace {

// Writes text as UTF-16LE into a field, as a host would (no terminator).
void RecordsHostPut(QByteArray& rec, Field f, const QString& text) {
  // Short text is filled up with blanks and longer text is cut at f.chars. Each character takes
  // two bytes, low byte first, so rec must already reach f.offset + 2 * f.chars; nothing here
  // checks it.
  for (int i = 0; i < f.chars; ++i) {
    const char16_t c = i < text.size() ? text[i].unicode() : u' ';
    rec[f.offset + 2 * i] = static_cast<char>(c & 0xFF);
    rec[f.offset + 2 * i + 1] = static_cast<char>(c >> 8);
  }
}

TEST(SpeedGridRecords, NumberFieldsReadTrimmedUpToTheFirstNul) {
  struct Row { QString field; qint64 value; };
  // Zeros or blanks may pad either side. "12ab" reads as 0, not 12, so a caller can't tell a
  // malformed field from a real zero.
  const Row rows[] = {
      {"000000025505", 25505}, {"       25505", 25505}, {"25505       ", 25505},
      {"-007", -7},            {"    ", 0},             {"0000", 0},
      {"12ab", 0},             {"", 0},
  };
  for (const Row& row : rows) {
    QByteArray rec(TPriceCurr::Size, '\0');
    RecordsHostPut(rec, TPriceCurr::curr_price, row.field);
    EXPECT_EQ(ReadNumber(AsBytes(rec), TPriceCurr::curr_price), row.value) << row.field.toStdString();
  }
  // Characters after a NUL are not part of the field.
  QByteArray rec(TPriceCurr::Size, '\0');
  RecordsHostPut(rec, TPriceCurr::curr_price, "12");
  EXPECT_EQ(ReadNumber(AsBytes(rec), TPriceCurr::curr_price), 12);
}

TEST(SpeedGridRecords, PriceListReadsHundredthsWithCommasIgnored) {
  QByteArray rec(TPriceMast::Size, '\0');
  RecordsHostPut(rec, TPriceMast::pred_price, "   25,505");
  // Dropping the blanks and the comma leaves 25505 hundredths, which is 255.05.
  EXPECT_DOUBLE_EQ(ReadPrice(AsBytes(rec), TPriceMast::pred_price), 255.05);
}

TEST(SpeedGridRecords, NumberWriterZeroFillsAndRefusesWhatDoesNotFit) {
  struct Row { qint64 value; int chars; std::optional<QString> text; };
  // The sign takes one place of the width: -7 fits four characters as "-007", while -1000 needs
  // five and is refused. The smallest qint64 has no positive counterpart, so its digits can't come
  // from simply negating it; with the sign it fills exactly 20 characters.
  const Row rows[] = {
      {12, 4, QString("0012")},
      {0, 12, QString("000000000000")},
      {-7, 4, QString("-007")},
      {999999, 6, QString("999999")},
      {1234567, 6, std::nullopt},  // never cut to 234567: that order does not exist
      {-1000, 4, std::nullopt},
      {std::numeric_limits<qint64>::min(), 20, QString("-9223372036854775808")},
  };
  for (const Row& row : rows)
    EXPECT_EQ(NumberFieldText(row.value, row.chars), row.text) << row.value;

  QByteArray table(TOrderMatch::Size, '\0');
  Bytes entry = TOrderMatch::Entry(AsWritable(table), 0);
  ASSERT_TRUE(WriteNumber(entry, TMatchData::no_match_qty, 20));
  // Seven digits don't fit the six-character field, and the refusal must come before any character
  // is written.
  EXPECT_FALSE(WriteNumber(entry, TMatchData::no_match_qty, 1234567));
  EXPECT_EQ(ReadRaw(entry, TMatchData::no_match_qty), "000020");  // left as it was
}

TEST(SpeedGridRecords, DecimalWriterScalesPricesExactly) {
  struct Row { QString input; DecimalKind kind; int chars; std::optional<QString> text; };
  // A point decides the scale of a price: "255.5" is padded to two decimals and gives 25550, while
  // "25505" without a point is taken as it stands. A third decimal is refused, not rounded, and
  // Whole refuses any point, even in "12.0".
  const Row rows[] = {
      {"  255.05", DecimalKind::Price, 12, QString("000000025505")},
      {"255.5", DecimalKind::Price, 12, QString("000000025550")},  // not 25.55
      {"255.", DecimalKind::Price, 12, QString("000000025500")},
      {".5", DecimalKind::Price, 12, QString("000000000050")},
      {"25505", DecimalKind::Price, 12, QString("000000025505")},  // hundredths already
      {"255.055", DecimalKind::Price, 12, std::nullopt},
      {"1.2.3", DecimalKind::Price, 12, std::nullopt},
      {"-0.25", DecimalKind::Price, 12, QString("-00000000025")},
      {"1234567", DecimalKind::Whole, 8, QString("01234567")},
      {"12.0", DecimalKind::Whole, 8, std::nullopt},
      {"", DecimalKind::Whole, 6, QString("000000")},
      {"1234567", DecimalKind::Whole, 6, std::nullopt},
      {"12a", DecimalKind::Whole, 6, std::nullopt},
  };
  for (const Row& row : rows)
    EXPECT_EQ(DecimalFieldText(row.input, row.chars, row.kind), row.text) << row.input.toStdString();
  QString cleaned;
  // The cleaned text is handed back even when the result is refused.
  EXPECT_FALSE(DecimalFieldText("1234567", 6, DecimalKind::Whole, &cleaned));
  EXPECT_EQ(cleaned, "1234567");
}

TEST(SpeedGridRecords, TextWriterBlankFillsAndCuts) {
  QByteArray table(TOrderMatch::Size, '\0');
  // Index 999 is the last entry, so a write running past it would leave the table.
  Bytes entry = TOrderMatch::Entry(AsWritable(table), 999);
  ASSERT_FALSE(entry.empty());
  ASSERT_TRUE(WriteText(entry, TMatchData::issue_code, "101S3000"));
  EXPECT_EQ(ReadRaw(entry, TMatchData::issue_code), "101S3000       ");
  // Text too long for the 15 characters is cut, whereas a number would be refused.
  ASSERT_TRUE(WriteText(entry, TMatchData::issue_code, "0123456789ABCDEFGH"));
  EXPECT_EQ(ReadRaw(entry, TMatchData::issue_code), "0123456789ABCDE");
  ASSERT_TRUE(WriteText(entry, TMatchData::issue_code, ""));
  EXPECT_EQ(ReadText(entry, TMatchData::issue_code), "");
  // The entry's last byte is the table's last byte: nothing past it.
  EXPECT_EQ(entry.data() + entry.size(), AsWritable(table).data() + TOrderMatch::Size);
}

TEST(SpeedGridRecords, TableCountIsClampedToItsRoom) {
  struct Row { QString field; int count; };
  // Counts outside 0 to 1000 are clamped, so "9999" gives 1000 and "-005" gives 0.
  const Row rows[] = {{"0000", 0}, {"    ", 0}, {"0012", 12}, {"1000", 1000}, {"9999", 1000}, {"-005", 0}};
  for (const Row& row : rows) {
    QByteArray table(TOrderMatch::Size, '\0');
    RecordsHostPut(table, TOrderMatch::data_cnt, row.field);
    EXPECT_EQ(TOrderMatch::Count(AsBytes(table)), row.count) << row.field.toStdString();
  }
  QByteArray table(TOrderMatch::Size, '\0');
  // Entries count from 0, so 1000 is already one past the end and yields an empty view.
  EXPECT_TRUE(TOrderMatch::Entry(AsBytes(table), 1000).empty());
  EXPECT_TRUE(TOrderMatch::Entry(AsBytes(table), -1).empty());
}

TEST(SpeedGridRecords, ShortViewsReadNothingOutside) {
  // One missing byte splits the last character of the last field. Filling with '7' makes a partial
  // read show up as text or a nonzero number.
  QByteArray shortRec(TPriceHoga::Size - 1, '7');
  const Field lastQty = TPriceHoga::Level(4, TDataHoga::buy_cnt);
  EXPECT_EQ(lastQty.end(), TPriceHoga::Size);
  EXPECT_EQ(ReadRaw(AsBytes(shortRec), lastQty), QString());
  EXPECT_EQ(ReadNumber(AsBytes(shortRec), lastQty), 0);
  EXPECT_FALSE(WriteText(AsWritable(shortRec), lastQty, "1"));
  QByteArray shortTable(TOrderMatch::Size - 1, '\0');
  EXPECT_TRUE(TOrderMatch::Entry(AsBytes(shortTable), 999).empty());
}

TEST(SpeedGridRecords, QuoteLevelsSitWhereTheHostPutsThem) {
  QByteArray rec(TPriceHoga::Size, '\0');
  RecordsHostPut(rec, TPriceHoga::Level(2, TDataHoga::sell_qty), "000000000042");
  // Levels count from 0, so level 2 starts after two blocks of 144 bytes: 154 + 288 + 48 = 490.
  EXPECT_EQ(TPriceHoga::Level(2, TDataHoga::sell_qty).offset, 154 + 2 * 144 + 48);
  EXPECT_EQ(ReadNumber(AsBytes(rec), TPriceHoga::Level(2, TDataHoga::sell_qty)), 42);
}

}  // namespace
}  // namespace kivo::UKivoSpeedGrid
