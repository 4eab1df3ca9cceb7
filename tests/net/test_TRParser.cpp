/*
 * Checks TTRParser from a single line up to whole files on disk. ParseLn splits a line into
 * tokens, Parse copies a named block from the loaded lines into a grid of rows and token columns,
 * and the Save and Delete calls rewrite the file that a name such as ORD.ORD.NEW points to. Tests
 * without a fixture feed lines through SetSource before they call Parse; those on TRParserFiles
 * use a temporary home with a tr folder.
 */
#include "net/UKivoTRParser.h"

#include "platform/win32/CodePage.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Collects the warnings logged while it lives.
class WarningLog {
public:
    // The handler is process-wide, so the one it replaces must be put back. The list is shared as
    // well: the end of a nested log empties what the outer one has seen.
    WarningLog() { previous_ = qInstallMessageHandler(&WarningLog::Handler); }
    ~WarningLog() { qInstallMessageHandler(previous_); Messages().clear(); }
    static QStringList& Messages()
    {
        static QStringList messages;
        return messages;
    }
    bool Has(const QString& part) const
    {
        for (const QString& m : Messages())
            if (m.contains(part))
                return true;
        return false;
    }

private:
    static void Handler(QtMsgType type, const QMessageLogContext&, const QString& msg)
    {
        if (type == QtWarningMsg)
            Messages().append(msg);
    }
    QtMessageHandler previous_ = nullptr;
};

QStringList Row(const TTRParser& p, int row, int n = TRTokenCount)
{
    QStringList out;
    for (int c = 0; c < n; ++c)
        out.append(p.GetTokens(row, c));
    return out;
}

QStringList Tokens(const TTokens& t, int n)
{
    return QStringList(t.begin(), t.begin() + n);
}

// ---------------------------------------------------------------- ParseLn

TEST(TRParserParseLn, Table)
{
    // count is the result of ParseLn, tokens are the fields from position 0 on. Commas in a row
    // act as one separator and leading ones open no field, so "A,,B" gives 2 but "A, ,B" gives 3,
    // its middle field trimmed to empty. A trailing comma leaves an empty last field: "A," gives
    // 2.
    struct Case { const char16_t* line; int count; QStringList tokens; };
    // Trimming takes blanks and control characters such as \x01 and \x1f off a field but leaves
    // \x7f. Only a // at the start of a field opens a remark: "A,B,// remark" gives two plain
    // fields, while in "A,B // remark" the second field keeps the text.
    const Case cases[] = {
        {u"A,,B", 2, {u"A"_s, u"B"_s}},
        {u"A, ,B", 3, {u"A"_s, u""_s, u"B"_s}},
        {u",A", 1, {u"A"_s}},
        {u"A,", 2, {u"A"_s, u""_s}},
        {u",", 1, {u""_s}},
        {u",,,", 1, {u""_s}},
        {u"  A ,\tB\t \r\n", 2, {u"A"_s, u"B"_s}},
        {u"\x01" u"A\x1f,\x7f", 2, {u"A"_s, u"\x7f"_s}},
        {u"// remark", 0, {}},
        {u"  // remark, with, commas", 0, {}},
        {u"A,B,// remark", 2, {u"A"_s, u"B"_s}},
        {u"A,B, // remark, more", 2, {u"A"_s, u"B"_s}},
        {u"A,B // remark", 2, {u"A"_s, u"B // remark"_s}},
        {u"A,B//", 2, {u"A"_s, u"B//"_s}},
        {u"A,,// remark", 1, {u"A"_s}},
        // The length column followed by a remark without a comma keeps the
        // remark in the field (which then reads as length 0).
        {u"종목코드,Char,STR,10 // 코드", 4, {u"종목코드"_s, u"Char"_s, u"STR"_s, u"10 // 코드"_s}},
        {u"종목코드,Char,STR,10, // 코드", 4, {u"종목코드"_s, u"Char"_s, u"STR"_s, u"10"_s}},
        {u"a,b,c,d,e,f,g,h,i,j,k", 11,
         {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s, u"i"_s, u"j"_s, u"k"_s}},
        {u"a,b,c,d,e,f,g,h,i,j,// k", 10,
         {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s, u"i"_s, u"j"_s}},
        {u"a,,b,,c,,d,,e,,f,,g,,h,,i,,j,,k", 11,
         {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s, u"i"_s, u"j"_s, u"k"_s}},
    };
    for (const Case& c : cases) {
        const QString line = QString::fromUtf16(c.line);
        TTokens t;
        t.fill(u"stale"_s);
        const int n = TTRParser::ParseLn(line, t);
        EXPECT_EQ(n, c.count) << line.toStdString();
        EXPECT_EQ(Tokens(t, int(c.tokens.size())), c.tokens) << line.toStdString();
        // Every position past the fields is cleared.
        for (qsizetype i = c.tokens.size(); i < TRTokenCount; ++i)
            EXPECT_EQ(t[i], QString()) << line.toStdString() << " token " << i;
    }
}

