/*
 * Answers TRN99801 requests through a hook it sets on the broker, either with a file list or with
 * one piece of a file. Nothing is remembered about a transfer: the continuation key carries the
 * offset, so each piece request stands alone. Answer runs on the broker's thread while a test may
 * call the setters, so one mutex guards the setup and the request records. It copies what it needs
 * under that lock and lets go before calling onServe or building the list text.
 */
#include "tests/comproc/SimVersionServer.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace kivo::sim {

namespace {

// Blanks and NULs are cut from the end but only blanks from the front, so "  ab \0" gives "ab".
std::string Strip(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    size_t b = 0;
    while (b < s.size() && s[b] == ' ')
        ++b;
    return s.substr(b);
}

// Takes the first five characters of the padded number: 4000 gives "04000", while a number of six
// digits would lose its last one.
std::string Len5(long long n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05lld", n);
    return std::string(buf, 5);
}

}  // namespace

std::vector<VersionFile> ReleaseFiles(const std::string& folder)
{
    const QDir root(QString::fromStdString(folder));
    QStringList paths;
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << root.relativeFilePath(it.next());
    // The directory iterator promises no order, so sorting is what keeps the ids the same from one
    // reading to the next.
    std::sort(paths.begin(), paths.end());
    std::vector<VersionFile> files;
    for (const QString& rel : paths) {
        const QFileInfo info(root.filePath(rel));
        QFile f(info.filePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        VersionFile v;
        // Counted from the files taken so far, not from the paths, so a file that cannot be opened
        // leaves no gap in the ids.
        v.id = static_cast<int>(files.size()) + 1;
        v.name = info.fileName().toStdString();
        v.path = QFileInfo(rel).path() == QLatin1String(".")
                     ? std::string()
                     : QFileInfo(rel).path().replace(u'/', u'\\').toStdString();
        // Built, not assigned from a literal: GCC 12 takes that for an overlapping copy (-Wrestrict).
        v.type = std::string(1, 'F');
        v.ver = std::string(1, '1');
        v.date = info.lastModified().toString(QStringLiteral("yyyyMMddhhmmss")).toStdString();
        const QByteArray bytes = f.readAll();
        v.content.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
        files.push_back(std::move(v));
    }
    return files;
}

SimVersionServer::SimVersionServer(SimBroker& broker, int number)
    : broker_(broker)
    , number_(number)
{
    broker_.SetRequestHook(number_, [this](const Received& r) { return Answer(r); });
}

SimVersionServer::~SimVersionServer()
{
    // The hook holds this object's pointer, so it has to be gone from the broker before the
    // members are.
    broker_.SetRequestHook(number_, nullptr);
}

void SimVersionServer::SetFiles(const std::vector<VersionFile>& files)
{
    std::lock_guard<std::mutex> lock(mutex_);
    files_ = files;
}

void SimVersionServer::ServeFolder(const std::string& folder)
{
    // The disk is read before the lock is taken, so a request is not held up by it.
    std::vector<VersionFile> files = ReleaseFiles(folder);
    std::lock_guard<std::mutex> lock(mutex_);
    folder_ = folder;
    files_ = std::move(files);
}

void SimVersionServer::SetListText(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    listOverride_ = true;
    listText_ = text;
}

void SimVersionServer::ClearListText()
{
    std::lock_guard<std::mutex> lock(mutex_);
    listOverride_ = false;
    bodyOverride_ = false;
}

void SimVersionServer::SetPieceSize(int bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // At least 1, since Answer divides by the piece size.
    pieceSize_ = std::max(1, bytes);
}

void SimVersionServer::SetListBody(const std::string& body)
{
    std::lock_guard<std::mutex> lock(mutex_);
    bodyOverride_ = true;
    listBody_ = body;
}

void SimVersionServer::SetListFault(PieceFault kind)
{
    std::lock_guard<std::mutex> lock(mutex_);
    listFault_ = kind;
}

void SimVersionServer::SetFault(const VersionFault& fault)
{
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.push_back(fault);
}

void SimVersionServer::ClearFaults()
{
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
    listFault_ = PieceFault::None;
}

void SimVersionServer::SetOnServe(std::function<void(const std::string&, int, bool)> onServe)
{
    std::lock_guard<std::mutex> lock(mutex_);
    onServe_ = std::move(onServe);
}

int SimVersionServer::list_requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return listRequests_;
}

std::vector<std::vector<std::string>> SimVersionServer::piece_requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return pieceRequests_;
}

std::string SimVersionServer::ListText() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (listOverride_)
        return listText_;
    std::string text;
    for (const VersionFile& f : files_) {
        const long long size = f.declared >= 0 ? f.declared : static_cast<long long>(f.content.size());
        text += (f.id_text.empty() ? std::to_string(f.id) : f.id_text) + "|" + f.name + "|" + f.path + "|base|" +
                f.type + "|sect|" + f.ver + "|" + f.date + "|" + std::to_string(size) + "|";
    }
    return text;
}

