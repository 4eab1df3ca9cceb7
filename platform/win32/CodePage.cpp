#include "platform/win32/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kivo {

namespace {

// The code page keeps ASCII as it is; most texts (codes, keys, numbers) are
// ASCII and need no converter, whose creation costs more than the conversion.
bool AllAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool AllAscii(const char* data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    return true;
}

}  // namespace

QByteArray ToAnsi(QStringView text)
{
    if (text.isEmpty())
        return {};
    if (AllAscii(text))
        return text.toLatin1();
    QStringEncoder enc(kAnsiCodePageName, QStringConverter::Flag::Stateless);
    if (!enc.isValid())
        CheckAnsiCodePage();
    return enc.encode(text);
}

QString FromAnsi(const char* data, qsizetype size)
{
    if (size <= 0 || !data)
        return {};
    if (AllAscii(data, size))
        return QString::fromLatin1(data, size);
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
