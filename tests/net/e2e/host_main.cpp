// A host screen for the end-to-end tests: forms each holding a transaction
// manager and a communication manager, driven line by line on standard input.
// The definition files lie beside the program. What arrives is printed as it
// comes, fields separated by '|':
//
//   st|<n>|<server>|<state>|<text>             OnRecvStatus
//   rd|<n>|<trid>|<svc>|<state>|<msg>|<next>|<NAME=..,PRICE=..>|<subject>|<CODE=..>   OnRecvData
//                                              (the last: the input fields the request was sent with)
//   pb|<n>|<id>|<len>|<trid>                   OnRecvPbData
//   app|<n>|<state>|<msg>                      message 3025 at the form
//
//   form <n>                     -> ok|form|<n>|<handle>
//   serverstart|start|close|serverclose <n>
//   login <n> <group> <user> <password>
//   addrq|addsb <n> <name>
//   rq <n> <trid> <value,value,...>           RqPacket(TRID, Values, 0)
//   rqburst <n> <trid> <code,code,...>         one RqPacket(TRID, [code], 0) per code, in a row
//   rqnext <n> <trid>                          RqPacket(item): the next page
//   sb|sbc <n> <trid> <subject>
//   maxdelay <n> <ticks>
//   slow <n> <ms>                              each push or reply keeps the screen busy that long
//   stall <n> <ms>                             the next push keeps the screen busy that long
//   lost <n>                                   -> the manager's count of lost pushes
//   count <n>                                  -> the manager's pending requests
//   rqloop <n> <trid> <first> <count> <ms> [<m> <mfirst>]
//                                 count requests with the codes first, first + 1, ... in one
//                                 loop, ms apart, without going back to the event loop; with
//                                 m, screen m sends one (mfirst + i) before each; each send
//                                 prints sent|<screen>|<code>|<result>; ends early when a
//                                 screen of the loop is gone
//   arm <n> <action> <ms> <during>             screen n's next reply that comes while screen
//                                 <during> is sending: stop (RqStopProc), delete (the form,
//                                 outright) or box (a nested event loop of ms, as a message
//                                 box); prints fired|<n>|<action> first
//
// Raw requests (the communication manager's own SendRq and GetRP) of TRQ00009 at
// server 301, whose reply echoes the six-digit code sent (also the first client value):
//   raw <n> <code>               -> ok|raw|<n>|<SendRq's result>
//   rawarm <n> box|hold          what screen n's next raw reply handler does before
//                                 GetRP: box opens a message box (a nested event loop)
//                                 until unbox; hold returns without GetRP, which fetch
//                                 calls later. Otherwise the handler calls GetRP at once.
//   unbox <n>                    ends the box
//   rawhold <n> 0|1              every raw reply handler of screen n holds (1) or not (0)
//   rawtimer <n> 0|1             every raw reply handler of screen n leaves GetRP to a
//                                 timer (fired by whatever event loop runs next)
//   fetch <n> <serial> <code>    GetRP(serial) outside any handler, for the request of code
// and prints
//   rt|<n>|<serial>|<code>|<len>              OnRecvRpData (told: reply, or length 0)
//   fired|<n>|box  /  held|<n>|<serial>|<code>
//   rr|<n>|<serial>|<code>|<GetRP's result>|<data>|<state>|<msg>
//
// A busy host and a screen that acts inside the notice that its subscription ended:
//   resub <n> 0|1                screen n makes each subscription again inside the
//                                 receive event that tells it ended (service 5, state -1);
//                                 prints resub|<n>|<subject>|<SbPacket's result>
//   busy <n> <code>              answers, then keeps the host's thread busy (no event is
//                                 handled) until the line "wake"; then, with a code other
//                                 than 0, screen n sends that raw request at once and
//                                 prints woke|<n>|<SendRq's result>
//   quit

#include "net/UKivoComMgr.h"
#include "net/UKivoTRMgr.h"
#include "platform/vcl/AppMessage.h"
#include "platform/vcl/AppPaths.h"
#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <chrono>
#include <semaphore>
#include <thread>

