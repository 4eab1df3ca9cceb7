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

TEST_F(UpdaterFileCheck, UnchangedFilesAreLeftAndVersionInfIsNotRewritten)
{
    const VersionFile a = File(1, "a.txt", "", 10, 'a');
    VersionFile b = File(2, "b.dat", "sub", 20, 'b');
    version_->SetFiles({a, b});
    Put(QStringLiteral("a.txt"), "installed a");
    Put(QStringLiteral("sub/b.dat"), "installed b");
    // Another version mark with the same date is no reason to fetch.
    TFileRow oldB = Row(b);
    oldB.file_ver = QStringLiteral("0.9");
    WriteVersionInf({Row(a), oldB});
    const QByteArray inf = Get(QStringLiteral("VERSION.INF"));
    const QDateTime written = QFileInfo(In(QStringLiteral("VERSION.INF"))).lastModified();

    ASSERT_EQ(Run(), 0) << Log().toStdString();
    EXPECT_TRUE(Downloads().empty());
    EXPECT_EQ(version_->list_requests(), 1);
    EXPECT_EQ(Get(QStringLiteral("a.txt")), "installed a");
    EXPECT_EQ(Get(QStringLiteral("VERSION.INF")), inf);
    EXPECT_EQ(QFileInfo(In(QStringLiteral("VERSION.INF"))).lastModified(), written);
    EXPECT_TRUE(LoginRan());

    // A file missing on disk is fetched although its date is current.
    QFile::remove(In(QStringLiteral("sub/b.dat")));
    ASSERT_EQ(Run(), 0) << Log().toStdString();
    EXPECT_EQ(Downloads(), std::vector<std::string>{"b.dat"});
    EXPECT_EQ(Get(QStringLiteral("sub/b.dat")).toStdString(), b.content);
    EXPECT_EQ(VersionRows(), (std::vector<TFileRow>{Row(a), Row(b)}));
}

TEST_F(UpdaterFileCheck, TheConfigurationIsFetchedWhenTheListLacksTheLoginOrMainProgram)
{
    VersionFile inf = File(3, "HXSERVER.INF", "", 0, 'i');
    inf.content = Get(QStringLiteral("HXSERVER.INF")).toStdString() + "; served\r\n";
    const VersionFile a = File(1, "a.txt", "", 10, 'a');
    const VersionFile login = File(4, "HXLogin", "", 0, 'l');
    const VersionFile main = File(5, "HXTS", "", 5, 'm');
    Put(QStringLiteral("a.txt"), "a");
    Put(QStringLiteral("HXTS"), "main");
    WriteVersionInf({Row(inf), Row(a), Row(login), Row(main)});

    // Both listed: nothing to fetch.
    version_->SetFiles({inf, a, login, main});
    ASSERT_EQ(Run(), 0) << Log().toStdString();
    EXPECT_TRUE(Downloads().empty());

    // The main program missing from the list: the configuration comes again.
    version_->SetFiles({inf, a, login});
    ASSERT_EQ(Run(), 0) << Log().toStdString();
    EXPECT_EQ(Downloads(), std::vector<std::string>{"HXSERVER.INF"});
    EXPECT_EQ(Get(QStringLiteral("HXSERVER.INF")).toStdString(), inf.content);
}

TEST_F(UpdaterFileCheck, ListRemaindersOnePieceAndEmptyFiles)
{
    const VersionFile a = File(1, "a.txt", "", 10, 'a');
    const VersionFile empty = File(2, "empty.bin", "", 0, 'e');
    version_->SetFiles({a, empty});
    // A trailing "|" and a last record of eight items are ignored.
    version_->SetListText("1|a.txt||base|F|sect|1.0|20260301|10|2|empty.bin||base|F|sect|1.0|20260301|0|"
                          "3|b.dat||base|F|sect|1.0|20260301");
    Put(QStringLiteral("empty.bin"), "was not empty");

    ASSERT_EQ(Run(), 0) << Log().toStdString();
    // One piece each: no continuation requests; a piece of length 0 ends an empty file.
    const auto rq = version_->piece_requests();
    ASSERT_EQ(rq.size(), 2u);
    EXPECT_EQ(rq[0], (std::vector<std::string>{"0001", "a.txt", ""}));
    EXPECT_EQ(rq[1], (std::vector<std::string>{"0002", "empty.bin", ""}));
    EXPECT_EQ(Get(QStringLiteral("a.txt")).toStdString(), a.content);
    EXPECT_EQ(Get(QStringLiteral("empty.bin")), QByteArray());
    EXPECT_EQ(VersionRows().size(), 2u);
    EXPECT_FALSE(Exists(QStringLiteral("b.dat")));
}
