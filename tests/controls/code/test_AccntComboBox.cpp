// The account selector on a real shared-memory area laid by the table writer.

#include "controls/code/UKivoAccntComboBox.h"
#include "controls/code/UKivoCodeComboBoxList.h"
#include "platform/widgets/ReportList.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/win32/CodePage.h"
#include "tests/controls/code/support_Boxes.h"
#include "tests/controls/code/support_CodeTableWriter.h"

#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// Lays three accounts with index 1, so the second one is the current account, and leaves the
// reader unopened. Each test links its box and opens the reader itself, which lets it choose the
// order of the two steps.
class AccntComboBox : public testing::Test {
protected:
    void SetUp() override
    {
        PinKoreanLocale();
        ASSERT_TRUE(writer.ok());
        // The first number ends in two blanks on purpose; the exact matching test depends on them.
        accounts = writer.AddAccntTable(1, 3,
                                        {{"111-11-111  ", ToAnsi(QStringLiteral("김갑동")), "pw-one"},
                                         {"222-22-222", ToAnsi(QStringLiteral("이을녀")), "pw-two"},
                                         {"333-33-333", ToAnsi(QStringLiteral("박병호")), "12345678"}});
        reader = writer.MakeReader();
        host = std::make_unique<HostForm>();
        // The box and both edits are children of the host, which deletes them; the fixture's
        // pointers only refer to them.
        box = new TKivoAccntComboBox(host.get());
        box->setGeometry(10, 10, 140, 22);
        name = new QLineEdit(host.get());
        name->setObjectName(QStringLiteral("edName"));
        pass = new QLineEdit(host.get());
        pass->setObjectName(QStringLiteral("edPass"));
        pass->setEchoMode(QLineEdit::Password);
        host->show();
    }
    // The default locale is process wide, so it is put back for tests that run later.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    std::int32_t TableIndex() const
    {
        // No test writes -99 as an index, so a value that was not filled in stands out.
        std::int32_t v = -99;
        accounts.CopyOut(0, &v, 4);
        return v;
    }

    // Members are destroyed from the bottom up: the host with its boxes goes first, then the
    // reader, then the writer that owns the area.
    CodeTableWriter writer;
    TShareTableView accounts;
    std::unique_ptr<TKivoShMem> reader;
    std::unique_ptr<HostForm> host;
    TKivoAccntComboBox* box = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* pass = nullptr;
};

}  // namespace

// The controls and the component are linked while the area is still closed, so the texts checked
// here arrive through the reader's change of state. The test then picks another account from the
// list and follows the choice into the box, both controls and the shared table.
TEST_F(AccntComboBox, OpeningTheAreaFillsTheListAndTheControls)
{
    int hostCalls = 0;
    // Counts only changes to the active state, so a closing would not disturb the number.
    reader->OnChangeState = [&](QObject*, bool active) { hostCalls += active ? 1 : 0; };
    box->SetControlAccntName(name);
    box->SetControlPassWd(pass);
    box->SetSdMem(reader.get());
    EXPECT_EQ(box->ListType(), ctMaster);
    EXPECT_EQ(box->ListCode(), QStringLiteral("계좌번호"));
    EXPECT_EQ(box->ListCodeName(), QStringLiteral("계좌명"));
    ASSERT_TRUE(reader->Initialize());
    EXPECT_EQ(hostCalls, 1);  // the host's handler was not replaced

    EXPECT_EQ(box->text(), QStringLiteral("222-22-222"));
    EXPECT_EQ(name->text(), QStringLiteral("이을녀"));
    EXPECT_EQ(pass->text(), QStringLiteral("pw-two"));
    // A filled selector no longer takes typing; the account is changed through its list button.
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_FALSE(box->Button()->isHidden());

    box->ShowCodeList();
    ReportList* lv = box->CodeList()->lv_CodeList;
    ASSERT_EQ(lv->Count(), 3);
    EXPECT_EQ(lv->First(0), QStringLiteral("111-11-111  "));
    EXPECT_EQ(lv->Second(2), QStringLiteral("박병호"));
    EXPECT_EQ(lv->Caption(1), QStringLiteral("계좌명"));
    // Choosing the third account writes 2 into the shared table.
    const QRect r = lv->visualItemRect(lv->topLevelItem(2));
    // Item views take their mouse events on the viewport, and visualItemRect gives its
    // coordinates.
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(box->text(), QStringLiteral("333-33-333"));
    EXPECT_EQ(TableIndex(), 2);
    EXPECT_EQ(name->text(), QStringLiteral("박병호"));
    EXPECT_EQ(pass->text(), QStringLiteral("12345678"));
    // The accounts are there at every opening.
    box->ShowCodeList();
    EXPECT_EQ(lv->Count(), 3);
}

