// kivo_demo: the request road as a newcomer first sees it. A hidden form holds a
// transaction manager and a communication manager, as every screen of the
// terminal does: it starts (or finds) the communication process, logs in, sends
// the request of a definition file (DEMO.RQ beside the program), prints its reply
// fields, with --chart asks for the code's daily bars (DEMO.DAYBAR.Q) and draws
// them with the chart package into that PNG (its path is printed), subscribes
// (DEMO.SB) and prints a few pushes, cancels, and shuts the process down.
//
//   kivo_demo [--user U] [--password P] [--group G] [--rq FILE.MAP.NAME]
//             [--code C] [--sb FILE.MAP.NAME] [--bars FILE.MAP.NAME]
//             [--chart FILE.png] [--pushes N] [--help]
//
// An option it does not know or a bad value prints the usage and exits 2
// before anything starts; --help prints it and exits 0.
//
// The password can also come from the environment (KIVO_DEMO_PASSWORD) so that
// it does not stand in the process list.

#include "DemoChart.h"
#include "DemoOptions.h"

#include "net/UKivoComMgr.h"
#include "net/UKivoTRItem.h"
#include "net/UKivoTRMgr.h"
#include "platform/vcl/AppPaths.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/RuntimeDir.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

using namespace kivo;

namespace {

constexpr int kWaitMs = 30000;

void Print(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Runs the event loop until done() holds or the time is up.
bool RunUntil(const std::function<bool()>& done, int ms = kWaitMs)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The item's output fields as NAME=value.
QString Fields(TTRItem* item)
{
    QStringList out;
    for (int i = 0; i < item->OutFieldList->Count(); ++i) {
        const TTRField* f = item->OutFieldList->Items(i);
        out << f->FieldName + QLatin1Char('=') + f->AsString().trimmed();
    }
    return out.join(QLatin1Char(' '));
}

// A server state as the communication process reports it.
QString ServerState(int state)
{
    switch (state) {
    case 0:
        return QStringLiteral("connection lost");
    case 1:
        return QStringLiteral("connected again");
    case 4:
        return QStringLiteral("reconnecting");
    default:
        return QStringLiteral("state %1").arg(state);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Read before the application: the usage needs no display, and a bad
    // option starts nothing (ignored, it ran the whole demo without it).
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    demo::DemoOptions options;
    QString optionError;
    if (!demo::ParseDemoOptions(args, options, optionError)) {
        std::fprintf(stderr, "kivo_demo: %s\n%s", optionError.toLocal8Bit().constData(),
                     demo::DemoUsage(false).toLocal8Bit().constData());
        return 2;
    }
    if (options.Help) {
        std::printf("%s", demo::DemoUsage(true).toLocal8Bit().constData());
        return 0;
    }
    args.clear();
    QApplication app(argc, argv);
    const QString& user = options.User;
    QString password = std::exchange(options.Password, QString());  // the one copy, cleared after the login
    if (password.isEmpty())
        password = qEnvironmentVariable("KIVO_DEMO_PASSWORD", QStringLiteral("demo"));
    const QString& group = options.Group;
    const QString& rqName = options.Rq;
    const QString& code = options.Code;
    const QString& sbName = options.Sb;
    const int pushes = options.Pushes;
    const QString& barsName = options.Bars;
    const QString chartPath = options.Chart.isEmpty() ? QString() : QFileInfo(options.Chart).absoluteFilePath();

    // The hidden form of a screen with its two managers.
    auto form = std::make_unique<TForm>();
    auto* com = new TKivoComMgr(form.get());
    com->Initialize();
    auto* tr = new TKivoTRMgr(form.get());
    tr->SetTRPath(ExeDir());
    tr->SetComMgr(com);

    bool loggedIn = false, loginHeard = false;
    com->OnRecvStatus = [&](int server, int state, const QString& text) {
        if (server == 101 && !loginHeard) {
            loginHeard = true;
            loggedIn = state == 1;
            if (loggedIn)
                Print(QStringLiteral("login: succeeded"));
            else
                Print(QStringLiteral("login: refused: %1 (code %2)").arg(text.trimmed()).arg(state));
        } else if (state < 0) {
            Print(QStringLiteral("server %1: refused %2").arg(server).arg(text.trimmed()));
        } else {
            Print(QStringLiteral("server %1: %2").arg(server).arg(ServerState(state)));
        }
    };
    QString rqTrid, sbTrid, barsTrid;
    bool replied = false, barsReplied = false;
    int pushed = 0;
    demo::DemoBars bars;
    QString barsFailure;
    tr->OnRecvData = [&](QObject*, TTRItem* item, const QString& trid, int svc, int, int state, const QString& msg) {
        if (trid == barsTrid && !barsTrid.isEmpty() && !barsReplied) {
            barsReplied = true;
            if (state != 0) {
                barsFailure = QStringLiteral("%1 (state %2)").arg(msg.trimmed()).arg(state);
                return;
            }
            const auto list = [item](const char* name) {
                const TTRFieldArray* a = item->OutArrayByName(QString::fromLatin1(name));
                return a ? a->ValueList : QStringList();
            };
            bars.Date = list("DATE");
            bars.Open = list("OPEN");
            bars.High = list("HIGH");
            bars.Low = list("LOW");
            bars.Close = list("CLOSE");
            bars.Volume = list("VOLUME");
        } else if (trid == rqTrid && !replied) {
            replied = true;
            if (state == 0) {
                Print(QStringLiteral("reply: received"));
                for (int i = 0; i < item->OutFieldList->Count(); ++i) {
                    const TTRField* f = item->OutFieldList->Items(i);
                    Print(QStringLiteral("  %1 = %2").arg(f->FieldName, f->AsString().trimmed()));
                }
            } else {
                Print(QStringLiteral("reply: failed: %1 (state %2)").arg(msg.trimmed()).arg(state));
            }
        } else if (trid == sbTrid && svc == 5 && pushed < pushes) {
            Print(QStringLiteral("push %1: %2").arg(++pushed).arg(Fields(item)));
        }
    };

    // Without its private runtime folder no program of the session can work: say why.
    QString why;
    if (UserRuntimeDir(&why).isEmpty()) {
        Print(QStringLiteral("no private runtime folder: %1").arg(why));
        return 1;
    }
    // The communication process may take a moment to come up on a busy machine.
    bool started = false;
    for (int i = 0; i < 3 && !started; ++i)
        started = com->ServerStart();
    if (!started) {
        Print(QStringLiteral("the communication process could not be started (see HXSERVER.INF, COM_PROGRAM)"));
        return 1;
    }
    Print(QStringLiteral("communication process reached"));

    const int handed = com->Login(group, user, password, QString(), QStringLiteral("1"));
    password.fill(QLatin1Char('\0'));
    const auto shutDown = [&] {
        com->Close();
        const bool down = com->ServerClose();
        Print(QStringLiteral("shut down: %1").arg(down ? QStringLiteral("yes") : QStringLiteral("no")));
    };
    if (handed != 0) {
        Print(QStringLiteral("login not handed over (%1)").arg(handed));
        shutDown();
        return 1;
    }
    if (!RunUntil([&] { return loginHeard; }))
        Print(QStringLiteral("login: no outcome"));
    if (!loggedIn) {
        shutDown();
        return 1;
    }

    int rc = 0;
    // The request of the definition file.
    TTRItem* rq = tr->ADDRQ(rqName);
    if (!rq) {
        Print(QStringLiteral("no definition %1 in %2.RQ").arg(rqName, rqName.section(QLatin1Char('.'), 0, 0)));
        rc = 1;
    } else {
        rqTrid = rq->TRID;
        const bool sent = tr->RqPacket(rqTrid, QStringList{code}, 0);
        Print(QStringLiteral("request %1 to server %2: %3")
                  .arg(rqTrid)
                  .arg(rq->Server)
                  .arg(sent ? QStringLiteral("sent") : QStringLiteral("not sent")));
        if (!sent || !RunUntil([&] { return replied; })) {
            Print(QStringLiteral("no reply"));
            rc = 1;
        }
    }

    // The daily bars of the code, drawn by the chart into a PNG.
    TTRItem* barsRq = chartPath.isEmpty() ? nullptr : tr->ADDRQ(barsName);
    if (chartPath.isEmpty()) {
    } else if (!barsRq) {
        Print(QStringLiteral("no definition %1 in %2.RQ").arg(barsName, barsName.section(QLatin1Char('.'), 0, 0)));
        rc = 1;
    } else {
        barsTrid = barsRq->TRID;
        const bool sent = tr->RqPacket(barsTrid, QStringList{code}, 0);
        Print(QStringLiteral("request %1 (daily bars) to server %2: %3")
                  .arg(barsTrid)
                  .arg(barsRq->Server)
                  .arg(sent ? QStringLiteral("sent") : QStringLiteral("not sent")));
        if (!sent || !RunUntil([&] { return barsReplied; })) {
            Print(QStringLiteral("no daily bars"));
            rc = 1;
        } else if (!barsFailure.isEmpty()) {
            Print(QStringLiteral("daily bars: failed: %1").arg(barsFailure));
            rc = 1;
        } else {
            QString why;
            Print(QStringLiteral("daily bars: %1 received").arg(bars.Date.size()));
            if (demo::WriteChartPng(bars, chartPath, 1000, 760, &why)) {
                Print(QStringLiteral("chart: %1").arg(QDir::toNativeSeparators(chartPath)));
            } else {
                Print(QStringLiteral("chart: not written: %1").arg(why));
                rc = 1;
            }
        }
    }

    // A subscription and a few pushes.
    TTRItem* sb = tr->ADDSB(sbName);
    if (!sb) {
        Print(QStringLiteral("no definition %1 in %2.SB").arg(sbName, sbName.section(QLatin1Char('.'), 0, 0)));
        rc = 1;
    } else {
        sbTrid = sb->TRID;
        const bool subscribed = tr->SbPacket(sbTrid, code);
        Print(QStringLiteral("subscription %1 %2: %3").arg(sbTrid, code, subscribed ? QStringLiteral("sent") : QStringLiteral("not sent")));
        if (subscribed) {
            // As long as the pushes need: up to the usual wait for each.
            int heard = 0;
            QDeadlineTimer quiet(kWaitMs);
            if (!RunUntil(
                    [&] {
                        if (pushed > heard) {
                            heard = pushed;
                            quiet.setRemainingTime(kWaitMs);
                        }
                        return pushed >= pushes || quiet.hasExpired();
                    },
                    -1) ||
                pushed < pushes) {
                Print(QStringLiteral("no push"));
                rc = 1;
            }
            const bool cancelled = tr->SbcPacket(sbTrid, code);
            Print(QStringLiteral("cancel: %1").arg(cancelled ? QStringLiteral("yes") : QStringLiteral("no")));
            if (!cancelled)
                rc = 1;
        } else {
            rc = 1;
        }
    }

    // The communication process keeps the servers' sessions: logging out is ending it.
    shutDown();
    return rc;
}
