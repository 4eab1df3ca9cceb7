#include "platform/win32/ProfileFile.h"

#include "platform/vcl/AppPaths.h"
#include "platform/vcl/FileSave.h"
#include "platform/win32/CodePage.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kivo {
namespace {

// The structure characters ('[', ']', '=', ';', quotes, blanks) are all below
// 0x41, or '[' / ']' which are not trail bytes either, so the byte text of a
// CP949 file can be split on them without decoding. Only case folding must
// step over two-byte characters: their trail bytes may look like ASCII letters.

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

QByteArray TrimBlanks(QByteArrayView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b).toByteArray();
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Equal without regard to ASCII case; two-byte characters compare exactly.
bool SameName(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(a[i]))) {
            if (a[i] != b[i])
                return false;
            if (i + 1 < a.size()) {
                ++i;
                if (a[i] != b[i])
                    return false;
            }
            continue;
        }
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

enum class LineKind { Other, Section, Key };

struct Line {
    QByteArray text;  // without its line end
    QByteArray end;   // "\r\n", "\n" or "" (last line without one)
    LineKind kind = LineKind::Other;
    QByteArray name;   // section or key name, trimmed
    QByteArray value;  // key value, trimmed (quotes still on)
};

void Classify(Line& line)
{
    line.kind = LineKind::Other;
    line.name.clear();
    line.value.clear();
    const QByteArray t = TrimBlanks(line.text);
    if (t.isEmpty() || t.startsWith(';'))
        return;
    if (t.startsWith('[')) {
        qsizetype close = t.indexOf(']');
        if (close < 0)
            close = t.size();
        line.kind = LineKind::Section;
        line.name = TrimBlanks(QByteArrayView(t).sliced(1, close - 1));
        return;
    }
    const qsizetype eq = t.indexOf('=');
    if (eq < 0)
        return;
    line.kind = LineKind::Key;
    line.name = TrimBlanks(QByteArrayView(t).first(eq));
    line.value = TrimBlanks(QByteArrayView(t).sliced(eq + 1));
}

class ProfileText {
public:
    // Loads the file; a missing file gives an empty text. False when the file
    // exists but cannot be read.
    bool Load(const QString& path)
    {
        path_ = path;
        lines_.clear();
        exists_ = QFileInfo::exists(path);
        if (!exists_)
            return true;
        QByteArray bytes;
        QString error;
        if (!ReadWholeFile(path, &bytes, &error)) {
            qWarning().noquote() << "profile file" << path << "unreadable:" << error;
            return false;
        }
        qsizetype pos = 0;
        while (pos < bytes.size()) {
            Line line;
            const qsizetype nl = bytes.indexOf('\n', pos);
            if (nl < 0) {
                line.text = bytes.mid(pos);
                pos = bytes.size();
            } else {
                qsizetype e = nl;
                if (e > pos && bytes[e - 1] == '\r')
                    --e;
                line.text = bytes.mid(pos, e - pos);
                line.end = bytes.mid(e, nl + 1 - e);
                pos = nl + 1;
            }
            Classify(line);
            lines_.append(std::move(line));
        }
        return true;
    }

    bool Exists() const { return exists_; }

    bool Save() const
    {
        QByteArray bytes;
        for (const Line& l : lines_) {
            bytes += l.text;
            bytes += l.end;
        }
        QString error;
        if (!SaveFileLossless(path_, bytes, &error)) {
            qWarning().noquote() << "profile file" << path_ << "not written:" << error;
            return false;
        }
        return true;
    }

