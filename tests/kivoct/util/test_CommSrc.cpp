/*
 * Checks the helpers that fill fixed-width byte fields, convert numbers, dates and prices,
 * compress files, search folders, send messages to the main form and start programs. A fixture
 * sets the default locale and the chart clock for each test, because grouped numbers and date
 * fallbacks depend on them. Many tests walk a table of rows and print something of the row on
 * failure. Memory tests surround or prefill buffers so that a stray write shows, and file tests
 * work in a temporary directory that is deleted with its object.
 */
#include "kivoct/util/UCommSrc.h"

#include "kivoct/util/ChartClock.h"

#include "platform/vcl/AppMessage.h"
#include "platform/vcl/Forms.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace kivo::UCommSrc {
namespace {

// A field with guard bytes on both sides, to see that nothing is written past it.
struct Field {
  // Starts filled with '#', so bytes that a writer leaves alone are visible in text() as well as
  // in the guards at index 0 and len + 1.
  explicit Field(int len) : len(len), bytes(len + 2, '#') {}
  char* data() { return bytes.data() + 1; }
  QByteArray text() const { return bytes.mid(1, len); }
  bool guardsIntact() const { return bytes.front() == '#' && bytes.back() == '#'; }
  int len;
  QByteArray bytes;
};

class CommSrc : public ::testing::Test {
protected:
  // Both settings are process-wide. The US locale fixes the comma and point in formatted numbers
  // whatever the host uses, and the clock stands at Thursday 2015-03-12 10:30, from which the
  // remaining-day and time-gap results below are worked out.
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    SetChartClock([] { return QDateTimeToDateTime(QDateTime(QDate(2015, 3, 12), QTime(10, 30, 0))); });
  }
  void TearDown() override {
    SetChartClock(nullptr);
    QLocale::setDefault(QLocale::c());
  }
};

TEST_F(CommSrc, FixedWidthFieldsNeverWritePastTheirLength) {
  struct Row { const char* what; int len; std::function<void(char*, int)> write; QByteArray expect; };
  // Text is left-aligned, padded with spaces and cut on the right; numbers are right-aligned,
  // padded with zeros after the sign and lose digits on the left. Korean text is measured in its
  // two-byte encoding, so four bytes hold two of the three syllables. A float move places the
  // decimal point: 1234 with 2 becomes 12.34, then 0012.34. A dtFlt move writes nothing, which the
  // untouched '#' bytes show.
  const Row rows[] = {
      {"text short", 5, [](char* d, int l) { cmStrToAChar(d, l, "AB"); }, "AB   "},
      {"text long", 5, [](char* d, int l) { cmStrToAChar(d, l, "ABCDEFG"); }, "ABCDE"},
      {"korean text", 4, [](char* d, int l) { cmStrToAChar(d, l, QStringLiteral("가나다")); }, QByteArray("\xB0\xA1\xB3\xAA")},
      {"negative", 5, [](char* d, int l) { cmIntToAChar(d, l, -12); }, "-0012"},
      {"too long keeps right", 4, [](char* d, int l) { cmIntToAChar(d, l, 123456); }, "3456"},
      {"one byte", 1, [](char* d, int l) { cmIntToAChar(d, l, 7); }, "7"},
      {"sign only", 1, [](char* d, int l) { cmIntToAChar(d, l, -7); }, "-"},
      {"plus sign", 4, [](char* d, int l) { cmStrIntToAChar(d, l, "+5"); }, "+005"},
      {"dots dropped", 6, [](char* d, int l) { cmStrIntToAChar(d, l, " 12.50 "); }, "001250"},
      {"empty is zero", 3, [](char* d, int l) { cmStrIntToAChar(d, l, "  "); }, "000"},
      {"float move", 7, [](char* d, int l) { cmStrFltMove(d, l, "1234", 2); }, "0012.34"},
      {"float move bad", 7, [](char* d, int l) { cmStrFltMove(d, l, "x", 2); }, "0000.00"},
      {"float move none", 4, [](char* d, int l) { cmStrFltMove(d, l, "", 0); }, "0000"},
      {"move int", 4, [](char* d, int l) { cmStrMove(dtInt, d, l, "42"); }, "0042"},
      {"move str", 4, [](char* d, int l) { cmStrMove(dtStr, d, l, "42"); }, "42  "},
      {"move flt", 4, [](char* d, int l) { cmStrMove(dtFlt, d, l, "42"); }, "####"},
      {"date time", 8, [](char* d, int l) { cmDateTimeToAChar("yyyymmdd", d, l, QDateToDateTime(QDate(2010, 1, 5))); }, "20100105"},
  };
  for (const Row& row : rows) {
    Field f(row.len);
    row.write(f.data(), f.len);
    EXPECT_EQ(f.text(), row.expect) << row.what;
    EXPECT_TRUE(f.guardsIntact()) << row.what;
  }
}

