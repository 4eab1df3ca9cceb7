// The stock and sector picker on a real shared-memory area filled by the table
// writer, shown offscreen with a Korean font: market switches, searches by
// code, name and initial consonants, "영문" under two locales, the result.

#include "controls/code/UKivoStockCodeHelp.h"
#include "platform/widgets/KeyValueGrid.h"
#include "tests/controls/code/support_Boxes.h"
#include "tests/controls/code/support_PickerTables.h"
#include "tests/support/PngDir.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdio>

using namespace kivo;
using namespace kivo::test;

namespace {

// Each test starts with a shown picker reading the four stock and sector tables. The picker's
// views point into the area held by tables, so tables is declared first and outlives it. The
// default locale belongs to the whole process, hence the reset in TearDown().
class StockPicker : public testing::Test {
protected:
    void SetUp() override
    {
        PinKoreanLocale();
        ASSERT_TRUE(tables.ok());
        Open();
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Replaces the picker with a new one, so a test can start over after a choice has closed the
    // old one. The views are set before show(), and tests read the list right after it without
    // running the event loop.
    void Open()
    {
        picker = std::make_unique<TfrmStockCodeHelp>();
        picker->setFont(KoreanFont());
        picker->KSP_INFO = TStkCodeTable::Find(tables.reader.get(), kKspCodeTable);
        picker->KDQ_INFO = TStkCodeTable::Find(tables.reader.get(), kKdqCodeTable);
        picker->KSPUP_INFO = TStkCodeTable::Find(tables.reader.get(), kKspUpCodeTable);
        picker->KDQUP_INFO = TStkCodeTable::Find(tables.reader.get(), kKdqUpCodeTable);
        picker->show();
    }
    // The key is the code while the codes are listed and the name while the names are, so what a
    // test expects depends on ListMode(). Empty when no row is selected.
    QString SelectedKey() const
    {
        const int i = picker->ve_Code->SelectedIndex();
        return i < 0 ? QString() : picker->ve_Code->Key(i);
    }
    void Type(const QString& text) { picker->edt_Search->setText(text); }
    // Searches the child nodes too and insists on a single match. The ASSERT leaves this helper
    // only; the calling test goes on.
    void ChooseNode(const QString& text)
    {
        const auto found = picker->tv_Market->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        picker->tv_Market->setCurrentItem(found.first());
    }
    QPushButton* Consonant(const QString& caption) const
    {
        for (QPushButton* b : picker->btn_Consonants)
            if (b->text() == caption)
                return b;
        return nullptr;
    }

    PickerTables tables;
    std::unique_ptr<TfrmStockCodeHelp> picker;
};

TEST_F(StockPicker, LaidOutAsDesignedAndOpensOnAllStocks)
{
    EXPECT_EQ(picker->size(), QSize(535, 418));
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("종목선택기"));
    EXPECT_EQ(picker->ve_Code->size(), QSize(279, 342));
    EXPECT_EQ(picker->btn_Consonants.size(), 19);
    EXPECT_FALSE(picker->btn_ELW->isVisible());
    EXPECT_TRUE(picker->btn_Stock->isChecked());
    // Offscreen, the window may not become active, and then no widget has the focus; that is
    // accepted, but focus on another widget is not.
    EXPECT_TRUE(picker->edt_Search->hasFocus() || QApplication::focusWidget() == nullptr);
    // "주식종목" with its three markets, expanded.
    ASSERT_EQ(picker->tv_Market->topLevelItemCount(), 1);
    QTreeWidgetItem* top = picker->tv_Market->topLevelItem(0);
    EXPECT_EQ(top->text(0), QStringLiteral("주식종목"));
    ASSERT_EQ(top->childCount(), 3);
    EXPECT_EQ(top->child(0)->text(0), QStringLiteral("전종목"));
    EXPECT_TRUE(top->isExpanded());
    EXPECT_EQ(picker->ListMode(), 0);
    EXPECT_EQ(picker->ve_Code->Count(), KspRows().size() + KdqRows().size());

