// kivo_demo's command line as a newcomer types it: --help prints the usage and
// exits 0, an unknown option or a bad value prints a usage line and exits 2,
// and neither starts anything (no runtime folder, no HXCOM, no login).

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each case runs the real program in a new, empty folder that is both its runtime folder and its
// working directory, so whatever it creates in either place shows up in the last check.
TEST(DemoOptions, HelpAndBadOptionsPrintTheUsageAndStartNothing)
{
    // The two large numbers sit on either side of a boundary: 2147483648 is one past the largest
    // 32-bit int, 99999999999 far beyond it. "-1" is read as the value of --pushes and refused as
    // a number, while "--code" after --user is read as the next option, which leaves --user
    // without a value.
    const struct {
        QStringList args;
        int exitCode;
        const char* said;  // on standard error, or on standard output for --help
    } cases[] = {
        {{"--help"}, 0, "--pushes N"},
        {{"--push", "3"}, 2, "unknown option --push"},
        {{"--pushes", "abc"}, 2, "--pushes abc: not a whole number"},
        {{"--pushes", "-1"}, 2, "--pushes -1: not a whole number"},
        {{"--pushes=2.5"}, 2, "--pushes 2.5: not a whole number"},
        {{"--pushes", "99999999999"}, 2, "--pushes 99999999999: too large (at most 2147483647)"},
        {{"--pushes", "2147483648"}, 2, "--pushes 2147483648: too large"},
        {{"--code", ""}, 2, "--code \"\": an empty value"},
        {{"--code="}, 2, "--code \"\": an empty value"},
        {{"--user", ""}, 2, "--user \"\": an empty value"},
        {{"--code", "00593."}, 2, "--code \"00593.\": not an instrument code"},
        {{"--code", " 005930"}, 2, "--code \" 005930\": not an instrument code"},
        {{"--user", "demo01", "--pushes"}, 2, "--pushes without its value"},
        {{"--user", "--code", "005930"}, 2, "--user without its value"},
        {{"005930"}, 2, "unexpected argument \"005930\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        QTemporaryDir runtime;
        ASSERT_TRUE(runtime.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // Declared after the folder, so it is destroyed first: a demo still running when an
        // assertion leaves the test is killed before its folder is removed.
        QProcess demo;
        demo.setProcessEnvironment(env);
        demo.setWorkingDirectory(runtime.path());
        demo.start(QStringLiteral(KIVO_DEMO), c.args);
        // False on a time-out and also when the program could not be started, so the exit code
        // below belongs to a run that ended.
        ASSERT_TRUE(demo.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(demo.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(demo.readAllStandardError());
        EXPECT_EQ(demo.exitCode(), c.exitCode) << out.toStdString() << err.toStdString();
        const QString& usage = c.exitCode == 0 ? out : err;
        // A refusal must open with its reason, as in "kivo_demo: unknown option --push"; for
        // --help the expected text may stand anywhere, which the next check covers.
        EXPECT_TRUE(usage.startsWith(c.exitCode == 0 ? QStringLiteral("usage: kivo_demo")
                                                     : QStringLiteral("kivo_demo: ") + QLatin1String(c.said)))
            << usage.toStdString();
        EXPECT_TRUE(usage.contains(QLatin1String(c.said))) << usage.toStdString();
        EXPECT_TRUE(usage.contains(QLatin1String("usage: kivo_demo [--user U]"))) << usage.toStdString();
        if (c.exitCode != 0) {
            EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        }
        EXPECT_TRUE(QDir(runtime.path()).isEmpty()) << "the demo made its runtime folder";
    }
}

}  // namespace
