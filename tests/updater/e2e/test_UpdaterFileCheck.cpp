// What the updater fetches: the comparison of the server's list with
// VERSION.INF and the disk, run by the real programs against the broker.

#include "tests/updater/e2e/support_UpdaterRun.h"

#include <QFileInfo>

#include <sys/stat.h>

using kivo::TFileRow;
using kivo::sim::VersionFile;
using kivo::test::Content;
using kivo::test::UpdaterRun;

namespace {

class UpdaterFileCheck : public UpdaterRun {
protected:
    VersionFile File(int id, const char* name, const char* path, int size, char seed, const char* date = "20260301")
    {
        VersionFile f;
        f.id = id;
        f.name = name;
        f.path = path;
        f.content = Content(size, seed);
        f.date = date;
        return f;
    }
};

}  // namespace

TEST_F(UpdaterFileCheck, WithoutVersionInfEveryListedFileIsFetchedAndRecorded)
{
    const VersionFile a = File(7, "a.txt", "", 10, 'a');
    const VersionFile b = File(12, "b.dat", "sub\\deep", 9000, 'b');  // three pieces
    version_->SetFiles({a, b});
    Put(QStringLiteral("a.txt"), "old a");

    ASSERT_EQ(Run(), 0) << Log().toStdString();
    EXPECT_EQ(Downloads(), (std::vector<std::string>{"a.txt", "b.dat"}));
    EXPECT_EQ(Get(QStringLiteral("a.txt")).toStdString(), a.content);
    EXPECT_EQ(Get(QStringLiteral("sub/deep/b.dat")).toStdString(), b.content);
    bool ok = false;
    EXPECT_EQ(VersionRows(&ok), (std::vector<TFileRow>{Row(a), Row(b)}));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(LoginRan());
    EXPECT_FALSE(QFileInfo::exists(cwd_ + QStringLiteral("/login.ran")));
    EXPECT_TRUE(PartFiles().isEmpty());
    // The piece requests: four digits of the id, the key of the previous piece.
    const auto rq = version_->piece_requests();
    ASSERT_EQ(rq.size(), 4u);
    EXPECT_EQ(rq[0], (std::vector<std::string>{"0007", "a.txt", ""}));
    EXPECT_EQ(rq[1], (std::vector<std::string>{"0012", "b.dat", ""}));
    EXPECT_EQ(rq[2][2], "K4000");
    EXPECT_EQ(rq[3][2], "K8000");
    // The login went with the installation's version user; nothing secret is logged.
    const auto logins = broker_->login_bodies();
    ASSERT_FALSE(logins.empty());
    EXPECT_NE(logins.back().find("VERSION%"), std::string::npos);
    EXPECT_NE(logins.back().find(password_.toStdString()), std::string::npos);
    EXPECT_FALSE(Log().contains(QString::fromLatin1(password_)));
    EXPECT_FALSE(Log().contains(QString::fromLatin1(publicKey_)));
    // Temp is there and private.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(In(QStringLiteral("Temp"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}
