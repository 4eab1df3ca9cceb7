#pragma once
// Typed reads of the chart's INF files for the setup objects. A missing key
// gives the caller's value for it (Missing, else the current value); a text
// that is no number in the form the chart writes (TSetupNumber), an empty
// one among them (the chart writes no number empty), keeps the current value
// and is noted, with its section and key, in the open load report
// (SetupLoadReport.h) and the log, so a hand-edited or damaged file never
// stops a load and never passes for a whole one.
// User-interface thread, like the setup objects.

#include <QString>
#include <QStringView>

namespace kivo {

class TCustomIniFile;
class TMemIniFile;

// The form of a number as the chart writes it. Any other text is no number,
// the bytes a damage leaves among them: a blank or control byte in it or at
// its ends (the number cut short), '+', '$' (hexadecimal), a point where the
// value is whole, a '-' where it is never below 0, a point first (".4").
enum class TSetupNumber {
    Count,          // digits
    Signed,         // digits, '-' before them when below 0
    Decimal,        // digits, a point and digits, an exponent ("1e-05", "1e+20")
    SignedDecimal,  // the same, '-' before it when below 0
};

int SetupReadInteger(TCustomIniFile& Inf, const QString& Section, const QString& Key, int Missing, int Current,
                     TSetupNumber Form = TSetupNumber::Count);
inline int SetupReadInteger(TCustomIniFile& Inf, const QString& Section, const QString& Key, int Current,
                            TSetupNumber Form = TSetupNumber::Count)
{
    return SetupReadInteger(Inf, Section, Key, Current, Current, Form);
}
// A parameter registered with a whole number (a period, a count): digits, a
// '-' before them only in a Signed or SignedDecimal form, and no larger than
// an int holds; a point or an exponent is no whole number. Any other text is
// noted and Current stays, as is a missing key. The value is given as the
// double the parameter keeps.
double SetupReadWhole(TCustomIniFile& Inf, const QString& Section, const QString& Key, double Current,
                      TSetupNumber Form);
// Whether Text is such a whole number (SetupReadWhole's rule, for a value
// typed rather than read): Value set; else false, and Kind says what it is
// not ("a whole number of 0 to 2147483647").
bool SetupWholeText(QStringView Text, TSetupNumber Form, int& Value, QString* Kind = nullptr);
double SetupReadFloat(TCustomIniFile& Inf, const QString& Section, const QString& Key, double Missing,
                      double Current, TSetupNumber Form = TSetupNumber::Decimal);
inline double SetupReadFloat(TCustomIniFile& Inf, const QString& Section, const QString& Key, double Current,
                             TSetupNumber Form = TSetupNumber::Decimal)
{
    return SetupReadFloat(Inf, Section, Key, Current, Current, Form);
}
// Missing: Missing; not digits: Current (noted); else the number is not 0.
bool SetupReadBool(TCustomIniFile& Inf, const QString& Section, const QString& Key, bool Missing, bool Current);
inline bool SetupReadBool(TCustomIniFile& Inf, const QString& Section, const QString& Key, bool Current)
{
    return SetupReadBool(Inf, Section, Key, Current, Current);
}
// Text with its control bytes shown as "<0x10>", for a reason that names a value.
QString SetupShownText(const QString& Text);
QString SetupReadString(TCustomIniFile& Inf, const QString& Section, const QString& Key, const QString& Current);

// A part of an instrument key ("market.category.code") as the layout holds it.
// A market is digits, a category letters and digits (a Korean one among them),
// a code Latin letters and digits ("1.F.101W9000"); any part may be empty (no
// instrument yet, "2..001"). A blank, a control byte or a punctuation mark
// ('.' would split the key) is in no instrument's key: such a text keeps the
// current value and is noted. A missing key gives Current.
enum class TSetupKeyPart {
    Market,
    Category,
    Code,
};
QString SetupReadKeyPart(TCustomIniFile& Inf, const QString& Section, const QString& Key, const QString& Current,
                         TSetupKeyPart Part);
// Whether Text is a part of that kind that the layout holds and a load takes
// back as it was (written in CP949, a character the code page lacks becomes '?').
bool SetupKeyPartHeld(const QString& Text, TSetupKeyPart Part);
// What a load says of a part it does not take, for a save that refuses to
// write one: "[PROP_MAIN] CODE=101-W9 is not an instrument code (Latin
// letters and digits)".
QString SetupKeyPartRefused(const QString& Section, const QString& Key, const QString& Text, TSetupKeyPart Part);
// Whether Section is in the file; a missing one is noted ("[Section] missing").
bool SetupSectionThere(TCustomIniFile& Inf, const QString& Section);
// At the end of a load: notes every section, key or line of the file that
// no read took, and every key a read found missing from its section. A file
// with either holds settings the chart did not take (a broken name reads as
// a missing one, the value falls back to its default).
void SetupNoteLeftOver(const TMemIniFile& Inf);

}  // namespace kivo