// A twelfth field makes the result 0, even when it is empty, as after "k,". The count then looks
// like that of a blank line, but the first eleven tokens are set.
TEST(TRParserParseLn, MoreThanElevenFieldsCountAsNoLine)
{
    const QString cases[] = {
        u"a,b,c,d,e,f,g,h,i,j,k,l"_s,
        u"a,b,c,d,e,f,g,h,i,j,k,"_s,
        u"a,b,c,d,e,f,g,h,i,j,k, // remark"_s,
    };
    for (const QString& line : cases) {
        TTokens t;
        EXPECT_EQ(TTRParser::ParseLn(line, t), 0) << line.toStdString();
        // The first eleven were set all the same.
        EXPECT_EQ(t[0], u"a"_s);
        EXPECT_EQ(t[10], u"k"_s);
    }
}

// Blank and comment lines both give 0, but only the comment line clears the tokens. A caller that
// reuses one TTokens must go by the count, or it reads an earlier line's fields.
TEST(TRParserParseLn, BlankLineLeavesTheRowAlone)
{
    for (const QString& line : {QString(), u"   "_s, u"\t\r\n"_s}) {
        TTokens t;
        t.fill(u"kept"_s);
        EXPECT_EQ(TTRParser::ParseLn(line, t), 0);
        EXPECT_EQ(t[0], u"kept"_s);
        EXPECT_EQ(t[10], u"kept"_s);
    }
    // A comment line is not blank: the row is cleared.
    TTokens t;
    t.fill(u"kept"_s);
    EXPECT_EQ(TTRParser::ParseLn(u"// x"_s, t), 0);
    EXPECT_EQ(t[0], QString());
}

// ---------------------------------------------------------------- Parse

const QStringList kTwoBlocks = {
    u"// 주식 현재가"_s,
    u"BEGIN_MAP,SISE.CUR"_s,
    u"  BEGIN_HEADER"_s,
    u"    SERVER,3"_s,
    u"    TRID,TRS10001"_s,
    u"  END_HEADER"_s,
    u""_s,
    u"  BEGIN_OUT"_s,
    u"    현재가,Long,INT,4"_s,
    u"    // 등락률,Float,FLT,8,2,100"_s,
    u"    등락률,Float,FLT,8,2,100 // 퍼센트"_s,
    u"  END_OUT"_s,
    u"  BEGIN_IN"_s,
    u"    종목코드,Char,STR,6"_s,
    u"  END_IN"_s,
    u"END_MAP"_s,
    u"BEGIN_MAP,SISE.EMPTY"_s,
    u"END_MAP"_s,
};

// BEGIN_MAP stands in row 0 and the result counts the rows after it. The block spans indexes 1 to
// 15, so 14 lines follow its opening; the empty line and the comment take no row, which leaves 12,
// END_MAP included. StartPos and EndPos index the source lines, not the grid.
TEST(TRParserParse, FillsTheGridWithTheBlock)
{
    TTRParser p;
    EXPECT_EQ(p.RecordCount(), 0);
    p.SetSource(kTwoBlocks);
    ASSERT_EQ(p.Parse(u"SISE.CUR"_s), 12);
    EXPECT_EQ(p.RecordCount(), 12);
    EXPECT_EQ(p.StartPos(), 1);
    EXPECT_EQ(p.EndPos(), 15);
    EXPECT_EQ(Row(p, 0, 3), (QStringList{u"BEGIN_MAP"_s, u"SISE.CUR"_s, u""_s}));
    // Sections stand in file order; blank and comment lines take no row.
    const QStringList firsts = {
        u"BEGIN_HEADER"_s, u"SERVER"_s, u"TRID"_s, u"END_HEADER"_s, u"BEGIN_OUT"_s, u"현재가"_s,
        u"등락률"_s, u"END_OUT"_s, u"BEGIN_IN"_s, u"종목코드"_s, u"END_IN"_s, u"END_MAP"_s,
    };
    for (int r = 1; r <= 12; ++r)
        EXPECT_EQ(p.GetTokens(r, 0), firsts.at(r - 1)) << "row " << r;
    EXPECT_EQ(Row(p, 2, 2), (QStringList{u"SERVER"_s, u"3"_s}));
    EXPECT_EQ(Row(p, 7, 7), (QStringList{u"등락률"_s, u"Float"_s, u"FLT"_s, u"8"_s, u"2"_s, u"100 // 퍼센트"_s, u""_s}));
}

