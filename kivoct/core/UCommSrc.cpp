/*
 * Fills fixed-width character fields and takes byte text apart. The fillers write Len bytes and
 * add no terminating zero: text stands left with spaces after it, numbers right with zeros before
 * them.
 */
#include "kivoct/core/UCommSrc.h"

#include "platform/win32/CodePage.h"

#include <algorithm>
#include <cstring>

namespace kivo {

void cmAStrToAChar(char* Dest, std::size_t Len, const QByteArray& S)
{
    if (!Dest || Len == 0)
        return;
    std::memset(Dest, ' ', Len);
    const std::size_t n = std::min(Len, static_cast<std::size_t>(S.size()));
    if (n > 0)
        std::memcpy(Dest, S.constData(), n);
}

void cmStrToAChar(char* Dest, std::size_t Len, const QString& S)
{
    cmAStrToAChar(Dest, Len, ToAnsi(S));
}

void cmIntToAChar(char* Dest, std::size_t Len, long long Value)
{
    if (!Dest || Len == 0)
        return;
    const QByteArray text = QByteArray::number(Value);
    std::memset(Dest, '0', Len);
    // A sign takes the first byte, the zeros follow it: -42 in 5 bytes gives -0042.
    const bool signed_ = !text.isEmpty() && (text[0] == '-' || text[0] == '+');
    std::size_t at = 0;
    QByteArray digits = text;
    if (signed_) {
        Dest[0] = text[0];
        at = 1;
        digits = text.mid(1);
    }
    const std::size_t room = Len - at;
    if (room == 0)
        return;
    const std::size_t n = static_cast<std::size_t>(digits.size());
    // Too many digits lose the leading ones: 12345 in 3 bytes gives 345.
    if (n < room)
        std::memcpy(Dest + Len - n, digits.constData(), n);
    else
        std::memcpy(Dest + at, digits.constData() + (n - room), room);
}

QByteArray cmTrim(const QByteArray& S)
{
    qsizetype b = 0;
    qsizetype e = S.size();
    // Where char is signed, bytes above 127 would compare as negative and be trimmed without the
    // cast.
    while (b < e && static_cast<unsigned char>(S[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(S[e - 1]) <= 32)
        --e;
    return S.mid(b, e - b);
}

void cmAStrParse(char Sep, const QByteArray& Text, QList<QByteArray>& List)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = Text.indexOf(Sep, from);
        if (at < 0)
            break;
        List.append(Text.mid(from, at - from));
        from = at + 1;
    }
    // Added even when empty: "a," split at the comma gives two items, empty text one.
    List.append(Text.mid(from));
}

}  // namespace kivo
