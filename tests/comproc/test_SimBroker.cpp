// The simulated broker as later tests and the run command use it: pushes at a set
// rate, the program on its own, and a release folder served to the updater.
#include "tests/comproc/SimVersionServer.h"
#include "tests/comproc/support_ComTest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace comtest;
using namespace hxcom;
using namespace kivo::sim;

class SimBrokerTest : public ComFixture {};

TEST_F(SimBrokerTest, PushesAtASetRateToEverySubscription)
{
    TradingServerSetup s;
    s.number = 301;
    s.keepalive_ms = 200;
    s.push_rate = 40;
    s.push_body = 32;
    StartBroker({s});
    ASSERT_EQ(Login().code, 1);
    EXPECT_EQ(Subscribe(kClient, 301, "TRN20001", "005930"), 1);
    EXPECT_EQ(Subscribe(kClient2, 301, "TRN20002", "000660"), 2);
    // Ten pushes in total are enough at this rate for both subscriptions to have had their turn;
    // the loop then counts them per window.
    ASSERT_TRUE(wnd.PumpUntil([&] { return wnd.pb_count >= 10; }, kWait));
    int a = 0, b = 0;
    for (const auto& m : wnd.messages)
        if (m.message == WM_PB_DATA)
            (m.window == kClient ? a : b)++;
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    // A push carries no 84-byte middle, so its size is the head plus the body: 88 + 32 = 120.
    EXPECT_EQ(wnd.messages[0].lparam, 88 + 32);
}

TEST_F(SimBrokerTest, TheProgramServesAsItsOptionsSay)
{
    QProcess proc;
    proc.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/kivo_sim_broker"));
    proc.setArguments({QStringLiteral("--server"), QStringLiteral("301"), QStringLiteral("--reply"),
                       QStringLiteral("TRN10001=hello>K2"), QStringLiteral("--keepalive"), QStringLiteral("300")});
    proc.start();
    ASSERT_TRUE(proc.waitForStarted(kWait));
    QByteArray out;
    // Ends when the server line has appeared, or when nothing new arrives for 10 s or the program
    // has ended. The match below then fails and prints what was read.
    while (!out.contains("server 301") && proc.waitForReadyRead(10000))
        out += proc.readAllStandardOutput();
    const auto match = QRegularExpression(QStringLiteral("login 127\\.0\\.0\\.1:(\\d+)")).match(QString::fromLatin1(out));
    ASSERT_TRUE(match.hasMatch()) << out.constData();
    // The program reports its login port in its output, so the port is taken from there before the
    // first login.
    cfg.server_port = match.captured(1).toInt();
    ASSERT_EQ(Login().code, 1);
    EXPECT_EQ(Request(301, "TRN10001", "", "", "q"), 1);
    ASSERT_TRUE(wnd.PumpUntil([&] { return !wnd.messages.empty(); }, kWait));
    const std::string reply = wnd.MappingBytes(kClient, 0, static_cast<size_t>(wnd.messages[0].lparam));
    EXPECT_EQ(reply.substr(16, 2), "K2");
    // The body follows the 88-byte head and the 84-byte middle: 88 + 84 = 172.
    EXPECT_EQ(reply.substr(172), "hello");
    // The client side goes first, so the program is not stopped under a live connection.
    mgr.reset();
    proc.terminate();
    EXPECT_TRUE(proc.waitForFinished(20000));
    // terminate sends SIGTERM on Unix. An exit code of 0 requires that the program handles it and
    // ends in the normal way.
    EXPECT_EQ(proc.exitCode(), 0);
}

namespace {

// A failed ASSERT in here leaves only this helper, not the test that called it; the failure is
// still recorded.
void WriteFile(const QString& path, const QByteArray& bytes, const QDateTime& changed)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    // The buffered bytes must be written before the time is set. A write at closing would replace
    // the time with the current one.
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(f.setFileTime(changed, QFileDevice::FileModificationTime));
}

}  // namespace

