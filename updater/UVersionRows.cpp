/*
 * Turns file rows into bytes and back: the fixed-layout request bodies, the "|"-separated list
 * reply, the length in a piece reply and the tab-separated VERSION.INF. ParseFileList and
 * LoadVersionInf build into a local vector and hand it over only after the last row has passed, so
 * a failed call leaves the caller's rows empty. Both cut texts to the same widths. Escape and
 * Unescape have to stay a matching pair, since the line and field structure of VERSION.INF rests
 * on them.
 */
#include "updater/UVersionRows.h"

#include "kivoct/util/UCommSrc.h"
#include "platform/win32/CodePage.h"

#include <QStringDecoder>

#include <climits>
#include <cstring>

namespace kivo {

namespace {

bool RowFail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

// A decimal number of the list; 0 when the item is none.
long long ListNumber(const QByteArray& item)
{
    bool ok = false;
    const long long value = UCommSrc::cmTrim(item).toLongLong(&ok);
    return ok ? value : 0;
}

// Tabs and newlines separate the fields and rows of VERSION.INF, so none may stay raw in a text.
// Other control bytes become two hex digits, byte 7 for instance \x07. The bytes of multi-byte
// UTF-8 characters are 0x80 or above and pass unchanged.
QByteArray Escape(const QString& text)
{
    QByteArray out;
    for (const char c : text.toUtf8()) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (u < 0x20 || u == 0x7F)
            out += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out;
}

// Reverses Escape and refuses what Escape cannot have written raw: a control byte below 0x20, a
// lone backslash at the end or an unknown escape letter. The caller must not use text after false,
// as it may already have been assigned.
bool Unescape(const QByteArray& in, QString& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c != '\\') {
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            out += c;
            continue;
        }
        if (++i >= in.size())
            return false;
        switch (in[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 'x': {
            // i stands on the x, so the digits are at i + 1 and i + 2. In the three bytes \x1, i
            // is 1 and 3 >= 3 refuses the text.
            if (i + 2 >= in.size())
                return false;
            bool ok = false;
            const QByteArray hex = in.mid(i + 1, 2);
            const int v = hex.toInt(&ok, 16);
            // toInt also takes a sign or a blank, which would let "+1" pass as two hex digits.
            if (!ok || v < 0 || hex.startsWith('+') || hex.startsWith('-') || hex.contains(' '))
                return false;
            out += static_cast<char>(v);
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    // Text that is not UTF-8 was not written by us.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding waits for the whole text because an escape stands for a byte, not for a character.
    text = utf8(out);
    return !utf8.hasError();
}

bool StrictInt(const QByteArray& s, long long lo, long long hi, int& value)
{
    bool ok = false;
    const long long v = s.toLongLong(&ok);
    // Writing the number back and comparing leaves one spelling for each value: "7" passes, "007"
    // and "+7" do not.
    if (!ok || v < lo || v > hi || s != QByteArray::number(v))
        return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

namespace {

// Cut to width characters, never between the halves of a surrogate pair.
void Cut(QString& s, int width)
{
    if (s.size() <= width)
        return;
    // With width 16 and a pair at positions 15 and 16, the text is cut to 15, dropping the whole
    // pair.
    s.truncate(width > 0 && s.at(width - 1).isHighSurrogate() ? width - 1 : width);
}

}  // namespace

TFileRow CutToWidths(TFileRow row)
{
    Cut(row.file_name, kFileNameWidth);
    Cut(row.file_path, kFilePathWidth);
    Cut(row.file_base, kFileBaseWidth);
    Cut(row.file_type, kFileTypeWidth);
    Cut(row.file_sect, kFileSectWidth);
    Cut(row.file_ver, kFileVerWidth);
    Cut(row.file_date, kFileDateWidth);
    return row;
}

bool CheckFileName(const QString& name, QString* why)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return RowFail(why, QStringLiteral("bad name \"%1\"").arg(name));
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == 0xFFFD || u == u'/' || u == u'\\' || u == u':')
            return RowFail(why, QStringLiteral("bad name \"%1\"").arg(name.toHtmlEscaped()));
    }
    if (name.endsWith(QLatin1String(kPartSuffix)))
        return RowFail(why, QStringLiteral("bad name \"%1\"").arg(name));
    return true;
}

bool SplitFilePath(const QString& path, QStringList& parts, QString* why)
{
    parts.clear();
    if (path.isEmpty())
        return true;
    QString p = path;
    p.replace(u'/', u'\\');  // either separator splits, so neither can hide in a name
    // split keeps empty parts, and CheckFileName refuses them, so a leading, trailing or doubled
    // separator fails the path: "bin\data" gives two parts, "\bin" is refused. After a failure,
    // parts holds the components accepted so far.
    for (const QString& part : p.split(u'\\')) {
        QString reason;
        if (!CheckFileName(part, &reason))
            return RowFail(why, QStringLiteral("bad folder \"%1\": %2").arg(path.toHtmlEscaped(), reason));
        parts << part;
    }
    return true;
}

QByteArray ListRequest(const TSYSTEM_DATA& sys)
{
    // Fields of 4, 20 and 4 bytes, each followed by 0x1C, end at byte 30. Bytes 31 to 95 stay
    // blank in a list request.
    QByteArray b(kVersionRqSize, ' ');
    char* d = b.data();
    UCommSrc::cmStrToAChar(d + 0, 4, SysText(sys.GroupID));
    d[4] = '\x1C';
    UCommSrc::cmStrToAChar(d + 5, 20, SysText(sys.UserID));
    d[25] = '\x1C';
    UCommSrc::cmStrToAChar(d + 26, 4, QStringLiteral("0"));
    d[30] = '\x1C';
    return b;
}

QByteArray PieceRequest(const TSYSTEM_DATA& sys, const TFileRow& row)
{
    QByteArray b = ListRequest(sys);
    char* d = b.data();
    // The id replaces the "0" that ListRequest put at byte 26. The name fills bytes 31 to 94, and
    // the last separator takes byte 95, the end of the 96-byte body.
    UCommSrc::cmIntToAChar(d + 26, 4, row.file_id);
    UCommSrc::cmStrToAChar(d + 31, 64, row.file_name);
    d[95] = '\x1C';
    return b;
}

bool ParseFileList(const char* data, qsizetype len, std::vector<TFileRow>& rows, QString* why)
{
    rows.clear();
    if (!data || len < kVersionReplyHead)
        return RowFail(why, QStringLiteral("list reply of %1 bytes").arg(len));
    const char* text = data + kVersionReplyHead;
    const qsizetype avail = len - kVersionReplyHead;
    // The text may fill the reply without a terminator, so the search is bounded by the bytes
    // received.
    qsizetype n = qsizetype(::strnlen(text, size_t(avail)));
    // A NUL with text after it would hide rows; zero bytes at the very end are padding.
    for (qsizetype i = n; i < avail; ++i)
        if (text[i] != '\0')
            return RowFail(why, QStringLiteral("list text holds a NUL at byte %1").arg(n));
    // A cut at the limit could end a row inside its size.
    if (n > kVersionListMax)
        return RowFail(why, QStringLiteral("list text of %1 bytes").arg(n));
    QList<QByteArray> items;
    UCommSrc::cmAStrParse('|', QByteArray(text, n), items);
    std::vector<TFileRow> out;
    // Twenty items give two rows, starting at items 0 and 9; items 18 and 19 are left over.
    for (qsizetype i = 0; i + 9 <= items.size(); i += 9) {
        TFileRow row;
        const long long id = ListNumber(items[i]);
        const long long size = ListNumber(items[i + 8]);
        // A longer id would be cut to another file's four digits.
        if (id < 0 || id > 9999)
            return RowFail(why, QStringLiteral("file id %1 out of range").arg(id));
        if (size < 0 || size > INT_MAX)
            return RowFail(why, QStringLiteral("file size %1 out of range").arg(size));
        row.file_id = int(id);
        row.file_size = int(size);
        row.file_name = UCommSrc::cmTrim(items[i + 1]);
        row.file_path = FromAnsi(items[i + 2]);
        row.file_base = FromAnsi(items[i + 3]);
        row.file_type = FromAnsi(items[i + 4]);
        row.file_sect = FromAnsi(items[i + 5]);
        row.file_ver = FromAnsi(items[i + 6]);
        row.file_date = FromAnsi(items[i + 7]);
        // The cut comes before the checks so that the name checked is the name stored. Cutting
        // afterwards could make a new name, such as one ending in the temporary suffix.
        row = CutToWidths(row);
        QStringList parts;
        QString reason;
        if (!CheckFileName(row.file_name, &reason) || !SplitFilePath(row.file_path, parts, &reason))
            return RowFail(why, QStringLiteral("row %1: %2").arg(i / 9 + 1).arg(reason));
        out.push_back(row);
    }
    rows = std::move(out);
    return true;
}

bool ParsePiece(const char* data, qsizetype len, qsizetype& n, QString* why)
{
    n = 0;
    if (!data || len < kVersionReplyHead)
        return RowFail(why, QStringLiteral("piece reply of %1 bytes").arg(len));
    bool ok = false;
    // "01024" in the first five bytes gives 1024, which needs a reply of at least 1030 bytes. When
    // the range check fails, n still holds the refused number, so callers have to test the result
    // first.
    const int v = UCommSrc::cmTrim(QByteArray(data, 5)).toInt(&ok);
    n = ok ? v : 0;
    if (n < 0 || n > len - kVersionReplyHead)
        return RowFail(why, QStringLiteral("piece of %1 bytes in a reply of %2").arg(n).arg(len));
    return true;
}

QByteArray SaveVersionInf(const std::vector<TFileRow>& rows)
{
    QByteArray out = "KIVO VERSION.INF 1\n";
    // The count and the end line let the load notice a file that was cut short or lost rows.
    out += "rows " + QByteArray::number(qsizetype(rows.size())) + "\n";
    for (const TFileRow& r : rows) {
        out += QByteArray::number(r.file_id) + '\t' + Escape(r.file_name) + '\t' + Escape(r.file_path) + '\t' +
               Escape(r.file_base) + '\t' + Escape(r.file_type) + '\t' + Escape(r.file_sect) + '\t' +
               Escape(r.file_ver) + '\t' + Escape(r.file_date) + '\t' + QByteArray::number(r.file_size) + '\n';
    }
    out += "end\n";
    return out;
}

bool LoadVersionInf(const QByteArray& bytes, std::vector<TFileRow>& rows, QString* why)
{
    rows.clear();
    // The final newline leaves an empty last piece. The smallest whole file, with no rows,
    // therefore splits into four: header, "rows 0", "end" and the empty piece.
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 4 || !lines.last().isEmpty())
        return RowFail(why, QStringLiteral("VERSION.INF is incomplete"));
    lines.removeLast();
    if (lines[0] != "KIVO VERSION.INF 1")
        return RowFail(why, QStringLiteral("VERSION.INF has an unknown header"));
    int count = 0;
    // Header, count and end line are not rows, so two rows need five lines here.
    if (!lines[1].startsWith("rows ") || !StrictInt(lines[1].mid(5), 0, 1000000, count) ||
        count != lines.size() - 3 || lines.last() != "end")
        return RowFail(why, QStringLiteral("VERSION.INF row count does not match"));
    std::vector<TFileRow> out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // Splitting on raw tabs works because Escape writes a tab inside a text as \t.
        const QList<QByteArray> f = lines[i + 2].split('\t');
        TFileRow r;
        QString* texts[7] = {&r.file_name, &r.file_path, &r.file_base, &r.file_type,
                             &r.file_sect, &r.file_ver,  &r.file_date};
        bool ok = f.size() == 9 && StrictInt(f[0], 0, 9999, r.file_id) && StrictInt(f[8], 0, INT_MAX, r.file_size);
        for (int k = 0; ok && k < 7; ++k)
            ok = Unescape(f[k + 1], *texts[k]);
        if (!ok)
            return RowFail(why, QStringLiteral("VERSION.INF row %1 does not parse").arg(i + 1));
        out.push_back(CutToWidths(r));
    }
    rows = std::move(out);
    return true;
}

}  // namespace kivo
