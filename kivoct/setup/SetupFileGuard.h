#pragma once
// The whole-file side of the chart setup files (the chart's layout and the
// catalogue): the end of a load, the start and the writing of a save, and
// what the host is told. A file that did not load whole is copied aside
// (Name + ".damaged", else ".damaged1" ... ".damaged9"; a copy of the same
// bytes already there serves) before a save can write over it; when no copy
// can be made, saves over it are refused until the host moves it away or it
// loads whole. Each owner of such files (the chart properties, the catalogue)
// keeps one guard. User-interface thread.
//
//   TSetupLoadReport report;
//   ... read the file ...
//   return FFiles.Loaded(name, report, Error);          // false: Error adds what, and where the copy is
//   if (!FFiles.MayWrite(name, Error)) return false;    // before a save
//   return SetupWriteFile(image, name, "TXxx::Save", Error);

#include <QString>
#include <QStringList>

namespace kivo {

class TMemIniFile;
class TSetupLoadReport;

class TSetupFileGuard {
public:
    // The end of a load of Name: true (Error untouched) when the report is
    // whole and the file's bytes are as a save leaves them: whole lines, all
    // ended alike, text in the code page. Otherwise the copy is made, the log
    // and Error (when given, after what it holds: SetupLoadFailed) say what
    // was wrong and where the copy is, and false.
    bool Loaded(const QString& Name, TSetupLoadReport& Report, QString* Error);
    // Before a save to Name: false (Error and the log say why) when it must
    // not be written over.
    bool MayWrite(const QString& Name, QString* Error) const;

private:
    QStringList FRefused;  // absolute paths
};

// A failure of Who (the operation), Text saying what: the log says it, and
// Error (when given) gets it after what it holds, on a line of its own; false.
bool SetupFailed(const char* Who, const QString& Text, QString* Error);
// A failed load, Text saying what: the log says it, and Error (when given)
// gets it after what it holds, on a line of its own, so that one text can
// carry the reasons of both files; false.
bool SetupLoadFailed(const QString& Text, QString* Error);
// Writes Image as the file Name (CP949, CRLF), replacing an old one only once
// the new one is complete; false (Error and the log, as SetupFailed) when it
// cannot, else true with Error as it was.
bool SetupWriteFile(const TMemIniFile& Image, const QString& Name, const char* Who, QString* Error);

}  // namespace kivo