// The application's log lines while it lives.
class LogCapture {
public:
  LogCapture() { lines().clear(); previous_ = qInstallMessageHandler(&LogCapture::Take); }
  ~LogCapture() { qInstallMessageHandler(previous_); }
  static QStringList& lines() {
    static QStringList l;
    return l;
  }

private:
  // Lines are kept here and not passed on to the previous handler, so they do not appear in the
  // test output.
  static void Take(QtMsgType, const QMessageLogContext&, const QString& text) { lines().append(text); }
  QtMessageHandler previous_;
};

TEST_F(CommSrc, NumberTooLongForItsFieldKeepsItsRightmostDigitsAndIsLogged) {
  struct Row { const char* what; int len; qint64 value; QByteArray expect; bool logged; };
  // The sign takes one byte of the width: -12345 in four bytes is '-' and the last three digits,
  // 345.
  const Row rows[] = {
      {"fits", 6, 123456, "123456", false},
      {"one digit over", 5, 123456, "23456", true},
      {"negative over", 4, -12345, "-345", true},
      {"sign only room", 1, -7, "-", true},
  };
  for (const Row& row : rows) {
    LogCapture log;
    Field f(row.len);
    cmIntToAChar(f.data(), f.len, row.value);
    EXPECT_EQ(f.text(), row.expect) << row.what;
    EXPECT_TRUE(f.guardsIntact()) << row.what;
    const bool seen = !LogCapture::lines().isEmpty() && LogCapture::lines().join(' ').contains(QString::number(row.value));
    EXPECT_EQ(seen, row.logged) << row.what;
  }
}

TEST_F(CommSrc, TerminatedBufferIsOverwrittenWithinItsTextAndSize) {
  // The text already in the buffer sets the room: three characters before the terminator, so 123
  // goes in and the terminator and the bytes after it stay.
  char buf[8] = {'a', 'b', 'c', 0, 'x', 'y', 'z', 'w'};
  cmStrToPAChar(buf, sizeof buf, "123456");
  EXPECT_EQ(QByteArray(buf, 8), QByteArray("123\0xyzw", 8));
  char full[4] = {'a', 'b', 'c', 'd'};  // no terminator inside its size
  cmStrToPAChar(full, sizeof full, "123456");
  EXPECT_EQ(QByteArray(full, 4), "1234");
}

