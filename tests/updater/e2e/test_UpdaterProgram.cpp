// The program around the version check: the self-update through Temp, runs
// killed at every step, the login's failures, one instance at a time, and
// which communication process is ended.

#include "tests/updater/e2e/support_UpdaterRun.h"

#include "platform/win32/Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <csignal>
#include <sys/stat.h>
#include <thread>

using kivo::TFileRow;
using kivo::sim::PieceFault;
using kivo::sim::SimBroker;
using kivo::sim::MakeVersionFile;
using kivo::sim::VersionFile;
using kivo::test::Content;
using kivo::test::UpdaterRun;

namespace {

class UpdaterProgram : public UpdaterRun {
protected:
    // Polls until the log holds text or ms pass.
    bool LogShows(const QString& text, int ms = 60000)
    {
        return SimBroker::WaitFor([&] { return Log().contains(text); }, ms);
    }
    bool Gone(const QString& name, int ms)
    {
        const QString path = QFileInfo(In(name)).canonicalFilePath();
        return SimBroker::WaitFor([&] { return path.isEmpty() || kivo::FindProcessesByPath(path).isEmpty(); }, ms);
    }
};

// An X display that nothing serves: no socket of its name, in the file system
// or abstract.
QString UnservedDisplay()
{
    QFile f(QStringLiteral("/proc/net/unix"));
    const QByteArray sockets = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    for (int n = 97; n < 200; ++n) {
        const QString path = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
        if (!QFileInfo::exists(path) && !sockets.contains(path.toLatin1()))
            return QStringLiteral(":%1").arg(n);
    }
    return QString();
}

}  // namespace

