// A second program for the cross-process tests of the named objects and the
// profile files. It reads one command per line on stdin and answers one line
// on stdout:
//   map-create NAME SIZE | map-open NAME MINSIZE | map-write OFFSET TEXT |
//   map-read OFFSET LENGTH | map-close | mutex NAME | mutex-wait MS |
//   mutex-release | event NAME | event-wait MS | event-set | event-reset |
//   sem NAME | sem-wait MS [undo] | sem-release N [undo] | sem-count |
//   sem-close | profile-write FILE SECTION PREFIX COUNT (keys PREFIX0.. each
//   with value v<i>) | weigh MIB (memory in use, so that its end takes a
//   while) | exit
// Answers: "ok ...", a wait result name, or "error ...".

#include "platform/win32/FileMapping.h"
#include "platform/win32/ProfileFile.h"
#include "platform/win32/SyncObjects.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

using namespace kivo;

int main()
{
    FileMapping map;
    NamedMutex mutex;
    NamedEvent event;
    NamedSemaphore sem;
    std::string line;
    std::cout << "ready" << std::endl;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string cmd, a, b, c, d;
        in >> cmd >> a >> b >> c >> d;
        QString error;
        std::string out;
        if (cmd == "map-create" || cmd == "map-open") {
            const bool ok = cmd == "map-create" ? map.create(QString::fromStdString(a), std::stoull(b), &error)
                                                : map.open(QString::fromStdString(a), std::stoull(b), &error);
            out = ok ? "ok " + std::to_string(map.size()) + (map.existed() ? " existed" : " new")
                     : "error " + error.toStdString();
        } else if (cmd == "map-write") {
            const std::size_t off = std::stoull(a);
            if (!map.isOpen() || off + b.size() > map.size()) {
                out = "error range";
            } else {
                std::memcpy(static_cast<char*>(map.data()) + off, b.data(), b.size());
                out = "ok";
            }
        } else if (cmd == "map-read") {
            const std::size_t off = std::stoull(a), len = std::stoull(b);
            if (!map.isOpen() || off + len > map.size())
                out = "error range";
            else
                out = "ok " + std::string(static_cast<const char*>(map.data()) + off, len);
        } else if (cmd == "map-close") {
            map.close();
            out = "ok";
        } else if (cmd == "mutex") {
            out = mutex.create(QString::fromStdString(a), false, &error) ? "ok" : "error " + error.toStdString();
        } else if (cmd == "mutex-wait") {
            out = WaitResultName(mutex.wait(unsigned(std::stoul(a))));
        } else if (cmd == "mutex-release") {
            out = mutex.release() ? "ok" : "error release";
        } else if (cmd == "event") {
            out = event.open(QString::fromStdString(a), &error) ? "ok" : "error " + error.toStdString();
        } else if (cmd == "event-wait") {
            out = WaitResultName(event.wait(unsigned(std::stoul(a))));
        } else if (cmd == "event-set") {
            out = event.set() ? "ok" : "error set";
        } else if (cmd == "event-reset") {
            out = event.reset() ? "ok" : "error reset";
        } else if (cmd == "sem") {
            out = sem.open(QString::fromStdString(a), &error) ? "ok" : "error " + error.toStdString();
        } else if (cmd == "sem-wait") {
            out = WaitResultName(sem.wait(unsigned(std::stoul(a)), b == "undo"));
        } else if (cmd == "sem-release") {
            int prev = -1;
            out = sem.release(std::stoi(a), &prev, b == "undo") ? "ok " + std::to_string(prev) : "error release";
        } else if (cmd == "sem-count") {
            out = "ok " + std::to_string(sem.count());
        } else if (cmd == "sem-close") {
            sem.close();
            out = "ok";
        } else if (cmd == "profile-write") {
            const int count = std::stoi(d);
            int failed = 0;
            for (int i = 0; i < count; ++i)
                if (!WritePrivateProfileString(QString::fromStdString(b), QString::fromStdString(c) + QString::number(i),
                                               QStringLiteral("v") + QString::number(i), QString::fromStdString(a)))
                    ++failed;
            out = failed == 0 ? "ok" : "error " + std::to_string(failed) + " writes failed";
        } else if (cmd == "weigh") {
            const std::size_t bytes = std::size_t(std::stoul(a)) << 20;
            char* weight = new char[bytes];
            std::memset(weight, 1, bytes);
            out = weight[bytes - 1] == 1 ? "ok" : "error";  // kept until the end
        } else if (cmd == "exit") {
            std::cout << "ok" << std::endl;
            return 0;
        } else {
            out = "error unknown command";
        }
        std::cout << out << std::endl;
    }
    return 0;
}
