// A client of HXCOM for the tests: registers, subscribes to one TR code and key,
// says "ready <window> <id>" and then handles every push slowly until it is killed.
// An optional sixth argument, in MiB, gives it memory that the system frees only
// after its files are closed when it dies: its end then lasts a while after its
// window is gone, as a large host's does.

#include "comproc/CQZCOMWnd.h"
#include "comproc/CSdMemMgr.h"
#include "platform/win32/FileMapping.h"
#include "platform/win32/Messages.h"
#include "tests/comproc/SimBroker.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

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
    if (argc > 6) {
        // A mapping of an anonymous file whose descriptor is closed: a dying
        // process drops the mapping before its files, and the file (with its
        // pages) is freed last, after the window's lock is free.
        const size_t bytes = size_t(std::atoi(argv[6])) << 20;
        const int fd = ::memfd_create("weight", MFD_CLOEXEC);
        if (fd < 0 || ::ftruncate(fd, off_t(bytes)) != 0)
            return 4;
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        if (p == MAP_FAILED)
            return 4;
        std::memset(p, 1, bytes);
    }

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
    // The reply mapping is the window's own as well, as the client library makes it.
    kivo::FileMapping reply;
    if (!reply.create(QStringLiteral("SDMAP%1").arg(window.handle()), hxcom::kReplyMapSize))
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