// END_MAP alone gives 1; a name that is not found gives 0 and both positions read -1. RecordCount
// reads 1 after the misses too, so it cannot tell whether a block was found. Names match exactly,
// blanks and case included.
TEST(TRParserParse, EmptyBodyMissingBlockAndExactNames)
{
    TTRParser p;
    p.SetSource(kTwoBlocks);

    struct Case { const char16_t* name; int result; int start; int end; };
    const Case cases[] = {
        {u"SISE.EMPTY", 1, 16, 17},
        {u"SISE.NONE", 0, -1, -1},
        {u"sise.cur", 0, -1, -1},
        {u"SISE.CUR ", 0, -1, -1},
        {u"", 0, -1, -1},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(p.Parse(name), c.result) << name.toStdString();
        EXPECT_EQ(p.RecordCount(), 1) << name.toStdString();
        EXPECT_EQ(p.StartPos(), c.start) << name.toStdString();
        EXPECT_EQ(p.EndPos(), c.end) << name.toStdString();
    }
}

// ONE and END_MAP give 2, where the second block would give 3. Fields of the opening line are
// trimmed, and a third one does not matter.
TEST(TRParserParse, FirstBlockOfTheNameWins)
{
    TTRParser p;
    p.SetSource(QStringList{u"BEGIN_MAP , A.B , x"_s, u"ONE"_s, u"END_MAP"_s,
                            u"BEGIN_MAP,A.B"_s, u"TWO"_s, u"THREE"_s, u"END_MAP"_s});
    EXPECT_EQ(p.Parse(u"A.B"_s), 2);
    EXPECT_EQ(p.GetTokens(1, 0), u"ONE"_s);
    EXPECT_EQ(p.EndPos(), 2);
}

// Without END_MAP the block runs to the end of the source and a later BEGIN_MAP becomes an
// ordinary row. Four lines fill rows 1 to 4, yet the result is 5: it names the row where END_MAP
// would stand, left empty here.
TEST(TRParserParse, MissingEndMapTakesLaterBlocks)
{
    WarningLog log;
    TTRParser p;
    p.SetSource(QStringList{u"BEGIN_MAP,A.B"_s, u"BEGIN_IN"_s, u"F1,Char,STR,4"_s,
                            u"BEGIN_MAP,A.C"_s, u"F2,Int,INT"_s, u""_s});
    EXPECT_EQ(p.Parse(u"A.B"_s), 5);
    EXPECT_EQ(p.EndPos(), -1);
    EXPECT_EQ(p.GetTokens(3, 0), u"BEGIN_MAP"_s);
    EXPECT_EQ(p.GetTokens(4, 0), u"F2"_s);
    EXPECT_EQ(Row(p, 5), QStringList(TRTokenCount, QString()));
    EXPECT_TRUE(log.Has(u"(lines in memory):1: block A.B has no END_MAP"_s)) << log.Messages().join(u'\n').toStdString();
    // The later block on its own has an end no more either.
    EXPECT_EQ(p.Parse(u"A.C"_s), 2);
    EXPECT_EQ(p.StartPos(), 3);
}

TEST(TRParserParse, LongLinesAreSkippedAndLogged)
{
    WarningLog log;
    TTRParser p;
    p.SetSource(QStringList{u"BEGIN_MAP,A.B"_s, u"F1,Char,STR,4"_s,
                            u"F2,Char,STR,4,0,1,1/2,a/b,8,9,10,11"_s, u"F3,Char,STR,4"_s, u"END_MAP"_s});
    EXPECT_EQ(p.Parse(u"A.B"_s), 3);
    EXPECT_EQ(p.GetTokens(2, 0), u"F3"_s);
    EXPECT_TRUE(log.Has(u"(lines in memory):3: line of more than 11 fields"_s)) << log.Messages().join(u'\n').toStdString();
    EXPECT_FALSE(log.Has(u"END_MAP"_s));
}