// Account numbers that differ only at their end are shown whole: the columns
// take the width of their texts and the list the width of its columns, within
// the screen, also when the box stands at its right edge.
TEST_F(AccntComboBox, TheListShowsEveryNumberWhole)
{
    // A separate area, because the fixture's already holds an account table with short numbers.
    CodeTableWriter longWriter;
    ASSERT_TRUE(longWriter.ok());
    longWriter.AddAccntTable(0, 3,
                             {{"123-45-6789012-301", ToAnsi(QStringLiteral("김갑동 위탁종합")), "pw-one"},
                              {"123-45-6789012-302", ToAnsi(QStringLiteral("김갑동 선물옵션")), "pw-two"},
                              {"123-45-6789012-303", ToAnsi(QStringLiteral("김갑동 해외선물")), "pw-three"}});
    auto longReader = longWriter.MakeReader();
    box->SetSdMem(longReader.get());
    ASSERT_TRUE(longReader->Initialize());
    const QRect screen = box->screen()->availableGeometry();
    // The second position starts the box about 50 pixels before the right edge, less than its
    // width of 140, so the list has to move left to stay on the screen.
    for (int left : {screen.left() + 20, screen.right() - 60}) {
        SCOPED_TRACE(left);
        host->move(left, screen.top() + 40);
        box->ShowCodeList();
        TfrmCodeComboBoxList* list = box->CodeList();
        ReportList* lv = list->lv_CodeList;
        ASSERT_EQ(lv->Count(), 3);
        for (int c = 0; c < 2; ++c) {
            // The cast is needed because QTreeView redeclares sizeHintForColumn as protected,
            // while it is public in QAbstractItemView.
            EXPECT_GE(lv->columnWidth(c), static_cast<QAbstractItemView*>(lv)->sizeHintForColumn(c)) << c;
            EXPECT_GE(lv->columnWidth(c), lv->header()->sectionSizeHint(c)) << c;
        }
        EXPECT_GE(lv->viewport()->width(), lv->columnWidth(0) + lv->columnWidth(1));
        EXPECT_GE(list->width(), box->ListWidth());
        EXPECT_TRUE(screen.contains(list->frameGeometry())) << list->frameGeometry().x() << "," << list->frameGeometry().width();
        list->HidePopup();
    }
}

