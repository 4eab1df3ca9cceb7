/*
 * Folds and compares texts one UTF-16 unit at a time through AsciiUpperChar, without any locale.
 */
#include "kivoct/util/AsciiCase.h"

namespace kivo {

QString AsciiUpper(QStringView s)
{
    QString r(s.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(r.data());
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = AsciiUpperChar(s[i].unicode());
    return r;
}

bool AsciiSameText(QStringView a, QStringView b)
{
    // Folding never changes the length, so texts of different length can't match.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (AsciiUpperChar(a[i].unicode()) != AsciiUpperChar(b[i].unicode()))
            return false;
    return true;
}

int AsciiCompareText(QStringView a, QStringView b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = AsciiUpperChar(a[i].unicode());
        const char16_t y = AsciiUpperChar(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // A text that is the start of the other sorts first: "ab" against "ABC" gives -1.
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace kivo