// A release folder becomes the version server's list: regular files in path
// order, folders "\"-separated, the time of the last change as the date; the
// program reads the folder again at every list request.
TEST_F(SimBrokerTest, TheProgramServesAReleaseFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDateTime t1(QDate(2026, 3, 2), QTime(10, 0, 0)), t2(QDate(2026, 3, 3), QTime(9, 30, 15));
    WriteFile(dir.filePath(QStringLiteral("NOTICE.TXT")), "release 1", t1);
    WriteFile(dir.filePath(QStringLiteral("data/CODES.TXT")), "005930", t1);
    // The length is given explicitly because the content starts with a zero byte and would
    // otherwise be read as empty.
    WriteFile(dir.filePath(QStringLiteral("data/more/X.BIN")), QByteArray("\0\1\2", 3), t2);
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("NOTICE.TXT")), dir.filePath(QStringLiteral("LINKED.TXT"))));
    QDir().mkpath(dir.filePath(QStringLiteral("empty")));

    const auto files = ReleaseFiles(dir.path().toStdString());
    // Of the entries created above only the three regular files count; the link and the empty
    // folder are left out.
    ASSERT_EQ(files.size(), 3u);
    struct Want {
        int id;
        const char* name;
        const char* path;
        const char* date;
        // A std::string, unlike the other texts, because the third content contains a zero byte
        // that would end a C string.
        std::string content;
    } want[] = {
        {1, "NOTICE.TXT", "", "20260302100000", "release 1"},
        {2, "CODES.TXT", "data", "20260302100000", "005930"},
        {3, "X.BIN", "data\\more", "20260303093015", std::string("\0\1\2", 3)},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(files[i].id, want[i].id);
        EXPECT_EQ(files[i].name, want[i].name);
        EXPECT_EQ(files[i].path, want[i].path);
        EXPECT_EQ(files[i].date, want[i].date);
        EXPECT_EQ(files[i].type, "F");
        EXPECT_EQ(files[i].content, want[i].content);
    }

    QProcess proc;
    proc.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/kivo_sim_broker"));
    proc.setArguments({QStringLiteral("--release"), dir.path()});
    proc.start();
    ASSERT_TRUE(proc.waitForStarted(kWait));
    QByteArray out;
    // Waits for server 201, which answers the list requests, and then checks that 301 has been
    // announced by that time too, although the arguments name neither.
    while (!out.contains("server 201") && proc.waitForReadyRead(10000))
        out += proc.readAllStandardOutput();
    ASSERT_TRUE(out.contains("server 301")) << out.constData();
    const auto match = QRegularExpression(QStringLiteral("login 127\\.0\\.0\\.1:(\\d+)")).match(QString::fromLatin1(out));
    ASSERT_TRUE(match.hasMatch()) << out.constData();
    cfg.server_port = match.captured(1).toInt();
    ASSERT_EQ(Login().code, 1);
    // The updater's list request: a 96-byte body ending in a blank, the subject blank.
    const std::string listBody = "0001\x1C" + std::string(20, ' ') + "\x1C" + "0   " + "\x1C" + std::string(65, ' ');
    // Takes the number of messages expected so far, not an index: the window keeps the earlier
    // ones, so the second call waits for two and reads the size of the second. The content is
    // copied out before the next request is made.
    auto listed = [&](size_t n) {
        EXPECT_GT(Request(201, "TRN99801", " ", "1", listBody), 0);
        EXPECT_TRUE(wnd.PumpUntil([&] { return wnd.messages.size() >= n; }, kWait));
        return wnd.MappingBytes(kClient, 0, static_cast<size_t>(wnd.messages[n - 1].lparam));
    };
    const std::string first = listed(1);
    // Each entry ends with its date and its size in bytes: 9 for "release 1", 6 for "005930" and 3
    // for the binary file. The ids follow the path order.
    EXPECT_NE(first.find("000000" "1|NOTICE.TXT||base|F|sect|1|20260302100000|9|2|CODES.TXT|data|base|F|sect|1|"
                         "20260302100000|6|3|X.BIN|data\\more|base|F|sect|1|20260303093015|3|"),
              std::string::npos)
        << first;
    // A file changed in the folder is listed anew.
    WriteFile(dir.filePath(QStringLiteral("NOTICE.TXT")), "release 22", t2);
    const std::string second = listed(2);
    // Both the date and the size, now 10 bytes, must have changed. An answer kept from the first
    // request would still show the old ones.
    EXPECT_NE(second.find("1|NOTICE.TXT||base|F|sect|1|20260303093015|10|"), std::string::npos) << second;
    mgr.reset();
    proc.terminate();
    EXPECT_TRUE(proc.waitForFinished(20000));
    EXPECT_EQ(proc.exitCode(), 0);
}