    // Index of the first key line for key inside a section named section, -1 when none.
    qsizetype FindKey(const QByteArray& section, const QByteArray& key) const
    {
        bool inSection = false;
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            const Line& l = lines_[i];
            if (l.kind == LineKind::Section)
                inSection = SameName(l.name, section);
            else if (inSection && l.kind == LineKind::Key && SameName(l.name, key))
                return i;
        }
        return -1;
    }

    qsizetype FindSection(const QByteArray& section) const
    {
        for (qsizetype i = 0; i < lines_.size(); ++i)
            if (lines_[i].kind == LineKind::Section && SameName(lines_[i].name, section))
                return i;
        return -1;
    }

    // Index of the next section header after i, or the line count.
    qsizetype SectionEnd(qsizetype header) const
    {
        qsizetype i = header + 1;
        while (i < lines_.size() && lines_[i].kind != LineKind::Section)
            ++i;
        return i;
    }

    // Inserts a new line before index at, with a CRLF end; the line before it
    // gets a line end when it had none (it was the last line of the file).
    void InsertLine(qsizetype at, const QByteArray& text)
    {
        if (at > 0 && lines_[at - 1].end.isEmpty())
            lines_[at - 1].end = "\r\n";
        Line line;
        line.text = text;
        line.end = "\r\n";
        Classify(line);
        lines_.insert(at, std::move(line));
    }

    QList<Line>& Lines() { return lines_; }
    const QList<Line>& Lines() const { return lines_; }

private:
    QString path_;
    QList<Line> lines_;
    bool exists_ = false;
};

QString FilePath(const QString& file) { return ToSlashes(file); }

// Writers of the profile files of one folder, in any process or thread, go one
// at a time: each reads, changes and saves its file holding a lock on the
// folder, so that no write is lost to another made meanwhile. The system frees
// the lock when its holder ends, however it ends.
class FolderWriteLock {
public:
    explicit FolderWriteLock(const QString& file)
    {
        const QByteArray dir = QFile::encodeName(QFileInfo(file).absolutePath());
        fd_ = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0)
            return;  // no folder: the save fails and says so
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
                qWarning().noquote() << "profile file" << file << "not written: its folder stays locked";
                ::close(fd_);
                fd_ = -1;
                failed_ = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~FolderWriteLock()
    {
        if (fd_ >= 0)
            ::close(fd_);  // frees the lock
    }
    FolderWriteLock(const FolderWriteLock&) = delete;
    FolderWriteLock& operator=(const FolderWriteLock&) = delete;

    bool Failed() const { return failed_; }

private:
    int fd_ = -1;
    bool failed_ = false;
};

QByteArray Unquote(const QByteArray& v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

bool LookUp(const QString& section, const QString& key, const QString& file, QByteArray* value)
{
    ProfileText text;
    if (!text.Load(FilePath(file)))
        return false;
    const qsizetype i = text.FindKey(TrimBlanks(ToAnsi(section)), TrimBlanks(ToAnsi(key)));
    if (i < 0)
        return false;
    *value = Unquote(text.Lines()[i].value);
    return true;
}

bool ProfileHasLineBreak(const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); }

QString CutChars(const QString& s, int maxChars)
{
    if (maxChars < 0 || s.size() <= maxChars)
        return s;
    qsizetype n = maxChars;
    if (n > 0 && s.at(n - 1).isHighSurrogate())
        --n;
    return s.left(n);
}

}  // namespace

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& file)
{
    QByteArray value;
    if (!LookUp(section, key, file, &value))
        return def;
    return FromAnsi(value);
}

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& file, int maxChars)
{
    return CutChars(GetPrivateProfileString(section, key, def, file), maxChars);
}

