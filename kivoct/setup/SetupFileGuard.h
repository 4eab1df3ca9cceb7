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
//   return FFiles.Loaded(name, report, Error);          // false: Error says what, and where the copy is
//   if (!FFiles.MayWrite(name, Error)) return false;    // before a save
//   return SetupWriteFile(image, name, "TXxx::Save", Error);

#include <QString>
#include <QStringList>

namespace kivo {

class TMemIniFile;
class TSetupLoadReport;

class TSetupFileGuard {
public:
    // The end of a load of Name: true when the report is whole and the file
    // ends with a whole line; otherwise the copy is made, Error (when given)
    // and the log say what was wrong and where the copy is, and false.
    bool Loaded(const QString& Name, TSetupLoadReport& Report, QString* Error);
    // Before a save to Name: false (Error and the log say why) when it must
    // not be written over.
    bool MayWrite(const QString& Name, QString* Error) const;

private:
    QStringList FRefused;  // absolute paths
};

// A failure of Who (the operation), Text saying what: Error (when given) and
// the log say it; false.
bool SetupFailed(const char* Who, const QString& Text, QString* Error);
// Writes Image as the file Name (CP949, CRLF), replacing an old one only once
// the new one is complete; false (Error and the log) when it cannot, else
// true with Error emptied.
bool SetupWriteFile(const TMemIniFile& Image, const QString& Name, const char* Who, QString* Error);

}  // namespace kivo
