// Appends each text with a time stamp to a daily file below the executable's
// folder: Skrivel/<YYYYMMDD>.log. Plain C library calls only, so any program
// can load it.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

std::string ExeFolder()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    std::string path(buf, size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void LOG(const char* text)
{
    if (!text)
        return;
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    tm local{};
    ::localtime_r(&tv.tv_sec, &local);

    const std::string folder = ExeFolder();
    if (folder.empty())
        return;
    const std::string dir = folder + "/Skrivel";
    ::mkdir(dir.c_str(), 0700);
    char name[32];
    std::strftime(name, sizeof name, "/%Y%m%d.log", &local);
    const int fd = ::open((dir + name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
    std::string line = stamp;
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03d ", int(tv.tv_usec / 1000));
    line += millis;
    line += text;
    line += '\n';
    // One write per line: lines of several programs do not interleave.
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
        const ssize_t w = ::write(fd, p, left);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            break;
        p += w;
        left -= size_t(w);
    }
    ::close(fd);
}
