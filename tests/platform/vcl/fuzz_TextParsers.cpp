// Text forms read from files and settings: string list texts and INI lines.
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/StringList.h"
#include "platform/win32/CodePage.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

using namespace kivo;

namespace {
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = FromAnsi(reinterpret_cast<const char*>(data), qsizetype(size));

    // Comma text read back from what it writes gives the same lines.
    TStringList l;
    l.SetCommaText(text);
    TStringList again;
    again.SetCommaText(l.CommaText());
    if (again.ToStringList() != l.ToStringList())
        std::abort();

    // The same with the first byte as delimiter, strict and not (a blank or
    // NUL as delimiter cannot come back: blanks separate, NUL ends the text).
    if (size > 1 && data[0] > 0x20 && data[0] != '"' && data[0] < 0x80) {
        for (bool strict : {false, true}) {
            TStringList d;
            d.SetDelimiter(QChar(char16_t(data[0])));
            d.SetStrictDelimiter(strict);
            d.SetDelimitedText(text.mid(1));
            TStringList back;
            back.SetDelimiter(d.Delimiter());
            back.SetStrictDelimiter(strict);
            back.SetDelimitedText(d.DelimitedText());
            if (back.ToStringList() != d.ToStringList())
                std::abort();
        }
    }

    TStringList lines;
    lines.SetText(text);
    lines.SetSorted(true);
    for (int i = 0; i < lines.Count(); ++i) {
        (void)lines.Names(i);
        (void)lines.ValueFromIndex(i);
        if (lines.IndexOf(lines.Strings(i)) < 0)
            std::abort();
    }

    // INI lines: what GetStrings gives reads back the same.
    TMemIniFile ini(QStringLiteral("/nonexistent/fuzz.ini"));
    ini.SetStrings(lines.ToStringList());
    TMemIniFile copy(QStringLiteral("/nonexistent/fuzz.ini"));
    copy.SetStrings(ini.GetStrings());
    if (copy.GetStrings() != ini.GetStrings())
        std::abort();
    for (const QString& sec : ini.ReadSections())
        for (const QString& key : ini.ReadSection(sec))
            (void)(ini.ReadFloat(sec, key, 0) + ini.ReadInteger(sec, key, 0));
    return 0;
}