TEST_F(UpdaterProgram, ASelfUpdateRunsTheCheckedCopyFromTempOnTheInstallation)
{
    QFile exe(QStringLiteral(HXUPDATE_EXE));
    ASSERT_TRUE(exe.open(QIODevice::ReadOnly));
    VersionFile self = MakeVersionFile(9, "HXUpdate", "", "R", "20260305", "2.0", exe.readAll().toStdString());
    VersionFile a = MakeVersionFile(1, "a.txt", "", "F", "20260305", "1.0", Content(100, 'a'));
    // A file that goes to Temp and never appears in its own folder: fetched by each run.
    VersionFile helper = MakeVersionFile(3, "helper.bin", "", "R", "20260305", "1.0", Content(50, 'h'));
    version_->SetFiles({a, self, helper});
    version_->SetPieceSize(60000);
    TFileRow oldSelf = Row(self);
    oldSelf.file_date = QStringLiteral("20250101");
    WriteVersionInf({oldSelf});

    ASSERT_EQ(Run(), 0) << Log().toStdString();
    // The copy lands in Temp whatever its folder, whole, executable by the user alone.
    EXPECT_EQ(Get(QStringLiteral("Temp/HXUpdate")).toStdString(), self.content);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(In(QStringLiteral("Temp/HXUpdate"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(Log().contains(QStringLiteral("new updater started")));

    // The copy works on the installation above Temp: it finds everything current
    // and hands over to the login program.
    ASSERT_TRUE(SimBroker::WaitFor([&] { return LoginRan(); }, 60000)) << Log().toStdString();
    EXPECT_TRUE(Gone(QStringLiteral("Temp/HXUpdate"), 30000));
    EXPECT_EQ(version_->list_requests(), 2);
    // The copy hands over to the login program, not to a further copy.
    EXPECT_EQ(Downloads(), (std::vector<std::string>{"a.txt", "HXUpdate", "helper.bin", "helper.bin"}));
    EXPECT_EQ(Log().count(QStringLiteral("update complete")), 2) << Log().toStdString();
    EXPECT_EQ(Log().count(QStringLiteral("new updater started")), 1);
    EXPECT_EQ(Get(QStringLiteral("login.ran")), "event\n");
    EXPECT_FALSE(Exists(QStringLiteral("Temp/Temp")));
    EXPECT_FALSE(Exists(QStringLiteral("Temp/VERSION.INF")));
    EXPECT_EQ(VersionRows(), (std::vector<TFileRow>{Row(self), Row(a), Row(helper)}));
}

TEST_F(UpdaterProgram, AKilledRunLeavesEveryFileWholeAndTheNextRunCompletes)
{
    const VersionFile a = MakeVersionFile(1, "a.txt", "", "F", "20260306", "1.0", Content(10, 'a'));
    const VersionFile b = MakeVersionFile(2, "b.dat", "sub", "F", "20260306", "1.0", Content(9000, 'b'));
    const VersionFile c = MakeVersionFile(3, "c.dat", "", "F", "20260306", "1.0", Content(5000, 'c'));
    const VersionFile t = MakeVersionFile(4, "helper.bin", "", "R", "20260306", "1.0", Content(6000, 't'));
    version_->SetFiles({a, b, c, t});
    std::vector<TFileRow> oldRows;
    for (const VersionFile& f : {a, b, c, t}) {
        TFileRow r = Row(f);
        r.file_date = QStringLiteral("20250101");
        oldRows.push_back(r);
    }
    auto oldState = [&] {
        Put(QStringLiteral("a.txt"), "old a");
        Put(QStringLiteral("sub/b.dat"), "old b");
        Put(QStringLiteral("c.dat"), "old c");
        QFile::remove(In(QStringLiteral("Temp/helper.bin")));
        WriteVersionInf(oldRows);
    };
    auto whole = [&](const QString& name, const QByteArray& old, const std::string& now) {
        const QByteArray got = Get(name);
        EXPECT_TRUE(got == old || got.toStdString() == now) << name.toStdString();
        return got.toStdString() == now;
    };

    struct Point {
        const char* what;
        std::string file;  // empty: the list
        int piece;
        int delayMs;       // after the last piece
    } points[] = {
        {"before the list", "", 1, -1},
        {"mid-file", "b.dat", 2, -1},
        {"between files", "c.dat", 1, -1},
        {"mid-Temp copy", "helper.bin", 2, -1},
        {"at the VERSION.INF save", "helper.bin", 2, 0},
        {"at the VERSION.INF save, later", "helper.bin", 2, 3},
        {"at the VERSION.INF save, later still", "helper.bin", 2, 10},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.what);
        oldState();
        std::atomic<pid_t> pid{0};
        std::atomic<bool> fired{false};
        version_->SetOnServe([&](const std::string& file, int piece, bool) {
            if (fired || file != p.file || piece != p.piece || pid == 0)
                return;
            fired = true;
            if (p.delayMs < 0) {
                ::kill(pid, SIGKILL);  // before this reply goes out
                return;
            }
            std::thread([target = pid.load(), ms = p.delayMs] {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                ::kill(target, SIGKILL);
            }).detach();
        });
        Start();
        pid = pid_t(process_->processId());
        int code = 0;
        ASSERT_TRUE(WaitEnd(60000, &code));
        version_->SetOnServe(nullptr);
        EXPECT_TRUE(fired);

        // Whatever the moment: each file old or new, VERSION.INF readable, and a
        // row is new only when its file is.
        const bool newA = whole(QStringLiteral("a.txt"), "old a", a.content);
        const bool newB = whole(QStringLiteral("sub/b.dat"), "old b", b.content);
        const bool newC = whole(QStringLiteral("c.dat"), "old c", c.content);
        const bool newT = whole(QStringLiteral("Temp/helper.bin"), "<missing>", t.content);
        bool ok = false;
        const auto rows = VersionRows(&ok);
        EXPECT_TRUE(ok);
        const bool fresh[] = {newA, newB, newC, newT};
        for (size_t i = 0; i < rows.size() && i < 4; ++i) {
            if (rows[i].file_date == QStringLiteral("20260306")) {
                EXPECT_TRUE(fresh[i]) << rows[i].file_name.toStdString();
            }
        }

        // The next run ends the communication process the killed one left, clears
        // its leftovers and completes.
        ASSERT_EQ(Run(), 0) << Log().toStdString();
        EXPECT_EQ(Get(QStringLiteral("sub/b.dat")).toStdString(), b.content);
        EXPECT_EQ(Get(QStringLiteral("c.dat")).toStdString(), c.content);
        EXPECT_TRUE(PartFiles().isEmpty());
        EXPECT_EQ(VersionRows().size(), 4u);
        for (const TFileRow& r : VersionRows())
            EXPECT_EQ(r.file_date, QStringLiteral("20260306"));
    }
    EXPECT_TRUE(Log().contains(QStringLiteral("[WARNING] HXCOM 정상 종료후 재실행")));
    EXPECT_TRUE(Log().contains(QStringLiteral("unfinished files of an earlier run removed")));
    // Temp held a finished copy, but no updater of that name: nothing was started.
    EXPECT_FALSE(Log().contains(QStringLiteral("new updater started")));
}

// Where no one can see or close the window (here: offscreen), a failure ends
// the run at once with exit code 1, as on closing the window.
TEST_F(UpdaterProgram, LoginFailuresAreReportedAndEndTheRunWithoutAScreen)
{
    version_->SetFiles({MakeVersionFile(1, "a.txt", "", "F", "20260301", "1.0", "a")});
    const QString settings = home_->path() + QStringLiteral("/config/kivo/HXUpdate.conf");
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* shows;
    } cases[] = {
        {"no settings", [&] { QFile::remove(settings); }, "update failed: version user settings"},
        {"settings readable by others", [&] { WriteCredentials(0644); }, "mode 0600"},
        {"settings through a link",
         [&] {
             WriteCredentials(0600);
             QFile::rename(settings, settings + QStringLiteral(".real"));
             QFile::link(settings + QStringLiteral(".real"), settings);
         },
         "cannot be opened"},
        {"a setting missing", [&] { QFile::remove(settings); WriteCredentials(0600, "USER_ID=VERSION%\nPASSWORD=x\n"); },
         "lack USER_ID, PASSWORD or PUBLIC_KEY"},
        {"login refused by the server",
         [&] {
             WriteCredentials(0600);
             kivo::sim::LoginServerSetup refuse;
             refuse.mode = kivo::sim::LoginMode::Refuse;
             refuse.result = 5;
             refuse.msg = "denied";
             broker_->SetLogin(refuse);
         },
         "update failed: login refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        QFile::remove(In(QStringLiteral("login.ran")));
        EXPECT_EQ(Run(60000), 1) << Log().toStdString();
        EXPECT_TRUE(Log().contains(QString::fromUtf8(c.shows))) << Log().toStdString();
        // Nothing was asked of the version server; the run handed over as on a close.
        EXPECT_EQ(version_->list_requests(), 0);
        EXPECT_TRUE(LoginRan());
        EXPECT_TRUE(Gone(QStringLiteral("HXCOM"), 10000));
        EndPrograms();
    }
    EXPECT_FALSE(Log().contains(QString::fromLatin1(password_)));
}

// With no display at all, or one named that cannot be reached, the run goes on
// without a window and says so: a failure is logged and handed over like any
// other, a good run completes.
TEST_F(UpdaterProgram, WithoutAReachableDisplayTheRunGoesOnWithoutAWindow)
{
    version_->SetFiles({MakeVersionFile(1, "a.txt", "", "F", "20260301", "1.0", "a")});
    const QString unserved = UnservedDisplay();
    ASSERT_FALSE(unserved.isEmpty());
    struct Case {
        const char* what;
        bool noDisplay;
        QString display;
        QString says;
    };
    const Case cases[] = {
        {"no display at all", true, QString(), QStringLiteral("no display: the update runs without a window")},
        {"a display nothing serves", false, unserved,
         QStringLiteral("no display: %1 cannot be reached; the update runs without a window").arg(unserved)},
    };
    const QString settings = home_->path() + QStringLiteral("/config/kivo/HXUpdate.conf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        noDisplay_ = c.noDisplay;
        display_ = c.display;
        QFile::remove(In(QStringLiteral("a.txt")));
        QFile::remove(In(QStringLiteral("VERSION.INF")));
        QFile::remove(In(QStringLiteral("login.ran")));
        qsizetype from = Log().size();
        QFile::rename(settings, settings + QStringLiteral(".away"));
        EXPECT_EQ(Run(60000), 1) << Log().toStdString();
        EXPECT_TRUE(Log().mid(from).contains(QStringLiteral("update failed: version user settings"))) << Log().toStdString();
        EXPECT_TRUE(Log().mid(from).contains(c.says)) << Log().toStdString();
        EXPECT_TRUE(LoginRan());
        EndPrograms();

        QFile::rename(settings + QStringLiteral(".away"), settings);
        QFile::remove(In(QStringLiteral("login.ran")));
        from = Log().size();
        EXPECT_EQ(Run(60000), 0) << Log().toStdString();
        EXPECT_EQ(Get(QStringLiteral("a.txt")), "a");
        EXPECT_TRUE(Log().mid(from).contains(QStringLiteral("update complete"))) << Log().toStdString();
        EXPECT_TRUE(Log().mid(from).contains(c.says)) << Log().toStdString();
        EXPECT_TRUE(LoginRan());
        EndPrograms();
    }
}

// SIGTERM and SIGINT end the updater as its exit button does, the
// communication process it started included, without handing over to the
// login program; the run counts as failed.
TEST_F(UpdaterProgram, ASignalEndsTheRunAndTheComProcess)
{
    version_->SetFiles({MakeVersionFile(1, "a.txt", "", "F", "20260301", "1.0", "a")});
    version_->SetListFault(PieceFault::Pause);
    int asked = 0;
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        QFile::remove(In(QStringLiteral("login.ran")));
        Start();
        ASSERT_TRUE(SimBroker::WaitFor([&] { return version_->list_requests() == asked + 1; }, 60000)) << Log().toStdString();
        ++asked;
        const QString com = QFileInfo(In(QStringLiteral("HXCOM"))).canonicalFilePath();
        ASSERT_FALSE(kivo::FindProcessesByPath(com).isEmpty());
        ASSERT_EQ(::kill(pid_t(process_->processId()), sig), 0);
        int code = -999;
        ASSERT_TRUE(WaitEnd(30000, &code));
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(Log().contains(QStringLiteral("update failed: ended by signal %1").arg(sig))) << Log().toStdString();
        EXPECT_TRUE(Gone(QStringLiteral("HXCOM"), 10000));
        EXPECT_FALSE(LoginRan());
        EndPrograms();
    }
}

TEST_F(UpdaterProgram, OneUpdaterAtATimeAndOnlyThisInstallationsComProcessEnds)
{
    // A program of the communication process's name elsewhere is not ours.
    const QString other = outside_ + QStringLiteral("/HXCOM");
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), other));
    QProcess stranger;
    stranger.start(other, {QStringLiteral("60")});
    ASSERT_TRUE(stranger.waitForStarted());

    version_->SetFiles({MakeVersionFile(1, "a.txt", "", "F", "20260301", "1.0", "a")});
    version_->SetListFault(PieceFault::Pause);
    Start();
    ASSERT_TRUE(SimBroker::WaitFor([&] { return version_->list_requests() == 1; }, 60000)) << Log().toStdString();

    // A second start ends at once, and the first goes on.
    QProcess second;
    QProcessEnvironment env = process_->processEnvironment();
    second.setProcessEnvironment(env);
    second.start(In(QStringLiteral("HXUpdate")), {});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(process_->state(), QProcess::Running);
    EXPECT_EQ(version_->list_requests(), 1);
    Kill();

    EXPECT_EQ(stranger.state(), QProcess::Running);
    stranger.kill();
    stranger.waitForFinished();
}