int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& file)
{
    QByteArray value;
    if (!LookUp(section, key, file, &value))
        return def;
    const QByteArray v = TrimBlanks(value);
    if (v.isEmpty())
        return def;
    qsizetype i = 0;
    bool negative = false;
    if (v[i] == '-' || v[i] == '+') {
        negative = v[i] == '-';
        ++i;
    }
    int base = 10;
    if (i + 1 < v.size() && v[i] == '0' && (v[i + 1] == 'x' || v[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Digits up to the first other character; wraps like a 32-bit unsigned.
    quint32 n = 0;
    for (; i < v.size(); ++i) {
        const char c = v[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        n = n * quint32(base) + quint32(d);
    }
    if (negative)
        n = 0u - n;
    return static_cast<int>(n);
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file)
{
    const QByteArray sec = TrimBlanks(ToAnsi(section));
    const QByteArray k = TrimBlanks(ToAnsi(key));
    if (sec.isEmpty() || k.isEmpty() || ProfileHasLineBreak(section) || section.contains(u']')
        || ProfileHasLineBreak(key) || key.contains(u'=') || k.startsWith(';') || k.startsWith('[')
        || ProfileHasLineBreak(value)) {
        qWarning().noquote() << "profile file" << file << "refused write of" << section << key;
        return false;
    }
    // As with the ANSI profile functions, characters the code page lacks are
    // stored as '?'; say so, since that text will not read back as written.
    const QString written = section + key + value;
    if (FromAnsi(ToAnsi(written)) != written)
        qWarning().noquote() << "profile file" << file << "stores '?' for characters outside CP949 in" << section
                             << key;
    // Another program may write the same file at the same time.
    const FolderWriteLock lock(FilePath(file));
    if (lock.Failed())
        return false;
    ProfileText text;
    if (!text.Load(FilePath(file)))
        return false;
    auto& lines = text.Lines();
    const qsizetype found = text.FindKey(sec, k);

    if (value.isNull()) {
        if (found < 0)
            return true;
        // Every occurrence goes, so that no later duplicate shows through.
        bool inSection = false;
        for (qsizetype i = 0; i < lines.size();) {
            if (lines[i].kind == LineKind::Section)
                inSection = SameName(lines[i].name, sec);
            if (inSection && lines[i].kind == LineKind::Key && SameName(lines[i].name, k)) {
                lines.removeAt(i);
                continue;
            }
            ++i;
        }
        return text.Save();
    }

    const QByteArray line = (found >= 0 ? lines[found].name : k) + '=' + ToAnsi(value);
    if (found >= 0) {
        if (lines[found].text == line)
            return true;
        lines[found].text = line;
        Classify(lines[found]);
        return text.Save();
    }
    const qsizetype header = text.FindSection(sec);
    if (header < 0) {
        text.InsertLine(lines.size(), '[' + sec + ']');
        text.InsertLine(lines.size(), line);
        return text.Save();
    }
    // After the last non-blank line of the section.
    qsizetype at = text.SectionEnd(header);
    while (at > header + 1 && TrimBlanks(lines[at - 1].text).isEmpty())
        --at;
    text.InsertLine(at, line);
    return text.Save();
}

namespace {

// Lists a name the first time it appears, letter case ignored, as Windows lists
// sections and keys.
void AddFirstOfName(QList<QByteArray>& seen, QStringList& names, const QByteArray& name)
{
    for (const QByteArray& s : seen)
        if (SameName(s, name))
            return;
    seen.append(name);
    names.append(FromAnsi(name));
}

}  // namespace

QStringList GetPrivateProfileSectionNames(const QString& file)
{
    ProfileText text;
    QStringList names;
    if (!text.Load(FilePath(file)))
        return names;
    QList<QByteArray> seen;
    for (const Line& l : text.Lines()) {
        if (l.kind != LineKind::Section)
            continue;
        AddFirstOfName(seen, names, l.name);
    }
    return names;
}

QStringList GetPrivateProfileKeys(const QString& section, const QString& file)
{
    ProfileText text;
    QStringList keys;
    if (!text.Load(FilePath(file)))
        return keys;
    const QByteArray sec = TrimBlanks(ToAnsi(section));
    QList<QByteArray> seen;
    bool inSection = false;
    for (const Line& l : text.Lines()) {
        if (l.kind == LineKind::Section) {
            inSection = SameName(l.name, sec);
            continue;
        }
        if (!inSection || l.kind != LineKind::Key)
            continue;
        AddFirstOfName(seen, keys, l.name);
    }
    return keys;
}

bool PrivateProfileSectionExists(const QString& section, const QString& file)
{
    ProfileText text;
    return text.Load(FilePath(file)) && text.FindSection(TrimBlanks(ToAnsi(section))) >= 0;
}

bool ErasePrivateProfileSection(const QString& section, const QString& file)
{
    const FolderWriteLock lock(FilePath(file));
    if (lock.Failed())
        return false;
    ProfileText text;
    if (!text.Load(FilePath(file)))
        return false;
    const QByteArray sec = TrimBlanks(ToAnsi(section));
    qsizetype header = text.FindSection(sec);
    if (header < 0)
        return true;
    while (header >= 0) {
        text.Lines().remove(header, text.SectionEnd(header) - header);
        header = text.FindSection(sec);
    }
    return text.Save();
}

}  // namespace kivo