TEST_F(CommSrc, NumberTexts) {
  EXPECT_EQ(cmStrToInt(" 42 "), 42);
  EXPECT_EQ(cmStrToInt("4x"), 0);
  EXPECT_DOUBLE_EQ(cmStrToFloat("1,234.5"), 1234.5);
  EXPECT_DOUBLE_EQ(cmStrToFloat(""), 0.0);
  EXPECT_DOUBLE_EQ(cmStrToFloatDef("abc", 7.5), 7.5);
  // The text must be a whole number, which is then divided: 1234 / 100 = 12.34. A zero divisor or
  // a text with a decimal point gives 0.
  EXPECT_DOUBLE_EQ(cmIntStrToFloat("1,234", 100), 12.34);
  EXPECT_DOUBLE_EQ(cmIntStrToFloat("1234", 0), 0.0);
  EXPECT_DOUBLE_EQ(cmIntStrToFloat("12.5", 10), 0.0);
  EXPECT_EQ(cmFloatToStrEx(1234567.891, 2), "1,234,567.89");
  EXPECT_EQ(cmFloatToStrEx(-2000000, 0), "-2,000,000");
  EXPECT_EQ(cmFloatToStrEx(std::nan(""), 2), "");
  EXPECT_EQ(cmIntStrToStr(" 1234567 "), "1,234,567");
  EXPECT_EQ(cmFloatStrToStr("1,234.5", 1), "1,234.5");
  EXPECT_EQ(cmFloatStrToStrEx("1000", 8, 3), "125.000");
  EXPECT_EQ(cmFloatStrToStrEx("1000", 0, 3), "");
  EXPECT_EQ(cmTrim(QByteArray("\t  ab c \r\n")), "ab c");
  EXPECT_TRUE(cmCompFloat(1.0, 1.0000009));
  EXPECT_FALSE(cmCompFloat(1.0, 1.000002));
  EXPECT_TRUE(cmCompFloatEx(1.0, 1.4, 0.5));
  EXPECT_DOUBLE_EQ(cmDivide(1, 4), 0.25);
  EXPECT_DOUBLE_EQ(cmDivide(0, 4), 0.0);
  EXPECT_DOUBLE_EQ(cmDivide(4, 0), 0.0);
  EXPECT_EQ(cmStrToAccnt("12345678901"), "123-45-678901");
  EXPECT_EQ(cmStrToAccnt("1234"), "1234");
  // Three-digit prices leave the half out of the text, so 252 and 257, ending in 2 and 7, get .5
  // back while 250 stays whole. Four digits are refused with 0.
  EXPECT_DOUBLE_EQ(cmStrToExPrice("252"), 252.5);
  EXPECT_DOUBLE_EQ(cmStrToExPrice("257"), 257.5);
  EXPECT_DOUBLE_EQ(cmStrToExPrice(" 250 "), 250.0);
  EXPECT_DOUBLE_EQ(cmStrToExPrice("2500"), 0.0);
}

TEST_F(CommSrc, SerialNumbersKeepTheirLetterValues) {
  struct Row { QByteArray s; int serial; };
  const Row rows[] = {{"A1234", 11234}, {"E0001", 150001}, {"I0002", 190002}, {"Z9999", 269999},
                      {"a1234", -1},    {"A12x4", -1},     {"", -1}};
  for (const Row& row : rows) EXPECT_EQ(GetSerialNo(row.s), row.serial) << row.s.constData();
}

TEST_F(CommSrc, DateAndTimeTextsAtAFixedClock) {
  EXPECT_EQ(cmStrToStrTime("12:34:56"), "12:34:56");
  EXPECT_EQ(cmStrToStrTime("123456"), "12:34:56");
  EXPECT_EQ(cmStrToStrTime("12345678"), "12:34:56");
  EXPECT_EQ(cmStrToStrTime("1234"), "");
  EXPECT_EQ(cmStrToStrDate("20100105"), "2010.01.05");
  EXPECT_EQ(cmStrToStrDate("2010015"), "");
  EXPECT_DOUBLE_EQ(cmStrToTime("120000"), 0.5);
  EXPECT_NEAR(cmStrToTime("12000050"), 0.5 + 50.0 / 86400000.0, 1e-12);
  EXPECT_DOUBLE_EQ(cmStrToTime("250000"), ChartNow());  // invalid: now
  EXPECT_DOUBLE_EQ(cmStrToDate("20100105"), QDateToDateTime(QDate(2010, 1, 5)));
  EXPECT_DOUBLE_EQ(cmStrToDate("20100230"), ChartNow());
  EXPECT_EQ(cmDateTimeToStr("yyyy-mm-dd hh:nn:ss.zzz", QDateTimeToDateTime(QDateTime(QDate(2015, 3, 12), QTime(9, 5, 7, 8)))),
            "2015-03-12 09:05:07.008");
  // Right after hh, mm means minutes; the later m is the month, and the quoted word is copied as
  // it is.
  EXPECT_EQ(cmDateTimeToStr("hh:mm 'at' d/m", QDateTimeToDateTime(QDateTime(QDate(2015, 3, 2), QTime(9, 45)))), "09:45 at 2/3");
  EXPECT_EQ(cmStrTimeToInt("0930"), 570);
  EXPECT_EQ(cmStrTimeToInt("xx30"), 30);
  // The result is the whole days between the clock and that midnight, in either direction, plus 2:
  // 2.44 days back gives 2 + 2 = 4.
  EXPECT_EQ(cmRemainDays("20150310"), 4);
  EXPECT_EQ(cmRemainDays("20150314"), 3);  // 1.56 days ahead: 1 whole day
  EXPECT_EQ(cmRemainDays("2015031"), -1);
  // From midnight on the 11th to 10:30 on the 12th is one day of 1440 minutes plus 630 minutes,
  // returned in days.
  EXPECT_DOUBLE_EQ(cmTimeGap("20150311"), (1440.0 + 630.0) / 1440.0);
  EXPECT_DOUBLE_EQ(cmTimeGap("bad"), -1.0);
}