TEST_F(UpdaterProgram, TheHandOverTakesOnlyPlainNamesOfTheInstallation)
{
    version_->SetFiles({MakeVersionFile(1, "a.txt", "", "F", "20260301", "1.0", "a")});
    // A table that does not read is no table: everything is fetched again.
    Put(QStringLiteral("VERSION.INF"), "KIVO VERSION.INF 1\nrows 5\n");
    ASSERT_EQ(Run(), 0) << Log().toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("VERSION.INF ignored")));
    EXPECT_EQ(Downloads(), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(VersionRows().size(), 1u);

    // Program names that lead elsewhere are refused; the one in the current folder never runs.
    QFile::remove(In(QStringLiteral("login.ran")));
    WriteInf(QStringLiteral("LOGIN_PROGRAM=../cwd/HXLogin\r\n"));
    ASSERT_EQ(Run(), 0) << Log().toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("LOGIN_PROGRAM \"../cwd/HXLogin\" refused")));
    EXPECT_FALSE(LoginRan());
    EXPECT_FALSE(QFileInfo::exists(cwd_ + QStringLiteral("/login.ran")));
    // Nothing is ended by such a name (the client library cannot start it either:
    // the window then waits for the user).
    WriteInf(QStringLiteral("COM_PROGRAM=/bin/sleep\r\n"));
    Start();
    EXPECT_TRUE(LogShows(QStringLiteral("COM_PROGRAM \"/bin/sleep\" refused")));
    Kill();

    // A login program that never sets the event: the wait ends after 8 seconds, logged.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), In(QStringLiteral("Quiet"))));
    WriteInf(QStringLiteral("LOGIN_PROGRAM=Quiet\r\n"));
    ASSERT_EQ(Run(), 0) << Log().toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("실행시 에러가 발생했습니다.")));
}
