#pragma once
// Typed reads of the chart's INF files for the setup objects. A missing key
// gives the caller's value for it (Missing, else the current value); a text
// that does not convert, an empty one among them (the chart writes no number
// empty), keeps the current value and is noted, with its section and key, in
// the open load report (SetupLoadReport.h) and the log, so a hand-edited or
// damaged file never stops a load and never passes for a whole one.
// User-interface thread, like the setup objects.

#include <QString>

namespace kivo {

class TCustomIniFile;
class TMemIniFile;

int SetupReadInteger(TCustomIniFile& Inf, const QString& Section, const QString& Key, int Missing, int Current);
inline int SetupReadInteger(TCustomIniFile& Inf, const QString& Section, const QString& Key, int Current)
{
    return SetupReadInteger(Inf, Section, Key, Current, Current);
}
double SetupReadFloat(TCustomIniFile& Inf, const QString& Section, const QString& Key, double Missing,
                      double Current);
inline double SetupReadFloat(TCustomIniFile& Inf, const QString& Section, const QString& Key, double Current)
{
    return SetupReadFloat(Inf, Section, Key, Current, Current);
}
// Missing: Missing; not a number: Current (noted); else the number is not 0.
bool SetupReadBool(TCustomIniFile& Inf, const QString& Section, const QString& Key, bool Missing, bool Current);
inline bool SetupReadBool(TCustomIniFile& Inf, const QString& Section, const QString& Key, bool Current)
{
    return SetupReadBool(Inf, Section, Key, Current, Current);
}
QString SetupReadString(TCustomIniFile& Inf, const QString& Section, const QString& Key, const QString& Current);
// Whether Section is in the file; a missing one is noted ("[Section] missing").
bool SetupSectionThere(TCustomIniFile& Inf, const QString& Section);
// At the end of a load: notes every section, key or line of the file that
// no read took, and every key a read found missing from its section. A file
// with either holds settings the chart did not take (a broken name reads as
// a missing one, the value falls back to its default).
void SetupNoteLeftOver(const TMemIniFile& Inf);

}  // namespace kivo