using namespace kivo;

namespace {

void Out(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString Fields(TTRFieldList* list)
{
    QStringList out;
    for (int i = 0; i < list->Count(); ++i) {
        TTRField* f = list->Items(i);
        out << f->FieldName + QLatin1Char('=') + f->AsString().trimmed();
    }
    return out.join(QLatin1Char(','));
}

// Screens whose request is being sent right now (a handler may run meanwhile).
std::map<int, int> g_sending;

struct Armed {
    QString action;
    int ms = 0;
    int during = 0;
};

constexpr int kRawServer = 301;
const QString kRawTrid = QStringLiteral("TRQ00009");

class Screen : public QObject {
public:
    explicit Screen(int n)
        : n_(n)
    {
        form = std::make_unique<TForm>();
        form->installEventFilter(this);
        com = new TKivoComMgr(form.get());
        com->Initialize();
        tr = new TKivoTRMgr(form.get());
        tr->SetTRPath(ExeDir());
        tr->SetComMgr(com);
        const QString w = QString::number(n);
        com->OnRecvStatus = [w](int server, int state, const QString& text) {
            Out(QStringLiteral("st|") + w + u'|' + QString::number(server) + u'|' + QString::number(state) + u'|' + text);
        };
        com->OnRecvPbData = [this, w](int, int id, int len, int, int, const QString& trid) {
            Out(QStringLiteral("pb|") + w + u'|' + QString::number(id) + u'|' + QString::number(len) + u'|' + trid);
            if (slowMs > 0 || stallMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(slowMs + stallMs));
            stallMs = 0;
        };
        com->OnRecvRpData = [this, w](int, int serial, int len, int cu1, int, const QString&) {
            Out(QStringLiteral("rt|") + w + u'|' + QString::number(serial) + u'|' + QString::number(cu1) + u'|' +
                QString::number(len));
            const QString mode = rawHold ? QStringLiteral("hold") : rawArmed;
            rawArmed.clear();
            if (mode.isEmpty() && rawTimer) {
                QPointer<TKivoComMgr> guard(com);
                QTimer::singleShot(0, form.get(), [this, guard, serial, cu1] {
                    if (guard)
                        Fetch(serial, cu1);
                });
                return;
            }
            if (mode == u"hold") {
                Out(QStringLiteral("held|") + w + u'|' + QString::number(serial) + u'|' + QString::number(cu1));
                return;
            }
            QPointer<TKivoComMgr> guard(com);
            if (mode == u"box") {
                Out(QStringLiteral("fired|") + w + QStringLiteral("|box"));
                QPointer<Screen> self(this);
                QEventLoop loop;
                box = &loop;
                loop.exec();
                if (!self)
                    return;  // the host quit while the box was open
                box = nullptr;
                if (!guard)
                    return;
            }
            Fetch(serial, cu1);
        };
        tr->OnRecvData = [this, w](QObject*, TTRItem* item, const QString& trid, int svc, int, int state,
                                   const QString& msg) {
            Out(QStringLiteral("rd|") + w + u'|' + trid + u'|' + QString::number(svc) + u'|' +
                QString::number(state) + u'|' + msg + u'|' + (item->IsNext() ? u'1' : u'0') + u'|' +
                Fields(item->OutFieldList) + u'|' + item->Subject().trimmed() + u'|' + Fields(item->InFieldList));
            if (svc == 4 && slowMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(slowMs));
            if (svc == 4 && armed && g_sending[armed->during] > 0)
                Fire();
            if (svc == 5 && state != 0 && resub) {
                const QString subject = item->Subject().trimmed();
                const bool made = tr->SbPacket(trid, subject);
                Out(QStringLiteral("resub|") + w + u'|' + subject + u'|' + (made ? u'1' : u'0'));
            }
        };
    }

    // The armed action, from inside a reply handler.
    void Fire()
    {
        const Armed a = *armed;
        armed.reset();
        Out(QStringLiteral("fired|") + QString::number(n_) + u'|' + a.action);
        if (a.action == u"stop") {
            com->RqStopProc();
        } else if (a.action == u"box") {
            QEventLoop loop;
            QTimer::singleShot(a.ms, &loop, &QEventLoop::quit);
            loop.exec();
        } else if (a.action == u"delete") {
            // Outright, as a host's close button may do; this handler belongs to the form.
            TForm* f = form.release();
            com = nullptr;
            tr = nullptr;
            delete f;
        }
    }

    bool Alive() const { return form != nullptr; }

    void Fetch(int serial, int code)
    {
        QByteArray data(64, '\0');
        QString key, msg;
        int state = 0;
        const bool ok = com->GetRP(serial, data.data(), data.size(), key, state, msg);
        Out(QStringLiteral("rr|") + QString::number(n_) + u'|' + QString::number(serial) + u'|' +
            QString::number(code) + u'|' + (ok ? u'1' : u'0') + u'|' +
            (ok ? QString::fromLatin1(data.constData()).trimmed() : QString()) + u'|' + QString::number(state) + u'|' +
            msg);
    }

    std::unique_ptr<TForm> form;
    TKivoComMgr* com;
    TKivoTRMgr* tr;
    int slowMs = 0;
    int stallMs = 0;
    std::optional<Armed> armed;
    QString rawArmed;
    bool rawHold = false;
    bool rawTimer = false;
    bool resub = false;
    QEventLoop* box = nullptr;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == TAppMessageEvent::EventType()) {
            auto* m = static_cast<TAppMessageEvent*>(e);
            if (m->Msg == TRRecvMessage)
                Out(QStringLiteral("app|") + QString::number(n_) + u'|' + QString::number(m->WParam) + u'|' +
                    *reinterpret_cast<const QString*>(m->LParam));
        }
        return false;
    }

private:
    int n_;
};

