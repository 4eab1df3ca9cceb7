#include "net/UKivoNumText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kivo {

namespace {

// ASCII copy of a short number text; false when it holds anything else or is too long.
bool ToAsciiBuf(QStringView text, char* buf, qsizetype cap, qsizetype* len)
{
    if (text.size() >= cap)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return false;
        buf[i] = char(c);
    }
    *len = text.size();
    return true;
}

template <typename T>
T ParseInt(QStringView text, T def)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    char buf[64];
    qsizetype n = 0;
    if (!ToAsciiBuf(text.mid(i), buf, sizeof buf, &n) || n == 0)
        return def;
    const char* first = buf;
    const char* last = buf + n;
    bool neg = false;
    if (*first == '+' || *first == '-') {
        neg = *first == '-';
        ++first;
    }
    if (first == last || *first < '0' || *first > '9')
        return def;
    // Parse as unsigned magnitude so that the most negative value converts.
    std::uint64_t mag = 0;
    auto [ptr, ec] = std::from_chars(first, last, mag, 10);
    if (ec != std::errc() || ptr != last)
        return def;
    using U = std::make_unsigned_t<T>;
    const std::uint64_t limit = neg ? std::uint64_t(U(std::numeric_limits<T>::max()) + 1u)
                                    : std::uint64_t(std::numeric_limits<T>::max());
    if (mag > limit)
        return def;
    if (neg)
        return mag == limit ? std::numeric_limits<T>::min() : T(-std::int64_t(mag));
    return T(mag);
}

}  // namespace

int StrToIntDef(QStringView text, int def)
{
    return ParseInt<int>(text, def);
}

std::int64_t StrToInt64Def(QStringView text, std::int64_t def)
{
    return ParseInt<std::int64_t>(text, def);
}

double StrToFloatDef(QStringView text, double def)
{
    text = TrimBlanks(text);
    char buf[400];
    qsizetype n = 0;
    if (text.isEmpty() || !ToAsciiBuf(text, buf, sizeof buf, &n))
        return def;
    const char* first = buf;
    const char* last = buf + n;
    bool neg = false;
    if (*first == '+' || *first == '-') {
        neg = *first == '-';
        ++first;
    }
    if (first == last || !((*first >= '0' && *first <= '9') || *first == '.'))
        return def;
    double v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ec != std::errc() || ptr != last || !std::isfinite(v))
        return def;
    return neg ? -v : v;
}

bool StrToBoolDef(QStringView text, bool def)
{
    const QStringView t = TrimBlanks(text);
    if (t.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    const std::int64_t sentinel = std::numeric_limits<std::int64_t>::min();
    const std::int64_t v = StrToInt64Def(text, sentinel);
    if (v == sentinel)
        return def;
    return v != 0;
}

QString FloatToStr(double value)
{
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc())
        return QStringLiteral("0");
    return QString::fromLatin1(buf, ptr - buf);
}

QString PadRight(const QString& text, int width)
{
    if (text.size() >= width)
        return text;
    QString out = text;
    out.resize(width, u' ');
    return out;
}

QStringView TrimBlanks(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b].unicode() <= 32)
        ++b;
    while (e > b && text[e - 1].unicode() <= 32)
        --e;
    return text.mid(b, e - b);
}

}  // namespace kivo
