#pragma once
// The version server of the simulated broker: TRN99801 at one trading server
// (201 by default). A list request (client use 1 of the updater, subject blank,
// file id "0") is answered with the file list: six bytes, then rows of nine
// "|"-separated items. A piece request (file id and name in the body, the
// continuation key as subject) is answered with one piece: a five-digit length,
// one byte, the data; the reply's key names the next piece while more follow.
// Replies of TRN99801 have no result block (the broker's codec knows this).
//
// Faults on request: a declared size other than the bytes served, a list text
// given whole (hostile names, NUL), a list reply under six bytes, a piece
// length beyond its reply, a failed reply (a result under another TR code,
// matched by serial), no reply, a connection dropped at a chosen piece, a pause
// at a chosen piece, empty pieces with a key for ever.
//
// Set up before the updater runs or between runs; the hook runs on the
// broker's thread and reads the setup under the server's own lock. Or served
// from a release folder (ServeFolder), read again at every list request, so
// that a file changed there between runs is listed anew.

#include "tests/comproc/SimBroker.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kivo::sim {

struct VersionFile {
    int id = 0;
    std::string name;   // as listed (CP949)
    std::string path;   // "\"-separated, empty: the installation folder
    std::string type = "F";
    std::string date = "20260101";
    std::string ver = "1.0";
    std::string content;
    long long declared = -1;  // listed size; -1: the content's size
    std::string id_text;      // listed id text instead of the number, when set
};

// The files of a release folder as the version server lists them: every regular
// file below it (links and other kinds left out) in the order of their paths,
// ids from 1, the folder "\"-separated, type "F", version "1", the time of the
// file's last change (yyyyMMddhhmmss, local time) as its date.
std::vector<VersionFile> ReleaseFiles(const std::string& folder);

// A file as listed and served.
inline VersionFile MakeVersionFile(int id, std::string name, std::string path, std::string type, std::string date,
                                   std::string ver, std::string content)
{
    VersionFile f;
    f.id = id;
    f.name = std::move(name);
    f.path = std::move(path);
    f.type = std::move(type);
    f.date = std::move(date);
    f.ver = std::move(ver);
    f.content = std::move(content);
    return f;
}

enum class PieceFault {
    None,
    LengthBeyondReply,  // the length field says more than the reply holds
    FailedReply,        // a result -1 under another TR code, same serial
    NoReply,            // silence: the request times out
    Drop,               // the connection is closed instead of answering
    Pause,              // no answer (the test ends the run meanwhile)
    EmptyForever,       // pieces of length 0 that keep a continuation key
};

struct VersionFault {
    std::string file;       // the file it applies to (empty: any)
    int piece = 1;          // the piece (counts from 1) it hits
    PieceFault kind = PieceFault::None;
};

class SimVersionServer {
public:
    explicit SimVersionServer(SimBroker& broker, int number = 201);
    ~SimVersionServer();

    void SetFiles(const std::vector<VersionFile>& files);
    // Serves the release in folder (ReleaseFiles), read at every list request.
    void ServeFolder(const std::string& folder);
    // The list text sent instead of the rows made from the files.
    void SetListText(const std::string& text);
    void ClearListText();
    void SetPieceSize(int bytes);
    // The list reply: its whole body (e.g. under six bytes), a failed or missing reply.
    void SetListBody(const std::string& body);
    void SetListFault(PieceFault kind);
    void SetFault(const VersionFault& fault);
    void ClearFaults();
    // Called on the broker's thread as each request is answered: file name
    // (empty for the list), the piece (from 1), whether it is the last.
    void SetOnServe(std::function<void(const std::string& file, int piece, bool last)> onServe);

    int list_requests() const;
    // Piece requests as (file id text, file name, key) in order.
    std::vector<std::vector<std::string>> piece_requests() const;
    std::string ListText() const;

private:
    HookAnswer Answer(const Received& r);

    SimBroker& broker_;
    int number_;
    mutable std::mutex mutex_;
    std::vector<VersionFile> files_;
    std::string folder_;
    bool listOverride_ = false;
    std::string listText_;
    bool bodyOverride_ = false;
    std::string listBody_;
    PieceFault listFault_ = PieceFault::None;
    int pieceSize_ = 4000;
    std::vector<VersionFault> faults_;
    std::function<void(const std::string&, int, bool)> onServe_;
    int listRequests_ = 0;
    std::vector<std::vector<std::string>> pieceRequests_;
};

}  // namespace kivo::sim
