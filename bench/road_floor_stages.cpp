// The middle stages of the road's message floor (bench/HandOffFloor.h) in a
// program of their own, as HXCOM's run: started by a benchmark with the loopback
// port of its server and the packet size; ends when the server closes its side.
#include "bench/HandOffFloor.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const long port = argc == 3 ? std::strtol(argv[1], nullptr, 10) : 0;
    const long size = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (port <= 0 || port > 65535 || size <= 0 || size > (1 << 20)) {
        std::fprintf(stderr, "usage: road_floor_stages <server port> <packet size>\n");
        return 2;
    }
    const int toServer = kivo::bench::LoopbackConnect(static_cast<uint16_t>(port));
    if (toServer < 0) {
        std::fprintf(stderr, "road_floor_stages: no connection to port %ld\n", port);
        return 1;
    }
    kivo::bench::MessageFloorStages stages(toServer, static_cast<size_t>(size), [] { QCoreApplication::quit(); });
    if (!stages.Open(QStringLiteral("FloorStages"), kivo::MessageWindow::TopLevel)) {
        std::fprintf(stderr, "road_floor_stages: no window\n");
        return 1;
    }
    const int rc = app.exec();
    stages.Close();
    stages.DropWindow();
    ::close(toServer);
    return rc;
}