TEST_F(CommSrc, WeekendDaysCountWholeWeeksThenEachRemainingWeekendDay) {
  struct Row { QByteArray from, to; int days; };
  // Both end days count. Friday the 6th to Monday the 16th is eleven days: one whole week brings
  // 2, and the four days left, Friday to Monday, bring 2 more.
  const Row rows[] = {
      {"20150302", "20150308", 2},  // Monday to Sunday
      {"20150302", "20150306", 0},  // Monday to Friday
      {"20150307", "20150307", 1},  // a Saturday alone
      {"20150307", "20150308", 2},  // Saturday, Sunday
      {"20150308", "20150308", 1},  // a Sunday alone
      {"20150306", "20150316", 4},  // Friday to the Monday after next
      {"20150310", "20150302", 0},  // reversed
      {"2015031", "20150302", 0},
  };
  for (const Row& row : rows) EXPECT_EQ(cmWeekDays(row.from, row.to), row.days) << row.from.constData();
}

TEST_F(CommSrc, ByteOrder) {
  EXPECT_EQ(cmByteOrderWord(0x1234), 0x3412);
  EXPECT_EQ(cmByteOrderLW(0x12345678u), 0x78563412u);
  EXPECT_EQ(cmByteOrderInt(0x01020304), 0x04030201);
  EXPECT_EQ(cmByteOrderInt(-2), static_cast<qint32>(0xFEFFFFFFu));
  // Each 32-bit half is reversed in its own place and the halves are not exchanged, so this is not
  // a full eight-byte swap.
  EXPECT_EQ(cmByteOrderInt64(0x0102030405060708LL), 0x0403020108070605LL);
}

TEST_F(CommSrc, PriceTicks) {
  struct Row { double price; int ticks; double expect; };
  // A tick is 0.01 below 3.00 and 0.05 from there up, chosen again at each step: 20 ticks from
  // 2.90 are ten of 0.01 to 3.00 and ten of 0.05 to 3.50.
  const Row rows[] = {{2.99, 1, 3.00},  {3.00, 1, 3.05},  {3.05, -1, 3.00}, {3.00, -1, 2.99},
                      {0.01, -1, 0.0},  {2.90, 20, 3.50}, {3.50, -20, 2.90}, {5.00, 0, 5.00},
                      // The step changes at 2.9999 going up and at 3.0001 going down.
                      {2.9998, 1, 3.01}, {2.9999, 1, 3.05}, {3.0001, -1, 2.95}, {3.0000, -1, 2.99}};
  for (const Row& row : rows) EXPECT_DOUBLE_EQ(cmTickValue(row.price, row.ticks), row.expect) << row.price << " " << row.ticks;
  double p = 0.01;  // a long walk stays on the grid
  // Adding 0.01 or 0.05 hundreds of times gathers floating-point error; one walk of 1000 ticks
  // must equal two of 500.
  p = cmTickValue(p, 1000);
  EXPECT_DOUBLE_EQ(p, cmTickValue(cmTickValue(0.01, 500), 500));
  // Direction 2 goes down: 0.03 - 5 * 0.01 would be negative, so the lowest price 0.01 is
  // returned.
  EXPECT_DOUBLE_EQ(cmSetAddTickPrice(2, 5, 0.03), 0.01);
  EXPECT_DOUBLE_EQ(cmSetAddTickPrice(1, 2, 2.99), 3.01);  // one jump sized by the start
  EXPECT_DOUBLE_EQ(cmSetAddTickPrice(1, 2, 3.00), 3.10);
  EXPECT_DOUBLE_EQ(cmSetAddTickPrice(3, 2, 3.00), 3.00);
  EXPECT_DOUBLE_EQ(cmSetAddTickPrice(1, 0, 3.00), 3.00);
}

