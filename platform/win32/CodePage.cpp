#include "platform/win32/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kivo {

QByteArray ToAnsi(QStringView text)
{
    if (text.isEmpty())
        return {};
    QStringEncoder enc(kAnsiCodePageName, QStringConverter::Flag::Stateless);
    if (!enc.isValid())
        CheckAnsiCodePage();
    return enc.encode(text);
}

QString FromAnsi(const char* data, qsizetype size)
{
    if (size <= 0 || !data)
        return {};
    QStringDecoder dec(kAnsiCodePageName, QStringConverter::Flag::Stateless);
    if (!dec.isValid())
        CheckAnsiCodePage();
    return dec.decode(QByteArrayView(data, size));
}

QString FromAnsiZ(const char* data, qsizetype maxBytes)
{
    if (!data || maxBytes <= 0)
        return {};
    const void* zero = std::memchr(data, 0, size_t(maxBytes));
    const qsizetype n = zero ? static_cast<const char*>(zero) - data : maxBytes;
    return FromAnsi(data, n);
}

qsizetype AnsiCutLength(const char* data, qsizetype size)
{
    qsizetype i = 0;
    while (i < size) {
        if (IsLeadByte(static_cast<unsigned char>(data[i]))) {
            if (i + 1 >= size)
                return i;
            i += 2;
        } else {
            ++i;
        }
    }
    return size;
}

bool AnsiCodePageAvailable()
{
    QStringEncoder enc(kAnsiCodePageName);
    QStringDecoder dec(kAnsiCodePageName);
    if (!enc.isValid() || !dec.isValid())
        return false;
    // Probe an extended hangul syllable that only the Microsoft table has.
    return enc.encode(QStringView(u"\uB620")) == QByteArray("\x8C\x63", 2);
}

void CheckAnsiCodePage()
{
    static const bool ok = AnsiCodePageAvailable();
    if (!ok) {
        std::fprintf(stderr,
                     "FATAL: the Korean code page converter (%s) is not available; "
                     "Qt must be built with ICU\n",
                     kAnsiCodePageName);
        std::abort();
    }
}

}  // namespace kivo

namespace {
// Fail at load time rather than on the first packet.
const bool g_codePageChecked = (kivo::CheckAnsiCodePage(), true);
}  // namespace
