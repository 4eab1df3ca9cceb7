// The name searches of the code boxes over one list of names that mixes
// Hangul, Latin letters, digits and punctuation, sorted as the user's locale sorts.

#include "controls/code/CodeSearch.h"

#include <QCollator>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kivo;

namespace {

class CodeSearch : public testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
        names = {QStringLiteral("가람전자"), QStringLiteral("까치산업"), QStringLiteral("LG전자"),
                 QStringLiteral("S-Oil"),   QStringLiteral("3S"),      QStringLiteral("가온"),
                 QStringLiteral("가람"),    QStringLiteral("삼성SDI"), QStringLiteral("삼성전자"),
                 QStringLiteral("강남(우)"), QStringLiteral("KODEX 200"), QStringLiteral("나라")};
        const QCollator& c = UserCollator();
        std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return c.compare(a, b) < 0; });
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    QString At(int i) const { return i < 0 ? QStringLiteral("<none>") : names[i]; }

    QStringList names;
};

}  // namespace

TEST_F(CodeSearch, InitialConsonantsAndPlainPrefixes)
{
    const struct {
        const char16_t* text;
        const char16_t* popup;  // name-search popup's pick
        const char16_t* scan;   // scan list's pick
    } cases[] = {
        {u"ㄱ", u"가람", u"가람"},
        {u"ㄱㄹㅈㅈ", u"가람전자", u"가람전자"},
        {u"가ㄹ", u"가람", u"가람"},
        {u"ㄲ", u"까치산업", u"까치산업"},  // a double initial does not match 가
        {u"ㄱㅇ", u"가온", u"가온"},
        {u"ㅅㅅㅈ", u"삼성전자", u"삼성전자"},
        {u"LGㅈ", u"LG전자", u"LG전자"},
        {u"ㄱ(", u"<none>", u"<none>"},
        {u"ㅎ", u"<none>", u"<none>"},
        {u"ㄴ1", u"<none>", u"<none>"},
        {u"가람", u"가람", u"가람"},
        {u"가람전", u"가람전자", u"가람전자"},
        {u"S-", u"S-Oil", u"S-Oil"},
        {u"삼성S", u"삼성SDI", u"삼성SDI"},
        {u"zz", u"<none>", u"<none>"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(At(SearchFirstNotLess(names, text)), QString::fromUtf16(c.popup)) << qPrintable(text);
        EXPECT_EQ(At(SearchNarrowing(names, text)), QString::fromUtf16(c.scan)) << qPrintable(text);
    }
}

TEST_F(CodeSearch, ScanNarrowsPositionByPosition)
{
    // Sorted by name: the first letter picks the first row not smaller, the
    // second goes on from there; the last row can be reached.
    const QStringList scan = {QStringLiteral("AB"), QStringLiteral("AD"), QStringLiteral("BA"), QStringLiteral("BC"),
                              QStringLiteral("CA")};
    EXPECT_EQ(SearchNarrowing(scan, QStringLiteral("AC")), 1);
    EXPECT_EQ(SearchNarrowing(scan, QStringLiteral("BB")), 3);
    EXPECT_EQ(SearchNarrowing(scan, QStringLiteral("BD")), 2);  // no row from BA on has a second letter >= D: BA stays
    EXPECT_EQ(SearchNarrowing(scan, QStringLiteral("C")), 4);
    EXPECT_EQ(SearchNarrowing(scan, QStringLiteral("CB")), 4);  // no second match: the row of the first stays
    EXPECT_EQ(SearchNarrowing(scan, QStringLiteral("D")), -1);
    EXPECT_EQ(SearchFirstNotLess(scan, QStringLiteral("BB")), 3);
    EXPECT_EQ(SearchFirstNotLess(scan, QStringLiteral("D")), -1);
}

TEST(CodeSearchJamo, InitialIndices)
{
    EXPECT_EQ(HangulInitialIndex(QChar(0x3131)), 0);   // ㄱ
    EXPECT_EQ(HangulInitialIndex(QChar(0x3132)), 1);   // ㄲ
    EXPECT_EQ(HangulInitialIndex(QChar(0x314E)), 18);  // ㅎ
    EXPECT_EQ(HangulInitialIndex(QChar(0x3133)), -1);  // ㄳ is no initial
    EXPECT_EQ(HangulInitialIndex(QChar(0x314F)), -1);  // ㅏ
    EXPECT_EQ(SyllableInitialIndex(QChar(0xAC00)), 0);  // 가
    EXPECT_EQ(SyllableInitialIndex(QChar(0xAE4C)), 1);  // 까
    EXPECT_EQ(SyllableInitialIndex(QChar(0xD7A3)), 18); // 힣
    EXPECT_EQ(SyllableInitialIndex(QChar('A')), -1);
}
