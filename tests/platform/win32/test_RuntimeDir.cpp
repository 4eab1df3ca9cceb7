/*
 * Tests the user's private runtime folder and the shared-memory names that depend on it. The
 * folder is chosen from XDG_RUNTIME_DIR, and a token kept in a file inside it becomes part of each
 * object name, so two folders give two separate sets of objects even for equal map names. The
 * tests set the variable to a TempHome, run the code and put the variable back before the home
 * goes away. Stale objects are made by a forked child that ends without closing them.
 */
#include "platform/win32/FileMapping.h"
#include "platform/win32/NamedSegment.h"
#include "platform/win32/RuntimeDir.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestRuntime.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

using namespace kivo;

TEST(RuntimeDir, IsPrivateToTheUser)
{
    test::TempHome home;
    ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()).constData(), 1);
    const QString dir = UserRuntimeDir();
    // Restored before the first ASSERT, which could leave the test early and let later tests run
    // with a folder that is deleted along with home.
    kivo::test::RestoreRuntimeDir();
    ASSERT_EQ(dir, home.path() + QStringLiteral("/kivo"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
}

TEST(RuntimeDir, OpenModeIsTightened)
{
    test::TempHome home;
    const QByteArray kivo = QFile::encodeName(home.path()) + "/kivo";
    // The umask takes bits off the mode given to mkdir, so it is the chmod that really opens the
    // folder to everyone.
    ASSERT_EQ(::mkdir(kivo.constData(), 0777), 0);
    ::chmod(kivo.constData(), 0777);
    ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()).constData(), 1);
    const QString dir = UserRuntimeDir();
    kivo::test::RestoreRuntimeDir();
    ASSERT_FALSE(dir.isEmpty());
    struct stat st {};
    ASSERT_EQ(::stat(kivo.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(RuntimeDir, ALinkInPlaceIsRefused)
{
    test::TempHome home;
    const QByteArray base = QFile::encodeName(home.path());
    // The target is a sound folder of the same user with mode 0700, so the link itself is the only
    // ground for refusing.
    ASSERT_EQ(::mkdir((base + "/elsewhere").constData(), 0700), 0);
    ASSERT_EQ(::symlink((base + "/elsewhere").constData(), (base + "/kivo").constData()), 0);
    ::setenv("XDG_RUNTIME_DIR", base.constData(), 1);
    QString err;
    const QString dir = UserRuntimeDir(&err);
    kivo::test::RestoreRuntimeDir();
    EXPECT_TRUE(dir.isEmpty());
    EXPECT_FALSE(err.isEmpty());
}

// When XDG_RUNTIME_DIR is unset, a shared folder that someone else made first
// does not stop the user: the same private folder of the user's own serves,
// however often asked; a sound shared folder is used as before.
TEST(RuntimeDir, ASquattedSharedFolderFallsBackToAPrivateOne)
{
    test::TempHome home;
    const QByteArray base = QFile::encodeName(home.path());
    ASSERT_EQ(::mkdir((base + "/elsewhere").constData(), 0700), 0);
    struct Case {
        const char* what;
        // True where the set-up needs root, as giving a folder to another user does. Such a case
        // is passed over for other users.
        bool rootOnly;
        std::function<bool(const QByteArray&)> squat;
    };
    const Case cases[] = {
        {"a folder of another user", true,
         [](const QByteArray& p) { return ::mkdir(p.constData(), 0777) == 0 && ::chown(p.constData(), 65534, 65534) == 0; }},
        {"a link to elsewhere", false,
         [&](const QByteArray& p) { return ::symlink((base + "/elsewhere").constData(), p.constData()) == 0; }},
        {"a plain file", false,
         [](const QByteArray& p) {
             QFile f(QFile::decodeName(p));
             return f.open(QIODevice::WriteOnly);
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.rootOnly && ::geteuid() != 0)
            continue;
        // Each case gets paths of its own, the first one kivo-shared1 and cache1/kivo-runtime. The
        // cache folder is not made here, so the call has to create the parent too.
        const QByteArray shared = base + "/kivo-shared" + QByteArray::number(++n);
        const QByteArray fallback = base + "/cache" + QByteArray::number(n) + "/kivo-runtime";
        ASSERT_TRUE(c.squat(shared));
        // The first call creates the fallback folder and the second finds it in place. Both must
        // give the same path and still report why the shared folder was not used.
        for (int call = 0; call < 2; ++call) {
            bool fellBack = false;
            QString why;
            EXPECT_EQ(detail::ChooseRuntimeDir({}, shared, fallback, &why, &fellBack), QFile::decodeName(fallback));
            EXPECT_TRUE(fellBack);
            EXPECT_FALSE(why.isEmpty());
        }
        struct stat st {};
        // lstat does not follow links, so a link in the place of the folder would fail the S_ISDIR
        // check.
        ASSERT_EQ(::lstat(fallback.constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());
    }
    // Starts as true to show that the call clears it when the shared folder is used.
    bool fellBack = true;
    const QByteArray sound = base + "/kivo-sound";
    EXPECT_EQ(detail::ChooseRuntimeDir({}, sound, base + "/unused/kivo-runtime", nullptr, &fellBack),
              QFile::decodeName(sound));
    EXPECT_FALSE(fellBack);
    // With XDG_RUNTIME_DIR set there is no falling back: its folder is the scope.
    EXPECT_EQ(detail::ChooseRuntimeDir(base + "/elsewhere", sound, base + "/unused/kivo-runtime", nullptr, &fellBack),
              QFile::decodeName(base + "/elsewhere/kivo"));
    EXPECT_FALSE(fellBack);
    EXPECT_FALSE(detail::FallbackRuntimeDir().isEmpty());
}

// Runs body with XDG_RUNTIME_DIR set to folder, then puts the old value back.
template <typename F>
auto WithRuntime(const QString& folder, F body)
{
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    const bool had = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(folder).constData(), 1);
    // The result is held so that the variable can be put back before returning. For this, body
    // must return a value; one that returns void would not compile.
    auto out = body();
    if (had)
        ::setenv("XDG_RUNTIME_DIR", old.constData(), 1);
    else
        kivo::test::RestoreRuntimeDir();
    return out;
}

// Linux shows POSIX shared memory as files in /dev/shm. objectName brings its own leading slash,
// so the two parts join into a path.
bool ShmExists(const QByteArray& objectName)
{
    struct stat st {};
    return ::stat(("/dev/shm" + objectName).constData(), &st) == 0;
}

TEST(RuntimeDir, ObjectNamesCarryTheScopeTokenAndNoSlashes)
{
    test::TempHome home;
    const QByteArray uid = QByteArray::number(qulonglong(::geteuid()));
    // All three are taken in one run, so the names and the token belong to the same scope.
    const auto [a, b, token] = WithRuntime(home.path(), [] {
        return std::tuple(UserObjectName(QStringLiteral("SDMAP_PB")), UserObjectName(QStringLiteral("MAP_X/../y z")),
                          ScopeToken());
    });
    ASSERT_EQ(token.size(), 16);
    EXPECT_EQ(a, "/kivo." + uid + '.' + token + ".SDMAP_PB");
    // The slashes and the blank become '_' while the dots stay. A shared-memory name may hold no
    // slash but the leading one.
    EXPECT_EQ(b, "/kivo." + uid + '.' + token + ".MAP_X_.._y_z");

    // The token lies in the private folder, readable by the user only.
    QFile file(home.path() + QStringLiteral("/kivo/scope"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().trimmed(), token);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file.fileName()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(RuntimeDir, EachScopeHasItsOwnNamesAndKeepsThem)
{
    test::TempHome one, two;
    const auto name = [] { return UserObjectName(QStringLiteral("SDMAP_PB")); };
    const QByteArray first = WithRuntime(one.path(), name);
    // The second call must find the token that the first one left in the folder, or programs
    // started later could not reach the same objects.
    EXPECT_EQ(WithRuntime(one.path(), name), first);
    EXPECT_NE(WithRuntime(two.path(), name), first);

    // A damaged token is replaced rather than used.
    one.write(QStringLiteral("kivo/scope"), "not a token\n");
    const QByteArray again = WithRuntime(one.path(), name);
    // Needed for the next check to mean anything, as an empty name would differ from the first one
    // as well.
    EXPECT_FALSE(again.isEmpty());
    EXPECT_NE(again, first);
}

TEST(RuntimeDir, TwoScopesNeverShareAMapping)
{
    test::TempHome one, two;
    FileMapping a, b;
    // Only the name depends on the variable: the mapping stays usable after WithRuntime has put
    // the old value back.
    ASSERT_TRUE(WithRuntime(one.path(), [&] { return a.create(QStringLiteral("SDMAP_PB"), 64); }));
    ASSERT_TRUE(WithRuntime(two.path(), [&] { return b.create(QStringLiteral("SDMAP_PB"), 64); }));
    EXPECT_FALSE(b.existed());
    // If both names led to one segment, the 'a' written through the first mapping would show in
    // the second. It still reads the 0 it was created with.
    static_cast<char*>(a.data())[0] = 'a';
    EXPECT_EQ(static_cast<char*>(b.data())[0], 0);
}

TEST(RuntimeDir, AFolderOfAnotherUserIsReportedAsSuch)
{
    if (::geteuid() != 0)
        return;  // only root can give a folder to another user; the check is the same either way
    test::TempHome home;
    const QByteArray kivo = QFile::encodeName(home.path()) + "/kivo";
    ASSERT_EQ(::mkdir(kivo.constData(), 0700), 0);
    ASSERT_EQ(::chown(kivo.constData(), 65534, 65534), 0);
    QString err;
    FileMapping map;
    QString mapErr;
    // The folder is asked for only to get its message. The mapping must fail for the same reason
    // and pass that reason on in its own error text.
    const bool made = WithRuntime(home.path(), [&] {
        UserRuntimeDir(&err);
        return map.create(QStringLiteral("SDMAP_PB"), 64, &mapErr);
    });
    EXPECT_FALSE(made);
    EXPECT_TRUE(err.contains(QStringLiteral("belongs to another user"))) << err.toStdString();
    EXPECT_TRUE(mapErr.contains(QStringLiteral("belongs to another user"))) << mapErr.toStdString();
}

TEST(RuntimeDir, StaleObjectsOfTheScopeAreRemovedLiveOnesKept)
{
    test::TempHome home;
    WithRuntime(home.path(), [] {
        // A holder that dies without closing (as under SIGKILL), of this scope and
        // of a name without a scope as programs made them before.
        const QByteArray unscoped =
            "/kivo." + QByteArray::number(qulonglong(::geteuid())) + ".SDMAP" + QByteArray::number(::getpid());
        // The child holds both until the parent has seen them: an unscoped name is
        // reachable from every test process, and one starting meanwhile sweeps stale ones.
        int ready[2], go[2];
        // EXPECT and not ASSERT in this body: a failing ASSERT returns without a value, which a
        // lambda returning int does not allow.
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(go), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // Made with new and never deleted, and the child leaves by _exit, so no destructor
            // runs and both names stay behind.
            FileMapping* leaked = new FileMapping;
            auto* old = new detail::NamedSegment;
            const bool made = leaked->create(QStringLiteral("SDMAP12345"), 4096) &&
                              old->create(unscoped, detail::NamedSegment::Kind::Mapping, 4096, {}, nullptr);
            const char said = made ? '1' : '0';
            char heard = 0;
            (void)!::write(ready[1], &said, 1);
            (void)!::read(go[0], &heard, 1);
            ::_exit(made ? 0 : 1);
        }
        char said = 0;
        // Blocks until the child has tried to create both objects; '1' says that it has both.
        EXPECT_EQ(::read(ready[0], &said, 1), 1);
        EXPECT_EQ(said, '1');
        // The child ran with the same scope, so the parent can work out the name of the child's
        // object from the map name.
        const QByteArray dead = UserObjectName(QStringLiteral("SDMAP12345"));
        EXPECT_TRUE(ShmExists(dead));
        EXPECT_TRUE(ShmExists(unscoped));
        // Lets the child go only after both names were seen. The waitpid below then makes sure it
        // is dead before the sweep, which keeps the objects of living holders.
        EXPECT_EQ(::write(go[1], "g", 1), 1);
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        for (int fd : {ready[0], ready[1], go[0], go[1]})
            ::close(fd);

        FileMapping live;
        EXPECT_TRUE(live.create(QStringLiteral("SDMAP_PB"), 4096));
        // At least one and not exactly two, because another test process may have swept the
        // unscoped object first. What counts is that both names are gone afterwards.
        EXPECT_GE(RemoveStaleScopeObjects(), 1);
        EXPECT_FALSE(ShmExists(dead));
        EXPECT_FALSE(ShmExists(unscoped));
        // The live object outlasts the sweep, and its name goes away when its only holder closes
        // it.
        EXPECT_TRUE(ShmExists(UserObjectName(QStringLiteral("SDMAP_PB"))));
        live.close();
        EXPECT_FALSE(ShmExists(UserObjectName(QStringLiteral("SDMAP_PB"))));
        // The value has no meaning; WithRuntime needs one to hold and return.
        return 0;
    });
}