HookAnswer SimVersionServer::Answer(const Received& r)
{
    HookAnswer a;
    if (r.trid.compare(0, 8, "TRN99801") != 0)
        return a;
    a.handled = true;
    const std::string key = Strip(r.subject);
    // Fixed places in the body: four bytes of file id from 26, 64 bytes of name from 31, and byte
    // 95. A shorter body gives empty strings here instead of an exception from substr.
    const std::string idText = r.body.size() >= 30 ? r.body.substr(26, 4) : std::string();
    const std::string name = r.body.size() >= 95 ? Strip(r.body.substr(31, 64)) : std::string();
    // The first request for a piece has an empty key too, so the blank at byte 95 is what marks a
    // list request.
    const bool list = key.empty() && r.body.size() >= 96 && r.body[95] == ' ';

    if (list) {
        // A release folder is listed as it is now.
        std::unique_lock<std::mutex> lock(mutex_);
        const std::string folder = folder_;
        lock.unlock();
        if (!folder.empty()) {
            std::vector<VersionFile> files = ReleaseFiles(folder);
            lock.lock();
            files_ = std::move(files);
        }
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // Settles the faults that replace the whole answer and returns true for them. With NoReply and
    // Pause the packet stays empty; the other kinds return false and are left to the code that
    // builds the reply.
    auto failed = [&](PieceFault kind) -> bool {
        switch (kind) {
        case PieceFault::FailedReply:
            a.packet = ReplyPacket(number_, "TRX00001", "", r.client_use, -1, "version service failed", "");
            return true;
        case PieceFault::NoReply:
        case PieceFault::Pause:
            return true;
        case PieceFault::Drop:
            a.close = true;
            return true;
        default:
            return false;
        }
    };
    if (list) {
        ++listRequests_;
        auto onServe = onServe_;
        const PieceFault fault = listFault_;
        const bool bodyOverride = bodyOverride_;
        const std::string body = listBody_;
        // Must come before ListText, which locks the same mutex, and before onServe, which may
        // then call the setters.
        lock.unlock();
        if (onServe)
            onServe(std::string(), 1, true);
        if (failed(fault))
            return a;
        // A body override replaces everything, the six leading bytes included, whereas a text from
        // SetListText still follows them.
        a.packet = ReplyPacket(number_, r.trid, "", r.client_use, 0, "", bodyOverride ? body : "000000" + ListText());
        return a;
    }

    pieceRequests_.push_back({idText, name, key});
    const VersionFile* file = nullptr;
    // There is no break, so of several files with the same name the last one is served.
    for (const VersionFile& f : files_)
        if (f.name == name)
            file = &f;
    if (!file) {
        lock.unlock();
        a.packet = ReplyPacket(number_, "TRX00001", "", r.client_use, -1, "no such file", "");
        return a;
    }
    // The key is the offset of the next piece; the first piece has none.
    size_t offset = 0;
    // The key is "K" and a decimal offset, as built below: "K8000" gives 8000.
    if (!key.empty())
        offset = static_cast<size_t>(std::stoll(key.substr(1)));
    // With pieces of 4000 bytes, offset 8000 is piece 3. Changing the piece size in the middle of
    // a transfer therefore shifts the numbers that faults are matched against.
    const int piece = static_cast<int>(offset / static_cast<size_t>(pieceSize_)) + 1;
    PieceFault fault = PieceFault::None;
    // The last matching fault wins. EmptyForever matches whatever its piece number says.
    for (const VersionFault& f : faults_)
        if ((f.file.empty() || f.file == name) && (f.piece == piece || f.kind == PieceFault::EmptyForever))
            fault = f.kind;
    // Copied because file points into files_, which a setter may replace once the lock is
    // released.
    const std::string content = file->content;
    const size_t size = static_cast<size_t>(pieceSize_);
    auto onServe = onServe_;
    lock.unlock();

    // For 10000 bytes in pieces of 4000, offset 8000 leaves n = 2000 and last is true. An offset
    // at or past the end gives an empty last piece.
    const size_t n = offset < content.size() ? std::min(size, content.size() - offset) : 0;
    const bool last = offset + n >= content.size();
    if (onServe)
        onServe(name, piece, last);
    if (failed(fault))
        return a;
    std::string body;
    std::string next = last ? std::string() : "K" + std::to_string(offset + n);
    if (fault == PieceFault::EmptyForever) {
        body = Len5(0) + " ";
        // The key repeats the current offset, even on what would be the last piece, so the client
        // never gets further.
        next = "K" + std::to_string(offset);
    } else if (fault == PieceFault::LengthBeyondReply) {
        body = Len5(static_cast<long long>(n) + 10) + " " + content.substr(offset, n);
    } else {
        body = Len5(static_cast<long long>(n)) + " " + content.substr(offset, n);
    }
    a.packet = ReplyPacket(number_, r.trid, next, r.client_use, 0, "", body, next.empty() ? 'N' : 'Y');
    return a;
}

}  // namespace kivo::sim
