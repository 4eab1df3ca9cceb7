// The futures and options picker on a real shared-memory area filled by the
// table writer, shown offscreen: captions of futures and spread codes, the
// matrix's top row and bold row, scrolling, the cell mapping, the result
// record byte by byte, "닫기" and "화면유지".

#include "controls/code/UKivoFutOptCodeHelp.h"
#include "tests/controls/code/support_Boxes.h"
#include "tests/controls/code/support_PickerTables.h"
#include "tests/support/PngDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

using namespace kivo;
using namespace kivo::test;

namespace {

TEST(FutureCodeToName, CaptionsOfFuturesAndSpreads)
{
    struct Row {
        const char* code;
        const char16_t* caption;
    };
    const Row rows[] = {
        {"101K3000", u"2015년03월"},
        {"101KC000", u"2015년12월"},
        {"101AA", u"2005년10월"},
        {"101Z9", u"2030년09월"},
        {"401K3K60", u"1603-1606"},
        {"401A1AC", u"0601-0612"},
        {"401K9KC0", u"1609-1612"},
        // Codes that do not fit their form are shown as they stand.
        {"", u""},
        {"1", u"1"},
        {"101K", u"101K"},
        {"101k3000", u"101k3000"},
        {"101K0000", u"101K0000"},
        {"101KD000", u"101KD000"},
        {"1019300", u"1019300"},
        {"401K3K", u"401K3K"},
        {"401K3k6", u"401K3k6"},
        {"401K3KD", u"401K3KD"},
        {"4", u"4"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FutureCodeToName(row.code), QString::fromUtf16(row.caption)) << row.code;
}

class FutOptPicker : public testing::Test {
protected:
    void Open(int atm, int exCnt)
    {
        PinKoreanLocale();
        tables = std::make_unique<PickerTables>(atm, exCnt);
        ASSERT_TRUE(tables->ok());
        picker = std::make_unique<TfrmFutOptCodeHelp>();
        picker->setFont(KoreanFont());
        picker->FUT_INFO = TFutCodeTable::Find(tables->reader.get());
        picker->OPT_INFO = TOptCodeTable::Find(tables->reader.get());
        picker->show();
        // Initialize is a queued call after the show.
        EXPECT_EQ(picker->InitializeCount(), 0);
        QApplication::processEvents();
        EXPECT_EQ(picker->InitializeCount(), 1);
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    int BoldRow() const
    {
        int bold = -1;
        for (int k = 0; k < TfrmFutOptCodeHelp::kRows; ++k)
            if (picker->pan_exp[k]->font().bold()) {
                EXPECT_EQ(bold, -1) << "two bold rows";
                bold = k;
            }
        return bold;
    }
    bool Blank() const
    {
        const auto* b = reinterpret_cast<const unsigned char*>(&picker->CODE_HELP);
        for (std::size_t i = 0; i < sizeof picker->CODE_HELP; ++i)
            if (b[i] != ' ')
                return false;
        return true;
    }

    std::unique_ptr<PickerTables> tables;
    std::unique_ptr<TfrmFutOptCodeHelp> picker;
};

TEST_F(FutOptPicker, FuturesAndSpreadButtons)
{
    Open(10, 20);
    EXPECT_EQ(picker->size(), QSize(450, 351));
    const QList<QPushButton*> buttons = picker->FutureButtons();
    const char16_t* captions[7] = {u"2015년03월", u"2015년06월", u"2015년09월", u"2015년12월",
                                   u"1603-1606", u"1606-1609", u"1609-1612"};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(buttons[k]->text(), QString::fromUtf16(captions[k]));
        EXPECT_EQ(buttons[k]->toolTip(), CodeDataCode(tables->Future(k)));
    }
    // The hidden "연결선물" and entry 7 are never shown.
    EXPECT_FALSE(picker->btn_spd01->isVisible());
    EXPECT_EQ(picker->btn_spd01->text(), QStringLiteral("연결선물"));

    const QString shot = QDir(test::PngDir()).absoluteFilePath(QStringLiteral("futopt_code_help.png"));
    ASSERT_TRUE(picker->grab().toImage().save(shot));
    std::printf("picture: %s\n", qPrintable(shot));
}

TEST_F(FutOptPicker, TopRowAndBoldRowByAtmIndex)
{
    struct Row {
        int atm, exCnt, top, bold;
    };
    const Row rows[] = {
        {2, 20, 0, 2},    // the third label is bold
        {10, 20, 7, 3},   // the fourth
        {0, 20, 0, 0},
        {75, 76, 69, 6},  // the seven rows stay within the 76 strike rows
        {-1, 20, 0, -1},  // outside the rows in use: no row bold, top row 0
        {20, 20, 0, -1},
        {30, 20, 0, -1},
    };
    for (const Row& row : rows) {
        Open(row.atm, row.exCnt);
        EXPECT_EQ(picker->TopRow(), row.top) << row.atm;
        EXPECT_EQ(BoldRow(), row.bold) << row.atm;
        EXPECT_EQ(picker->pan_exp[0]->text(),
                  row.top < row.exCnt ? QString::asprintf("%3.1f", 200.0 + 2.5 * row.top) : QStringLiteral("0.0"));
    }
}

TEST_F(FutOptPicker, ScrollingStaysWithinTheRowsInUse)
{
    Open(5, 10);
    EXPECT_EQ(picker->TopRow(), 2);
    for (int i = 0; i < 4; ++i)
        picker->btn_Down->click();
    EXPECT_EQ(picker->TopRow(), 3);  // ExCnt 10 - 7
    EXPECT_EQ(picker->pan_exp[6]->text(), QStringLiteral("222.5"));
    for (int i = 0; i < 5; ++i)
        picker->btn_Up->click();
    EXPECT_EQ(picker->TopRow(), 0);
    EXPECT_EQ(picker->pan_exp[0]->text(), QStringLiteral("200.0"));
    // Fewer rows than the matrix: no scrolling down at all.
    Open(1, 4);
    picker->btn_Down->click();
    EXPECT_EQ(picker->TopRow(), 0);
    // Rows at or above ExCnt are shown as the table holds them.
    EXPECT_EQ(picker->pan_exp[5]->text(), QStringLiteral("0.0"));
    EXPECT_TRUE(picker->bg_Call[4 * 5 + 3]->text().isEmpty());
}

TEST_F(FutOptPicker, CellsMapMonthsOutwardFromTheStrikes)
{
    Open(10, 20);
    ASSERT_EQ(picker->TopRow(), 7);
    EXPECT_EQ(picker->pan_call1->text(), QStringLiteral("3월"));
    EXPECT_EQ(picker->pan_call4->text(), QStringLiteral("12월"));
    EXPECT_EQ(picker->pan_put1->text(), QStringLiteral("3월"));
    EXPECT_EQ(picker->pan_put4->text(), QStringLiteral("12월"));
    for (int r = 0; r < TfrmFutOptCodeHelp::kRows; ++r) {
        const int row = 7 + r;
        for (int m = 0; m < 4; ++m) {
            QToolButton* call = picker->bg_Call[4 * r + (3 - m)];
            QToolButton* put = picker->bg_Put[4 * r + m];
            const bool listed = PickerTables::Listed(row, m, 20);
            EXPECT_EQ(call->text(), listed ? QStringLiteral(" ○") : QString()) << row << ' ' << m;
            EXPECT_EQ(call->toolTip(), listed ? QString::fromLatin1(PickerTables::CallCode(row, m)) : QString());
            EXPECT_EQ(put->toolTip(), listed ? QString::fromLatin1(PickerTables::PutCode(row, m)) : QString());
            EXPECT_EQ(picker->CallSlot(4 * r + (3 - m)).row, listed ? row : -1);
            EXPECT_EQ(picker->PutSlot(4 * r + m).month, listed ? m : -1);
        }
    }
    // Row 7 (the top row) holds no month-3 option: its cell shows nothing and does nothing.
    QToolButton* empty = picker->bg_Call[0];
    EXPECT_TRUE(empty->text().isEmpty());
    QTest::mouseClick(empty, Qt::LeftButton);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_TRUE(Blank());
    // After scrolling up, the same cell holds row 6's month-3 call, and the
    // cell below it holds row 7's nothing.
    picker->btn_Up->click();
    EXPECT_EQ(picker->bg_Call[0]->toolTip(), QString::fromLatin1(PickerTables::CallCode(6, 3)));
    EXPECT_TRUE(picker->bg_Call[4]->toolTip().isEmpty());
}

TEST_F(FutOptPicker, ChosenOptionCarriesItsSlotWhole)
{
    Open(10, 20);
    // Put of month 1, strike row 9 (third matrix row).
    QToolButton* cell = picker->bg_Put[4 * 2 + 1];
    ASSERT_EQ(cell->toolTip(), QString::fromLatin1(PickerTables::PutCode(9, 1)));
    QTest::mouseClick(cell, Qt::LeftButton);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(picker->edt_Code->text(), QString::fromLatin1(PickerTables::PutCode(9, 1)));

    // The golden record: TR, five blanks, the slot with its prices and dates.
    unsigned char golden[128];
    std::memset(golden, ' ', sizeof golden);
    std::memcpy(golden, "202OPTMAST1", 11);
    const TCODE_DATA slot = tables->Put(9, 1);
    std::memcpy(golden + 16, &slot, sizeof slot);
    EXPECT_EQ(std::memcmp(&picker->CODE_HELP, golden, sizeof golden), 0);
    EXPECT_DOUBLE_EQ(picker->CODE_HELP.Code.BasePrice, 2.09);
    EXPECT_EQ(picker->CODE_HELP.Code.ExpireDate, 20150312);

    // A futures month: the futures table's TR and its entry.
    Open(10, 20);
    picker->btn_fut02->click();
    std::memset(golden, ' ', sizeof golden);
    std::memcpy(golden, "201FUTMAST1", 11);
    const TCODE_DATA fut = tables->Future(1);
    std::memcpy(golden + 16, &fut, sizeof fut);
    EXPECT_EQ(std::memcmp(&picker->CODE_HELP, golden, sizeof golden), 0);
}

TEST_F(FutOptPicker, CodeAndNameAreCutToTheirFields)
{
    Open(10, 20);
    // A code of the full 32 bytes and a name of 40: no NUL after them.
    const QByteArray code(32, '2');
    const QByteArray name(40, 'N');
    const TCODE_DATA full = MakeCodeData(code, name, 3.5);
    const std::size_t at = layout::kOptExercise + layout::kExSize * 7 + layout::kExCall;
    tables->opt.CopyIn(at, &full, sizeof full);
    picker->ChangeOption();
    QToolButton* cell = picker->bg_Call[3];
    ASSERT_EQ(cell->toolTip(), QString::fromLatin1(code));
    QTest::mouseClick(cell, Qt::LeftButton);
    EXPECT_EQ(std::memcmp(picker->CODE_HELP.Code.Code, code.constData(), 32), 0);
    EXPECT_EQ(std::memcmp(picker->CODE_HELP.Code.Name, name.constData(), 40), 0);
    EXPECT_DOUBLE_EQ(picker->CODE_HELP.Code.BasePrice, 3.5);
}

TEST_F(FutOptPicker, CloseBeforeAChoiceLeavesBlanks)
{
    Open(10, 20);
    EXPECT_TRUE(Blank());
    picker->btn_Close->click();
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(picker->result(), QDialog::Rejected);
    EXPECT_TRUE(Blank());
    EXPECT_TRUE(picker->edt_Code->text().isEmpty());
}

TEST_F(FutOptPicker, KeepOpenTakesEveryChoice)
{
    Open(10, 20);
    picker->cb_Close->setChecked(true);
    picker->btn_fut01->click();
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->edt_Code->text(), QStringLiteral("101K3000"));
    QTest::mouseClick(picker->bg_Call[3], Qt::LeftButton);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->edt_Code->text(), QString::fromLatin1(PickerTables::CallCode(7, 0)));
    EXPECT_EQ(QByteArray(picker->CODE_HELP.Code.Code), PickerTables::CallCode(7, 0));
    EXPECT_EQ(std::memcmp(picker->CODE_HELP.TR.Server, "202", 3), 0);
    picker->btn_Close->click();
    EXPECT_FALSE(picker->isVisible());
    // Showing again starts from blanks.
    picker->show();
    EXPECT_TRUE(Blank());
    QApplication::processEvents();
    EXPECT_EQ(picker->InitializeCount(), 2);
}

TEST(FutOptPickerTables, MissingTablesLeaveTheDesignState)
{
    TfrmFutOptCodeHelp picker;
    picker.show();
    QApplication::processEvents();
    EXPECT_EQ(picker.InitializeCount(), 1);
    for (QPushButton* b : picker.FutureButtons()) {
        EXPECT_TRUE(b->text().isEmpty());
        b->click();
    }
    picker.btn_Down->click();
    picker.btn_Up->click();
    EXPECT_TRUE(picker.pan_exp[0]->text().isEmpty());
    EXPECT_TRUE(picker.pan_call1->text().isEmpty());
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(picker.CODE_HELP.Code.Code[0], ' ');
}

}  // namespace
