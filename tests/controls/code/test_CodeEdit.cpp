// The code edit box on an offscreen form: load, scan list, stepping through
// the master and history lists, and the history file.

#include "controls/code/UKivoCodeEdit.h"
#include "controls/code/UKivoCodeEditHist.h"
#include "controls/code/UKivoCodeEditMast.h"
#include "controls/code/UKivoCodeEditScan.h"
#include "platform/vcl/AppPaths.h"
#include "platform/widgets/KeyValueGrid.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/ProfileFile.h"
#include "tests/controls/code/support_Boxes.h"
#include "tests/support/TempHome.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// Each test gets its own temporary folder, host form and edit box, and the two event handlers only
// append to maxEnds and selected, so a test can check both the text in the box and the events
// raised on the way there. The folder is declared before the form, so the form and its box are
// destroyed while the folder still exists.
class CodeEdit : public testing::Test {
protected:
    void SetUp() override
    {
        // The default locale is process-wide state, so it is set before any widget is built and
        // TearDown puts the C locale back for the tests that follow.
        PinKoreanLocale();
        hostForm = std::make_unique<HostForm>();
        box = new TKivoCodeEdit(hostForm.get());
        box->setFont(KoreanFont());
        box->setGeometry(10, 10, 120, 22);
        // Points the lists at the temporary folder. Loaded() is not called here, because it would
        // replace this folder with the program folder.
        box->SetPath(dir.path());
        box->OnMaxEnd = [this](QObject*, const QString& v) { maxEnds << v; };
        box->OnSelectCode = [this](QObject*, const QString& c, const QString& n) { selected << c + u'|' + n; };
        hostForm->show();
        box->setFocus();
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Encodes each line with ToAnsi and ends it with CR LF. The ASSERT returns from this helper
    // only: if the file cannot be opened the failure is recorded, but the calling test runs on.
    void Write(const QString& name, const QStringList& lines) const
    {
        QFile f(dir.path() + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& l : lines)
            f.write(ToAnsi(l) + "\r\n");
    }
    // A file that cannot be opened gives the single entry <missing>, which keeps it apart from an
    // empty file, for which the list is empty.
    QStringList Read(const QString& name) const
    {
        QFile f(dir.path() + u'/' + name);
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<missing>")};
        QStringList out = FromAnsi(f.readAll()).split(QStringLiteral("\r\n"));
        // Every line ends in CR LF, so the split leaves an empty piece at the end:
        // "A=a\r\nB=b\r\n" gives three pieces, of which two are entries. A file without the final
        // CR LF would lose its last real entry here.
        out.removeLast();
        return out;
    }
    KeyValueGrid* Hist() const { return box->HistList()->ve_Hist; }

    QTemporaryDir dir;
    std::unique_ptr<HostForm> hostForm;
    TKivoCodeEdit* box = nullptr;
    QStringList maxEnds;
    QStringList selected;
};

}  // namespace

TEST_F(CodeEdit, LoadTakesTheProgramFolderAndRecordsItInTalvec)
{
    // Has to exist before Loaded() runs, since that call writes the settings file, which is
    // expected under this home.
    TempHome home;
    EXPECT_EQ(box->MaxLength(), 0);
    EXPECT_EQ(box->HistName(), QStringLiteral("CODE"));
    EXPECT_EQ(box->MaxHist(), 40);
    EXPECT_EQ(box->ListHeight(), 300);
    // Published: reachable by name, and the setters copy into the lists.
    EXPECT_TRUE(box->setProperty("MaxHist", 5));
    // The value set through the Qt property system must arrive in the list object too, because the
    // list keeps its own copy.
    EXPECT_EQ(box->HistList()->MaxHist(), 5);
    EXPECT_TRUE(box->setProperty("TitleCode", QStringLiteral("코드")));
    EXPECT_EQ(box->MastList()->TitleCode(), QStringLiteral("코드"));
    // Loaded() overrides the folder from SetUp with the program folder, hands it to the lists and
    // writes it under MAIN/PATH in the settings file.
    box->Loaded();
    EXPECT_EQ(box->Path(), ExeDir());
    EXPECT_EQ(box->HistList()->Path(), ExeDir());
    EXPECT_EQ(box->ScanList()->Path(), ExeDir());
    EXPECT_EQ(box->HistList()->HistoryFile(), ExeDir() + QStringLiteral("/CODE.HIS"));
    EXPECT_TRUE(TalvecFile().startsWith(home.path()));
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("MAIN"), QStringLiteral("PATH"), QString(), TalvecFile()), ExeDir());
    // A folder given later applies; '\' in it is taken as '/'.
    box->SetPath(dir.path() + QStringLiteral("\\sub"));
    EXPECT_EQ(box->MastList()->MasterFile(), dir.path() + QStringLiteral("/sub/CODE.MST"));
}