    // Kept as a picture to look at; the test checks only that it could be saved.
    const QString shot = QDir(test::PngDir()).absoluteFilePath(QStringLiteral("stock_code_help.png"));
    ASSERT_TRUE(picker->grab().toImage().save(shot));
    std::printf("picture: %s\n", qPrintable(shot));
}

// The code grid's columns fit it: no horizontal scroll bar over its last row,
// whatever the market (a long list brings the vertical bar).
TEST_F(StockPicker, TheColumnsFitTheGrid)
{
    for (const char16_t* node : {u"전종목", u"KOSPI", u"KOSDAQ"}) {
        SCOPED_TRACE(QString::fromUtf16(node).toStdString());
        ChooseNode(QString::fromUtf16(node));
        // Lets the grid finish its layout and decide on its scroll bars before the widths are
        // measured.
        QApplication::processEvents();
        KeyValueGrid* g = picker->ve_Code;
        EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
        EXPECT_LE(g->columnWidth(0) + g->columnWidth(1), g->viewport()->width());
        EXPECT_EQ(g->columnWidth(0), 93);
    }
}

TEST_F(StockPicker, MarketSwitchesShowTheirTables)
{
    // KOSPI comes up twice, the second time after the combined list, so a switch that added rows
    // instead of replacing them would show. It also leaves the KOSPI list in place for the group
    // node below.
    const QList<std::pair<const char16_t*, qsizetype>> steps = {
        {u"KOSPI", KspRows().size()},
        {u"KOSDAQ", KdqRows().size()},
        {u"전종목", KspRows().size() + KdqRows().size()},
        {u"KOSPI", KspRows().size()},
    };
    for (const auto& [node, count] : steps) {
        ChooseNode(QString::fromUtf16(node));
        EXPECT_EQ(picker->ve_Code->Count(), count) << QString::fromUtf16(node).toStdString();
        EXPECT_EQ(picker->ListMode(), 0);
    }
    // The group node matches no market: the list stays.
    ChooseNode(QStringLiteral("주식종목"));
    EXPECT_EQ(picker->ve_Code->Count(), KspRows().size());

    // The sector button swaps the tree's top node as well as the list, so the nodes chosen next
    // exist only after this click.
    picker->btn_Upjong->click();
    EXPECT_EQ(picker->tv_Market->topLevelItem(0)->text(0), QStringLiteral("업종"));
    EXPECT_EQ(picker->ve_Code->Count(), KspUpRows().size() + KdqUpRows().size());
    ChooseNode(QStringLiteral("KOSPI업종"));
    EXPECT_EQ(picker->ve_Code->Count(), KspUpRows().size());
    ChooseNode(QStringLiteral("KOSDAQ업종"));
    EXPECT_EQ(picker->ve_Code->Count(), KdqUpRows().size());
    ChooseNode(QStringLiteral("업종전종목"));
    EXPECT_EQ(picker->ve_Code->Count(), KspUpRows().size() + KdqUpRows().size());

    picker->btn_Stock->click();
    EXPECT_EQ(picker->ve_Code->Count(), KspRows().size() + KdqRows().size());

    // Every KOSPI line is a first-market code; both lists sorted by the picker's comparison.
    ChooseNode(QStringLiteral("KOSPI"));
    QStringList kspCodes;
    for (const auto& r : KspRows())
        kspCodes << QString::fromLatin1(r.first);
    // The picker's own comparison, not the order of character codes, decides what counts as
    // sorted. Whole lines are compared, including the "=" and what follows it, which matters when
    // one name begins another.
    const QCollator collator = PickerCollator();
    for (const QStringList& lines : {picker->CodeLines(), picker->NameLines()}) {
        for (int i = 1; i < lines.size(); ++i)
            EXPECT_LE(collator.compare(lines[i - 1], lines[i]), 0) << lines[i].toStdString();
    }
    // A line is "code=name" here, so the part before the first "=" is the code.
    for (const QString& line : picker->CodeLines())
        EXPECT_TRUE(kspCodes.contains(line.section(u'=', 0, 0))) << line.toStdString();
}

// Text that converts to an integer searches the codes (mode 0), other text the names (mode 1).
// "3S" therefore goes to the names although it starts with a digit. A search selects a row and
// does not shorten the list.
TEST_F(StockPicker, TypedCodesAndNameStarts)
{
    struct Row {
        const char16_t* typed;
        int mode;
        const char16_t* selected;
    };
    const Row rows[] = {
        {u"0059", 0, u"005930"},      // the first code not smaller
        {u"0", 0, u"000100"},         // may be the first line
        {u"2", 0, u"247540"},
        {u"sk", 1, u"SK이노베이션"},  // case-insensitive, as sorted
        {u"SK하", 1, u"SK하이닉스"},
        {u"3S", 1, u"3S"},            // a name that starts with a digit
        {u"cj", 1, u"CJ ENM"},       // "CJ ENM=" sorts before "CJ="
        {u"-999", 1, u""},            // the failed-conversion value is no integer
        {u"삼성", 1, u""},
    };
    for (const Row& row : rows) {
        // Clearing first returns the picker to the code list, so the mode checked below comes from
        // this row's text and not from the row before it.
        Type({});
        Type(QString::fromUtf16(row.typed));
        EXPECT_EQ(picker->ListMode(), row.mode) << QString::fromUtf16(row.typed).toStdString();
        const QString want = QString::fromUtf16(row.selected);
        // An empty expectation means the selection is not checked here; "삼성" is checked after the
        // loop by its position.
        if (!want.isEmpty()) {
            EXPECT_EQ(SelectedKey(), want) << QString::fromUtf16(row.typed).toStdString();
        }
    }
    // A name start selects the first name with it, in the order of the list.
    Type(QStringLiteral("삼성"));
    const QStringList names = picker->NameLines();
    // The expected row is found by scanning the list itself, so the check holds for whatever order
    // the collation gives the names that start with "삼성".
    const int first = int(std::find_if(names.begin(), names.end(), [](const QString& l) {
                              return l.startsWith(QStringLiteral("삼성"));
                          }) - names.begin());
    EXPECT_EQ(picker->ve_Code->SelectedIndex(), first);
    // Clearing the text switches back to the codes.
    picker->BitBtn2->click();
    EXPECT_TRUE(picker->edt_Search->text().isEmpty());
    EXPECT_EQ(picker->ListMode(), 0);
    EXPECT_EQ(picker->ve_Code->Key(0), QStringLiteral("000100"));
}

// A consonant stands for any syllable that begins with it. ㅅㅅㅈ fits both 삼성전기 and 삼성전자, and the
// first in list order, 삼성전기, is selected.
TEST_F(StockPicker, ConsonantButtonsFindNamesByTheirInitials)
{
    struct Row {
        QList<const char16_t*> buttons;
        const char16_t* selected;
    };
    const Row rows[] = {
        {{u"ㅅ", u"ㅅ", u"ㅈ"}, u"삼성전기"},
        {{u"ㅎ"}, u"하나금융지주"},
        {{u"ㅋ"}, u"카카오게임즈"},
        {{u"ㅇ", u"ㅍ"}, u"아프리카TV"},
        {{u"ㄹ", u"ㄷ"}, u"롯데지주"},
        {{u"ㅍ"}, u"펄어비스"},
        {{u"ㅎ", u"ㄷ", u"ㅈ"}, u"현대제철"},
    };
    for (const Row& row : rows) {
        // The consonant buttons append to the search text, so the previous row's letters have to
        // go first.
        picker->BitBtn2->click();
        QString typed;
        for (const char16_t* caption : row.buttons) {
            QPushButton* b = Consonant(QString::fromUtf16(caption));
            ASSERT_NE(b, nullptr);
            QTest::mouseClick(b, Qt::LeftButton);
            typed += QString::fromUtf16(caption);
        }
        EXPECT_EQ(picker->edt_Search->text(), typed);
        EXPECT_EQ(picker->ListMode(), 1);
        EXPECT_EQ(SelectedKey(), QString::fromUtf16(row.selected)) << typed.toStdString();
    }
    // Latin letters before an initial are matched as they stand.
    Type(QStringLiteral("SKㅌ"));
    EXPECT_EQ(SelectedKey(), QStringLiteral("SK텔레콤"));
    // No name begins so: the selection stays.
    Type(QStringLiteral("SKㅌ"));
    Type(QStringLiteral("ㅃ"));
    EXPECT_EQ(SelectedKey(), QStringLiteral("SK텔레콤"));
}

TEST_F(StockPicker, EnglishSelectsTheFirstLatinNameUnderEitherLocale)
{
    for (const QLocale& locale : {QLocale(QLocale::Korean, QLocale::SouthKorea), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        // Set before Open(), so that the new picker is built and filled under this locale.
        QLocale::setDefault(locale);
        Open();
        // Starts from a typed code in the code list, so the button has to clear the text, switch
        // to the names and select a row.
        Type(QStringLiteral("005930"));
        picker->btn_English->click();
        EXPECT_TRUE(picker->edt_Search->text().isEmpty());
        EXPECT_EQ(picker->ListMode(), 1);
        // "3S" begins with a digit and does not count as a Latin name, wherever the locale sorts
        // it.
        EXPECT_EQ(SelectedKey(), QStringLiteral("BGF리테일")) << locale.name().toStdString();
    }
    // The Korean order puts Hangul before the Latin letters: the character
    // codes would have picked a Hangul name here.
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    // The loop ended with US English as the default, so Korean is set again before the list to be
    // compared is built.
    Open();
    const QStringList names = picker->NameLines();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_TRUE(names.indexOf(QStringLiteral("BGF리테일=282330")) > names.indexOf(QStringLiteral("삼성전자=005930")));
}

TEST_F(StockPicker, ChoosingAndCancelling)
{
    // Enter in the search box.
    Type(QStringLiteral("005930"));
    // Return in the search box takes the selected row, as the OK button does. In the code list the
    // key gives Code and the value gives CodeName.
    QTest::keyClick(picker->edt_Search, Qt::Key_Return);
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    EXPECT_EQ(picker->Code, QStringLiteral("005930"));
    EXPECT_EQ(picker->CodeName, QStringLiteral("삼성전자"));
    EXPECT_EQ(picker->Market, 0);

    // In the name list the value is the code.
    Open();
    Type(QStringLiteral("NAVER"));
    // The name list holds its lines the other way round, "NAVER=035420", so key and value must be
    // swapped before they are stored.
    picker->btn_Ok->click();
    EXPECT_EQ(picker->Code, QStringLiteral("035420"));
    EXPECT_EQ(picker->CodeName, QStringLiteral("NAVER"));

    // A double click on a row.
    Open();
    // Five of the six digits are enough to select 000660; the double click then lands on that row.
    Type(QStringLiteral("00066"));
    // The row has to be at its final place in the grid before its rectangle is turned into a mouse
    // position.
    QApplication::processEvents();
    // Column 1 is the value cell: a double click there must choose the row just as one on the key
    // would.
    const QModelIndex at = picker->ve_Code->model()->index(picker->ve_Code->SelectedIndex(), 1);
    const QRect cell = picker->ve_Code->visualRect(at);
    // A real double click begins with a single one, which must neither close the picker nor move
    // the selection off the row.
    QTest::mouseClick(picker->ve_Code->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(picker->ve_Code->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(picker->Code, QStringLiteral("000660"));
    EXPECT_FALSE(picker->isVisible());

    // Cancel leaves the result empty.
    Open();
    // A row is selected when Cancel is clicked, so the empty result shows that a selection alone
    // stores nothing.
    Type(QStringLiteral("005930"));
    picker->btn_Cancel->click();
    EXPECT_EQ(picker->result(), QDialog::Rejected);
    EXPECT_TRUE(picker->Code.isEmpty());
    EXPECT_TRUE(picker->CodeName.isEmpty());
}

// No table is assigned, so the views are in their default state and the list stays empty;
// searching it must find nothing to select.
TEST(StockPickerTables, MissingTablesShowNothingAndChooseNothing)
{
    TfrmStockCodeHelp picker;
    picker.show();
    EXPECT_EQ(picker.ve_Code->Count(), 0);
    picker.edt_Search->setText(QStringLiteral("ㄱ"));
    picker.btn_Ok->click();
    EXPECT_TRUE(picker.Code.isEmpty());
    // OK closes the dialog as accepted even with no row to take, so a caller has to look at Code
    // as well as at the result.
    EXPECT_EQ(picker.result(), QDialog::Accepted);
}

}  // namespace