TEST_F(CommSrc, RequestFlags) {
  quint32 flags = 1u << 31;
  cmSetFlagKeyData(true, flags);
  EXPECT_TRUE(cmCheckFlagFirst(flags) && cmCheckFlagNext(flags) && cmCheckFlagKeyData(flags));
  EXPECT_FALSE(cmCheckFlagConData(flags));
  cmSetFlagKeyData(false, flags);
  cmSetFlagConData(true, flags);
  EXPECT_EQ(flags, (1u << 31) | (1u << 30) | (1u << 28));
  cmSetFlagConData(false, flags);
  EXPECT_EQ(flags, 1u << 31);
}

TEST_F(CommSrc, ParsingKeepsEveryPieceAndAppends) {
  QList<QByteArray> list{"kept"};
  cmAStrParse('|', QByteArray("a||\xB0\xA1|"), list);
  ASSERT_EQ(list.size(), 5);
  EXPECT_EQ(list[1], "a");
  EXPECT_EQ(list[2], "");
  EXPECT_EQ(list[3], QByteArray("\xB0\xA1"));  // ANSI bytes as they came
  EXPECT_EQ(list[4], "");
  TStringList words;
  cmStrParse(u',', "x,y", words);
  EXPECT_EQ(words.Count(), 2);
}

TEST_F(CommSrc, HashFindsTheNewestAndOwnsItsBlocks) {
  // Blocks come from malloc and the test never frees them, because Add and Modify hand them over
  // to the hash.
  auto block = [](int v) {
    void* p = std::malloc(sizeof(int));
    std::memcpy(p, &v, sizeof v);
    return p;
  };
  auto value = [](void* p) { return p ? *static_cast<int*>(p) : -1; };
  for (int size : {0, -3, 1, 7}) {  // below 1: one bucket
    THash hash(size);
    EXPECT_GE(hash.BucketCount(), 1);
    hash.Add("key", block(1));
    // A second Add under the same key does not replace the first: it hides it, and Remove later
    // takes only the newest, which brings value 1 back.
    hash.Add("key", block(2));
    hash.Add("other", block(3));
    EXPECT_EQ(value(hash.ValueOf("key")), 2);
    EXPECT_TRUE(hash.Modify("key", block(4)));  // the replaced block is freed (ASan checks)
    EXPECT_EQ(value(hash.ValueOf("key")), 4);
    hash.Remove("key");
    EXPECT_EQ(value(hash.ValueOf("key")), 1);
    EXPECT_FALSE(hash.Modify("missing", nullptr));
    hash.Remove("missing");
    hash.Clear();
    EXPECT_EQ(hash.ValueOf("other"), nullptr);
  }
  THash hash(1);
  // The raw hash is returned, not a bucket index: (97 << 2) ^ 98 = 486 although the table has a
  // single bucket.
  EXPECT_EQ(hash.HashOf("ab"), ((quint32('a') << 2) ^ quint32('b')));
}

// Calls zlib directly, so the format is checked by something other than the decompressor under
// test. size must be at least the original length, or zlib runs out of room and the result is
// "failed".
QByteArray ZlibUncompress(const QByteArray& z, qsizetype size) {
  QByteArray out(size, '\0');
  uLongf len = static_cast<uLongf>(size);
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(z.constData()), z.size()) != Z_OK)
    return "failed";
  out.resize(static_cast<qsizetype>(len));
  return out;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

// The destructor closes the file on return, so the next reader sees all the bytes. A failed ASSERT
// leaves this helper only, not the calling test.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

TEST_F(CommSrc, CompressionRoundTripsAndZlibReadsIt) {
  QTemporaryDir dir;
  QByteArray data;
  for (int i = 0; i < 100000; ++i) data += QByteArray::number(i * 7919 % 1000) + ',';
  WriteAll(dir.filePath("src"), data);
  ASSERT_TRUE(cmCompress(dir.filePath("src"), dir.filePath("z")));
  const QByteArray z = ReadAll(dir.filePath("z"));
  EXPECT_EQ(static_cast<unsigned char>(z[0]), 0x78);  // zlib, not gzip
  EXPECT_EQ(ZlibUncompress(z, data.size()), data);
  ASSERT_TRUE(cmDecompress(dir.filePath("z"), dir.filePath("back")));
  EXPECT_EQ(ReadAll(dir.filePath("back")), data);

  QBuffer stream(&data);
  stream.open(QIODevice::ReadOnly);
  ASSERT_TRUE(cmCompressStreamFile(&stream, dir.filePath("z2")));
  QByteArray target("old content that is longer than nothing");
  QBuffer out(&target);
  out.open(QIODevice::ReadWrite);
  ASSERT_TRUE(cmDeCompressFileStream(dir.filePath("z2"), &out));
  EXPECT_EQ(out.pos(), 0);
  EXPECT_EQ(target, data);

  WriteAll(dir.filePath("empty"), {});
  ASSERT_TRUE(cmCompress(dir.filePath("empty"), dir.filePath("ez")));
  ASSERT_TRUE(cmDecompress(dir.filePath("ez"), dir.filePath("eback")));
  EXPECT_EQ(ReadAll(dir.filePath("eback")), QByteArray());
}