// The list popup shows whole rows: all of them while the screen has room
// (five accounts in a popup of the default 100 pixels showed three and a
// half), else as many whole rows as the screen holds, the rest scrolled to.
TEST_F(AccntComboBox, TheListShowsWholeRows)
{
    // Counts the rows that lie fully inside the view and fails on any row cut by an edge. In a
    // view of 100 pixels a row at 80..99 counts, one at 100..119 is simply out of sight, and one
    // at 90..109 fails.
    auto wholeRows = [](TfrmCodeComboBoxList* list) {
        ReportList* lv = list->lv_CodeList;
        const int view = lv->viewport()->height();
        int whole = 0;
        for (int i = 0; i < lv->Count(); ++i) {
            const QRect r = lv->visualItemRect(lv->topLevelItem(i));
            if (r.top() >= 0 && r.bottom() < view)
                ++whole;
            else
                EXPECT_TRUE(r.bottom() < 0 || r.top() >= view) << "row " << i << " shows in part: " << r.top()
                                                                << ".." << r.bottom() << " of " << view;
        }
        return whole;
    };
    CodeTableWriter fiveWriter;
    ASSERT_TRUE(fiveWriter.ok());
    QList<AccountRow> five;
    for (int i = 1; i <= 5; ++i)
        five.append({QByteArray::number(i * 111) + "-00-0000", ToAnsi(QStringLiteral("계좌%1").arg(i)), "pw"});
    fiveWriter.AddAccntTable(0, 5, five);
    auto fiveReader = fiveWriter.MakeReader();
    box->SetSdMem(fiveReader.get());
    ASSERT_TRUE(fiveReader->Initialize());
    // Pins the starting point: five rows do not fit into this height, so the popup has to grow
    // past it.
    ASSERT_EQ(box->ListHeight(), 100);
    box->ShowCodeList();
    TfrmCodeComboBoxList* list = box->CodeList();
    ASSERT_EQ(list->lv_CodeList->Count(), 5);
    EXPECT_EQ(wholeRows(list), 5);
    // A maximum of 0 means there is nothing to scroll, so all the rows are in view.
    EXPECT_EQ(list->lv_CodeList->verticalScrollBar()->maximum(), 0);
    list->HidePopup();

    // More rows than the screen holds: whole rows down to the screen's bottom.
    auto many = std::make_unique<TKivoCodeComboBox>(host.get());
    many->setGeometry(10, 40, 140, 22);
    many->SetListType(ctMaster);
    // 200 rows are meant to exceed the screen; the upper bound on shown below fails if they do
    // not.
    for (int i = 0; i < 200; ++i)
        many->AddMaster(QStringLiteral("%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("row"));
    many->show();
    many->ShowCodeList();
    list = many->CodeList();
    const QRect screen = many->screen()->availableGeometry();
    const int shown = wholeRows(list);
    EXPECT_GT(shown, 5);
    EXPECT_LT(shown, 200);
    EXPECT_GT(list->lv_CodeList->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(screen.contains(list->frameGeometry()));
    // One more row would not have fitted.
    EXPECT_GT(list->height() + list->lv_CodeList->RowPixels(), screen.height());
    list->HidePopup();
}

// Two selectors share one component here. Both must fill when it opens, and the host's handler,
// set before either was linked, must run once and not once per selector.
TEST_F(AccntComboBox, HostStateHandlerStillRuns)
{
    QStringList order;
    reader->OnChangeState = [&](QObject* sender, bool active) {
        EXPECT_EQ(sender, reader.get());
        order << QStringLiteral("host %1").arg(active);
    };
    box->SetSdMem(reader.get());
    auto* second = new TKivoAccntComboBox(host.get());
    second->SetSdMem(reader.get());
    ASSERT_TRUE(reader->Initialize());
    // Comparing the whole list also catches a second call of the handler.
    EXPECT_EQ(order, QStringList{QStringLiteral("host 1")});
    EXPECT_EQ(box->text(), QStringLiteral("222-22-222"));
    EXPECT_EQ(second->text(), QStringLiteral("222-22-222"));
}

TEST_F(AccntComboBox, TextMatchesTheShownNumberExactly)
{
    box->SetSdMem(reader.get());
    ASSERT_TRUE(reader->Initialize());
    ASSERT_EQ(TableIndex(), 1);
    box->setText(QStringLiteral("111-11-111"));  // without the trailing blanks
    EXPECT_EQ(TableIndex(), 1);
    box->setText(QStringLiteral("111-11-111  "));
    EXPECT_EQ(TableIndex(), 0);
    // A text that matches no account leaves the index where the last match put it.
    box->setText(QStringLiteral("999"));
    EXPECT_EQ(TableIndex(), 0);
}

TEST_F(AccntComboBox, ActiveOrOutOfRangeIndexFillsNothing)
{
    int hostCalls = 0;
    box->SetControlAccntName(name);
    box->SetSdMem(reader.get());
    reader->OnChangeState = [&](QObject*, bool) { ++hostCalls; };  // set after the link: still runs
    // Set before the opening, as the fill happens on that event. The box then stays empty and
    // editable and its list has no rows, yet the host's handler still runs.
    box->SetActive(true);
    ASSERT_TRUE(reader->Initialize());
    EXPECT_EQ(hostCalls, 1);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_FALSE(box->isReadOnly());
    box->ShowCodeList();
    EXPECT_EQ(box->CodeList()->lv_CodeList->Count(), 0);

    // The values just outside the valid range 0 to 2. No account is chosen, but the list still
    // offers all three.
    for (std::int32_t index : {-1, 3}) {
        auto other = std::make_unique<TKivoAccntComboBox>();
        // Declared after the box and so destroyed before it: each pass also ends with a selector
        // outliving its component.
        auto otherReader = writer.MakeReader();
        // Written before the opening, when the box takes the index from the table.
        CodeTableWriter::PutInt32(accounts, 0, index);
        other->SetControlAccntName(name);
        // Emptied first, so any text found later can only come from this box.
        name->clear();
        other->SetSdMem(otherReader.get());
        ASSERT_TRUE(otherReader->Initialize());
        EXPECT_TRUE(other->text().isEmpty()) << index;
        EXPECT_TRUE(name->text().isEmpty()) << index;
        other->ShowCodeList();
        EXPECT_EQ(other->CodeList()->lv_CodeList->Count(), 3);
    }
}

// Tries a label, a plain edit and a masked edit in turn as the password control. The first two
// must stay empty and be named in the log; the masked one gets the password.
TEST_F(AccntComboBox, PasswordGoesOnlyIntoAMaskedInput)
{
    // Starts before the area opens, because the first refusal is logged during that opening.
    LogCapture log;
    auto* label = new QLabel(host.get());
    label->setObjectName(QStringLiteral("lblPass"));
    box->SetControlPassWd(label);
    box->SetSdMem(reader.get());
    ASSERT_TRUE(reader->Initialize());
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("lblPass")));
    // A plain (unmasked) edit gets nothing either; PasswordEchoOnEdit does.
    auto* plain = new QLineEdit(host.get());
    plain->setObjectName(QStringLiteral("edPlain"));
    box->SetControlPassWd(plain);
    // Choosing another account makes the box fill its controls again, which is what puts the new
    // control to the test.
    box->setText(QStringLiteral("333-33-333"));
    EXPECT_TRUE(plain->text().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("edPlain")));
    plain->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    box->setText(QStringLiteral("222-22-222"));
    EXPECT_EQ(plain->text(), QStringLiteral("pw-two"));
    // The log may name the control but must not carry a password: "pw-" covers the first two
    // accounts and the digits the third.
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("pw-")) || line.contains(QStringLiteral("12345678"))) << qPrintable(line);
    }
    // The selector shows the password nowhere of its own.
    EXPECT_FALSE(box->text().contains(QStringLiteral("pw")));
}

TEST_F(AccntComboBox, ForgetsARemovedComponentOrControl)
{
    box->SetControlAccntName(name);
    box->SetSdMem(reader.get());
    ASSERT_TRUE(reader->Initialize());
    // Deleted behind the box's back; its pointer must turn null by itself, or the next fill would
    // write to a dead widget.
    delete name;
    name = nullptr;
    EXPECT_EQ(box->ControlAccntName(), nullptr);
    reader.reset();
    EXPECT_EQ(box->SdMem(), nullptr);
    box->setText(QStringLiteral("333-33-333"));  // the table went with its component
    // The table can still be read here because the writer keeps the area. The index is still 1, so
    // the box wrote nothing after its component went.
    EXPECT_EQ(TableIndex(), 1);
}
