#pragma once
// Files below the installation folder, written so that a file is always whole:
// old or new. Folders are walked one component at a time without following
// links (a link where a folder or file should be is refused); a file is written
// to a temporary name beside it, flushed, checked and renamed over the old one.
// User-interface thread of the updater.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace kivo {

// A folder's descriptor, closed with the object.
class TDirFd {
public:
    TDirFd() = default;
    explicit TDirFd(int fd) : fd_(fd) {}
    ~TDirFd();
    TDirFd(TDirFd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    TDirFd& operator=(TDirFd&& o) noexcept;
    TDirFd(const TDirFd&) = delete;
    TDirFd& operator=(const TDirFd&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The folder parts below the installation folder (none: the folder itself).
// Missing folders are made when create is set (mode 0755), else the result
// is invalid with why empty. A link or a non-folder on the way: invalid, why set.
TDirFd OpenFolderBelow(const QString& install, const QStringList& parts, bool create, QString* why);
// The installation's Temp folder, made when missing and kept private (0700).
TDirFd OpenPrivateTemp(const QString& install, QString* why);

// True when name in the folder is a regular file (a link is not).
bool RegularFileIn(int dirFd, const QString& name);
// True when path is a regular file (not a link) of the calling user.
bool OwnRegularFile(const QString& path);

// A file being written: a temporary name in its folder until Commit renames it
// over the target. Destroying it uncommitted removes the temporary file.
class TPartFile {
public:
    TPartFile() = default;
    ~TPartFile();
    TPartFile(const TPartFile&) = delete;
    TPartFile& operator=(const TPartFile&) = delete;

    // Starts name in the folder (the descriptor is duplicated). mode is the new
    // file's mode; 0 keeps the mode of the file replaced (0644, or 0755 for a
    // program name, when there is none).
    bool Open(int dirFd, const QString& name, mode_t mode, QString* why);
    bool IsOpen() const { return fd_ >= 0; }
    bool Write(const char* data, qsizetype n, QString* why);
    qint64 Size() const { return size_; }
    // Flushes, checks the size, renames over the target and flushes the folder.
    bool Commit(qint64 expectedSize, QString* why);
    // Closes and removes the temporary file; the target is untouched.
    void Abort();

private:
    int dirFd_ = -1;
    int fd_ = -1;
    QByteArray name_;
    QByteArray part_;
    qint64 size_ = 0;
};

// Writes a whole file the same way (VERSION.INF).
bool SaveFileWhole(int dirFd, const QString& name, const QByteArray& bytes, mode_t mode, QString* why);

// Removes the temporary files that a killed run left below the installation
// folder (links are not followed). Returns how many went.
int RemoveLeftovers(const QString& install);

}  // namespace kivo
