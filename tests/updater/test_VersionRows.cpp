// The updater's records and texts from outside: the system record, the TRN99801 bodies, the list and piece replies and VERSION.INF.

#include "platform/win32/CodePage.h"
#include "updater/USystemData.h"
#include "updater/UVersionRows.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

using namespace kivo;

namespace {

// The parsers skip a head of six bytes, so the text of a test starts behind six filler characters.
QByteArray Reply(const QByteArray& text)
{
    return QByteArray("000000") + text;
}

// Hands the rows back even when the list is refused, so that a test can check that a refusal
// leaves none. Both pointers may be null.
std::vector<TFileRow> Parse(const QByteArray& reply, bool* ok = nullptr, QString* why = nullptr)
{
    std::vector<TFileRow> rows;
    const bool r = ParseFileList(reply.constData(), reply.size(), rows, why);
    if (ok)
        *ok = r;
    return rows;
}

}  // namespace

TEST(SystemData, RecordLayoutAndFieldTexts)
{
    // These offsets pin the record's layout: a field added or resized in front of one of them
    // moves it and fails here.
    EXPECT_EQ(offsetof(TSYSTEM_DATA, EventName), 16u);
    EXPECT_EQ(offsetof(TSYSTEM_DATA, GroupID), 384u);
    EXPECT_EQ(offsetof(TSYSTEM_DATA, UserID), 408u);
    EXPECT_EQ(offsetof(TSYSTEM_DATA, DnName), 486u);
    TSYSTEM_DATA sys{};
    // A long share name: "MUTEX_" and the name keep their first 30 characters.
    SetSysText(sys.MutexName, QStringLiteral("MUTEX_") + QString(26, u'S'));
    // 6 and 26 characters make 32; 30 are kept, which is the prefix and 24 of the name.
    EXPECT_EQ(SysText(sys.MutexName), QStringLiteral("MUTEX_") + QString(24, u'S'));
    EXPECT_EQ(std::string(sys.EventName, 30), std::string(30, '\0'));
    SetSysText(sys.GroupID, QStringLiteral("12345"));
    EXPECT_EQ(std::string(sys.GroupID, 4), "1234");
    SetSysText(sys.GroupID, QStringLiteral("7"));
    // Text that is too short is filled with spaces and text that is too long is cut, so the four
    // bytes are used in full; SysText takes the spaces off again.
    EXPECT_EQ(std::string(sys.GroupID, 4), "7   ");
    EXPECT_EQ(SysText(sys.GroupID), QStringLiteral("7"));
}

TEST(VersionRequest, BodiesByteForByte)
{
    TSYSTEM_DATA sys{};
    SetSysText(sys.GroupID, QStringLiteral("1"));
    const QByteArray list = ListRequest(sys);
    ASSERT_EQ(list.size(), 96);
    // 4 + 1 + 20 + 1 + 4 + 1 + 65 gives the 96 bytes. The literal is split after \x1C because a
    // hex escape takes in the hex digits that follow, and the 0 would become part of it.
    EXPECT_EQ(list, QByteArray("1   \x1C") + QByteArray(20, ' ') + "\x1C" "0   \x1C" + QByteArray(65, ' '));

    TFileRow row;
    row.file_id = 7;
    row.file_name = QStringLiteral("HXTS.exe");
    const QByteArray piece = PieceRequest(sys, row);
    ASSERT_EQ(piece.size(), 96);
    // The id starts at 4 + 1 + 20 + 1 = 26 and is filled with zeros here, unlike the "0" and
    // spaces of the list request. The name follows at 31 and takes 64 bytes, which puts the last
    // separator at 95.
    EXPECT_EQ(piece.mid(26, 5), QByteArray("0007\x1C"));
    EXPECT_EQ(piece.mid(31, 64), QByteArray("HXTS.exe").leftJustified(64, ' '));
    EXPECT_EQ(piece.at(95), '\x1C');
    // A Korean name travels in CP949.
    row.file_name = QStringLiteral("설정.ini");
    // Two syllables of two bytes each and four ASCII characters make the eight bytes compared.
    EXPECT_EQ(PieceRequest(sys, row).mid(31, 8), ToAnsi(u"설정.ini"));
}

