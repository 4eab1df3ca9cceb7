/*
 * Gives each updater test an installation of its own in a temporary folder, with a simulated
 * broker and version server behind it. SetUp builds the servers first, because the INF file it
 * writes needs the broker's port, then copies the programs in. A test then prepares files with
 * Put, WriteInf or WriteVersionInf, runs the updater with Run or with Start and WaitEnd, and
 * inspects the result through Get, Log, Downloads and Snapshot. TearDown ends the programs before
 * their folders go.
 */
#include "tests/updater/e2e/support_UpdaterRun.h"

#include "platform/win32/Processes.h"
#include "tests/support/ServerWaitTime.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>
#include <sys/stat.h>

namespace kivo::test {

Tree Snapshot(const QString& root, const QStringList& skip)
{
    Tree t;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        // The slash keeps the match to whole names: skipping "log" drops "log" and "log/a" but not
        // "log2". The iterator still walks into a skipped folder, so its entries are tested one by
        // one.
        if (std::any_of(skip.begin(), skip.end(), [&](const QString& s) { return rel == s || rel.startsWith(s + u'/'); }))
            continue;
        const QFileInfo info(path);
        // Asked before isDir(), which follows a link and would record a link to a folder as a
        // plain folder.
        if (info.isSymLink())
            t[rel] = "-> " + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            t[rel] = "<dir>";
        else {
            QFile f(path);
            t[rel] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
        }
    }
    return t;
}

// Makes the same bytes for the same n and seed. The i / 251 term breaks the repeat after 256
// bytes: with seed 'A' (65), byte 0 is 455 & 0xFF = 199, while byte 256 is 200. A block put in the
// wrong place thus tends to show.
std::string Content(int n, char seed)
{
    std::string s(static_cast<size_t>(n), '\0');
    for (int i = 0; i < n; ++i)
        s[static_cast<size_t>(i)] = static_cast<char>((i * 31 + seed * 7 + i / 251) & 0xFF);
    return s;
}

void UpdaterRun::SetUp()
{
    // Made first, since the runtime folder, the credentials and the updater's configuration all
    // lie below it.
    home_ = std::make_unique<TempHome>();
    ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(home_->path()).constData(), 1);
    broker_ = std::make_unique<kivo::sim::SimBroker>();
    kivo::sim::TradingServerSetup s;
    s.number = 201;
    s.keepalive_ms = 500;
    ASSERT_NE(broker_->AddTradingServer(s), 0);
    ASSERT_TRUE(broker_->Start());
    version_ = std::make_unique<kivo::sim::SimVersionServer>(*broker_, 201);

    root_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(root_->isValid());
    install_ = root_->filePath(QStringLiteral("inst"));
    outside_ = root_->filePath(QStringLiteral("outside"));
    cwd_ = root_->filePath(QStringLiteral("cwd"));
    ASSERT_TRUE(QDir().mkpath(install_) && QDir().mkpath(outside_) && QDir().mkpath(cwd_));
    {
        // A file beside the installation, by which a test can tell whether anything outside it was
        // touched.
        QFile keep(outside_ + QStringLiteral("/keep.txt"));
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
        keep.write("outside the installation");
    }
    const quint32 r = QRandomGenerator::global()->generate();
    // Padded to eight hex digits, so 0x1a2b gives "UPD00001a2b". The random part keeps names built
    // from it apart between runs.
    share_ = QStringLiteral("UPD%1").arg(r, 8, 16, QLatin1Char('0'));
    password_ = "pw" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
    publicKey_ = "pk" + QByteArray::number(QRandomGenerator::global()->generate(), 36);

    auto copy = [&](const char* from, const QString& to) {
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(from), to)) << to.toStdString();
        QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    copy(HXUPDATE_EXE, In(QStringLiteral("HXUpdate")));
    copy(HXCOM_EXE, In(QStringLiteral("HXCOM")));
    copy(HXCLIENT_LIB, In(QStringLiteral("libHXClient.so")));
    copy(FAKE_LOGIN, In(QStringLiteral("HXLogin")));
    // A login program in the current folder must never be the one started.
    copy(FAKE_LOGIN, cwd_ + QStringLiteral("/HXLogin"));
    // Needs share_ and a started broker, whose login port goes into the file.
    WriteInf();
    WriteCredentials();
}