// ParseLn gives 0 for such a line but still sets its first eleven tokens, so the keyword and name
// are there to read. Going by the count alone would lose the block.
TEST(TRParserParse, BeginMapLineOfTwelveFieldsStillOpensItsBlock)
{
    TTRParser p;
    p.SetSource(QStringList{u"BEGIN_MAP,A.B,3,4,5,6,7,8,9,10,11,12"_s, u"F1"_s, u"END_MAP"_s});
    WarningLog log;
    EXPECT_EQ(p.Parse(u"A.B"_s), 2);
    EXPECT_EQ(p.StartPos(), 0);
    QStringList names;
    p.LoadTRList(names);
    EXPECT_EQ(names, QStringList{u".A.B"_s});  // no file loaded: empty group
}

TEST(TRParserParse, OverLongBlockStaysInsideTheGrid)
{
    struct Case { int body; bool endMap; int count; int dropped; };
    const Case cases[] = {
        {298, true, 299, 0},
        {299, true, 300, 0},
        {300, true, 300, 1},
        {1000, true, 300, 701},
        {1000, false, 300, 702},  // the line after the block is taken in too
    };
    for (const Case& c : cases) {
        QStringList lines{u"TOP"_s, u"BEGIN_MAP,BIG.ONE"_s};
        for (int i = 0; i < c.body; ++i)
            lines.append(u"F%1,Char,STR,1"_s.arg(i + 1));
        if (c.endMap)
            lines.append(u"END_MAP"_s);
        lines.append(u"AFTER"_s);
        WarningLog log;
        TTRParser p;
        p.SetSource(lines);
        EXPECT_EQ(p.Parse(u"BIG.ONE"_s), c.count) << c.body;
        EXPECT_EQ(p.StartPos(), 1);
        EXPECT_EQ(p.EndPos(), c.endMap ? c.body + 2 : -1) << c.body;
        EXPECT_EQ(p.GetTokens(c.count - 1, 0), c.count > 1 ? u"F%1"_s.arg(c.count - 1) : u"BEGIN_MAP"_s);
        EXPECT_EQ(p.GetTokens(c.count, 0), c.endMap ? u"END_MAP"_s : QString()) << c.body;
        EXPECT_EQ(log.Has(u"lines from here on are dropped"_s), c.dropped > 0) << c.body;
        if (c.dropped > 0) {
            EXPECT_TRUE(log.Has(u"(lines in memory):302: block BIG.ONE has more than 299 body lines; %1 lines"_s.arg(c.dropped)))
                << log.Messages().join(u'\n').toStdString();
        }
    }
}

// Rows run from 0 to 300 and columns from 0 to 10. Outside them a write is ignored and a read
// gives an empty string, even for INT_MAX, where index arithmetic done before the range check
// could overflow.
TEST(TRParserParse, TokenCellsOutsideTheGrid)
{
    TTRParser p;
    p.SetTokens(300, 10, u"last"_s);
    EXPECT_EQ(p.GetTokens(300, 10), u"last"_s);
    for (auto [r, c] : std::initializer_list<std::pair<int, int>>{{-1, 0}, {0, -1}, {301, 0}, {0, 11}, {INT_MAX, INT_MAX}}) {
        p.SetTokens(r, c, u"x"_s);
        EXPECT_EQ(p.GetTokens(r, c), QString());
    }
}

// ---------------------------------------------------------------- files

// Raw CP949 bytes of a text.
QByteArray A(const QString& s) { return kivo::ToAnsi(s); }

// Hidden entries and folders are listed too, so a leftover temporary file would show. Sorting is
// needed because QDirIterator promises no order.
QStringList FilesBelow(const QString& dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(it.next());
    out.sort();
    return out;
}

class TRParserFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(home.file(u"tr"_s));
        parser.SetTRPath(home.file(u"tr"_s));
    }
    void Write(const QString& name, const QByteArray& bytes) { home.write(u"tr/"_s + name, bytes); }
    QByteArray Read(const QString& name) const { return home.read(u"tr/"_s + name); }

    kivo::test::TempHome home;
    TTRParser parser;
};

