// The code help and code master components: where a picker opens, the table
// lookup at the owner's first show and at the first pick, picks through both
// pickers shown modally, and the code master handing its choice to a code
// edit box or returning the whole result record.

#include "controls/code/PickerPlace.h"
#include "controls/code/UKivoCodeEdit.h"
#include "controls/code/UKivoCodeHelp.h"
#include "controls/code/UKivoCodeMaster.h"
#include "controls/code/UKivoFutOptCodeHelp.h"
#include "controls/code/UKivoStockCodeHelp.h"
#include "tests/controls/code/support_Boxes.h"
#include "tests/controls/code/support_PickerTables.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

using namespace kivo;
using namespace kivo::test;

namespace {

// The picker goes to the lower right corner of the control, flips to the other side on each axis
// where it would leave the area, and is pulled back inside the area if that does not fit either.
// The two axes are decided separately.
TEST(PickerPlace, BesideTheControlAndAlwaysOnItsScreen)
{
    struct Row {
        const char* what;
        QRect control;
        QSize picker;
        QRect area;
        QPoint at;
    };
    // Width and height of the two pickers. The stock size is used again below to check where the
    // real dialog opened.
    const QSize stock(535, 418), futopt(450, 351);
    const QRect one(0, 0, 1920, 1080);
    // Right edge: 1800 + 80 + 450 is past 1920, so x becomes 1800 - 450 = 1350. Bottom edge: 1000
    // + 22 + 351 is past 1080, so y becomes 1000 - 351 = 649. Exactly fitting: 1390 + 80 + 450 is
    // 1920, which still counts as room. In the last row both flips would be negative, so the
    // picker lands at 0, 0.
    const Row rows[] = {
        {"room on both sides", {100, 100, 80, 22}, futopt, one, {180, 122}},
        {"right edge: to the left", {1800, 100, 80, 22}, futopt, one, {1350, 122}},
        {"bottom edge: above", {100, 1000, 80, 22}, futopt, one, {180, 649}},
        {"corner: left and above", {1800, 1000, 80, 22}, stock, one, {1265, 582}},
        {"exactly fitting", {1390, 640, 80, 22}, futopt, one, {1470, 662}},
        // A second screen right of the first: its own area decides.
        {"second screen, room", {1930, 100, 80, 22}, futopt, {1920, 0, 1280, 1024}, {2010, 122}},
        {"second screen, right edge", {3150, 100, 40, 22}, futopt, {1920, 0, 1280, 1024}, {2700, 122}},
        // A panel at the top of the screen takes 40 pixels.
        {"below a panel", {100, 900, 80, 22}, stock, {0, 40, 1920, 1040}, {180, 482}},
        // Neither side has room: kept inside the area.
        {"small screen", {10, 10, 20, 20}, futopt, {0, 0, 400, 300}, {0, 0}},
        {"flip would leave the screen", {300, 30, 40, 22}, futopt, {0, 0, 640, 360}, {0, 0}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PickerPlace(row.control, row.picker, row.area), row.at) << row.what;
}

// Supplies the code tables and a form with a plain line edit for the pickers to open beside. The
// form is not shown here, because one test depends on its first show. The tables are declared
// first and so outlive the form and any component on it.
class Components : public testing::Test {
protected:
    void SetUp() override
    {
        PinKoreanLocale();
        ASSERT_TRUE(tables.ok());
        host = std::make_unique<HostForm>();
        edit = new QLineEdit(host.get());
        edit->setGeometry(10, 10, 100, 22);
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    PickerTables tables;
    std::unique_ptr<HostForm> host;
    QLineEdit* edit;
};

TEST_F(Components, MarketTwoOpensNothing)
{
    TKivoCodeHelp help;
    help.SetShMem(tables.reader.get());
    help.SetMarket(2);
    // A leftover code, so that the empty result at the end shows that the call cleared it.
    help.SetCode(QStringLiteral("old"));
    bool opened = false;
    // The timer fires in whichever event loop runs next: that of a modal dialog, if one opens, or
    // else the processEvents call below. So the flag becomes true only if a picker was up.
    QTimer::singleShot(0, [&] { opened = QApplication::activeModalWidget() != nullptr; });
    EXPECT_FALSE(help.CodeHelp(edit));
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    // The table lookup comes before the market is judged, so it is done even though no picker
    // opens.
    EXPECT_TRUE(help.Initialized());
    EXPECT_TRUE(help.Code().isEmpty());
}

TEST_F(Components, StockPickBesideTheControl)
{
    TKivoCodeHelp help;
    help.SetShMem(tables.reader.get());
    host->show();
    QPoint at;
    // Has to be set up before CodeHelp, which does not return until the modal picker is closed.
    // The position is read inside, while the dialog is still open.
    OnModal([&](QDialog* d) {
        auto* picker = qobject_cast<TfrmStockCodeHelp*>(d);
        ASSERT_NE(picker, nullptr);
        at = picker->pos();
        // Three initial consonants are enough to find the name 삼성전기.
        picker->edt_Search->setText(QStringLiteral("ㅅㅅㅈ"));
        picker->btn_Ok->click();
    });
    EXPECT_TRUE(help.CodeHelp(edit));
    EXPECT_EQ(help.Code(), QStringLiteral("009150"));
    EXPECT_EQ(help.CodeName(), QStringLiteral("삼성전기"));
    EXPECT_TRUE(help.SubCode().isEmpty());
    EXPECT_EQ(help.Market(), 0);
    const QScreen* screen = edit->screen();
    const QRect control(edit->mapToGlobal(QPoint(0, 0)), edit->size());
    // The control's rectangle is taken in global coordinates, and the area is the screen's
    // available part, without panels.
    EXPECT_EQ(at, PickerPlace(control, QSize(535, 418), screen->availableGeometry()));

    // Cancel: nothing chosen.
    help.SetSubCode(QStringLiteral("x"));
    OnModal([](QDialog* d) { qobject_cast<TfrmStockCodeHelp*>(d)->btn_Cancel->click(); });
    EXPECT_FALSE(help.CodeHelp(edit));
    EXPECT_TRUE(help.Code().isEmpty());
    EXPECT_TRUE(help.CodeName().isEmpty());
    EXPECT_TRUE(help.SubCode().isEmpty());
}

TEST_F(Components, FuturesPickTrimsCodeAndName)
{
    TKivoCodeHelp help;
    help.SetShMem(tables.reader.get());
    help.SetMarket(1);
    OnModal([](QDialog* d) { qobject_cast<TfrmFutOptCodeHelp*>(d)->btn_fut04->click(); });
    EXPECT_TRUE(help.CodeHelp(edit));
    // Code and name come back without padding, while the blank inside "F 201512" is kept.
    EXPECT_EQ(help.Code(), QStringLiteral("101KC000"));
    EXPECT_EQ(help.CodeName(), QStringLiteral("F 201512"));
    EXPECT_EQ(help.Market(), 1);

    // Closing without a choice also clears the code left from the pick before.
    OnModal([](QDialog* d) { qobject_cast<TfrmFutOptCodeHelp*>(d)->btn_Close->click(); });
    EXPECT_FALSE(help.CodeHelp(edit));
    EXPECT_TRUE(help.Code().isEmpty());
}

TEST_F(Components, LookupAtTheFirstShowFailsQuietlyAndTheFirstPickRepeatsIt)
{
    PickerTables late(5, 20, false);  // its area is not open yet
    ASSERT_TRUE(late.writer.ok());
    // As a child of the host, the component does its lookup when the host is first shown. Here the
    // area is still closed, so that lookup fails without a message and leaves the tables null.
    auto* help = new TKivoCodeHelp(host.get());
    help->SetAutoActive(true);
    help->SetShMem(late.reader.get());
    host->show();
    EXPECT_FALSE(help->Initialized());
    EXPECT_TRUE(help->KSP_CODE().IsNull());

    // Opening the area does not start a lookup by itself; the next CodeHelp finds the component
    // uninitialized and tries again.
    ASSERT_TRUE(late.reader->Initialize());
    OnModal([](QDialog* d) {
        auto* picker = qobject_cast<TfrmStockCodeHelp*>(d);
        picker->edt_Search->setText(QStringLiteral("NAVER"));
        picker->btn_Ok->click();
    });
    EXPECT_TRUE(help->CodeHelp(edit));
    EXPECT_TRUE(help->Initialized());
    EXPECT_EQ(help->Code(), QStringLiteral("035420"));

    // With AutoActive and an open area, the first show finds every table.
    HostForm other;
    auto* ready = new TKivoCodeHelp(&other);
    ready->SetAutoActive(true);
    ready->SetShMem(tables.reader.get());
    // Setting the reader looks nothing up, even with the area open; that waits for the first show.
    EXPECT_FALSE(ready->Initialized());
    other.show();
    EXPECT_TRUE(ready->Initialized());
    EXPECT_FALSE(ready->FUT_CODE().IsNull());
    EXPECT_FALSE(ready->KDQUP_CODE().IsNull());
}

TEST_F(Components, ShMemRemovedClearsTheReference)
{
    TKivoCodeHelp help;
    TKivoCodeMaster master;
    {
        // The reader dies at the end of this block while both components live on. They must drop
        // their pointer to it, and Initialize then returns false instead of using it.
        auto shMem = tables.writer.MakeReader();
        help.SetShMem(shMem.get());
        master.SetShMem(shMem.get());
    }
    EXPECT_EQ(help.ShMem(), nullptr);
    EXPECT_EQ(master.ShMem(), nullptr);
    EXPECT_FALSE(help.Initialize());
    EXPECT_FALSE(master.Initialize());
}

// Adds an edit box and a code master tied to it. The master is a member of the derived class, so
// it is destroyed before the box and the tables it refers to.
class CodeMaster : public Components {
protected:
    void SetUp() override
    {
        // Comes first, because the form made there is the parent of the box.
        Components::SetUp();
        box = new TKivoCodeEdit(host.get());
        box->SetPath(dir.path());
        box->setGeometry(10, 40, 100, 22);
        box->OnSelectCode = [this](QObject*, const QString& c, const QString& n) { selected << c + u'|' + n; };
        host->show();
        master.SetShMem(tables.reader.get());
        master.SetCodeEdit(box);
    }
    QTemporaryDir dir;
    TKivoCodeEdit* box;
    TKivoCodeMaster master;
    QStringList selected;
};

TEST_F(CodeMaster, ChoiceFillsTheCodeEdit)
{
    EXPECT_FALSE(master.Initialized());
    OnModal([](QDialog* d) { qobject_cast<TfrmFutOptCodeHelp*>(d)->btn_spd02->click(); });
    // One pick returns the code, puts it into the attached box and raises the box's OnSelectCode
    // with code and name.
    EXPECT_EQ(master.CodeHelp(box), QStringLiteral("401K3K60"));
    EXPECT_TRUE(master.Initialized());
    EXPECT_EQ(box->text(), QStringLiteral("401K3K60"));
    EXPECT_EQ(selected, QStringList{QStringLiteral("401K3K60|SP 1503-1506")});

    // Cancelling leaves the box as it was.
    OnModal([](QDialog* d) { qobject_cast<TfrmFutOptCodeHelp*>(d)->btn_Close->click(); });
    EXPECT_TRUE(master.CodeHelp(box).isEmpty());
    EXPECT_EQ(box->text(), QStringLiteral("401K3K60"));
    // Still the one event from the pick above: a cancel raises none.
    EXPECT_EQ(selected.size(), 1);
}

TEST_F(CodeMaster, WholeRecordWithoutTouchingTheBox)
{
    TCODE_HELP r;
    OnModal([](QDialog* d) { qobject_cast<TfrmFutOptCodeHelp*>(d)->btn_fut01->click(); });
    // This overload hands everything back in the record and leaves the attached box alone: no
    // text, no event.
    ASSERT_TRUE(master.CodeHelp(box, r));
    EXPECT_EQ(QByteArray(r.Code.Code), QByteArray("101K3000"));
    EXPECT_DOUBLE_EQ(r.Code.BasePrice, 250.0);
    // Compared as three raw bytes, so the check does not rely on a terminating zero in this field.
    EXPECT_EQ(std::memcmp(r.TR.Server, "201", 3), 0);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(selected.isEmpty());

    // Nothing chosen: blanks, false.
    OnModal([](QDialog* d) { qobject_cast<TfrmFutOptCodeHelp*>(d)->btn_Close->click(); });
    EXPECT_FALSE(master.CodeHelp(box, r));
    EXPECT_EQ(r.Code.Code[0], ' ');
    const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
    // Counts over the raw bytes of the whole record, so remains of the earlier pick in any field
    // would change the number.
    EXPECT_EQ(std::count(bytes, bytes + sizeof r, ' '), 128);
}

TEST_F(CodeMaster, WithoutTablesThePickerShowsNothing)
{
    // This master has neither tables nor an edit box. The picker opens all the same, with blank
    // captions.
    TKivoCodeMaster bare;
    OnModal([](QDialog* d) {
        auto* picker = qobject_cast<TfrmFutOptCodeHelp*>(d);
        EXPECT_TRUE(picker->btn_fut01->text().isEmpty());
        // A click on a blank button must choose nothing and leave the picker open; the Close
        // button then ends it, and CodeHelp returns an empty code.
        picker->btn_fut01->click();
        picker->btn_Close->click();
    });
    EXPECT_TRUE(bare.CodeHelp(nullptr).isEmpty());
    EXPECT_FALSE(bare.Initialized());
}

}  // namespace