void UpdaterRun::TearDown()
{
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
    // Has to run while the installation still exists, because the programs are found by the
    // resolved paths of their files.
    EndPrograms();
    // The logs lie in the folder removed below, so a failed test prints them now.
    if (HasFailure()) {
        std::fprintf(stderr, "---- HXUpdate.log\n%s\n", Log().toUtf8().constData());
        QDir log(In(QStringLiteral("log")));
        for (const QString& name : log.entryList({QStringLiteral("2*.log")}, QDir::Files)) {
            QFile f(log.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                std::fprintf(stderr, "---- %s\n%s\n", qUtf8Printable(name), f.readAll().constData());
        }
    }
    // The version server was built on the broker and so goes before it. The home goes last, after
    // the runtime variable that names it is cleared.
    process_.reset();
    version_.reset();
    broker_.reset();
    root_.reset();
    ::unsetenv("XDG_RUNTIME_DIR");
    home_.reset();
}

// Ends programs that process_ does not stand for, such as HXCOM or the updater's copy in Temp. A
// file that does not exist has an empty canonical path and is passed over.
void UpdaterRun::EndPrograms()
{
    for (const QString& name : {QStringLiteral("HXUpdate"), QStringLiteral("Temp/HXUpdate"), QStringLiteral("HXCOM")}) {
        const QString path = QFileInfo(In(name)).canonicalFilePath();
        if (!path.isEmpty())
            for (pid_t pid : kivo::FindProcessesByPath(path))
                kivo::EndProcess(pid, 2000);
    }
}

QString UpdaterRun::In(const QString& name) const
{
    return install_ + u'/' + name;
}

void UpdaterRun::Put(const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(In(name)).path());
    QFile f(In(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray UpdaterRun::Get(const QString& name) const
{
    // The text "<missing>" tells an absent file from an empty one; Log returns it too when there
    // is no log yet.
    QFile f(In(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool UpdaterRun::Exists(const QString& name) const
{
    return QFileInfo::exists(In(name));
}

// Each line in extraMain must bring its own line break, as SHARE_NAME follows it directly.
void UpdaterRun::WriteInf(const QString& extraMain)
{
    Put(QStringLiteral("HXSERVER.INF"),
        // The keys given come first: the first of a name is the one read.
        "[MAIN]\r\n" + extraMain.toUtf8() + "SHARE_NAME=" + share_.toLatin1() +
            "\r\nGROUP_ID=0001\r\nCOM_PROGRAM=HXCOM\r\nLOGIN_PROGRAM=HXLogin\r\nMAIN_PROGRAM=HXTS\r\n"
            "UPDATE_PROGRAM=HXUpdate\r\n[SERVER]\r\nSERVER_IP=127.0.0.1\r\nSERVER_PORT=" +
            QByteArray::number(broker_->login_port()) + "\r\nMAIN_THREAD=2\r\nWAIT_TIME=" +
            QByteArray::number(kivo::test::kServerWaitSeconds) + "\r\nLANG_TYPE=K\r\n");
}

// Mode holds the permission bits set on the finished file. A null text writes the generated
// credentials, while an empty text that is not null leaves an empty file.
void UpdaterRun::WriteCredentials(int mode, const QByteArray& text)
{
    const QString path = home_->path() + QStringLiteral("/config/kivo/HXUpdate.conf");
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.isNull() ? "USER_ID=VERSION%\nPASSWORD=" + password_ + "\nPUBLIC_KEY=" + publicKey_ + "\n" : text);
    f.close();
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
}

void UpdaterRun::WriteVersionInf(const std::vector<kivo::TFileRow>& rows)
{
    Put(QStringLiteral("VERSION.INF"), kivo::SaveVersionInf(rows));
}

// The rows come back whether or not loading succeeded; only ok tells the two apart.
std::vector<kivo::TFileRow> UpdaterRun::VersionRows(bool* ok) const
{
    std::vector<kivo::TFileRow> rows;
    const bool r = kivo::LoadVersionInf(Get(QStringLiteral("VERSION.INF")), rows, nullptr);
    if (ok)
        *ok = r;
    return rows;
}

kivo::TFileRow UpdaterRun::Row(const kivo::sim::VersionFile& f)
{
    kivo::TFileRow r;
    r.file_id = f.id;
    r.file_name = QString::fromUtf8(f.name);
    r.file_path = QString::fromUtf8(f.path);
    r.file_base = QStringLiteral("base");
    r.file_type = QString::fromUtf8(f.type);
    r.file_sect = QStringLiteral("sect");
    r.file_ver = QString::fromUtf8(f.ver);
    r.file_date = QString::fromUtf8(f.date);
    // A declared size of 0 or more wins over the real one, so a row can disagree with its content:
    // declared 10 with 4 bytes gives 10, declared -1 gives 4.
    r.file_size = f.declared >= 0 ? int(f.declared) : int(f.content.size());
    return r;
}

void UpdaterRun::Start()
{
    process_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), QFileInfo(QStringLiteral(HXCLIENT_LIB)).absolutePath());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Offscreen is the default. With noDisplay_ alone the updater gets neither a platform nor a
    // display; with display_ set, the inherited values go first and that display is put in.
    if (noDisplay_ || !display_.isEmpty())
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
    if (!display_.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_->path() + QStringLiteral("/config"));
    process_->setProcessEnvironment(env);
    // This folder holds a login program of its own, so a start by bare name from here would pick
    // the wrong one.
    process_->setWorkingDirectory(cwd_);
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->start(In(QStringLiteral("HXUpdate")), {});
    ASSERT_TRUE(process_->waitForStarted(10000));
}

bool UpdaterRun::WaitEnd(int ms, int* code)
{
    if (!process_->waitForFinished(ms))
        return false;
    // A crash is moved below -1000 to keep it apart from exit codes and from the -999 of Run: a
    // crash with exitCode() 9 gives -1009.
    if (code)
        *code = process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -process_->exitCode() - 1000;
    return true;
}

void UpdaterRun::Kill()
{
    process_->kill();
    process_->waitForFinished(10000);
}

// Returns -999 when the updater had to be killed after ms; programs it started are left to
// EndPrograms.
int UpdaterRun::Run(int ms)
{
    Start();
    int code = -999;
    if (!WaitEnd(ms, &code)) {
        Kill();
        return -999;
    }
    return code;
}

QString UpdaterRun::Log() const
{
    return QString::fromUtf8(Get(QStringLiteral("log/HXUpdate.log")));
}

std::vector<std::string> UpdaterRun::Downloads() const
{
    std::vector<std::string> out;
    // Only requests with an empty third field count, so further requests for the same file do not
    // list it again unless that field is empty there too.
    for (const auto& r : version_->piece_requests())
        if (r[2].empty())
            out.push_back(r[1]);
    return out;
}

// Gives full paths, hidden files included; an empty list means no partial download is left
// anywhere in the installation.
QStringList UpdaterRun::PartFiles() const
{
    QStringList out;
    QDirIterator it(install_, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (p.endsWith(QLatin1String(kivo::kPartSuffix)))
            out << p;
    }
    return out;
}

}  // namespace kivo::test
