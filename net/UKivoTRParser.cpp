#include "net/UKivoTRParser.h"

#include "net/UKivoTRDef.h"
#include "platform/vcl/AppPaths.h"
#include "platform/vcl/FileSave.h"
#include "platform/win32/CodePage.h"

#include <QFileInfo>
#include <QStringView>
#include <QtGlobal>

#include <climits>

namespace {

const QString kBeginMap = QStringLiteral("BEGIN_MAP");
const QString kEndMap = QStringLiteral("END_MAP");

// Trims blanks and control characters (codes up to 32) from both ends.
QStringView TrimCtl(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.sliced(b, e - b);
}

bool IsComment(QStringView s) { return s.startsWith(u"//"); }

// The one splitter behind ParseLn; tooMany tells a line of more than 11 fields
// from a blank or comment line, which both give 0.
int SplitLine(QStringView line, TTokens& tokens, bool* tooMany)
{
    if (tooMany)
        *tooMany = false;
    const QStringView text = TrimCtl(line);
    if (text.isEmpty())
        return 0;
    for (QString& t : tokens)
        t.clear();

    qsizetype pos = 0;
    int i = 0;
    while (i < TRTokenCount) {
        const qsizetype comma = text.indexOf(u',', pos);
        if (comma == pos) {
            // An empty field between commas takes no position.
            ++pos;
            continue;
        }
        if (comma > pos) {
            const QStringView field = TrimCtl(text.sliced(pos, comma - pos));
            if (IsComment(field))
                return i;
            tokens[i] = field.toString();
            ++i;
            pos = comma + 1;
            continue;
        }
        const QStringView rest = TrimCtl(text.sliced(pos));
        if (IsComment(rest))
            return i;
        tokens[i] = rest.toString();
        return i + 1;
    }
    if (tooMany)
        *tooMany = true;
    return 0;
}

// Text of one raw line for splitting; the line end goes with the trimming.
QString LineText(const QByteArray& raw)
{
    for (const char c : raw) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return kivo::FromAnsi(raw);
    }
    return QString::fromLatin1(raw);
}

bool HasLineEnd(const QByteArray& raw)
{
    return raw.endsWith('\n') || raw.endsWith('\r');
}

// Cuts file bytes into lines at CRLF, LF or CR, each line keeping its end.
QList<QByteArray> SplitRawLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r')
            continue;
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        lines.append(bytes.sliced(start, i + 1 - start));
        start = i + 1;
    }
    if (start < n)
        lines.append(bytes.sliced(start));
    return lines;
}

// Splits "<group>.A.B" into the file group and the map name "A.B". The group
// becomes a file name in TRPath, so it must be a plain name.
bool SplitTRName(const QString& trName, QString* group, QString* map)
{
    QStringList parts;
    StrParse(u'.', trName, parts);
    if (parts.size() != 3 || !kivo::IsPlainName(parts.at(0)))
        return false;
    *group = parts.at(0);
    *map = parts.at(1) + u'.' + parts.at(2);
    return true;
}

}  // namespace

TTRParser::TTRParser()
    : FTokens(TRGridRows)
{
}

TTRParser::~TTRParser() = default;

QString TTRParser::Where(int Line) const
{
    const QString file = FFileName.isEmpty() ? QStringLiteral("(lines in memory)") : FFileName;
    return file + u':' + QString::number(Line + 1);
}

bool TTRParser::LoadFile(const QString& FileName)
{
    FSource.clear();
    if (!kivo::IsPlainName(FileName)) {
        qWarning("TTRParser::LoadFile: refused file name \"%s\": not a plain name in the TR folder",
                 qUtf8Printable(FileName));
        return false;
    }
    const QString path = kivo::JoinPath(FTRPath, FileName);
    if (!QFileInfo(path).isFile())
        return false;
    const qsizetype dot = FileName.indexOf(u'.');
    if (dot <= 0)
        return false;

    QByteArray bytes;
    QString error;
    if (!kivo::ReadWholeFile(path, &bytes, &error)) {
        qWarning("TTRParser::LoadFile: cannot read %s: %s", qUtf8Printable(path), qUtf8Printable(error));
        return false;
    }
    FTRGroup = FileName.left(dot);
    FFileName = path;
    FSource = SplitRawLines(bytes);
    return true;
}

