// What the updater refuses: hostile names in the list and every fault of the
// version server end through the error path; nothing outside the installation
// changes, files stay whole, the failure is logged and the exit code says so.

#include "tests/updater/e2e/support_UpdaterRun.h"

#include <QFile>

using kivo::TFileRow;
using kivo::sim::PieceFault;
using kivo::sim::VersionFault;
using kivo::sim::MakeVersionFile;
using kivo::sim::VersionFile;
using kivo::test::Content;
using kivo::test::Snapshot;
using kivo::test::Tree;
using kivo::test::UpdaterRun;

namespace {

// Compares snapshots of the disk from before and after a run, so that a file written, changed or
// removed in the wrong place shows up as a difference between two trees.
class UpdaterRefusals : public UpdaterRun {
protected:
    // The folders a run may change: its log, Temp, the login program's note.
    Tree Inside() const { return Snapshot(install_, {QStringLiteral("log"), QStringLiteral("Temp"), QStringLiteral("login.ran")}); }
    // Covers what lies under the root beside the installation and the working folder, where a path
    // such as "..\outside" would come out.
    Tree Around() const { return Snapshot(root_->path(), {QStringLiteral("inst"), QStringLiteral("cwd")}); }
};

}  // namespace

// Each case puts one bad row behind a good one and expects exit code 1, no download and both trees
// as they were, so the good row is not applied either. The last part serves a list whose names are
// harmless, but whose folder is a link on the disk; that shows when the folder is opened, not when
// the list is read.
TEST_F(UpdaterRefusals, HostileNamesRefuseTheWholeListBeforeAnythingIsWritten)
{
    // The content is 13 bytes long, which is the size that the hand-written row in the loop
    // declares.
    const VersionFile good = MakeVersionFile(1, "ok.txt", "", "F", "20260301", "1.0", "content of ok");
    version_->SetFiles({good});
    // The link is planted before the snapshots are taken, so it belongs to the expected state.
    ASSERT_TRUE(QFile::link(outside_, In(QStringLiteral("linked"))));
    // Taken once, before the first run, so a change made by one case would still be seen in the
    // cases after it.
    const Tree inside = Inside();
    const Tree around = Around();
    // The row is a std::string with an explicit length where needed, because the last case holds
    // zero bytes in its middle and a plain C string would end there.
    struct Case {
        const char* what;
        std::string row;
    } cases[] = {
        {"parent folder", "2|x.txt|..|b|F|s|v|d|3"},
        {"parent below a folder", "2|x.txt|sub\\..\\..\\outside|b|F|s|v|d|3"},
        {"absolute folder", "2|x.txt|\\tmp|b|F|s|v|d|3"},
        {"slash absolute folder", "2|x.txt|/tmp|b|F|s|v|d|3"},
        {"drive folder", "2|x.txt|C:\\Windows|b|F|s|v|d|3"},
        {"dot folder", "2|x.txt|.|b|F|s|v|d|3"},
        {"empty component", "2|x.txt|sub\\\\deep|b|F|s|v|d|3"},
        {"control in folder", "2|x.txt|sub\x01|b|F|s|v|d|3"},
        {"parent name", "2|..|sub|b|F|s|v|d|3"},
        {"dot name", "2|.||b|F|s|v|d|3"},
        {"empty name", "2|||b|F|s|v|d|3"},
        {"separator in name", "2|..\\x.txt||b|F|s|v|d|3"},
        {"slash in name", "2|../x.txt||b|F|s|v|d|3"},
        {"drive name", "2|C:x.txt||b|F|s|v|d|3"},
        {"control in name", std::string("2|x\x1B") + "y||b|F|s|v|d|3"},
        {"id beyond four digits", "12345|x.txt||b|F|s|v|d|3"},
        {"negative size", "2|x.txt||b|F|s|v|d|-3"},
        {"NUL before the end", std::string("2|x.txt||b|F|s|v|d|3|", 22) + std::string(1, '\0') + "3|y.txt||b|F|s|v|d|1"},
    };
    int runs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A record has nine items and the "|" after 13 closes the good one, so the items of the
        // bad row are read as the second record of the same text.
        version_->SetListText("1|ok.txt||b|F|s|1.0|20260301|13|" + c.row);
        EXPECT_EQ(Run(), 1);
        ++runs;
        EXPECT_TRUE(Log().contains(QStringLiteral("update failed: file list refused"))) << Log().toStdString();
        // The log grows from run to run, so the count has to rise by exactly one a case; a failure
        // logged twice, or not at all, breaks it.
        EXPECT_EQ(Log().count(QStringLiteral("update failed: ")), runs);
        EXPECT_TRUE(Downloads().empty());
        EXPECT_TRUE(Inside() == inside);
        EXPECT_TRUE(Around() == around);
        EXPECT_TRUE(LoginRan());
    }
    // A folder that is a link is refused when a file would go through it.
    version_->SetFiles({good, MakeVersionFile(2, "x.txt", "linked", "F", "20260301", "1.0", "abc")});
    version_->ClearListText();
    EXPECT_EQ(Run(), 1);
    // "linked" passes the name checks, and OpenTarget is what refuses it. ok.txt stands before
    // x.txt in the list and may be in place by then, so the inside is not compared here.
    EXPECT_TRUE(Log().contains(QStringLiteral("x.txt cannot be written"))) << Log().toStdString();
    EXPECT_TRUE(Around() == around);
    // The table is written when a whole run completes, so ok.txt gets no row in it.
    EXPECT_FALSE(Exists(QStringLiteral("VERSION.INF")));
}