TEST(FileList, RowsTrailingItemsAndRemainders)
{
    bool ok = false;
    // Trailing "|": one empty item, ignored; a last record of eight items, ignored.
    auto rows = Parse(Reply("7| a.txt |sub\\dir|b|F|s|1.0|20260101|10|"
                            "8|b.txt||b|R|s|1.0|20260102"),
                      &ok);
    ASSERT_TRUE(ok);
    // The records have no mark of their own between them: nine items make a row, so the "|" after
    // 10 ends the first, and the eight items from "8" on are one short.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].file_id, 7);
    EXPECT_EQ(rows[0].file_name, QStringLiteral("a.txt"));  // trimmed
    EXPECT_EQ(rows[0].file_path, QStringLiteral("sub\\dir"));
    EXPECT_EQ(rows[0].file_date, QStringLiteral("20260101"));
    EXPECT_EQ(rows[0].file_size, 10);
    // Items that are no number read as 0; zero bytes after the text are padding.
    rows = Parse(Reply(QByteArray("x|c.txt||||||||") + QByteArray(3, '\0')), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(rows.size(), 1u);
    // The eight bars after c.txt give seven empty items, which complete the nine, and one trailing
    // item, which is ignored.
    EXPECT_EQ(rows[0].file_id, 0);
    EXPECT_EQ(rows[0].file_size, 0);
    // Texts are cut to their widths.
    rows = Parse(Reply("1|" + QByteArray(70, 'n') + "||b|F|s|" + QByteArray(20, 'v') + "|d|1"), &ok);
    ASSERT_TRUE(ok);
    // 70 characters become 64 and 20 become 16. A text that is too long is cut, while an id that
    // is too long has the whole list refused.
    EXPECT_EQ(rows[0].file_name.size(), 64);
    EXPECT_EQ(rows[0].file_ver.size(), 16);
    // Korean names decode from CP949.
    rows = Parse(Reply("1|" + ToAnsi(u"한글.dat") + "||b|F|s|v|d|1"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(rows[0].file_name, QStringLiteral("한글.dat"));
}

// Each bad row follows a good one, so an empty result shows that the list is dropped as a whole
// and not row by row. A reason has to be given as well.
TEST(FileList, HostileListsAreRefusedWhole)
{
    const QByteArray good = "1|ok.txt||b|F|s|v|d|1|";
    // In "control in name" the literal is split after \x1F, because the b that follows is a hex
    // digit and would join the escape.
    struct Case {
        const char* what;
        QByteArray row;
    } cases[] = {
        {"parent folder", "2|x|..\\..|b|F|s|v|d|1"},
        {"parent inside path", "2|x|sub\\..\\..|b|F|s|v|d|1"},
        {"absolute path", "2|x|\\etc|b|F|s|v|d|1"},
        {"slash absolute", "2|x|/etc|b|F|s|v|d|1"},
        {"drive path", "2|x|C:\\Windows|b|F|s|v|d|1"},
        {"dot component", "2|x|a\\.\\b|b|F|s|v|d|1"},
        {"empty component", "2|x|a\\\\b|b|F|s|v|d|1"},
        {"trailing separator", "2|x|a\\|b|F|s|v|d|1"},
        {"control in path", "2|x|a\x01|b|F|s|v|d|1"},
        {"empty name", "2|||b|F|s|v|d|1"},
        {"dot name", "2|.||b|F|s|v|d|1"},
        {"dot-dot name", "2|..||b|F|s|v|d|1"},
        {"slash in name", "2|a/b||b|F|s|v|d|1"},
        {"backslash in name", "2|a\\b||b|F|s|v|d|1"},
        {"drive name", "2|C:x||b|F|s|v|d|1"},
        {"control in name", "2|a\x1F" "b||b|F|s|v|d|1"},
        {"temporary suffix", "2|a.hxupd-part||b|F|s|v|d|1"},
        {"id too long", "12345|x||b|F|s|v|d|1"},
        {"negative id", "-1|x||b|F|s|v|d|1"},
        {"negative size", "2|x||b|F|s|v|d|-5"},
    };
    for (const Case& c : cases) {
        bool ok = true;
        QString why;
        const auto rows = Parse(Reply(good + c.row), &ok, &why);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_TRUE(rows.empty()) << c.what;
        EXPECT_FALSE(why.isEmpty()) << c.what;
    }
    bool ok = true;
    // Zero bytes at the end are padding, but text after one is not. The length is passed because a
    // C string would be empty here.
    Parse(Reply(good + QByteArray("\0", 1) + "2|hidden||b|F|s|v|d|1"), &ok);
    EXPECT_FALSE(ok) << "NUL before the end";
    // Handed over without Reply, since these five bytes are the whole reply.
    Parse(QByteArray("00000"), &ok);
    EXPECT_FALSE(ok) << "under six bytes";
    // The text holds no "|" and so would form no row; its length is the ground for the refusal.
    Parse(Reply(QByteArray(kVersionListMax + 1, 'a')), &ok);
    EXPECT_FALSE(ok) << "longer than the list limit";
}

TEST(FilePiece, LengthMustFitTheReply)
{
    qsizetype n = -1;
    // Ten bytes less the head of six leave four, so a length of 4 fits and the 5 tried next does
    // not.
    QByteArray r = "00004 abcd";
    EXPECT_TRUE(ParsePiece(r.constData(), r.size(), n, nullptr));
    EXPECT_EQ(n, 4);
    r = "00005 abcd";
    EXPECT_FALSE(ParsePiece(r.constData(), r.size(), n, nullptr));
    r = "x0z05 abcd";  // no number: 0
    EXPECT_TRUE(ParsePiece(r.constData(), r.size(), n, nullptr));
    // Zero bytes are a valid piece here; RecvFile decides from the continuation key what such a
    // piece means.
    EXPECT_EQ(n, 0);
    r = "-0001 ";
    // An upper limit alone would let -1 through, so the lower one is tested too.
    EXPECT_FALSE(ParsePiece(r.constData(), r.size(), n, nullptr));
    r = "0000";
    EXPECT_FALSE(ParsePiece(r.constData(), r.size(), n, nullptr));
}

TEST(VersionInf, SavesAndLoadsEveryFieldOrNothing)
{
    TFileRow a;
    a.file_id = 9999;
    // Tab and line break separate the fields and rows of the saved file, so these characters come
    // back right only if they are written in an escaped form.
    a.file_name = QStringLiteral("한글\tname\\x");
    a.file_path = QStringLiteral("sub\\dir");
    a.file_base = QStringLiteral("line\nbreak\r\x01");
    a.file_type = QStringLiteral("R");
    a.file_sect = QStringLiteral("s");
    a.file_ver = QStringLiteral("1.2");
    a.file_date = QStringLiteral("20260101 120000");
    a.file_size = 123456;
    // Has nothing but a name: empty texts and zeros have to survive the round trip too.
    TFileRow b;
    b.file_name = QStringLiteral("b");
    const std::vector<TFileRow> rows{a, b};
    const QByteArray saved = SaveVersionInf(rows);
    std::vector<TFileRow> back;
    QString why;
    ASSERT_TRUE(LoadVersionInf(saved, back, &why)) << why.toStdString();
    EXPECT_EQ(back, rows);

    // Anything cut short or altered reads as no table at all.
    for (qsizetype cut = 0; cut < saved.size(); cut += 7) {
        EXPECT_FALSE(LoadVersionInf(saved.left(cut), back, nullptr)) << cut;
        // back held rows from the successful load above, so a refusal has to clear the output and
        // not just leave it alone.
        EXPECT_TRUE(back.empty());
    }
    QByteArray other = saved;
    // The header now promises three rows while two follow.
    other.replace("rows 2", "rows 3");
    EXPECT_FALSE(LoadVersionInf(other, back, nullptr));
    other = saved;
    other.replace("KIVO VERSION.INF 1", "KIVO VERSION.INF 2");
    EXPECT_FALSE(LoadVersionInf(other, back, nullptr));
    // This row stops after the name; the missing fields are not taken as empty.
    EXPECT_FALSE(LoadVersionInf("KIVO VERSION.INF 1\nrows 1\n1\tx\n\nend\n", back, nullptr));
    EXPECT_FALSE(LoadVersionInf("KIVO VERSION.INF 1\nrows 1\n1\t\xF2\xF2\t\t\t\t\t\t\t1\nend\n", back, nullptr))
        << "not UTF-8";
    // The same line as the one refused above but with a readable name, which shows that the two
    // bytes were its one fault.
    EXPECT_TRUE(LoadVersionInf("KIVO VERSION.INF 1\nrows 1\n1\tx\t\t\t\t\t\t\t1\nend\n", back, nullptr));
    // A table without rows is valid and differs from a refused one by the return value.
    EXPECT_TRUE(LoadVersionInf(SaveVersionInf({}), back, nullptr));
    EXPECT_TRUE(back.empty());
}
