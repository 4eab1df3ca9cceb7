// The code combo box on an offscreen form: name-search popup, completion,
// keys, popup states and the history file.

#include "controls/code/CodeSearch.h"
#include "controls/code/UKivoCodeComboBox.h"
#include "controls/code/UKivoCodeComboBoxList.h"
#include "controls/code/UKivoCodeComboBoxMast.h"
#include "platform/vcl/AppPaths.h"
#include "platform/widgets/KeyValueGrid.h"
#include "platform/widgets/ReportList.h"
#include "platform/win32/CodePage.h"
#include "tests/controls/code/support_Boxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kivo;
using namespace kivo::test;

namespace {

// Drives the combo box on an offscreen form with typed text, keys, clicks and direct calls, then
// checks its text, its callbacks, the state of its popups and the lines of its history file. Each
// test gets a fresh box and temporary folder, and the callbacks record into maxEnds, changes and
// selected for later comparison. Name-search tests call FillNames() before they turn the search
// on; history tests prepare K200.HIS, call the box and read the file back. The Korean locale holds
// for the whole test because name order depends on it.
class CodeComboBox : public testing::Test {
protected:
    void SetUp() override
    {
        PinKoreanLocale();
        host = std::make_unique<HostForm>();
        // The host form is the parent and deletes the box, so this pointer must not be deleted
        // here or used once host is gone.
        box = new TKivoCodeComboBox(host.get());
        box->setFont(KoreanFont());
        box->setGeometry(10, 10, 120, 22);
        // The folder is given with its trailing slash, as in the default "./". Together with the
        // default history name this leads to the file that HistFile() names.
        box->SetPath(dir.path() + u'/');
        box->OnMaxEnd = [this](QObject*, const QString& v) { maxEnds << v; };
        box->OnChange = [this](QObject*) { ++changes; };
        // Code and name are joined into one string so that a single comparison checks both and
        // their order.
        box->OnSelectCode = [this](QObject*, const QString& code, const QString& name) { selected << code + u'|' + name; };
        host->show();
        box->setFocus();
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Gives the name popup six pairs ordered by name, not by code. Under the Korean locale the
    // order is 기아, 삼성전자, 삼성SDI, KB금융, NAVER, SK하이닉스, and the expected selections in the tests rely
    // on it.
    void FillNames()
    {
        TfrmCodeComboBoxMast* m = box->MastList();
        QList<QPair<QString, QString>> pairs;
        for (auto [code, name] : {std::pair{u"000660", u"SK하이닉스"}, {u"035420", u"NAVER"}, {u"105560", u"KB금융"},
                                  {u"005930", u"삼성전자"}, {u"006400", u"삼성SDI"}, {u"000270", u"기아"}})
            pairs.append({QString::fromUtf16(code), QString::fromUtf16(name)});
        // The host keeps the names sorted as the locale sorts them.
        std::sort(pairs.begin(), pairs.end(),
                  [](const auto& a, const auto& b) { return UserCollator().compare(a.second, b.second) < 0; });
        for (const auto& p : pairs)
            m->AddName(p.first, p.second);
        m->Initialize();
    }
    // The name in the popup's selected row, or an empty string when no row is selected, since the
    // index is then negative.
    QString SelectedName() const
    {
        KeyValueGrid* g = box->MastList()->grd_Mast;
        return g->SelectedIndex() < 0 ? QString() : g->Key(g->SelectedIndex());
    }
    QString HistFile() const { return dir.path() + QStringLiteral("/K200.HIS"); }
    // Replaces the history file with these lines in the ANSI code page, each ended by CR LF. A
    // failed ASSERT_TRUE leaves only this helper; the calling test runs on.
    void WriteHist(const QStringList& lines) const
    {
        QFile f(HistFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& l : lines)
            f.write(ToAnsi(l) + "\r\n");
    }
    // Reads the history back as lines. A file that cannot be opened gives the marker "<missing>",
    // so it can't be mistaken for an empty one. EXPECT_TRUE is used because ASSERT_TRUE does not
    // compile in a function that returns a value.
    QStringList ReadHist() const
    {
        QFile f(HistFile());
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<missing>")};
        QString t = FromAnsi(f.readAll());
        EXPECT_TRUE(t.isEmpty() || t.endsWith(QStringLiteral("\r\n")));
        QStringList out = t.split(QStringLiteral("\r\n"));
        // The closing CR LF leaves an empty last part: "A;a\r\nB;b\r\n" splits into three, of
        // which two are lines. An empty file splits into one empty part and ends as an empty list.
        out.removeLast();
        return out;
    }

    // Declared before host, so it is destroyed after the form and the box that use the folder.
    QTemporaryDir dir;
    std::unique_ptr<HostForm> host;
    TKivoCodeComboBox* box = nullptr;
    QStringList maxEnds;
    QStringList selected;
    int changes = 0;
};

}  // namespace

TEST_F(CodeComboBox, Defaults)
{
    EXPECT_EQ(box->MaxLength(), 8);
    EXPECT_EQ(box->History(), QStringLiteral("K200"));
    EXPECT_EQ(box->MaxHistory(), 40);
    EXPECT_EQ(box->ListType(), ctHistory);
    EXPECT_EQ(box->ListHeight(), 100);
    EXPECT_EQ(box->ListWidth(), 200);
    EXPECT_EQ(box->ListCode(), QStringLiteral("종목코드"));
    EXPECT_EQ(box->ListCodeName(), QStringLiteral("종목명"));
    EXPECT_FALSE(box->MastActive());
    // A separate box is needed here because SetUp() has already changed the path of the fixture's
    // own.
    EXPECT_EQ(TKivoCodeComboBox().Path(), QStringLiteral("./"));
    // The list popup starts parked off-screen; the name popup hidden.
    EXPECT_EQ(box->CodeList()->PopupState(), PopupForm::State::Parked);
    EXPECT_EQ(box->CodeList()->Left(), -3000);
    EXPECT_FALSE(box->MastList()->Visible());
}

TEST_F(CodeComboBox, NamePopupOpensOnLetterOrSyllableNotOnDigit)
{
    FillNames();
    box->SetMastActive(true);
    box->SetMaxLength(0);
    TypeText(box, QStringLiteral("삼"));
    ASSERT_TRUE(box->MastList()->OnScreen());
    EXPECT_EQ(SelectedName(), QStringLiteral("삼성전자"));  // Hangul sorts before Latin here
    // Placed at the box's bottom-left corner on the screen, 2 pixels up and left.
    EXPECT_EQ(box->MastList()->pos(), box->mapToGlobal(QPoint(0, box->height())) - QPoint(2, 2));
    EXPECT_EQ(box->MastList()->height(), 240);
    EXPECT_EQ(box->MastList()->width(), 200);
    // Typed after the first syllable, so the search text is now 삼성S, which 삼성전자 no longer matches.
    TypeText(box, QStringLiteral("성S"));
    EXPECT_EQ(SelectedName(), QStringLiteral("삼성SDI"));
    box->HideMastList();
    box->clear();
    TypeText(box, QStringLiteral("N"));
    EXPECT_TRUE(box->MastList()->OnScreen());
    EXPECT_EQ(SelectedName(), QStringLiteral("NAVER"));
    box->HideMastList();
    box->clear();
    // Digits leave the popup closed even though codes such as 005930 begin with the same ones.
    TypeText(box, QStringLiteral("0056"));
    EXPECT_FALSE(box->MastList()->Visible());
    // Initials: ㄱ finds 기아.
    box->clear();
    TypeText(box, QStringLiteral("ㄱ"));
    EXPECT_EQ(SelectedName(), QStringLiteral("기아"));
}

TEST_F(CodeComboBox, MaxEndAtMaxLengthAndNothingAtZero)
{
    FillNames();
    box->SetMastActive(true);
    box->SetMaxLength(6);
    TypeText(box, QStringLiteral("00593"));
    // Five characters are one short of the limit, but each key has already raised OnChange once.
    EXPECT_TRUE(maxEnds.isEmpty());
    EXPECT_EQ(changes, 5);
    // Digits do not open the popup, so it is opened by hand; otherwise the check that the sixth
    // character hides it would prove nothing.
    box->ShowMastList();
    TypeText(box, QStringLiteral("0"));
    EXPECT_EQ(maxEnds, QStringList{QStringLiteral("005930")});
    EXPECT_EQ(changes, 6);
    EXPECT_FALSE(box->MastList()->Visible());
    // The completed code is left selected, so the next typed character replaces it.
    EXPECT_EQ(box->selectedText(), QStringLiteral("005930"));
    // Blanks do not count: the trimmed text is what reaches six.
    box->setText(QStringLiteral(" 005930 "));
    // The text has eight characters but six after trimming. Completion also follows setText(), not
    // just typing, and hands over the trimmed code.
    EXPECT_EQ(maxEnds.size(), 2);
    EXPECT_EQ(maxEnds.last(), QStringLiteral("005930"));

    maxEnds.clear();
    changes = 0;
    box->SetMaxLength(0);
    box->clear();
    // Eight digits pass the earlier limit of six and reach the default of 8, so a leftover limit
    // would show up here.
    TypeText(box, QStringLiteral("00593012"));
    EXPECT_TRUE(maxEnds.isEmpty());
    EXPECT_EQ(changes, 0);  // with MaxLength 0 the box raises no OnChange
}

TEST_F(CodeComboBox, UpDownMoveTheNamePopupAndAreConsumed)
{
    FillNames();
    box->SetMastActive(true);
    QList<int> hostKeys;
    // The handler gets the key by reference; this one only records it and leaves it unchanged.
    box->OnKeyUp = [&](QObject*, int& key, Qt::KeyboardModifiers) { hostKeys << key; };
    // Hidden popup: the keys reach the host form.
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(host->released, (QList<int>{Qt::Key_Up, Qt::Key_Down}));
    host->released.clear();

    TypeText(box, QStringLiteral("K"));
    KeyValueGrid* g = box->MastList()->grd_Mast;
    ASSERT_TRUE(box->MastList()->OnScreen());
    g->SetSelectedIndex(0);
    // Emptied again so that nothing left from typing K counts against the check below.
    host->released.clear();
    // Up on the first row stays there, just as Down on the last row does further below; the
    // selection does not wrap round.
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(g->SelectedIndex(), 0);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(g->SelectedIndex(), 1);
    g->SetSelectedIndex(g->Count() - 1);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(g->SelectedIndex(), g->Count() - 1);
    EXPECT_TRUE(host->released.isEmpty());  // consumed, even when the row stayed
    // The host's own OnKeyUp saw every key.
    EXPECT_EQ(hostKeys.count(Qt::Key_Up), 2);
    // Up was pressed once with the popup hidden and once with it open; Down once hidden and twice
    // open. Consuming a key keeps it from the form, not from this handler.
    EXPECT_EQ(hostKeys.count(Qt::Key_Down), 3);
}

TEST_F(CodeComboBox, EnterTakesTheCodeAndAParkedPopupCountsAsHidden)
{
    FillNames();
    box->SetMastActive(true);
    box->SetMaxLength(6);
    TypeText(box, QStringLiteral("NA"));
    TfrmCodeComboBoxMast* m = box->MastList();
    ASSERT_EQ(SelectedName(), QStringLiteral("NAVER"));
    // A selection by code parks the popup: out of sight, still "showing".
    m->GetSelectCode();
    EXPECT_EQ(box->text(), QStringLiteral("035420"));
    EXPECT_EQ(maxEnds, QStringList{QStringLiteral("035420")});
    EXPECT_EQ(m->PopupState(), PopupForm::State::Hidden);  // the complete code hid it first
    // With no length to reach, the next selection does not complete the code, and the parked state
    // can be observed.
    box->SetMaxLength(0);
    box->setText(QStringLiteral("KB"));
    ASSERT_TRUE(m->OnScreen());
    m->GetSelectCode();
    EXPECT_EQ(box->text(), QStringLiteral("105560"));
    EXPECT_EQ(m->PopupState(), PopupForm::State::Parked);
    // Visible() is still true for a popup parked at -9000, so OnScreen() is the test for whether a
    // user can see it.
    EXPECT_TRUE(m->Visible());
    EXPECT_EQ(m->Left(), -9000);
    // The next letter treats the parked popup as hidden and brings it back.
    box->setText(QStringLiteral("S"));
    EXPECT_TRUE(m->OnScreen());
    EXPECT_GE(m->Left(), 0);
    EXPECT_EQ(SelectedName(), QStringLiteral("SK하이닉스"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->text(), QStringLiteral("000660"));
    // Enter hides the popup outright, unlike the direct GetSelectCode() call above, which parked
    // it under the same zero MaxLength.
    EXPECT_FALSE(m->Visible());
}

TEST_F(CodeComboBox, ListPopupTakesAnEntry)
{
    // The blank after the first name must be gone when the entry is selected. The line without a
    // semicolon is kept, with an empty code and the whole text as its name.
    WriteHist({QStringLiteral("005930;삼성전자 "), QStringLiteral("no separator")});
    box->ShowCodeList();
    TfrmCodeComboBoxList* l = box->CodeList();
    EXPECT_TRUE(l->OnScreen());
    EXPECT_EQ(l->height(), 100);
    EXPECT_EQ(l->width(), 200);
    ASSERT_EQ(l->lv_CodeList->Count(), 2);
    EXPECT_EQ(l->lv_CodeList->First(1), QString());
    EXPECT_EQ(l->lv_CodeList->Second(1), QStringLiteral("no separator"));
    EXPECT_EQ(l->lv_CodeList->Caption(0), QStringLiteral("종목코드"));
    const QRect r = l->lv_CodeList->visualItemRect(l->lv_CodeList->topLevelItem(0));
    // visualItemRect() uses viewport coordinates, so the click goes to the viewport and not to the
    // list widget.
    QTest::mouseClick(l->lv_CodeList->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(box->text(), QStringLiteral("005930"));
    EXPECT_EQ(selected, QStringList{QStringLiteral("005930|삼성전자")});
    EXPECT_FALSE(l->Visible());
    // A click below the last entry only hides.
    box->ShowCodeList();
    // Three pixels above the bottom edge lies below the two rows, so the click hits no entry.
    QTest::mouseClick(l->lv_CodeList->viewport(), Qt::LeftButton, {}, QPoint(5, l->lv_CodeList->viewport()->height() - 3));
    EXPECT_EQ(selected.size(), 1);
    EXPECT_FALSE(l->Visible());
    // SetTopCode takes entry 0.
    selected.clear();
    box->clear();
    // Works with the popup closed and raises OnSelectCode just as a click on the entry does.
    box->SetTopCode();
    EXPECT_EQ(box->text(), QStringLiteral("005930"));
    EXPECT_EQ(selected, QStringList{QStringLiteral("005930|삼성전자")});
}

TEST_F(CodeComboBox, MissingHistoryFileIsAnEmptyOne)
{
    EXPECT_TRUE(box->LoadHistory());
    EXPECT_EQ(box->CodeList()->lv_CodeList->Count(), 0);
    // The pair is recorded and the file made.
    EXPECT_TRUE(box->AddHistory(QStringLiteral("005930"), QStringLiteral("삼성전자")));
    EXPECT_EQ(ReadHist(), QStringList{QStringLiteral("005930;삼성전자")});
}

TEST_F(CodeComboBox, HistoryFileRules)
{
    // Blanks around code and name go; older equal lines go.
    WriteHist({QStringLiteral("A;a"), QStringLiteral("005930;삼성전자"), QStringLiteral("B;b"),
               QStringLiteral("005930;삼성전자")});
    // After trimming, the pair equals the second and fourth lines. Both go, one copy is put on
    // top, and A and B keep their order.
    EXPECT_TRUE(box->AddHistory(QStringLiteral("005930 "), QStringLiteral(" 삼성전자")));
    EXPECT_EQ(ReadHist(), (QStringList{QStringLiteral("005930;삼성전자"), QStringLiteral("A;a"), QStringLiteral("B;b")}));
    // 41 lines at limit 40: one line dropped per call.
    QStringList many;
    for (int i = 0; i < 41; ++i)
        many << QStringLiteral("C%1;n%1").arg(i);
    WriteHist(many);
    EXPECT_TRUE(box->AddHistory(QStringLiteral("C5"), QStringLiteral("n5")));
    QStringList got = ReadHist();
    // The old C5 line goes, the new one comes in and one line drops off the end: 41 - 1 + 1 - 1 =
    // 40. The dropped line is C40, which leaves C39 last.
    EXPECT_EQ(got.size(), 40);
    EXPECT_EQ(got.first(), QStringLiteral("C5;n5"));
    EXPECT_EQ(got.last(), QStringLiteral("C39;n39"));
    WriteHist(many);
    EXPECT_TRUE(box->AddHistory(QStringLiteral("NEW"), QStringLiteral("x")));
    // A new pair has no older line to replace: 41 + 1 - 1 = 41. A file over the limit is therefore
    // not cut to 40 in one call.
    EXPECT_EQ(ReadHist().size(), 41);
    // 0 keeps all.
    box->SetMaxHistory(0);
    EXPECT_TRUE(box->AddHistory(QStringLiteral("NEW2"), QStringLiteral("y")));
    // 41 + 1 = 42, with nothing dropped.
    EXPECT_EQ(ReadHist().size(), 42);
}

TEST_F(CodeComboBox, FailedHistoryWriteKeepsTheOldFile)
{
    WriteHist({QStringLiteral("A;a"), QStringLiteral("B;b")});
    LogCapture log;
    {
        // The guard lives only in this inner block, so it has ended before the file is read back.
        ReadOnlyFolder ro(dir.path());
        if (!ro.ok())
            GTEST_SKIP() << "the folder cannot be made read-only here";
        EXPECT_FALSE(box->AddHistory(QStringLiteral("C"), QStringLiteral("c")));
    }
    EXPECT_EQ(ReadHist(), (QStringList{QStringLiteral("A;a"), QStringLiteral("B;b")}));
    EXPECT_TRUE(log.contains(QStringLiteral("K200.HIS")));
}

TEST_F(CodeComboBox, UnreadableHistoryIsAFailureNotAnEmptyList)
{
    // A folder with the history file's name exists but cannot be opened as a file. This separates
    // a read failure from a missing file, which LoadHistory() accepts as empty.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("K200.HIS")));  // there, but no file to read
    LogCapture log;
    EXPECT_FALSE(box->LoadHistory());
    EXPECT_FALSE(box->AddHistory(QStringLiteral("A"), QStringLiteral("a")));
    // The failed AddHistory() must not have replaced what stands under that name.
    EXPECT_TRUE(QFileInfo(HistFile()).isDir());
    EXPECT_TRUE(log.contains(QStringLiteral("K200.HIS")));
}

TEST_F(CodeComboBox, MasterModeKeepsTheAddedEntries)
{
    // In master mode this entry must not appear; the count of two below would expose it.
    WriteHist({QStringLiteral("H;history")});
    box->SetListType(ctMaster);
    box->AddMaster(QStringLiteral("M1"), QStringLiteral("one"));
    box->AddMaster(QStringLiteral("M2"), QStringLiteral("two"));
    // The second round shows that reopening the list neither loses the added entries nor adds them
    // twice.
    for (int round = 0; round < 2; ++round) {
        box->ShowCodeList();
        ReportList* lv = box->CodeList()->lv_CodeList;
        ASSERT_EQ(lv->Count(), 2);
        EXPECT_EQ(lv->First(1), QStringLiteral("M2"));
        box->CodeList()->HidePopup();
    }
}