TEST_F(CodeEdit, TalvecWriteFailureChangesNothingElse)
{
    TempHome home;
    const QString folder = QFileInfo(TalvecFile()).absolutePath();
    QDir().mkpath(folder);
    LogCapture log;
    {
        // The inner block limits the read-only object to the call under test. Where the folder
        // stays writable the write would succeed and prove nothing, so the test is skipped.
        ReadOnlyFolder ro(folder);
        if (!ro.ok())
            GTEST_SKIP() << "the folder cannot be made read-only here";
        box->Loaded();
    }
    EXPECT_EQ(box->Path(), ExeDir());
    // The failed write is reported by exactly one log line, and the path is still taken over.
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("TALVEC.INF")));
}

TEST_F(CodeEdit, LoadFromFileTurnsSemicolonsIntoEquals)
{
    // One line of each form: the semicolon is turned into an equals sign, and a line that already
    // has one passes through unchanged.
    Write(QStringLiteral("M.MST"), {QStringLiteral("A;가"), QStringLiteral("B=나")});
    EXPECT_EQ(LoadFromFile(dir.path() + QStringLiteral("/M.MST")), QStringLiteral("A=가\r\nB=나\r\n"));
    // A missing file reads as empty text. QString() compares equal to any empty string, so this
    // does not tell null from empty.
    EXPECT_EQ(LoadFromFile(dir.path() + QStringLiteral("\\none.MST")), QString());
}

TEST_F(CodeEdit, MasterSteppingWrapsAndPrevDoesNothing)
{
    Write(QStringLiteral("CODE.MST"), {QStringLiteral("A;first"), QStringLiteral("B;second")});
    box->SetListType(TCodeEditListType::ctMaster);
    box->LoadData();
    const struct {
        const char* text;
        const char* after;
        // A steps to B, and B, the last entry, wraps round to A. C is not in the list and "A "
        // does not match because of its trailing blank, so both stay as typed; a null event means
        // that nothing may be raised.
        const char* event;
    } cases[] = {{"A", "B", "B|second"}, {"B", "A", "A|first"}, {"C", "C", nullptr}, {"A ", "A ", nullptr}};
    for (const auto& c : cases) {
        // The handler appends, so without this the events of earlier rows would be compared as
        // well.
        selected.clear();
        box->setText(QString::fromLatin1(c.text));
        box->NextCode();
        EXPECT_EQ(box->text(), QString::fromLatin1(c.after)) << c.text;
        EXPECT_EQ(selected, c.event ? QStringList{QString::fromLatin1(c.event)} : QStringList()) << c.text;
    }
    box->setText(QStringLiteral("B"));
    // In master mode only NextCode steps; the text stays B, although A stands before it in the
    // list.
    box->PrevCode();
    EXPECT_EQ(box->text(), QStringLiteral("B"));
    // SetTopCode takes the first entry; MastData wins over the file.
    box->SetMastData(QStringLiteral("X=ex\r\nY=why\r\n"));
    box->SetTopCode();
    EXPECT_EQ(box->text(), QStringLiteral("X"));
}

