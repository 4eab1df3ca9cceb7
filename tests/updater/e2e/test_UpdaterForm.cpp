// The updater's form in this process, on the real road: the version check
// starts once whatever the number of status-1 events, and the exit button in
// the middle of a download closes the managers, keeps the old file and hands
// over to the login program; a failure waits for the user only where there is
// a screen, and speaks the window's language.

#include "tests/updater/e2e/support_UpdaterRun.h"

#include "platform/vcl/AppPaths.h"
#include "updater/DVersion.h"
#include "updater/UMain.h"
#include "updater/USystemData.h"
#include "updater/UUpdateLog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPointer>
#include <QLabel>
#include <QPushButton>

#include <cstdlib>

using kivo::sim::MakeVersionFile;
using kivo::sim::PieceFault;
using kivo::test::Content;
using kivo::test::UpdaterRun;

namespace {

bool PumpUntil(const std::function<bool()>& done, int ms = 60000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class UpdaterForm : public UpdaterRun {
protected:
    void SetUp() override
    {
        UpdaterRun::SetUp();
        // The communication process the client library starts finds its libraries here.
        ::setenv("LD_LIBRARY_PATH", QFile::encodeName(QFileInfo(QStringLiteral(HXCLIENT_LIB)).absolutePath()).constData(), 1);
        kivo::SetExeDir(install_);
        kivo::ReadSystemData();
        kivo::OpenUpdateLog(install_);
    }
    void TearDown() override
    {
        kivo::SetExeDir(QString());
        ::unsetenv("LD_LIBRARY_PATH");
        UpdaterRun::TearDown();
    }
};

}  // namespace

TEST_F(UpdaterForm, TheCheckStartsOnceAndTheExitButtonHandsOverMidDownload)
{
    const auto b = MakeVersionFile(2, "b.dat", "", "F", "20260307", "1.0", Content(9000, 'b'));
    version_->SetFiles({b});
    version_->SetFault({"b.dat", 2, PieceFault::Pause});
    Put(QStringLiteral("b.dat"), "old b");

    auto* form = new kivo::TfrmMain;
    QPointer<kivo::TdmVersion> module = form->dmVersion();
    form->show();
    ASSERT_TRUE(PumpUntil([&] { return version_->piece_requests().size() == 2; })) << Log().toStdString();
    EXPECT_EQ(form->lb_FileName->text(), QStringLiteral("b.dat"));
    EXPECT_EQ(form->lb_Total->text(), QStringLiteral("0/1"));

    // Further status-1 events start nothing more.
    form->ComMgrRecvStatus(101, 1, QString());
    form->ComMgrRecvStatus(101, 1, QString());
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(version_->list_requests(), 1);
    EXPECT_EQ(version_->piece_requests().size(), 2u);
    EXPECT_EQ(PartFiles().size(), 1);

    // The user leaves: managers closed, the old file kept, the login program started.
    form->btn_Close->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(LoginRan());
    ASSERT_TRUE(PumpUntil([&] { return module.isNull(); }));
    EXPECT_EQ(Get(QStringLiteral("b.dat")), "old b");
    EXPECT_TRUE(PartFiles().isEmpty());
    EXPECT_FALSE(Exists(QStringLiteral("VERSION.INF")));
    EXPECT_TRUE(kivo::UpdateHasFailed());
    EXPECT_TRUE(Log().contains(QStringLiteral("update failed: closed before the update completed")));
    delete form;
}

// A failure shows its text in the window's language. Where there is a screen
// the window waits for the user, whose close ends the run (exit code 1);
// where no one can see it, the window closes by itself once the text is shown.
TEST_F(UpdaterForm, AFailureWaitsForTheUserOnlyWhereThereIsAScreen)
{
    QFile::remove(home_->path() + QStringLiteral("/config/kivo/HXUpdate.conf"));
    for (bool screen : {true, false}) {
        SCOPED_TRACE(screen ? "with a screen" : "without a screen");
        QFile::remove(In(QStringLiteral("login.ran")));
        auto* form = new kivo::TfrmMain;
        EXPECT_TRUE(form->Unattended());  // offscreen: no one sees the window
        form->SetUnattended(!screen);
        form->show();
        const QString failure = QStringLiteral("版本用户设置缺失");
        PumpUntil([&] {
            return form->lb_FileName->text() == failure && form->isVisible() == screen && LoginRan() == !screen;
        });
        EXPECT_TRUE(kivo::UpdateHasFailed());
        EXPECT_TRUE(Log().contains(QStringLiteral("update failed: version user settings"))) << Log().toStdString();
        EXPECT_EQ(form->lb_FileName->text(), failure);
        EXPECT_EQ(form->isVisible(), screen);
        EXPECT_EQ(LoginRan(), !screen);
        if (screen) {
            form->btn_Close->click();
            EXPECT_FALSE(form->isVisible());
            EXPECT_TRUE(LoginRan());
        }
        delete form;
    }
}