int TTRParser::ParseLn(const QString& Line, TTokens& Tokens)
{
    return SplitLine(Line, Tokens, nullptr);
}

int TTRParser::Parse(const QString& TRName)
{
    FTokens[0][0].clear();
    FRecordCount = 1;
    FStartPos = -1;
    FEndPos = -1;

    const int lineCount = int(qMin<qsizetype>(FSource.size(), INT_MAX));
    int line = 0;
    for (; line < lineCount; ++line) {
        bool tooMany = false;
        SplitLine(LineText(FSource.at(line)), FTokens[0], &tooMany);
        // The tokens decide, not the count: a BEGIN_MAP line of more than 11
        // fields still opens its block.
        if (FTokens[0][0] == kBeginMap && FTokens[0][1] == TRName) {
            FStartPos = line;
            if (tooMany)
                qWarning("TTRParser::Parse: %s: BEGIN_MAP line of %s has more than 11 fields",
                         qUtf8Printable(Where(line)), qUtf8Printable(TRName));
            break;
        }
    }
    if (FStartPos < 0)
        return 0;

    // The grid ends at row 300, which is kept for the END_MAP line: body lines
    // beyond the 299th are dropped (and logged), RecordCount stays at 300, and
    // EndPos still points at the block's real END_MAP line, so deleting or
    // replacing the block removes all of it.
    int dropped = 0;
    int firstDropped = -1;
    TTokens row;
    for (line = FStartPos + 1; line < lineCount; ++line) {
        bool tooMany = false;
        if (SplitLine(LineText(FSource.at(line)), row, &tooMany) == 0) {
            if (tooMany)
                qWarning("TTRParser::Parse: %s: line of more than 11 fields in block %s is ignored",
                         qUtf8Printable(Where(line)), qUtf8Printable(TRName));
            continue;
        }
        if (row[0] == kEndMap) {
            FTokens[FRecordCount] = std::move(row);
            FEndPos = line;
            break;
        }
        if (FRecordCount < TRGridRows - 1) {
            FTokens[FRecordCount] = std::move(row);
            ++FRecordCount;
        } else {
            if (dropped++ == 0)
                firstDropped = line;
        }
    }
    if (dropped > 0)
        qWarning("TTRParser::Parse: %s: block %s has more than %d body lines; %d lines from here on are dropped",
                 qUtf8Printable(Where(firstDropped)), qUtf8Printable(TRName), TRGridRows - 2, dropped);
    if (FEndPos < 0) {
        for (QString& t : FTokens[FRecordCount])
            t.clear();
        qWarning("TTRParser::Parse: %s: block %s has no END_MAP and runs to the end of the file",
                 qUtf8Printable(Where(FStartPos)), qUtf8Printable(TRName));
    }
    return FRecordCount;
}

void TTRParser::LoadTRList(QStringList& TRList)
{
    for (const QByteArray& raw : std::as_const(FSource)) {
        FListTokens[0].clear();
        ParseLn(LineText(raw), FListTokens);
        if (FListTokens[0] == kBeginMap)
            TRList.append(FTRGroup + u'.' + FListTokens[1]);
    }
}

QString TTRParser::GetTokens(int Row, int Col) const
{
    if (Row < 0 || Row >= TRGridRows || Col < 0 || Col >= TRTokenCount)
        return {};
    return FTokens[Row][Col];
}

void TTRParser::SetTokens(int Row, int Col, const QString& Value)
{
    if (Row < 0 || Row >= TRGridRows || Col < 0 || Col >= TRTokenCount)
        return;
    FTokens[Row][Col] = Value;
}

