#pragma once
// The user's processes: finding them by executable, ending them, starting
// programs, and a guard that lets one instance of a program run per user.

#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace kivo {

// This process's id and effective user id without a system call each time (a
// forked child learns its own id). Any thread.
pid_t CurrentProcessId();
uid_t CurrentUserId();

struct ProcessEntry {
    pid_t pid = 0;
    QString exePath;  // full path of its executable
    QString exeName;  // file name of its executable
};

// Every running process of the calling user whose executable can be read.
QList<ProcessEntry> ListUserProcesses();
// The user's processes whose executable file name is exactly exeName ("HXCOM").
QList<pid_t> FindProcessesByName(const QString& exeName);
// The user's processes running the executable at this absolute path.
QList<pid_t> FindProcessesByPath(const QString& exePath);

// Ends a process of the user: asks it to end (SIGTERM), and forces it (SIGKILL)
// when it is still there after graceMs. True when it has ended. The caller's own
// process and processes of other users are refused.
bool EndProcess(pid_t pid, int graceMs = 3000);

// Starts the program at an absolute path with these arguments, without a shell,
// detached from the caller. pid, when given, receives its process id.
bool StartProgram(const QString& exePath, const QStringList& arguments, pid_t* pid = nullptr,
                  QString* error = nullptr);

// Held while the object lives, and released by the system when its holder dies:
// at most one holder per name in a scope (the user's runtime folder).
class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this object holds the name; false when another holder has it
    // (or the name cannot be used).
    bool acquired() const { return fd_ >= 0; }

    // True when some process of this scope holds the name now. It only looks
    // (at the kernel's lock table): it never takes the name from a starter.
    static bool HeldInScope(const QString& name);

private:
    int fd_ = -1;
};

}  // namespace kivo