TEST_F(CodeEdit, HistorySteppingNeedsThreeEntries)
{
    Write(QStringLiteral("CODE.HIS"), {QStringLiteral("A=a"), QStringLiteral("B;b")});
    box->LoadData();
    // Two entries are loaded, one short of the three that stepping needs, so neither direction may
    // change the text or raise an event.
    ASSERT_EQ(Hist()->Count(), 2);
    box->setText(QStringLiteral("A"));
    box->NextCode();
    box->PrevCode();
    EXPECT_EQ(box->text(), QStringLiteral("A"));
    EXPECT_TRUE(selected.isEmpty());

    Write(QStringLiteral("CODE.HIS"), {QStringLiteral("A=a"), QStringLiteral(" B =b"), QStringLiteral("C=c")});
    box->LoadData();
    // Stepping on from A turns the list: A goes from the top to the end, giving B, C, A, and the
    // new top entry becomes the text.
    box->NextCode();
    EXPECT_EQ(box->text(), QStringLiteral("B"));
    // The box shows the trimmed code, while the event passes the key as it is stored, with its
    // blanks.
    EXPECT_EQ(selected.last(), QStringLiteral(" B |b"));
    EXPECT_EQ(Hist()->Lines(), (QStringList{QStringLiteral(" B =b"), QStringLiteral("C=c"), QStringLiteral("A=a")}));
    EXPECT_EQ(Read(QStringLiteral("CODE.HIS")).first(), QStringLiteral("A=a"));  // turning does not save
    // Stepping back from B takes A, the entry at the end of the turned list, while the key at the
    // top remains " B ".
    box->PrevCode();
    EXPECT_EQ(box->text(), QStringLiteral("A"));
    EXPECT_EQ(Hist()->Key(0), QStringLiteral(" B "));
    // SetTopCode loads again and takes the first key as stored, untrimmed.
    Write(QStringLiteral("CODE.HIS"), {QStringLiteral(" Z =z"), QStringLiteral("A=a")});
    box->SetTopCode();
    EXPECT_EQ(box->text(), QStringLiteral(" Z "));
}

TEST_F(CodeEdit, AddHistoryKeepsTheEntriesOfAListNeverOpened)
{
    Write(QStringLiteral("CODE.HIS"), {QStringLiteral("A=a"), QStringLiteral("B=b")});
    // No list has been loaded yet, so the entries on disk must be read before C goes on top;
    // otherwise the save would leave C as the sole entry.
    box->SelectCode(QStringLiteral("C"), QStringLiteral("c"));
    EXPECT_EQ(Read(QStringLiteral("CODE.HIS")), (QStringList{QStringLiteral("C=c"), QStringLiteral("A=a"), QStringLiteral("B=b")}));
    // So does a list whose file changed since it was loaded.
    Write(QStringLiteral("OTHER.HIS"), {QStringLiteral("X=x")});
    // The list in memory still holds the entries of CODE.HIS. After the change of name the add has
    // to start from OTHER.HIS, so X stays and none of C, A and B turns up there.
    box->SetHistName(QStringLiteral("OTHER"));
    box->AddHistory(QStringLiteral("Y"), QStringLiteral("y"));
    EXPECT_EQ(Read(QStringLiteral("OTHER.HIS")), (QStringList{QStringLiteral("Y=y"), QStringLiteral("X=x")}));
}

TEST_F(CodeEdit, FilesOfABoxNeverLoadedGoToTheProgramFolder)
{
    // Neither SetPath nor Loaded has been called on this box. Path() stays empty, and the program
    // folder is filled in when a file name is built.
    TKivoCodeEdit fresh;
    EXPECT_EQ(fresh.Path(), QString());
    EXPECT_EQ(fresh.HistList()->HistoryFile(), ExeDir() + QStringLiteral("/CODE.HIS"));
    EXPECT_EQ(fresh.MastList()->MasterFile(), ExeDir() + QStringLiteral("/CODE.MST"));
}

