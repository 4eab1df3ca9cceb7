#include "kivoct/setup/SetupIni.h"

#include "kivoct/setup/SetupLoadReport.h"
#include "kivoct/util/SetupValue.h"
#include "platform/vcl/IniFiles.h"

namespace kivo {
namespace {

void Unconverted(const QString& Section, const QString& Key, const QString& Text, const char* kind)
{
    TSetupLoadReport::Note(QStringLiteral("[%1] %2=%3 is not %4: the current value stays")
                               .arg(Section, Key, Text, QString::fromLatin1(kind)));
}

// The text of a number's key into Text; false when the key is missing. A key
// without a value is no number: it goes on to be noted as such.
bool NumberText(TCustomIniFile& Inf, const QString& Section, const QString& Key, QString& Text)
{
    Text = Inf.ReadString(Section, Key, QString());
    return !Text.isEmpty() || Inf.ValueExists(Section, Key);
}

}  // namespace

bool SetupSectionThere(TCustomIniFile& Inf, const QString& Section)
{
    if (Inf.SectionExists(Section))
        return true;
    TSetupLoadReport::Note(QStringLiteral("[%1] missing").arg(Section));
    return false;
}

void SetupNoteLeftOver(const TMemIniFile& Inf)
{
    for (const QString& what : Inf.Unread())
        TSetupLoadReport::Note(QStringLiteral("%1 is not read by the chart").arg(what));
    for (const QString& what : Inf.Missing())
        TSetupLoadReport::Note(QStringLiteral("%1 missing").arg(what));
}

int SetupReadInteger(TCustomIniFile& Inf, const QString& Section, const QString& Key, int Missing, int Current)
{
    QString text;
    if (!NumberText(Inf, Section, Key, text))
        return Missing;
    int v = 0;
    if (TextToInteger(text, v))
        return v;
    Unconverted(Section, Key, text, "an integer");
    return Current;
}

double SetupReadFloat(TCustomIniFile& Inf, const QString& Section, const QString& Key, double Missing,
                      double Current)
{
    QString text;
    if (!NumberText(Inf, Section, Key, text))
        return Missing;
    double v = 0;
    if (TextToFloat(text, v))
        return v;
    Unconverted(Section, Key, text, "a number");
    return Current;
}

bool SetupReadBool(TCustomIniFile& Inf, const QString& Section, const QString& Key, bool Missing, bool Current)
{
    QString text;
    if (!NumberText(Inf, Section, Key, text))
        return Missing;
    int v = 0;
    if (TextToInteger(text, v))
        return v != 0;
    Unconverted(Section, Key, text, "a boolean (0 or 1)");
    return Current;
}

QString SetupReadString(TCustomIniFile& Inf, const QString& Section, const QString& Key, const QString& Current)
{
    return Inf.ReadString(Section, Key, Current);
}

}  // namespace kivo
