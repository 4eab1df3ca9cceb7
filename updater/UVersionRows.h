#pragma once
// The rows of the updater's file tables and everything that reads or writes
// them from outside: the TRN99801 request bodies, the list and piece replies of
// the version server, and VERSION.INF. Pure functions over bytes; any thread.
//
// Everything from outside is checked here before a row exists: a list with one
// bad row is refused whole, so nothing of it is ever written to disk.

#include "updater/USystemData.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace kivo {

// Widths of the text fields, in characters; longer texts are cut when stored.
inline constexpr int kFileNameWidth = 64;
inline constexpr int kFilePathWidth = 255;
inline constexpr int kFileBaseWidth = 255;
inline constexpr int kFileTypeWidth = 20;
inline constexpr int kFileSectWidth = 20;
inline constexpr int kFileVerWidth = 16;
inline constexpr int kFileDateWidth = 166;

// The request body of TRN99801.
inline constexpr int kVersionRqSize = 96;
// Bytes before the text of a list reply and before the data of a piece reply.
inline constexpr int kVersionReplyHead = 6;
// The longest list text read.
inline constexpr int kVersionListMax = 70001;

// Name of the temporary file beside a file being written; server names ending
// so are refused, and leftovers of a killed run are removed at the next start.
inline constexpr char kPartSuffix[] = ".hxupd-part";

struct TFileRow {
    int file_id = 0;
    QString file_name;
    QString file_path;
    QString file_base;
    QString file_type;
    QString file_sect;
    QString file_ver;
    QString file_date;
    int file_size = 0;

    bool operator==(const TFileRow&) const = default;
};

// The row with every text cut to its field's width.
TFileRow CutToWidths(TFileRow row);

// A server's file name: refused when empty, "." or "..", holding a separator,
// a drive name (':'), a control character or an undecodable byte, or ending
// in the temporary suffix.
bool CheckFileName(const QString& name, QString* why);
// A server's folder below the installation ("\" separates; empty: the
// installation folder itself) into its components, each checked as a name.
bool SplitFilePath(const QString& path, QStringList& parts, QString* why);

// The list request and the piece request of row (file_id as four digits).
QByteArray ListRequest(const TSYSTEM_DATA& sys);
QByteArray PieceRequest(const TSYSTEM_DATA& sys, const TFileRow& row);

// The list reply into rows (nine "|"-separated items each; a remainder of
// fewer items is ignored). False with the reason when the reply is shorter
// than its head, its text holds a NUL before its end or is longer than
// kVersionListMax, or a row has a bad id, size or name.
bool ParseFileList(const char* data, qsizetype len, std::vector<TFileRow>& rows, QString* why);

// The piece reply: its data length n (bytes 0-4; no number gives 0), the data
// from byte 6. False when the reply is shorter than its head or n does not fit it.
bool ParsePiece(const char* data, qsizetype len, qsizetype& n, QString* why);

// VERSION.INF: a versioned header, the row count, one escaped row per line, an
// end line. Load is all or nothing.
QByteArray SaveVersionInf(const std::vector<TFileRow>& rows);
bool LoadVersionInf(const QByteArray& bytes, std::vector<TFileRow>& rows, QString* why);

}  // namespace kivo