TEST_F(CodeEdit, AddHistoryRules)
{
    // A limit of 4 leaves room for three entries, which the steps below fill and then overflow.
    box->SetMaxHist(4);
    Write(QStringLiteral("CODE.HIS"), {QStringLiteral("A=a"), QStringLiteral("B=b")});
    // The code is trimmed but the name is not: " C " with " c" is stored as "C= c".
    EXPECT_TRUE(box->AddHistory(QStringLiteral(" C "), QStringLiteral(" c")));
    EXPECT_EQ(Read(QStringLiteral("CODE.HIS")), (QStringList{QStringLiteral("C= c"), QStringLiteral("A=a"), QStringLiteral("B=b")}));
    // Already on top: nothing is saved.
    Write(QStringLiteral("CODE.HIS"), {QStringLiteral("changed=on disk")});
    // The foreign line written to the file just before serves as a marker: it survives only if the
    // call returns true without saving.
    EXPECT_TRUE(box->AddHistory(QStringLiteral("C"), QStringLiteral(" c")));
    EXPECT_EQ(Read(QStringLiteral("CODE.HIS")), QStringList{QStringLiteral("changed=on disk")});
    // Full: MaxHist - 1 entries.
    EXPECT_TRUE(box->AddHistory(QStringLiteral("D"), QStringLiteral("d")));
    // D goes on top and B, the oldest, drops out. The entries come from the list in memory, so the
    // marker line is overwritten too.
    EXPECT_EQ(Read(QStringLiteral("CODE.HIS")), (QStringList{QStringLiteral("D=d"), QStringLiteral("C= c"), QStringLiteral("A=a")}));
    // A is already in the list, so it moves to the top instead of being added twice, and no other
    // entry is lost.
    EXPECT_TRUE(box->AddHistory(QStringLiteral("A"), QStringLiteral("a")));
    EXPECT_EQ(Read(QStringLiteral("CODE.HIS")), (QStringList{QStringLiteral("A=a"), QStringLiteral("D=d"), QStringLiteral("C= c")}));
    // SelectCode in history mode records and raises.
    box->SelectCode(QStringLiteral(" E "), QStringLiteral("e"));
    EXPECT_EQ(box->text(), QStringLiteral("E"));
    EXPECT_EQ(box->CodeName(), QStringLiteral("e"));
    // A single event is expected: the AddHistory calls above raised none.
    EXPECT_EQ(selected, QStringList{QStringLiteral(" E |e")});
    EXPECT_EQ(Read(QStringLiteral("CODE.HIS")).first(), QStringLiteral("E=e"));
}

TEST_F(CodeEdit, HistDataIsShownButTheFileIsWritten)
{
    Write(QStringLiteral("CODE.HIS"), {QStringLiteral("F=file")});
    // HistData takes the place of the file when the list is shown, so F=file does not appear.
    box->SetHistData(QStringLiteral("H=data\r\nI=data2"));
    box->ShowHistory();
    EXPECT_TRUE(box->HistList()->OnScreen());
    EXPECT_EQ(Hist()->Lines(), (QStringList{QStringLiteral("H=data"), QStringLiteral("I=data2")}));
    EXPECT_EQ(box->HistList()->height(), 300);
    // The save writes the list that came from HistData, with J on top, into CODE.HIS; the old
    // entry F is gone afterwards.
    EXPECT_TRUE(box->AddHistory(QStringLiteral("J"), QStringLiteral("j")));
    EXPECT_EQ(Read(QStringLiteral("CODE.HIS")),
              (QStringList{QStringLiteral("J=j"), QStringLiteral("H=data"), QStringLiteral("I=data2")}));
}

TEST_F(CodeEdit, HistoryClicksTakeOrDelete)
{
    Write(QStringLiteral("CODE.HIS"), {QStringLiteral("A=a"), QStringLiteral("B=b"), QStringLiteral("C=c")});
    box->ClickButton();
    TfrmCodeEditHist* h = box->HistList();
    ASSERT_TRUE(h->OnScreen());
    EXPECT_FALSE(h->cb_Delete->isChecked());
    // With the delete box unchecked a click takes the entry. Row 2 is C, which goes into the edit
    // box and to the top of the file, and the list closes.
    h->ClickEntry(2);
    EXPECT_EQ(box->text(), QStringLiteral("C"));
    EXPECT_EQ(selected, QStringList{QStringLiteral("C|c")});
    EXPECT_FALSE(h->Visible());
    EXPECT_EQ(Read(QStringLiteral("CODE.HIS")), (QStringList{QStringLiteral("C=c"), QStringLiteral("A=a"), QStringLiteral("B=b")}));

    box->ClickButton();
    h->cb_Delete->setChecked(true);
    // The order is now C, A, B, so row 1 is A. In delete mode the entry is removed and saved at
    // once, and the list stays open for more clicks.
    h->ClickEntry(1);
    EXPECT_TRUE(h->OnScreen());
    EXPECT_EQ(Read(QStringLiteral("CODE.HIS")), (QStringList{QStringLiteral("C=c"), QStringLiteral("B=b")}));
    // Losing the activation hides the history, not the scan list.
    QEvent deactivate(QEvent::WindowDeactivate);
    // sendEvent delivers at once and does not take ownership, so one event on the stack can serve
    // both lists.
    QCoreApplication::sendEvent(h, &deactivate);
    EXPECT_FALSE(h->Visible());
    box->ShowScan();
    QCoreApplication::sendEvent(box->ScanList(), &deactivate);
    EXPECT_TRUE(box->ScanList()->Visible());
}