TEST_F(CommSrc, DecompressionRefusesMissingCorruptTruncatedAndBombs) {
  QTemporaryDir dir;
  QString error;
  EXPECT_FALSE(cmDecompress(dir.filePath("none"), dir.filePath("out"), &error));
  EXPECT_EQ(error, "Source file does not exist");
  EXPECT_FALSE(cmCompress(dir.filePath("none"), dir.filePath("out"), &error));
  EXPECT_EQ(error, "Source file does not exist");
  QBuffer nowhere;
  EXPECT_FALSE(cmDeCompressFileStream(dir.filePath("none"), &nowhere, &error));
  EXPECT_EQ(error, "Source file does not exist");

  WriteAll(dir.filePath("out"), "old");
  WriteAll(dir.filePath("junk"), QByteArray(5000, 'j'));
  EXPECT_FALSE(cmDecompress(dir.filePath("junk"), dir.filePath("out"), &error));
  EXPECT_EQ(ReadAll(dir.filePath("out")), "old");  // no partial Dest

  // A megabyte of zeros compresses to about a kilobyte; a bound of 64 KiB stops it.
  WriteAll(dir.filePath("zeros"), QByteArray(1 << 20, '\0'));
  ASSERT_TRUE(cmCompress(dir.filePath("zeros"), dir.filePath("bomb")));
  EXPECT_LT(ReadAll(dir.filePath("bomb")).size(), 5000);
  EXPECT_FALSE(cmDecompress(dir.filePath("bomb"), dir.filePath("out"), &error, 64 * 1024));
  EXPECT_EQ(ReadAll(dir.filePath("out")), "old");
  QByteArray target("kept");
  QBuffer stream(&target);
  stream.open(QIODevice::ReadWrite);
  // Output over the bound is found only part way through, so nothing may reach the stream until
  // the whole result is known to be good.
  EXPECT_FALSE(cmDeCompressFileStream(dir.filePath("bomb"), &stream, &error, 64 * 1024));
  EXPECT_EQ(target, "kept");

  const QByteArray whole = ReadAll(dir.filePath("bomb"));
  // Half a stream can hold valid data but has no end, so running out of input has to count as
  // failure.
  WriteAll(dir.filePath("cut"), whole.left(whole.size() / 2));
  EXPECT_FALSE(cmDecompress(dir.filePath("cut"), dir.filePath("out"), &error));
  EXPECT_EQ(ReadAll(dir.filePath("out")), "old");
  EXPECT_TRUE(QDir(dir.path()).entryList({"out.*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(CommSrc, FindFilesTakesDotFilesAsHiddenAndFollowsNoLinks) {
  QTemporaryDir dir;
  QDir root(dir.path());
  root.mkpath("sub/deeper");
  root.mkpath(".hidden");
  for (const char* f : {"a.txt", ".dot.txt", "b.dat", "sub/c.txt", "sub/deeper/d.txt", ".hidden/e.txt"})
    WriteAll(root.filePath(f), "x");
  // The link points back to its own ancestor, so following it would list the same files again and
  // again.
  ASSERT_TRUE(QFile::link(root.filePath("sub"), root.filePath("sub/deeper/loop")));
  for (const QString& end : {QStringLiteral("/"), QStringLiteral("\\")}) {
    TStringList list;
    const QString path = dir.path() + end;
    const int n = cmFindFiles(path, "*.txt", list, true);
    // Four of the five .txt files: .dot.txt counts, but the folder .hidden is not entered. A
    // folder's own files come before those of its subfolders, and the names use the separator that
    // ended the path.
    EXPECT_EQ(n, 4);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[0], path + ".dot.txt");
    EXPECT_EQ(list[1], path + "a.txt");
    EXPECT_EQ(list[2], path + "sub" + end + "c.txt");
    EXPECT_EQ(list[3], path + "sub" + end + "deeper" + end + "d.txt");
  }
  TStringList flat;
  EXPECT_EQ(cmFindFiles(dir.path() + "/", "*", flat, false), 3);
}

// A main form that records the application messages it gets.
class RecordingForm : public TForm {
public:
  struct Got { int msg; qintptr w, l; QString text; };
  std::vector<Got> got;

protected:
  void customEvent(QEvent* e) override {
    if (e->type() == TAppMessageEvent::EventType()) {
      auto* m = static_cast<TAppMessageEvent*>(e);
      // For this message LParam is a pointer to a string held elsewhere, so the text is copied
      // while the message is being handled.
      got.push_back({m->Msg, m->WParam, m->LParam,
                     m->Msg == WM_RECV_MSG ? *reinterpret_cast<const QString*>(m->LParam) : QString()});
    }
    TForm::customEvent(e);
  }
};

TEST_F(CommSrc, MessagesReachTheHostsMainForm) {
  RecordingForm main;
  SetMainForm(&main);
  cmRecvMsg(&main, -1, QStringLiteral("조회 실패"));
  ASSERT_EQ(main.got.size(), 1u);  // sent at once
  EXPECT_EQ(main.got[0].w, -1);
  EXPECT_EQ(main.got[0].text, QStringLiteral("조회 실패"));
  cmFormOpen(11);
  cmFormClose(12);
  cmServiceOpen(13);
  cmServiceClose(14);
  cmStartService(2, 3);
  cmFormSize(&main, 640, 480);
  EXPECT_TRUE(cmBroadCastMsg(4000, 7, 8));
  EXPECT_EQ(main.got.size(), 1u);  // the rest are posted
  // Posted messages wait in the event queue, so nothing arrives until this call delivers them, in
  // posting order.
  QCoreApplication::sendPostedEvents(&main);
  ASSERT_EQ(main.got.size(), 8u);
  // Pairs travel in one LParam as high and low 16 bits: (640 << 16) | 480 = 41943520. Entry 0 of
  // got is the message sent earlier, hence i + 1 in the loop.
  const std::vector<std::tuple<int, qintptr, qintptr>> expect = {
      {3026, 1, 11}, {3026, 2, 12}, {3026, 4, 13}, {3026, 5, 14}, {3026, 6, (2 << 16) | 3}, {3026, 4, (640 << 16) | 480}, {4000, 7, 8}};
  for (size_t i = 0; i < expect.size(); ++i) {
    EXPECT_EQ(main.got[i + 1].msg, std::get<0>(expect[i])) << i;
    EXPECT_EQ(main.got[i + 1].w, std::get<1>(expect[i])) << i;
    EXPECT_EQ(main.got[i + 1].l, std::get<2>(expect[i])) << i;
  }
  main.show();
  cmShutDown();
  QCoreApplication::sendPostedEvents(&main);
  EXPECT_FALSE(main.isVisible());  // WM_CLOSE closed it
  // main is a local object, so the registered main form has to be cleared before it is destroyed.
  SetMainForm(nullptr);
}

TEST_F(CommSrc, ProgramsStartWithoutAShell) {
  QTemporaryDir dir;
  const QString marker = dir.filePath("ran");
  const QString script = dir.filePath("prog.sh");
  WriteAll(script, ("#!/bin/sh\ntouch '" + marker + "'\n").toUtf8());
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The whole text is taken as one file name, so the part after the semicolon is never read as a
  // command.
  EXPECT_FALSE(cmExeProgram((script + " ; touch /tmp/never").toUtf8()));  // not a file: nothing runs
  EXPECT_FALSE(cmExeProgram(dir.filePath("missing").toUtf8()));
  ASSERT_TRUE(cmExeProgram(script.toUtf8()));
  // The started program runs on its own: the wait ends when its file appears, under
  // a bound for a machine whose cores are busy with other work.
  QDeadlineTimer deadline(60000);
  while (!QFile::exists(marker) && !deadline.hasExpired()) QTest::qWait(10);
  EXPECT_TRUE(QFile::exists(marker));
  EXPECT_FALSE(cmExecProgram(dir.filePath("missing")));
}

}  // namespace
}  // namespace kivo::UCommSrc