// Each line keeps its own end in Source. The third line ends in a lone CR and the next is a bare
// CRLF, so the three break bytes make two ends. \xC9 stands right before a comma that must still
// separate, or "1" would not be in column 2.
TEST_F(TRParserFiles, LoadFileKeepsRawLines)
{
    // CRLF, LF and CR ends, CP949 text, bytes that are no CP949 at all, and a
    // last line without an end.
    const QByteArray bytes = "// " + A(u"주문"_s) + "\r\n" + "BEGIN_MAP,A.B\n" + "X,\xFF\x80\xC9,1\r" + "\r\n" + "END_MAP";
    Write(u"ORD.RQ"_s, bytes);
    ASSERT_TRUE(parser.LoadFile(u"ORD.RQ"_s));
    EXPECT_EQ(parser.TRGroup(), u"ORD"_s);
    const QList<QByteArray> expected = {"// " + A(u"주문"_s) + "\r\n", "BEGIN_MAP,A.B\n", "X,\xFF\x80\xC9,1\r", "\r\n", "END_MAP"};
    EXPECT_EQ(parser.Source(), expected);
    EXPECT_EQ(parser.Parse(u"A.B"_s), 2);
    EXPECT_EQ(parser.EndPos(), 4);
    EXPECT_EQ(parser.GetTokens(1, 2), u"1"_s);

    // The group is the name before the first ".".
    Write(u"G.X.SB"_s, "BEGIN_MAP,P.Q\r\n");
    ASSERT_TRUE(parser.LoadFile(u"G.X.SB"_s));
    EXPECT_EQ(parser.TRGroup(), u"G"_s);
    Write(u"EMPTY.RQ"_s, "");
    ASSERT_TRUE(parser.LoadFile(u"EMPTY.RQ"_s));
    EXPECT_TRUE(parser.Source().isEmpty());
}

// Names without a dot, without text before it or with a path separator are refused, and so is a
// folder. Several of these files do exist, so the name and not a missing file makes the call fail.
TEST_F(TRParserFiles, LoadFileFailures)
{
    Write(u"NODOT"_s, "BEGIN_MAP,A.B\r\n");
    Write(u".RQ"_s, "BEGIN_MAP,A.B\r\n");
    Write(u"sub/IN.RQ"_s, "BEGIN_MAP,A.B\r\n");
    home.write(u"OUT.RQ"_s, "BEGIN_MAP,A.B\r\n");  // beside the folder, not in it
    QDir().mkpath(home.file(u"tr/DIR.RQ"_s));
    Write(u"OK.RQ"_s, "BEGIN_MAP,A.B\r\n");

    const QString names[] = {u"MISSING.RQ"_s, u"NODOT"_s, u".RQ"_s, u"sub/IN.RQ"_s, u"sub\\IN.RQ"_s,
                             u"../OUT.RQ"_s, u"DIR.RQ"_s, QString(), u".."_s};
    for (const QString& name : names) {
        // Loaded again for each name, so the failed call itself must empty Source. TRGroup keeps
        // the group of the last file that loaded.
        ASSERT_TRUE(parser.LoadFile(u"OK.RQ"_s));
        ASSERT_FALSE(parser.Source().isEmpty());
        WarningLog log;
        EXPECT_FALSE(parser.LoadFile(name)) << name.toStdString();
        EXPECT_TRUE(parser.Source().isEmpty()) << name.toStdString();
        EXPECT_EQ(parser.TRGroup(), u"OK"_s) << name.toStdString();
    }
}

TEST_F(TRParserFiles, LoadTRListAppendsEveryBeginMap)
{
    Write(u"SISE.RQ"_s, A(u"BEGIN_MAP,현재가.조회\r\nEND_MAP\r\n// BEGIN_MAP,OLD.ONE\r\n"
                          "  BEGIN_MAP , X.Y ,// remark\r\nBEGIN_MAP\r\nbegin_map,NO.NO\r\n"
                          "\r\nBEGIN_MAP,X.Y\r\n"_s));
    ASSERT_TRUE(parser.LoadFile(u"SISE.RQ"_s));
    // The list starts with an entry to show that LoadTRList appends and keeps duplicates. A bare
    // BEGIN_MAP gives "SISE." with no name, while the comment line and the lower-case keyword give
    // nothing.
    QStringList names{u"SISE.X.Y"_s};
    parser.LoadTRList(names);
    EXPECT_EQ(names, (QStringList{u"SISE.X.Y"_s, u"SISE.현재가.조회"_s, u"SISE.X.Y"_s, u"SISE."_s, u"SISE.X.Y"_s}));
}

