#include "kivoct/setup/SetupIni.h"

#include "kivoct/setup/SetupLoadReport.h"
#include "kivoct/util/SetupValue.h"
#include "platform/vcl/IniFiles.h"
#include "platform/win32/CodePage.h"

#include <algorithm>

namespace kivo {
namespace {

void Unconverted(const QString& Section, const QString& Key, const QString& Text, const char* kind)
{
    TSetupLoadReport::Note(QStringLiteral("[%1] %2=%3 is not %4: the current value stays")
                               .arg(Section, Key, SetupShownText(Text), QString::fromLatin1(kind)));
}

const char* FormName(TSetupNumber Form)
{
    switch (Form) {
    case TSetupNumber::Count:
        return "a whole number of 0 or more";
    case TSetupNumber::Signed:
        return "an integer";
    case TSetupNumber::Decimal:
        return "a number of 0 or more";
    case TSetupNumber::SignedDecimal:
        break;
    }
    return "a number";
}

// Whether Text is a number as the chart writes it in Form. The conversions
// alone took a number cut short by a blank or control byte at its end, and
// '$' (hexadecimal), '+' or a point first: values the chart never writes.
bool WrittenForm(QStringView Text, TSetupNumber Form)
{
    const bool sign = Form == TSetupNumber::Signed || Form == TSetupNumber::SignedDecimal;
    const bool decimals = Form == TSetupNumber::Decimal || Form == TSetupNumber::SignedDecimal;
    qsizetype i = 0;
    auto digits = [&] {
        const qsizetype from = i;
        while (i < Text.size() && Text[i] >= u'0' && Text[i] <= u'9')
            ++i;
        return i > from;
    };
    auto next = [&](char16_t c) {
        if (i < Text.size() && Text[i] == c) {
            ++i;
            return true;
        }
        return false;
    };
    if (sign)
        next(u'-');
    if (!digits())
        return false;
    if (decimals && next(u'.') && !digits())
        return false;
    if (decimals && (next(u'e') || next(u'E'))) {
        if (!next(u'+'))
            next(u'-');
        if (!digits())
            return false;
    }
    return i == Text.size();
}

// The kind a whole number's text is not, for its reason: in the form but
// larger than an int holds ("260000000000"), with the bounds.
const char* IntegerName(TSetupNumber Form, QStringView Text)
{
    if (!WrittenForm(Text, Form))
        return FormName(Form);
    return Form == TSetupNumber::Signed ? "an integer of -2147483648 to 2147483647"
                                        : "a whole number of 0 to 2147483647";
}

// The text of a number's key into Text, as its line holds it (the blanks a
// read trims would hide a number cut short); false when the key is missing.
// A key without a value is no number: it goes on to be noted as such.
bool NumberText(TCustomIniFile& Inf, const QString& Section, const QString& Key, QString& Text)
{
    Text = Inf.ReadUntrimmedString(Section, Key, QString());
    return !Text.isEmpty() || Inf.ValueExists(Section, Key);
}

}  // namespace

QString SetupShownText(const QString& Text)
{
    QString out;
    for (QChar c : Text)
        out += c.unicode() < 0x20 || c.unicode() == 0x7F
                   ? QStringLiteral("<0x%1>").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                   : QString(c);
    return out;
}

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

int SetupReadInteger(TCustomIniFile& Inf, const QString& Section, const QString& Key, int Missing, int Current,
                     TSetupNumber Form)
{
    QString text;
    if (!NumberText(Inf, Section, Key, text))
        return Missing;
    int v = 0;
    if (WrittenForm(text, Form) && TextToInteger(text, v))
        return v;
    Unconverted(Section, Key, text, IntegerName(Form, text));
    return Current;
}

double SetupReadWhole(TCustomIniFile& Inf, const QString& Section, const QString& Key, double Current,
                      TSetupNumber Form)
{
    QString text;
    if (!NumberText(Inf, Section, Key, text))
        return Current;
    int v = 0;
    QString kind;
    if (SetupWholeText(text, Form, v, &kind))
        return v;
    TSetupLoadReport::Note(QStringLiteral("[%1] %2=%3 is not %4: the current value stays")
                               .arg(Section, Key, SetupShownText(text), kind));
    return Current;
}

bool SetupWholeText(QStringView Text, TSetupNumber Form, int& Value, QString* Kind)
{
    // Decimals of the form are no whole number: "2.6" or "2e1" for a period.
    const TSetupNumber whole = Form == TSetupNumber::Signed || Form == TSetupNumber::SignedDecimal
                                   ? TSetupNumber::Signed
                                   : TSetupNumber::Count;
    if (WrittenForm(Text, whole) && TextToInteger(Text, Value))
        return true;
    if (Kind)
        *Kind = QString::fromLatin1(IntegerName(whole, Text));
    return false;
}

double SetupReadFloat(TCustomIniFile& Inf, const QString& Section, const QString& Key, double Missing,
                      double Current, TSetupNumber Form)
{
    QString text;
    if (!NumberText(Inf, Section, Key, text))
        return Missing;
    double v = 0;
    if (WrittenForm(text, Form) && TextToFloat(text, v))
        return v;
    Unconverted(Section, Key, text, FormName(Form));
    return Current;
}

bool SetupReadBool(TCustomIniFile& Inf, const QString& Section, const QString& Key, bool Missing, bool Current)
{
    QString text;
    if (!NumberText(Inf, Section, Key, text))
        return Missing;
    int v = 0;
    if (WrittenForm(text, TSetupNumber::Count) && TextToInteger(text, v))
        return v != 0;
    Unconverted(Section, Key, text, "a boolean (0 or 1)");
    return Current;
}

QString SetupReadString(TCustomIniFile& Inf, const QString& Section, const QString& Key, const QString& Current)
{
    return Inf.ReadString(Section, Key, Current);
}

bool SetupKeyPartHeld(const QString& Text, TSetupKeyPart Part)
{
    const bool held = std::all_of(Text.cbegin(), Text.cend(), [Part](QChar c) {
        const bool digit = c >= u'0' && c <= u'9';
        switch (Part) {
        case TSetupKeyPart::Market:
            return digit;
        case TSetupKeyPart::Category:
            return c.isLetterOrNumber();
        case TSetupKeyPart::Code:
            break;
        }
        return digit || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    });
    return held && (Part != TSetupKeyPart::Category || FromAnsi(ToAnsi(Text)) == Text);
}

QString SetupKeyPartRefused(const QString& Section, const QString& Key, const QString& Text, TSetupKeyPart Part)
{
    const QString shown = QStringLiteral("[%1] %2=%3 is not ").arg(Section, Key, SetupShownText(Text));
    switch (Part) {
    case TSetupKeyPart::Market:
        return shown + QStringLiteral("a market (digits)");
    case TSetupKeyPart::Category:
        break;
    case TSetupKeyPart::Code:
        return shown + QStringLiteral("an instrument code (Latin letters and digits)");
    }
    // A letter the code page lacks would be written as '?', which no load takes.
    const bool letters = std::all_of(Text.cbegin(), Text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
    return shown + (letters ? QStringLiteral("a category (letters and digits of CP949)")
                            : QStringLiteral("a category (letters and digits)"));
}

QString SetupReadKeyPart(TCustomIniFile& Inf, const QString& Section, const QString& Key, const QString& Current,
                         TSetupKeyPart Part)
{
    // Untrimmed: a blank at an end is a damage too, which a trimmed read hides.
    const QString text = Inf.ReadUntrimmedString(Section, Key, QString());
    if (text.isEmpty() && !Inf.ValueExists(Section, Key))
        return Current;
    if (SetupKeyPartHeld(text, Part))
        return text;
    TSetupLoadReport::Note(SetupKeyPartRefused(Section, Key, text, Part) + QStringLiteral(": the current value stays"));
    return Current;
}

}  // namespace kivo