// The installation holds old copies of both files and a table that matches them. Each case gives
// the server one fault; the run has to fail with the expected reason, leave the old table and no
// temporary files, and still start the login program.
TEST_F(UpdaterRefusals, VersionServerFaultsEndAsFailuresWithFilesWhole)
{
    const VersionFile a = MakeVersionFile(1, "a.txt", "", "F", "20260302", "1.0", Content(10, 'a'));
    const VersionFile b = MakeVersionFile(2, "b.dat", "sub", "F", "20260302", "1.0", Content(9000, 'b'));  // three pieces
    Put(QStringLiteral("a.txt"), "old a");
    Put(QStringLiteral("sub/b.dat"), "old b");
    TFileRow oldA = Row(a), oldB = Row(b);
    // The date is what FileCheck compares: 20250101 in the table against 20260302 in the list
    // makes both files due in each run.
    oldA.file_date = oldB.file_date = QStringLiteral("20250101");
    WriteVersionInf({oldA, oldB});
    const QByteArray inf = Get(QStringLiteral("VERSION.INF"));
    const Tree around = Around();

    // b has 9000 bytes. With 5000 declared, the sum of the pieces passes the size on the way and
    // RecvFile stops; with 9500 declared, each piece fits and the shortage is found by Commit at
    // the end.
    struct Case {
        const char* what;
        long long declared;        // of b; -1: its true size
        std::string listBody;      // whole list reply body, when set
        PieceFault listFault;
        VersionFault fault;
        // Part of the expected log line; the two failed replies are matched by the common prefix
        // alone.
        const char* reason;
    } cases[] = {
        {"declared size shorter than served", 5000, "", PieceFault::None, {}, "pieces exceed its size"},
        {"declared size longer than served", 9500, "", PieceFault::None, {}, "has 9000 bytes of 9500"},
        {"list reply under six bytes", -1, "0000", PieceFault::None, {}, "list reply of 4 bytes"},
        {"failed list reply", -1, "", PieceFault::FailedReply, {}, "update failed: "},
        {"piece length beyond its reply", -1, "", PieceFault::None, {"b.dat", 2, PieceFault::LengthBeyondReply},
         "piece of 4010 bytes"},
        {"failed piece reply", -1, "", PieceFault::None, {"b.dat", 2, PieceFault::FailedReply}, "update failed: "},
        {"empty pieces with a key for ever", -1, "", PieceFault::None, {"b.dat", 2, PieceFault::EmptyForever},
         "an empty piece with a continuation key"},
    };
    int runs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VersionFile bb = b;
        bb.declared = c.declared;
        version_->SetFiles({a, bb});
        // The same server object serves all cases, so what the last case set is cleared before
        // this one sets its own.
        version_->ClearListText();
        version_->ClearFaults();
        if (!c.listBody.empty())
            version_->SetListBody(c.listBody);
        version_->SetListFault(c.listFault);
        if (c.fault.kind != PieceFault::None)
            version_->SetFault(c.fault);
        EXPECT_EQ(Run(), 1);
        ++runs;
        EXPECT_TRUE(Log().contains(QString::fromUtf8(c.reason))) << Log().toStdString();
        EXPECT_EQ(Log().count(QStringLiteral("update failed: ")), runs);
        // Files are old or new, never half; the table keeps its rows until a run completes.
        const QByteArray gotA = Get(QStringLiteral("a.txt"));
        // a.txt comes before b.dat, so a fault in b finds it already replaced, while a failed list
        // leaves it as the run found it.
        EXPECT_TRUE(gotA == "old a" || gotA.toStdString() == a.content);
        EXPECT_EQ(Get(QStringLiteral("sub/b.dat")), "old b");
        // With the old dates still in the table, the next run fetches both files again, a.txt
        // included.
        EXPECT_EQ(Get(QStringLiteral("VERSION.INF")), inf);
        EXPECT_TRUE(PartFiles().isEmpty());
        EXPECT_TRUE(Around() == around);
        EXPECT_TRUE(LoginRan());
        // Removed so that the next case has to prove its own start of the login program.
        QFile::remove(In(QStringLiteral("login.ran")));
    }
    // With the faults gone the next run completes.
    version_->SetFiles({a, b});
    version_->ClearListText();
    version_->ClearFaults();
    ASSERT_EQ(Run(), 0) << Log().toStdString();
    EXPECT_EQ(Get(QStringLiteral("sub/b.dat")).toStdString(), b.content);
    // RecvFile overwrites the old rows in place, so the order a, b is kept along with the new
    // dates.
    EXPECT_EQ(VersionRows(), (std::vector<TFileRow>{Row(a), Row(b)}));
}

// Without a reply, nothing but the time-out can end the run. It is tried on the list request first
// and then on a piece of b.dat, with the target already open.
TEST_F(UpdaterRefusals, SilenceAndADroppedConnectionEndAfterTheRequestTimeOut)
{
    const VersionFile b = MakeVersionFile(2, "b.dat", "", "F", "20260302", "1.0", Content(9000, 'b'));
    // There is no VERSION.INF here, so b.dat counts as due although it exists.
    Put(QStringLiteral("b.dat"), "old b");
    version_->SetFiles({b});
    version_->SetListFault(PieceFault::NoReply);
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(Log().contains(QStringLiteral("update failed: no reply"))) << Log().toStdString();
    EXPECT_TRUE(LoginRan());

    version_->ClearFaults();
    version_->SetFault({"b.dat", 2, PieceFault::Drop});
    EXPECT_EQ(Run(), 1);
    // Two, because the log still holds the failure of the first run.
    EXPECT_EQ(Log().count(QStringLiteral("update failed: ")), 2) << Log().toStdString();
    EXPECT_EQ(Get(QStringLiteral("b.dat")), "old b");
    EXPECT_TRUE(PartFiles().isEmpty());
    EXPECT_FALSE(Exists(QStringLiteral("VERSION.INF")));
}