// A file of three blocks around which every byte must survive a rewrite.
QByteArray ThreeBlocks()
{
    // The 16 lines hold blocks at indexes 1 to 5, 7 to 8 and 10 to 14. The mixed line ends, the
    // bytes that are no CP949 and the tail without an end could be lost in a rewrite that decodes
    // and encodes the text.
    return "// " + A(u"주문 전송"_s) + " \xFF\xFE\x80 raw\r\n"
           "BEGIN_MAP,ORD.NEW\r\n"
           "  BEGIN_IN\r\n"
           "    " + A(u"계좌번호"_s) + ",Char,STR,11\r\n"
           "  END_IN\r\n"
           "END_MAP\r\n"
           "\n"
           "BEGIN_MAP,ORD.EMPTY\r\n"
           "END_MAP\r\n"
           "\t// " + A(u"정정"_s) + "\xA4\r"
           "BEGIN_MAP,ORD.MOD\r\n"
           "  BEGIN_OUT\n"
           "    " + A(u"주문번호"_s) + ",Long,INT\r\n"
           "  END_OUT\r\n"
           "END_MAP\r\n"
           "   \x81\x2C tail";
}

TEST_F(TRParserFiles, DeleteRemovesOnlyTheBlock)
{
    const QByteArray before = ThreeBlocks();
    const QList<QByteArray> lines = [&] {
        TTRParser p;
        p.SetTRPath(parser.TRPath());
        Write(u"ORD.RQ"_s, before);
        p.LoadFile(u"ORD.RQ"_s);
        return p.Source();
    }();
    ASSERT_EQ(lines.size(), 16);
    auto join = [&](std::initializer_list<std::pair<int, int>> keep) {
        QByteArray out;
        for (auto [from, to] : keep)
            for (int i = from; i <= to; ++i)
                out += lines.at(i);
        return out;
    };

    Write(u"ORD.RQ"_s, before);
    // The first part of the name picks the file, here ORD.RQ, and the other two are the name in
    // the BEGIN_MAP line, ORD.NEW.
    ASSERT_TRUE(parser.DeleteRQ(u"ORD.ORD.NEW"_s));
    EXPECT_EQ(Read(u"ORD.RQ"_s), join({{0, 0}, {6, 15}}));

    Write(u"ORD.RQ"_s, before);
    ASSERT_TRUE(parser.DeleteRQ(u"ORD.ORD.MOD"_s));
    EXPECT_EQ(Read(u"ORD.RQ"_s), join({{0, 9}, {15, 15}}));
    EXPECT_EQ(parser.Source(), lines.mid(0, 10) + lines.mid(15));

    // The same through the subscription file.
    Write(u"ORD.SB"_s, before);
    ASSERT_TRUE(parser.DeleteSB(u"ORD.ORD.NEW"_s));
    EXPECT_EQ(Read(u"ORD.SB"_s), join({{0, 0}, {6, 15}}));
    EXPECT_EQ(Read(u"ORD.RQ"_s), join({{0, 9}, {15, 15}}));
}

// A failed delete leaves every byte in place. An empty block is not removed even though the file
// has it. Without END_MAP the end of A.B is unknown, and cutting to the end of the file would take
// A.C too.
TEST_F(TRParserFiles, DeleteLeavesWhatItCannotRemove)
{
    const QByteArray noEnd = "BEGIN_MAP,A.B\r\nF1\r\nBEGIN_MAP,A.C\r\nF2\r\n";
    struct Case { const char* what; QByteArray file; const char16_t* name; };
    const Case cases[] = {
        {"block without body lines", ThreeBlocks(), u"ORD.ORD.EMPTY"},
        {"block not in the file", ThreeBlocks(), u"ORD.ORD.NONE"},
        {"block without END_MAP", noEnd, u"ORD.A.B"},
    };
    for (const Case& c : cases) {
        Write(u"ORD.RQ"_s, c.file);
        WarningLog log;
        EXPECT_FALSE(parser.DeleteRQ(QString::fromUtf16(c.name))) << c.what;
        EXPECT_EQ(Read(u"ORD.RQ"_s), c.file) << c.what;
    }
    // No file: nothing made.
    EXPECT_FALSE(parser.DeleteSB(u"ORD.A.B"_s));
    EXPECT_FALSE(QFileInfo::exists(home.file(u"tr/ORD.SB"_s)));
}

