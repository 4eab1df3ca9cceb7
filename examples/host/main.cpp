// kivo_host: a host program of the Kivo packages in a few lines. It logs in
// through the communication process, asks for the price of one code and prints
// the reply's fields. HXSERVER.INF beside the program names the servers.
//
//   kivo_host <user> <password> [code]

#include <kivo/net/UKivoComMgr.h>
#include <kivo/net/UKivoTRMgr.h>
#include <kivo/platform/vcl/AppPaths.h>
#include <kivo/platform/vcl/Forms.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

using namespace kivo;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: kivo_host <user> <password> [code]\n");
        return 2;
    }
    TForm form;  // the hidden form of a screen holds the two managers
    auto* com = new TKivoComMgr(&form);
    com->Initialize();
    auto* tr = new TKivoTRMgr(&form);
    tr->SetTRPath(ExeDir());
    tr->SetComMgr(com);

    int login = 0;  // 1: logged in; below 0: refused
    com->OnRecvStatus = [&](int server, int state, const QString& text) {
        if (server == 101 && login == 0) {
            login = state == 1 ? 1 : -1;
            std::printf("login: %s %s\n", state == 1 ? "succeeded" : "refused:", qPrintable(text.trimmed()));
        }
    };
    bool replied = false;
    tr->OnRecvData = [&](QObject*, TTRItem* item, const QString&, int, int, int state, const QString& msg) {
        replied = true;
        std::printf("reply: %s\n", state == 0 ? "received" : qPrintable(QStringLiteral("failed: ") + msg.trimmed()));
        for (int i = 0; i < item->OutFieldList->Count(); ++i)
            std::printf("  %s = %s\n", qPrintable(item->OutFieldList->Items(i)->FieldName),
                        qPrintable(item->OutFieldList->Items(i)->AsString().trimmed()));
    };
    const auto waitFor = [](const auto& done) {
        QDeadlineTimer deadline(30000);
        while (!done() && !deadline.hasExpired()) {
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return done();
    };

    int rc = 1;
    if (com->ServerStart() && com->Login(QStringLiteral("0001"), QString::fromLocal8Bit(argv[1]),
                                         QString::fromLocal8Bit(argv[2]), QString(), QStringLiteral("1")) == 0 &&
        waitFor([&] { return login != 0; }) && login == 1) {
        TTRItem* rq = tr->ADDRQ(QStringLiteral("HOST.PRICE.Q"));
        if (rq && tr->RqPacket(rq->TRID, {QString::fromLocal8Bit(argc > 3 ? argv[3] : "005930")}, 0) &&
            waitFor([&] { return replied; }))
            rc = 0;
    }
    com->Close();
    com->ServerClose();  // logging out is ending the communication process
    return rc;
}
