// A client of HXCOM for the tests: registers, subscribes to one TR code and key,
// says "ready <window> <id>" and then handles every push slowly until it is killed.

#include "comproc/CQZCOMWnd.h"
#include "platform/win32/Messages.h"
#include "tests/comproc/SimBroker.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 6)
        return 2;
    const QString title = QString::fromLocal8Bit(argv[1]);
    const int server = std::atoi(argv[2]);
    const std::string trid = argv[3];
    const std::string subject = argv[4];
    const int slowMs = std::atoi(argv[5]);

    kivo::MessageWindow window(
        QStringLiteral("TKivoComMgr"), QString(),
        [slowMs](kivo::MessageWindow&, kivo::UINT msg, kivo::WPARAM, kivo::LPARAM) -> kivo::LRESULT {
            if (msg == hxcom::WM_PB_DATA)
                std::this_thread::sleep_for(std::chrono::milliseconds(slowMs));
            return 0;
        },
        kivo::MessageWindow::Hidden);
    const kivo::HWND com = kivo::FindWindow(QStringLiteral("QZCOM"), title);
    if (!com || !window.handle())
        return 3;
    kivo::SendMessage(com, hxcom::WM_CLIENT_SHMEM, kivo::WPARAM(window.handle()), hxcom::kShMemCreate);
    const std::string packet = kivo::sim::Head(0, server, trid, subject, '5', 'N');
    kivo::COPYDATASTRUCT cds{static_cast<kivo::ULONG_PTR>(hxcom::CD_SEND_SB), static_cast<kivo::DWORD>(packet.size()),
                             packet.data()};
    const kivo::LRESULT id =
        kivo::SendMessage(com, kivo::WM_COPYDATA, kivo::WPARAM(window.handle()), reinterpret_cast<kivo::LPARAM>(&cds));
    std::printf("ready %d %ld\n", window.handle(), static_cast<long>(id));
    std::fflush(stdout);
    return app.exec();
}
