#include "net/UKivoNumText.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <cmath>
#include <limits>

namespace kivo {

// Puts Latin-1 bytes into out, reusing its buffer when it has one of its own:
// unpacking a list again then allocates nothing per cell.
void SetLatin1(QString& out, const char* p, qsizetype n)
{
    out.resize(n);
    QChar* d = out.data();
    for (qsizetype i = 0; i < n; ++i)
        d[i] = QChar(char16_t(static_cast<unsigned char>(p[i])));
}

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

namespace {

// The widest decimals a scaled value is written with; a definition asking for
// more gets this many.
constexpr int kMaxDecimals = 100;

// The decimal number 0.D x 10^point (n digits D, most significant first, at
// most 20) rounded half away from zero to the given decimals.
void RoundDecimal(bool neg, const char* in, int n, int point, int decimals, QString& out_)
{
    char digits[24];
    n = std::min(n, 20);
    std::memcpy(digits + 1, in, size_t(n));
    char* d = digits + 1;  // room for a carry in front
    bool any = false;
    for (int i = 0; i < n; ++i)
        any |= d[i] != '0';
    if (!any) {
        n = 0;
        point = 1;
    }
    const long keep = long(point) + decimals;
    if (keep < 0) {
        n = 0;
    } else if (keep < n) {
        const bool up = d[keep] >= '5';
        n = int(keep);
        if (up) {
            int i = n - 1;
            while (i >= 0 && d[i] == '9') {
                d[i] = '0';
                --i;
            }
            if (i >= 0) {
                ++d[i];
            } else {
                --d;
                d[0] = '1';
                ++n;
                ++point;
            }
        }
    }
    char small[64];
    std::string big;
    const size_t need = size_t(std::max(point, 1)) + size_t(decimals) + 3;
    char* out = small;
    if (need > sizeof small) {
        big.resize(need);
        out = big.data();
    }
    size_t len = 1;  // out[0] is kept for the sign
    bool nonZero = false;
    if (point <= 0) {
        out[len++] = '0';
    } else {
        for (int i = 0; i < point; ++i) {
            const char c = i < n ? d[i] : '0';
            nonZero |= c != '0';
            out[len++] = c;
        }
    }
    if (decimals > 0) {
        out[len++] = '.';
        for (int i = 0; i < decimals; ++i) {
            const long at = long(point) + i;
            const char c = at >= 0 && at < n ? d[at] : '0';
            nonZero |= c != '0';
            out[len++] = c;
        }
    }
    if (neg && nonZero) {
        out[0] = '-';
        SetLatin1(out_, out, qsizetype(len));
    } else {
        SetLatin1(out_, out + 1, qsizetype(len - 1));
    }
}

// Digits and exponent of a scientific text "d.ddde+x" into RoundDecimal.
void RoundScientific(const char* s, const char* end, int decimals, QString& out)
{
    bool neg = false;
    if (*s == '-') {
        neg = true;
        ++s;
    }
    char digits[24];
    int n = 0;
    for (; s < end && n < 20; ++s) {
        if (*s >= '0' && *s <= '9')
            digits[n++] = *s;
        else if (*s != '.')
            break;
    }
    int exp = 0;
    if (s < end && (*s == 'e' || *s == 'E'))
        std::from_chars(s[1] == '+' ? s + 2 : s + 1, end, exp);
    RoundDecimal(neg, digits, n, exp + 1, decimals, out);
}

constexpr std::int64_t kExactLimit = 1000000000000000000LL;  // 10^18: 18 digits are exact

// 10^k for a divisor that is a power of ten (1 .. 10^18); -1 for any other.
int PowerOfTen(std::int64_t div)
{
    int k = 0;
    if (div <= 0)
        return -1;
    while (div % 10 == 0) {
        div /= 10;
        ++k;
    }
    return div == 1 ? k : -1;
}

}  // namespace

void FormatFixedInto(long double v, int decimals, QString& out)
{
    if (decimals < 0)
        decimals = 6;
    decimals = std::min(decimals, kMaxDecimals);
    if (std::isnan(v)) {
        out = QStringLiteral("NAN");
        return;
    }
    if (std::isinf(v)) {
        out = v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
        return;
    }
    char buf[64];
    // A value that is a double needs no extended conversion for its digits.
    const double asDouble = static_cast<double>(v);
    const auto [end, ec] = static_cast<long double>(asDouble) == v
        ? std::to_chars(buf, buf + sizeof buf, asDouble, std::chars_format::scientific, 17)
        : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 17);
    if (ec != std::errc()) {
        SetLatin1(out, "0", 1);
        return;
    }
    RoundScientific(buf, end, decimals, out);
}

void FormatScaledInto(std::int64_t v, std::int32_t div, int decimals, QString& out)
{
    const int k = PowerOfTen(div);
    if (k < 0 || v <= -kExactLimit || v >= kExactLimit || decimals < 0) {
        FormatFixedInto(static_cast<long double>(v) / div, decimals, out);
        return;
    }
    decimals = std::min(decimals, kMaxDecimals);
    const bool neg = v < 0;
    const std::uint64_t mag = neg ? std::uint64_t(-v) : std::uint64_t(v);
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, mag);
    (void)ec;
    const int n = int(end - buf);
    RoundDecimal(neg, buf, n, n - k, decimals, out);
}

// "%.*f" of an extended value as the system's formatter writes it: the value
// taken to 18 significant digits, then rounded half away from zero to the
// decimals asked for. A scaled price such as 12345 / 1000 thus reads 12.35,
// whatever the binary value's last bits.
QString FormatFixed(long double v, int decimals)
{
    QString out;
    FormatFixedInto(v, decimals, out);
    return out;
}

// An integer divided by the divisor, written as FormatFixed writes it. Exact
// decimal arithmetic where it gives the same text (a power-of-ten divisor and
// at most 18 digits); the extended division otherwise.
QString FormatScaled(std::int64_t v, std::int32_t div, int decimals)
{
    QString out;
    FormatScaledInto(v, div, decimals, out);
    return out;
}

}  // namespace kivo