TEST_F(TRParserFiles, SaveReplacesTheBlockAtTheEnd)
{
    const QByteArray before = ThreeBlocks();
    Write(u"ORD.RQ"_s, before);
    const QStringList block = {u"BEGIN_MAP,ORD.NEW"_s, u"  BEGIN_IN"_s, u"    계좌번호,Char,STR,11"_s,
                               u"    비밀번호,Char,STR,8"_s, u"  END_IN"_s, u"END_MAP"_s};
    ASSERT_TRUE(parser.SaveRQ(u"ORD.ORD.NEW"_s, block));

    // The old block went; the rest stands byte for byte; the unterminated last
    // line got its CRLF before the new block.
    const QByteArray head = before.left(before.indexOf("BEGIN_MAP,ORD.NEW"));
    // The match starts at the line feed that ends the removed END_MAP line; + 1 skips it and keeps
    // the empty line after it.
    const QByteArray rest = before.mid(before.indexOf("\n\nBEGIN_MAP,ORD.EMPTY") + 1);
    QByteArray newBlock;
    for (const QString& s : block)
        newBlock += A(s) + "\r\n";
    EXPECT_EQ(Read(u"ORD.RQ"_s), head + rest + "\r\n" + newBlock);

    TTRParser again;
    again.SetTRPath(parser.TRPath());
    ASSERT_TRUE(again.LoadFile(u"ORD.RQ"_s));
    EXPECT_EQ(again.Parse(u"ORD.NEW"_s), 5);
    EXPECT_EQ(again.GetTokens(3, 0), u"비밀번호"_s);

    // Saving the same block again gives the same file.
    const QByteArray once = Read(u"ORD.RQ"_s);
    ASSERT_TRUE(parser.SaveRQ(u"ORD.ORD.NEW"_s, block));
    EXPECT_EQ(Read(u"ORD.RQ"_s), once);
}

// Unlike a delete, a save makes the missing file. The listing shows that no temporary file stays
// beside it.
TEST_F(TRParserFiles, SaveMakesAMissingFile)
{
    const QStringList block = {u"BEGIN_MAP,체결.실시간"_s, u"BEGIN_OUT"_s, u"체결가,Long,INT"_s, u"END_OUT"_s, u"END_MAP"_s};
    ASSERT_TRUE(parser.SaveSB(u"REAL.체결.실시간"_s, block));
    QByteArray expected;
    for (const QString& s : block)
        expected += A(s) + "\r\n";
    EXPECT_EQ(Read(u"REAL.SB"_s), expected);
    EXPECT_FALSE(QFileInfo::exists(home.file(u"tr/REAL.RQ"_s)));
    EXPECT_EQ(FilesBelow(home.file(u"tr"_s)), QStringList{home.file(u"tr/REAL.SB"_s)});
}

// An empty block is not removed, so the save only appends. Parse takes the first block of the name
// and still gives 1, the END_MAP of the empty one.
TEST_F(TRParserFiles, SaveAfterAnEmptyBlockKeepsTheEmptyOneFirst)
{
    const QByteArray before = "BEGIN_MAP,A.B\r\nEND_MAP\r\n";
    Write(u"G.RQ"_s, before);
    ASSERT_TRUE(parser.SaveRQ(u"G.A.B"_s, {u"BEGIN_MAP,A.B"_s, u"F1,Char,STR,1"_s, u"END_MAP"_s}));
    EXPECT_EQ(Read(u"G.RQ"_s), before + "BEGIN_MAP,A.B\r\nF1,Char,STR,1\r\nEND_MAP\r\n");
    ASSERT_TRUE(parser.LoadFile(u"G.RQ"_s));
    EXPECT_EQ(parser.Parse(u"A.B"_s), 1);
}

// Only 299 body lines fit the grid, so the delete must go by line positions; by rows it would
// leave F299 and the lines after it in the file.
TEST_F(TRParserFiles, SaveAndDeleteTakeAllOfAnOverLongBlock)
{
    QByteArray file = "BEGIN_MAP,A.BIG\r\n";
    for (int i = 0; i < 400; ++i)
        file += "F" + QByteArray::number(i) + ",Char,STR,1\r\n";
    file += "END_MAP\r\nBEGIN_MAP,A.SMALL\r\nF,Int,INT\r\nEND_MAP\r\n";
    Write(u"G.RQ"_s, file);
    WarningLog log;
    ASSERT_TRUE(parser.DeleteRQ(u"G.A.BIG"_s));
    EXPECT_EQ(Read(u"G.RQ"_s), "BEGIN_MAP,A.SMALL\r\nF,Int,INT\r\nEND_MAP\r\n");
}