void TTRParser::SetSource(const QStringList& List)
{
    FSource.clear();
    FSource.reserve(List.size());
    for (const QString& s : List)
        FSource.append(kivo::ToAnsi(s));
    FFileName.clear();
}

void TTRParser::SetSource(const QList<QByteArray>& Lines)
{
    FSource = Lines;
    FFileName.clear();
}

bool TTRParser::DeleteRQ(const QString& TRName) { return DeleteBlock(TRName, QStringLiteral(".RQ")); }
bool TTRParser::DeleteSB(const QString& TRName) { return DeleteBlock(TRName, QStringLiteral(".SB")); }

bool TTRParser::SaveRQ(const QString& TRName, const QStringList& TRFields)
{
    return SaveBlock(TRName, TRFields, QStringLiteral(".RQ"));
}

bool TTRParser::SaveSB(const QString& TRName, const QStringList& TRFields)
{
    return SaveBlock(TRName, TRFields, QStringLiteral(".SB"));
}

bool TTRParser::DeleteBlock(const QString& TRName, const QString& Ext)
{
    QString group;
    QString map;
    if (!SplitTRName(TRName, &group, &map)) {
        qWarning("TTRParser::Delete: refused transaction name \"%s\"", qUtf8Printable(TRName));
        return false;
    }
    const QString fileName = group + Ext;
    if (!LoadFile(fileName))
        return false;
    // A block without body lines, or without END_MAP, stays where it is.
    if (Parse(map) < 2 || FEndPos < FStartPos)
        return false;
    FSource.remove(FStartPos, FEndPos - FStartPos + 1);
    return WriteSource(fileName);
}

bool TTRParser::SaveBlock(const QString& TRName, const QStringList& TRFields, const QString& Ext)
{
    QString group;
    QString map;
    if (!SplitTRName(TRName, &group, &map)) {
        qWarning("TTRParser::Save: refused transaction name \"%s\"", qUtf8Printable(TRName));
        return false;
    }
    const QString fileName = group + Ext;
    const QString path = kivo::JoinPath(FTRPath, fileName);
    if (!LoadFile(fileName)) {
        // Only a missing file may start afresh: writing over one that could not
        // be read would lose every other block in it.
        if (QFileInfo::exists(path)) {
            qWarning("TTRParser::Save: %s exists but cannot be read; not written", qUtf8Printable(path));
            return false;
        }
        FFileName = path;
    }
    // A character the code page cannot hold would be written as '?' (a
    // trail byte is never '?', so counting them finds every one).
    QList<QByteArray> added;
    added.reserve(TRFields.size());
    for (const QString& s : TRFields) {
        QByteArray line = kivo::ToAnsi(s);
        if (line.count('?') != s.count(u'?')) {
            qWarning("TTRParser::Save: %s: line \"%s\" holds characters that CP949 cannot hold; not written",
                     qUtf8Printable(path), qUtf8Printable(s));
            return false;
        }
        added.append(line.append("\r\n"));
    }
    if (Parse(map) > 1 && FEndPos >= FStartPos)
        FSource.remove(FStartPos, FEndPos - FStartPos + 1);
    FSource.append(added);
    return WriteSource(fileName);
}

bool TTRParser::WriteSource(const QString& FileName)
{
    // A line without its end gets CRLF when another line follows it.
    QByteArray bytes;
    for (qsizetype i = 0; i < FSource.size(); ++i) {
        if (i + 1 < FSource.size() && !HasLineEnd(FSource.at(i)))
            FSource[i].append("\r\n");
        bytes.append(FSource.at(i));
    }
    const QString path = kivo::JoinPath(FTRPath, FileName);
    QString error;
    if (!kivo::SaveFileLossless(path, bytes, &error)) {
        qWarning("TTRParser: cannot write %s: %s", qUtf8Printable(path), qUtf8Printable(error));
        return false;
    }
    return true;
}