TEST_F(CodeEdit, FailedHistorySaveKeepsTheOldFile)
{
    Write(QStringLiteral("CODE.HIS"), {QStringLiteral("A=a")});
    LogCapture log;
    {
        ReadOnlyFolder ro(dir.path());
        if (!ro.ok())
            GTEST_SKIP() << "the folder cannot be made read-only here";
        // The add reports the failed save through its result, and the file must still hold its old
        // content once the folder has been released.
        EXPECT_FALSE(box->AddHistory(QStringLiteral("B"), QStringLiteral("b")));
    }
    EXPECT_EQ(Read(QStringLiteral("CODE.HIS")), QStringList{QStringLiteral("A=a")});
    EXPECT_TRUE(log.contains(QStringLiteral("CODE.HIS")));
}

TEST_F(CodeEdit, ScanListFollowsTheTyping)
{
    box->SetActiveScan(true);
    box->SetScanData(QStringLiteral("AB=1\r\nAD=2\r\nBA=3\r\nBC=4\r\nCA=5\r\n"));
    // The 1 in the first row stands after the equals sign, and typing it brings up no list.
    TypeText(box, QStringLiteral("1"));
    EXPECT_FALSE(box->ScanList()->Visible());
    box->clear();
    TfrmCodeEditScan* s = box->ScanList();
    TypeText(box, QStringLiteral("B"));
    ASSERT_TRUE(s->OnScreen());
    // The list hangs from the lower left corner of the box, moved two pixels left and up.
    EXPECT_EQ(s->pos(), box->mapToGlobal(QPoint(0, box->height())) - QPoint(2, 2));
    // B selects BA in row 2, the first row whose first letter is not smaller. A second B goes on
    // from there by the second letter and reaches BC in row 3.
    EXPECT_EQ(s->ve_Scan->SelectedIndex(), 2);
    TypeText(box, QStringLiteral("B"));
    EXPECT_EQ(s->ve_Scan->SelectedIndex(), 3);
    // Keys: Up moves and is consumed; on the first entry it stays.
    hostForm->released.clear();
    // The form notes the key releases that reach it, so an empty list further down shows that the
    // arrow keys were consumed while the list was open.
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(s->ve_Scan->SelectedIndex(), 2);
    s->ve_Scan->SetSelectedIndex(0);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(s->ve_Scan->SelectedIndex(), 0);
    s->ve_Scan->SetSelectedIndex(4);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(s->ve_Scan->SelectedIndex(), 4);  // the last entry can be selected, not passed
    EXPECT_TRUE(hostForm->released.isEmpty());
    // Enter takes the code and passes on.
    QTest::keyClick(box, Qt::Key_Return);
    // Scan rows are the reverse of history rows, with the name first: from CA=5 the box takes 5 as
    // the code, and the event carries CA as the name.
    EXPECT_EQ(box->text(), QStringLiteral("5"));
    EXPECT_EQ(selected, QStringList{QStringLiteral("5|CA")});
    EXPECT_FALSE(s->Visible());
    EXPECT_EQ(hostForm->released, QList<int>{Qt::Key_Return});
    // With the list hidden the arrows pass on.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(hostForm->released.last(), int(Qt::Key_Down));
}

TEST_F(CodeEdit, MaxEndHidesTheScanList)
{
    box->SetActiveScan(true);
    box->SetScanData(QStringLiteral("가람전자=A00001\r\n나라=A00002\r\n"));
    box->SetMaxLength(6);
    // The single consonant matches the initial of the second row, so row 1 is selected.
    TypeText(box, QStringLiteral("ㄴ"));
    EXPECT_TRUE(box->ScanList()->OnScreen());
    EXPECT_EQ(box->ScanList()->ve_Scan->SelectedIndex(), 1);
    // Six characters reach the MaxLength of 6, which raises OnMaxEnd and hides the open list, even
    // when the text is set by code rather than typed.
    box->setText(QStringLiteral("A00001"));
    EXPECT_EQ(maxEnds, QStringList{QStringLiteral("A00001")});
    EXPECT_FALSE(box->ScanList()->Visible());
    // Zero means no limit, so another text of six characters raises nothing and the count stays at
    // 1.
    box->SetMaxLength(0);
    box->setText(QStringLiteral("A00002"));
    EXPECT_EQ(maxEnds.size(), 1);
}