// A usable name has exactly three non-empty parts and no path separator. Files stand in the home,
// in tr and in tr/sub, where a loose reading of the names could lead.
TEST_F(TRParserFiles, RefusedNamesWriteNothing)
{
    home.write(u"G.RQ"_s, "BEGIN_MAP,A.B\r\nF\r\nEND_MAP\r\n");  // beside the folder
    Write(u"sub/G.RQ"_s, "BEGIN_MAP,A.B\r\nF\r\nEND_MAP\r\n");
    Write(u"G.RQ"_s, "BEGIN_MAP,A.B\r\nF\r\nEND_MAP\r\n");
    Write(u"G.SB"_s, "BEGIN_MAP,A.B\r\nF\r\nEND_MAP\r\n");
    const QStringList before = FilesBelow(home.path());
    const QByteArray content = Read(u"G.RQ"_s);

    const QString names[] = {
        u""_s, u"G"_s, u"G.A"_s, u"G.A.B.C"_s, u".A.B"_s, u"..A.B"_s, u"../G.A.B"_s,
        u"sub/G.A.B"_s, u"sub\\G.A.B"_s, u"/tmp/G.A.B"_s,
    };
    const QStringList block = {u"BEGIN_MAP,A.B"_s, u"NEW"_s, u"END_MAP"_s};
    for (const QString& name : names) {
        WarningLog log;
        EXPECT_FALSE(parser.SaveRQ(name, block)) << name.toStdString();
        EXPECT_FALSE(parser.SaveSB(name, block)) << name.toStdString();
        EXPECT_FALSE(parser.DeleteRQ(name)) << name.toStdString();
        EXPECT_FALSE(parser.DeleteSB(name)) << name.toStdString();
        EXPECT_TRUE(log.Has(u"refused transaction name"_s)) << name.toStdString();
    }
    EXPECT_EQ(FilesBelow(home.path()), before);
    for (const QString& f : {u"G.RQ"_s, u"tr/G.RQ"_s, u"tr/G.SB"_s, u"tr/sub/G.RQ"_s})
        EXPECT_EQ(home.read(f), content) << f.toStdString();
}

// The emoji has no code in CP949. The save is refused as a whole and the old block stays in the
// file.
TEST_F(TRParserFiles, SaveRefusesTextTheCodePageCannotHold)
{
    const QByteArray before = "BEGIN_MAP,A.B\r\nF\r\nEND_MAP\r\n";
    Write(u"G.RQ"_s, before);
    WarningLog log;
    EXPECT_FALSE(parser.SaveRQ(u"G.A.B"_s, {u"BEGIN_MAP,A.B"_s, u"F,Char,OPT,1,,,1/2,\U0001F600/?"_s, u"END_MAP"_s}));
    EXPECT_TRUE(log.Has(u"CP949 cannot hold"_s));
    EXPECT_EQ(Read(u"G.RQ"_s), before);

    // A question mark of its own is text like any other.
    ASSERT_TRUE(parser.SaveRQ(u"G.A.B"_s, {u"BEGIN_MAP,A.B"_s, u"F,Char,OPT,1,,,1/2,예/?"_s, u"END_MAP"_s}));
    EXPECT_EQ(Read(u"G.RQ"_s), "BEGIN_MAP,A.B\r\nF,Char,OPT,1,,,1/2," + A(u"예"_s) + "/?\r\nEND_MAP\r\n");
}

// A save makes a missing file, so it must tell that case from a path it cannot read, or this
// folder would be taken for an empty file. A missing tr folder is not made.
TEST_F(TRParserFiles, SaveRefusesAFileItCannotRead)
{
    // A folder in the file's place cannot be read; it must not be replaced.
    QDir().mkpath(home.file(u"tr/G.RQ/keep"_s));
    WarningLog log;
    EXPECT_FALSE(parser.SaveRQ(u"G.A.B"_s, {u"BEGIN_MAP,A.B"_s, u"END_MAP"_s}));
    EXPECT_TRUE(QFileInfo(home.file(u"tr/G.RQ/keep"_s)).isDir());
    EXPECT_TRUE(log.Has(u"cannot be read"_s));

    // No folder to write into.
    parser.SetTRPath(home.file(u"missing"_s));
    EXPECT_FALSE(parser.SaveRQ(u"G.A.B"_s, {u"BEGIN_MAP,A.B"_s, u"END_MAP"_s}));
    EXPECT_FALSE(QFileInfo::exists(home.file(u"missing"_s)));
}

}  // namespace