std::map<int, std::unique_ptr<Screen>> g_screens;
// Released by the line "wake" while the host is busy.
std::binary_semaphore g_wake{0};

void Answer(const QString& cmd, int n, long long result)
{
    Out(QStringLiteral("ok|") + cmd + u'|' + QString::number(n) + u'|' + QString::number(result));
}

bool Live(int n)
{
    auto it = g_screens.find(n);
    return it != g_screens.end() && it->second->Alive();
}

// One request of screen n with one code; false when the screen is gone.
bool SendOne(int n, const QString& trid, int code)
{
    if (!Live(n))
        return false;
    ++g_sending[n];
    const bool r = g_screens[n]->tr->RqPacket(trid, QStringList{QString::number(code)}, 0);
    --g_sending[n];
    Out(QStringLiteral("sent|") + QString::number(n) + u'|' + QString::number(code) + u'|' + (r ? u'1' : u'0'));
    return Live(n);
}

long long RqLoop(int n, const QStringList& a)
{
    const QString trid = a.value(2);
    const int first = a.value(3).toInt();
    const int count = a.value(4).toInt();
    const int ms = a.value(5).toInt();
    const int m = a.value(6).toInt();
    const int mfirst = a.value(7).toInt();
    int i = 0;
    for (; i < count; ++i) {
        if (m > 0) {
            if (!SendOne(m, trid, mfirst + i))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        }
        if (!SendOne(n, trid, first + i))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    return i;
}

void Run(const QString& line)
{
    const QStringList a = line.split(QLatin1Char(' '));
    const QString cmd = a.value(0);
    const int n = a.value(1).toInt();
    if (cmd == u"quit") {
        g_screens.clear();
        QCoreApplication::quit();
        return;
    }
    if (cmd == u"form") {
        g_screens[n] = std::make_unique<Screen>(n);
        Answer(cmd, n, g_screens[n]->com->Handle());
        return;
    }
    auto it = g_screens.find(n);
    if (it == g_screens.end() || !it->second->Alive()) {
        Answer(cmd, n, -999);
        return;
    }
    Screen& s = *it->second;
    long long r = -998;
    if (cmd == u"serverstart")
        r = s.com->ServerStart();
    else if (cmd == u"start")
        r = s.com->Start();
    else if (cmd == u"close")
        r = s.com->Close();
    else if (cmd == u"serverclose")
        r = s.com->ServerClose();
    else if (cmd == u"login")
        r = s.com->Login(a.value(2), a.value(3), a.value(4), QString(), QStringLiteral("1"));
    else if (cmd == u"addrq")
        r = s.tr->ADDRQ(a.value(2)) != nullptr;
    else if (cmd == u"addsb")
        r = s.tr->ADDSB(a.value(2)) != nullptr;
    else if (cmd == u"rq")
        r = s.tr->RqPacket(a.value(2), a.value(3).split(QLatin1Char(',')), 0);
    else if (cmd == u"rqburst") {
        r = 0;
        for (const QString& code : a.value(3).split(QLatin1Char(',')))
            r += s.tr->RqPacket(a.value(2), QStringList{code}, 0);
    } else if (cmd == u"rqnext")
        r = s.tr->RqPacket(s.tr->FindRQ(a.value(2)));
    else if (cmd == u"sb")
        r = s.tr->SbPacket(a.value(2), a.value(3));
    else if (cmd == u"sbc")
        r = s.tr->SbcPacket(a.value(2), a.value(3));
    else if (cmd == u"slow") {
        s.slowMs = a.value(2).toInt();
        r = 1;
    } else if (cmd == u"stall") {
        s.stallMs = a.value(2).toInt();
        r = 1;
    } else if (cmd == u"lost")
        r = s.com->LostPushes();
    else if (cmd == u"count")
        r = s.com->RqCount();
    else if (cmd == u"rqloop")
        r = RqLoop(n, a);
    else if (cmd == u"arm") {
        s.armed = Armed{a.value(2), a.value(3).toInt(), a.value(4).toInt()};
        r = 1;
    } else if (cmd == u"raw") {
        const QByteArray code = a.value(2).toLatin1().left(6);
        r = s.com->SendRq(kRawServer, int(code.size()), a.value(2).toInt(), 0, kRawTrid, QString(), code.constData());
    } else if (cmd == u"rawarm") {
        s.rawArmed = a.value(2);
        r = 1;
    } else if (cmd == u"rawhold") {
        s.rawHold = a.value(2) == u"1";
        r = 1;
    } else if (cmd == u"rawtimer") {
        s.rawTimer = a.value(2) == u"1";
        r = 1;
    } else if (cmd == u"resub") {
        s.resub = a.value(2) == u"1";
        r = 1;
    } else if (cmd == u"busy") {
        Answer(cmd, n, 1);
        g_wake.acquire();
        const QByteArray code = a.value(2).toLatin1().left(6);
        if (code != "0" && Live(n)) {
            const bool sent =
                s.com->SendRq(kRawServer, int(code.size()), a.value(2).toInt(), 0, kRawTrid, QString(), code.constData());
            Out(QStringLiteral("woke|") + QString::number(n) + u'|' + (sent ? u'1' : u'0'));
        }
        return;
    } else if (cmd == u"unbox") {
        r = s.box != nullptr;
        if (s.box)
            s.box->quit();
    } else if (cmd == u"fetch") {
        s.Fetch(a.value(2).toInt(), a.value(3).toInt());
        r = 1;
    } else if (cmd == u"maxdelay") {
        s.com->SetMaxDelayTime(a.value(2).toInt());
        r = 1;
    }
    Answer(cmd, n, r);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::thread reader([] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString text = QString::fromStdString(line).trimmed();
            if (text == u"wake") {
                g_wake.release();
                continue;
            }
            QMetaObject::invokeMethod(qApp, [text] { Run(text); }, Qt::QueuedConnection);
            if (text == u"quit")
                return;
        }
        QMetaObject::invokeMethod(qApp, [] { Run(QStringLiteral("quit")); }, Qt::QueuedConnection);
    });
    Out(QStringLiteral("ready"));
    const int rc = app.exec();
    reader.join();
    return rc;
}
