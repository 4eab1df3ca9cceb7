/*
 * Reads and writes INI text in two ways behind one interface. The base class builds integers,
 * booleans and floats on the virtual ReadString and WriteString, so both implementations parse and
 * format numbers alike. The in-memory one turns each line into an entry through TakeLine, finds
 * sections and keys through hashes of case-folded names, and reaches the disk again only in
 * UpdateFile. Those hashes store list positions, so code that removes a section or an entry must
 * rebuild them before the next lookup. Reads also leave marks, from which Unread and Missing
 * report. The other implementation hands each call to the profile functions and holds nothing but
 * the file name.
 */
#include "platform/vcl/IniFiles.h"

#include "platform/vcl/FileSave.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/ProfileFile.h"

#include <QDebug>
#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <limits>

namespace kivo {
namespace {

// Every code up to and including the space counts, so tabs, NUL and other control characters are
// blanks. Wider spaces such as U+00A0 are not, and stay part of a name or value.
bool IsBlank(QChar c) { return c.unicode() <= 0x20; }

QString TrimBlanks(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    // Text made only of blanks moves b up to e, so the second loop does not run and the result is
    // empty.
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b).toString();
}

// The form in which names enter the hashes. Insertion and lookup must both go through it, or a
// name stored as "Main" would not be found as "MAIN".
QString Fold(const QString& s) { return s.toCaseFolded(); }

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool HasLineBreak(const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); }

// Names and values that a file line could not hold.
bool Storable(const QString& section, const QString& key, const QString& value)
{
    const QString sec = TrimBlanks(section);
    const QString k = TrimBlanks(key);
    // Each test guards the way TakeLine would read the line back: a key starting with ';' would
    // become a comment, one starting with '[' a header, and one containing '=' would be split too
    // early. A value may contain '=', since only the first one separates. Line breaks are looked
    // for before trimming, so even a trailing one is refused.
    const bool ok = !sec.isEmpty() && !k.isEmpty() && !HasLineBreak(section) && !section.contains(u']')
                    && !HasLineBreak(key) && !k.contains(u'=') && !k.startsWith(u';') && !k.startsWith(u'[')
                    && !HasLineBreak(value);
    if (!ok)
        qWarning().noquote() << "ini: refused to store" << section << key;
    return ok;
}

// Delphi's StrToIntDef: optional sign, then decimal digits, or '$' / "0x"
// followed by hexadecimal digits (which may fill all 32 bits); nothing else.
bool ParseInt(const QString& text, int* out)
{
    const QString s = TrimBlanks(text);
    qsizetype i = 0;
    bool negative = false;
    // The sign comes before the base prefix, so "-$10" gives -16.
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Nothing is left after the sign or prefix: "", "-", "$" and "0x" are not numbers.
    if (i >= s.size())
        return false;
    quint64 n = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return false;
        // n is at most 0xFFFFFFFF before this step, so the 64-bit product cannot overflow.
        // Checking after each digit keeps that true however long the text is.
        n = n * quint64(base) + quint64(d);
        if (n > 0xFFFFFFFFull)
            return false;
    }
    qint64 v;
    // Hexadecimal digits are taken as a 32-bit pattern, so "$FFFFFFFF" gives -1. Decimal digits
    // are taken as a magnitude: "-2147483648" is accepted, while "2147483648" is refused.
    if (base == 16) {
        v = static_cast<qint32>(static_cast<quint32>(n));
    } else {
        if (n > (negative ? 2147483648ull : 2147483647ull))
            return false;
        v = qint64(n);
    }
    *out = static_cast<int>(negative ? -v : v);
    return true;
}

bool ParseFloat(const QString& text, double* out)
{
    // A character outside Latin-1 does not survive as a digit, so the parse stops there and the
    // text is refused.
    const QByteArray s = TrimBlanks(text).toLatin1();
    if (s.isEmpty())
        return false;
    const char* b = s.constData();
    const char* e = b + s.size();
    // std::from_chars accepts a leading minus but no plus, so the plus is stepped over first.
    if (*b == '+')
        ++b;
    double v = 0;
    const auto r = std::from_chars(b, e, v, std::chars_format::general);
    // The whole text must be consumed, so "1.5x" fails instead of giving 1.5. The finite test is
    // needed because from_chars also accepts "inf" and "nan".
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

QString FloatText(double v)
{
    char buf[64];
    // Without a format or precision, to_chars picks the shortest text that parses back to the same
    // double, whatever the locale: 0.1 gives "0.1". That form fits well within 64 characters, so
    // the result code is not examined.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, r.ptr - buf);
}

}  // namespace

// ---- TCustomIniFile ----

int TCustomIniFile::ReadInteger(const QString& section, const QString& key, int def)
{
    int v;
    // The default handed to ReadString is empty text, which ParseInt refuses. A missing key, an
    // empty value and a malformed number therefore all end in def.
    return ParseInt(ReadString(section, key, QString()), &v) ? v : def;
}

bool TCustomIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TCustomIniFile::ReadBool(const QString& section, const QString& key, bool def)
{
    // The default travels through ReadInteger as 1 or 0. A stored "2" is true, while the word
    // "true" is not a number and gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TCustomIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const QString& section, const QString& key, double def)
{
    double v;
    return ParseFloat(ReadString(section, key, QString()), &v) ? v : def;
}

bool TCustomIniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    return WriteString(section, key, FloatText(value));
}

// Searches the key names, because ReadString with a default cannot tell a missing key from one
// that holds that same text. The cost grows with the section; TMemIniFile overrides this with an
// index lookup.
bool TCustomIniFile::ValueExists(const QString& section, const QString& key)
{
    const QString k = TrimBlanks(key);
    for (const QString& name : ReadSection(section))
        if (SameName(name, k))
            return true;
    return false;
}

// ---- TMemIniFile ----

TMemIniFile::TMemIniFile(const QString& fileName) : TCustomIniFile(fileName)
{
    if (!QFileInfo::exists(fileName))
        return;
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(fileName, &bytes, &error)) {
        qWarning().noquote() << "ini file" << fileName << "unreadable:" << error;
        return;
    }
    // Lines end at CR LF, LF or CR; neither byte is part of a two-byte
    // character, so the bytes split without decoding. Each line keeps its bytes.
    qsizetype current = -1;
    qsizetype start = 0;
    // The loop runs one step past the last byte, so that a final line without a line break is
    // taken too. For "a\r\nb" the break at 1 yields "a", and the end at 4 yields "b".
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        if (i < bytes.size() || start < i) {
            const QByteArray raw = bytes.mid(start, i - start);
            TakeLine(FromAnsi(raw), &raw, current);
        }
        // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty line.
        if (i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
}

// Needed whenever positions in sections_ shift. The remembered section is forgotten as well, since
// its position may now belong to another section or lie past the end.
void TMemIniFile::Reindex()
{
    lastFound_ = -1;
    index_.clear();
    for (qsizetype i = 0; i < sections_.size(); ++i)
        index_.insert(Fold(sections_[i].name), i);
}

void TMemIniFile::ReindexKeys(Section& s)
{
    // Walked backwards, so that the first of repeated keys is what stays.
    s.keys.clear();
    for (qsizetype i = s.entries.size() - 1; i >= 0; --i)
        if (s.entries[i].isKey)
            s.keys.insert(Fold(s.entries[i].key), i);
}

// Returns null when there is no such section, and then leaves the remembered one as it was. The
// pointer goes into sections_, so it must not be kept across a call that adds or removes a
// section.
TMemIniFile::Section* TMemIniFile::FindSection(const QString& name)
{
    // Reads and writes come in runs on one section: the name as last given
    // skips trimming and case folding.
    if (lastFound_ >= 0 && name == lastName_)
        return &sections_[lastFound_];
    const auto it = index_.constFind(Fold(TrimBlanks(name)));
    if (it == index_.constEnd())
        return nullptr;
    lastName_ = name;
    lastFound_ = *it;
    return &sections_[*it];
}

// Finds or creates. Appending leaves the existing positions valid, so one insertion into the index
// is enough, but it may move the sections in memory and so ends the life of earlier references.
TMemIniFile::Section& TMemIniFile::AddSection(const QString& name)
{
    if (Section* s = FindSection(name))
        return *s;
    sections_.append(Section{TrimBlanks(name), {}, false, {}, {}});
    index_.insert(Fold(sections_.last().name), sections_.size() - 1);
    return sections_.last();
}

const TMemIniFile::Entry* TMemIniFile::FindKey(const QString& section, const QString& key, bool probe)
{
    Section* s = FindSection(section);
    if (!s)
        return nullptr;
    // The section counts as read even when the key turns out to be missing. From then on Unread
    // lists its unread keys one by one instead of just its header.
    s->read = true;
    const auto it = s->keys.constFind(Fold(TrimBlanks(key)));
    if (it == s->keys.constEnd()) {
        if (!probe)
            NoteMissing(*s, key);
        return nullptr;
    }
    Entry& e = s->entries[*it];
    e.read = true;
    return &e;
}

void TMemIniFile::NoteMissing(const Section& s, const QString& key)
{
    // Bounded: a reader that asks for many keys of a bare section needs no more to say so.
    constexpr qsizetype kMaxMissing = 1000;
    // Duplicates are compared as spelled: the same key asked for in two letter cases is noted
    // twice. ReadFoldedValue passes its folded key, so that spelling is what appears here.
    const QString name = u'[' + s.name + QStringLiteral("] ") + TrimBlanks(key);
    if (missing_.size() < kMaxMissing && !missing_.contains(name))
        missing_.append(name);
}

QStringList TMemIniFile::Unread() const
{
    QStringList out = orphans_;
    for (const Entry& e : preamble_)
        if (!e.line.startsWith(u';'))
            out.append(e.line);
    for (const Section& s : sections_) {
        const QString head = u'[' + s.name + u']';
        // An unread section is reported by its header alone; its keys are not listed separately.
        if (!s.read) {
            out.append(head);
            continue;
        }
        for (const Entry& e : s.entries) {
            if (e.isKey && !e.read)
                out.append(head + u' ' + e.key);
            else if (!e.isKey && !e.line.startsWith(u';'))
                out.append(head + u' ' + e.line);
        }
    }
    return out;
}

void TMemIniFile::Clear()
{
    preamble_.clear();
    orphans_.clear();
    missing_.clear();
    sections_.clear();
    index_.clear();
    lastFound_ = -1;
}

// Sorts one line into a header, a key, or other text. Blank lines are dropped, so the original
// spacing of a file is not kept. current is a position and not a pointer because sections_ may
// grow between lines; it stays -1 until the first header.
void TMemIniFile::TakeLine(const QString& text, const QByteArray* raw, qsizetype& current)
{
    const QString t = TrimBlanks(text);
    if (t.isEmpty())
        return;
    if (t.startsWith(u'[')) {
        qsizetype close = t.indexOf(u']');
        // A header without ']' runs to the end of the line, so "[Main" and "[Main] x" both name
        // the section Main.
        if (close < 0)
            close = t.size();
        // A repeated section continues the first one.
        const QString name = t.mid(1, close - 1);
        // Must be asked before AddSection, after which the section exists in any case. Only the
        // first header's bytes are kept; a repeated header leaves no line of its own, and its
        // entries join the first section.
        const bool isNew = FindSection(name) == nullptr;
        Section& s = AddSection(name);
        if (isNew && raw) {
            s.rawHeader = *raw;
            s.headerFromFile = true;
        }
        current = index_.value(Fold(s.name));
        return;
    }
    Entry e;
    // A comment never becomes a key, even when it contains '='. Otherwise the first '=' separates,
    // so "a=b=c" is key "a" with value "b=c".
    const qsizetype eq = t.startsWith(u';') ? -1 : t.indexOf(u'=');
    if (eq >= 0) {
        e.isKey = true;
        e.key = TrimBlanks(QStringView(t).first(eq));
        e.value = TrimBlanks(QStringView(t).sliced(eq + 1));
        // Trimming took blanks only: the line's first '=' is this one.
        const QStringView whole = QStringView(text).sliced(text.indexOf(u'=') + 1);
        // Sizes differ only when trimming removed something. For "k= x" the value is "x" and
        // untrimmed is " x"; for "k=x" untrimmed stays null, which ReadUntrimmedString takes to
        // mean the same as value.
        if (whole.size() != e.value.size())
            e.untrimmed = whole.toString();
    } else {
        e.line = t;
    }
    if (raw) {
        e.raw = *raw;
        e.fromFile = true;
    }
    if (current >= 0) {
        Section& s = sections_[current];
        // A repeated key is still appended, so that UpdateFile writes its line back, but it gets
        // no place in the index and lookups do not see it.
        s.entries.append(e);
        if (e.isKey) {
            const QString folded = Fold(e.key);
            if (!s.keys.contains(folded))  // a repeated key: the first one counts
                s.keys.insert(folded, s.entries.size() - 1);
        }
    } else if (!e.isKey) {
        preamble_.append(e);
    } else {
        // A key before any section has no place to be read from: dropped, and told by Unread.
        orphans_.append(t);
    }
}

void TMemIniFile::SetStrings(const QStringList& lines)
{
    Clear();
    qsizetype current = -1;
    for (const QString& line : lines)
        TakeLine(line, nullptr, current);
}

// Must keep the same order and the same choice between raw and rebuilt lines as UpdateFile, which
// does this in bytes.
QStringList TMemIniFile::GetStrings() const
{
    QStringList out;
    for (const Entry& e : preamble_)
        out.append(e.fromFile ? FromAnsi(e.raw) : e.line);
    for (const Section& s : sections_) {
        out.append(s.headerFromFile ? FromAnsi(s.rawHeader) : u'[' + s.name + u']');
        for (const Entry& e : s.entries)
            out.append(e.fromFile ? FromAnsi(e.raw) : e.isKey ? e.key + u'=' + e.value : e.line);
        out.append(QString());
    }
    return out;
}

bool TMemIniFile::UpdateFile()
{
    // Lines read from the file and not changed go back as their bytes; the
    // others are encoded.
    QByteArray bytes;
    bool lossy = false;
    // Encoding and decoding again shows whether the code page could hold the text. Raw lines skip
    // this check, since they are never encoded.
    auto put = [&](const QString& text) {
        const QByteArray b = ToAnsi(text);
        lossy = lossy || FromAnsi(b) != text;
        bytes += b;
        bytes += "\r\n";
    };
    auto putRaw = [&](const QByteArray& raw) {
        // The stored bytes end before the line break, so one is added here. A file that came with
        // LF ends is therefore written with CR LF.
        bytes += raw;
        bytes += "\r\n";
    };
    for (const Entry& e : preamble_)
        e.fromFile ? putRaw(e.raw) : put(e.line);
    for (const Section& s : sections_) {
        s.headerFromFile ? putRaw(s.rawHeader) : put(u'[' + s.name + u']');
        for (const Entry& e : s.entries)
            e.fromFile ? putRaw(e.raw) : put(e.isKey ? e.key + u'=' + e.value : e.line);
        // These separators do not pile up over repeated saves, because TakeLine drops empty lines
        // on loading.
        bytes += "\r\n";
    }
    if (lossy)
        qWarning().noquote() << "ini file" << FileName() << "stores '?' for characters outside CP949";
    QString error;
    if (!SaveFileLossless(FileName(), bytes, &error)) {
        qWarning().noquote() << "ini file" << FileName() << "not written:" << error;
        return false;
    }
    return true;
}

bool TMemIniFile::ReadValue(const QString& section, const QString& key, QString& value)
{
    const Entry* e = FindKey(section, key);
    if (!e)
        return false;
    value = e->value;
    return true;
}

// Looks foldedKey up as it is given: a key that was not folded and trimmed first is simply not
// found, and is noted as missing. Marks section and entry as read just as FindKey does.
bool TMemIniFile::ReadFoldedValue(const QString& section, const QString& foldedKey, QString& value)
{
    Section* s = FindSection(section);
    if (!s)
        return false;
    s->read = true;
    const auto it = s->keys.constFind(foldedKey);
    if (it == s->keys.constEnd()) {
        NoteMissing(*s, foldedKey);
        return false;
    }
    Entry& e = s->entries[*it];
    e.read = true;
    value = e.value;
    return true;
}

QString TMemIniFile::ReadString(const QString& section, const QString& key, const QString& def)
{
    const Entry* e = FindKey(section, key);
    return e ? e->value : def;
}

QString TMemIniFile::ReadUntrimmedString(const QString& section, const QString& key, const QString& def)
{
    const Entry* e = FindKey(section, key);
    return !e ? def : e->untrimmed.isNull() ? e->value : e->untrimmed;
}

bool TMemIniFile::ValueExists(const QString& section, const QString& key)
{
    return FindKey(section, key, true) != nullptr;
}

bool TMemIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // Checked before AddSection, so that a refused write does not leave a new empty section
    // behind.
    if (!Storable(section, key, value))
        return false;
    Section& s = AddSection(section);
    const QString k = TrimBlanks(key);
    // Stored trimmed, as it will read back after a reload.
    const QString v = TrimBlanks(value);
    const QString folded = Fold(k);
    if (const auto it = s.keys.constFind(folded); it != s.keys.constEnd()) {
        Entry& e = s.entries[*it];
        // Writing the value already there keeps the line's original bytes, including spacing
        // around '='. A changed value must drop both the raw bytes and untrimmed, or the old text
        // would be saved or returned.
        if (e.value != v) {
            e.value = v;
            e.untrimmed.clear();
            e.fromFile = false;  // the line is written anew
            e.raw.clear();
        }
        return true;
    }
    Entry e;
    e.isKey = true;
    e.key = k;
    e.value = v;
    // A new key goes to the end of its section, after any comments there.
    s.entries.append(e);
    s.keys.insert(folded, s.entries.size() - 1);
    return true;
}

QStringList TMemIniFile::ReadSection(const QString& section)
{
    QStringList keys;
    Section* s = FindSection(section);
    if (!s)
        return keys;
    s->read = true;
    for (qsizetype i = 0; i < s->entries.size(); ++i) {
        Entry& e = s->entries[i];
        // The index holds the first position of each key, so a later repetition fails this test.
        // It is left out of the list and stays unread.
        if (e.isKey && s->keys.value(Fold(e.key), -1) == i) {
            e.read = true;
            keys.append(e.key);
        }
    }
    return keys;
}

QStringList TMemIniFile::ReadSections()
{
    QStringList names;
    for (const Section& s : sections_)
        names.append(s.name);
    return names;
}

QStringList TMemIniFile::ReadSectionValues(const QString& section)
{
    QStringList out;
    Section* s = FindSection(section);
    if (!s)
        return out;
    s->read = true;
    for (qsizetype i = 0; i < s->entries.size(); ++i) {
        Entry& e = s->entries[i];
        if (e.isKey && s->keys.value(Fold(e.key), -1) == i) {
            e.read = true;
            out.append(e.key + u'=' + e.value);
        }
    }
    return out;
}

// Asking counts as a read of the section, so its keys, and no longer its header, then show up in
// Unread.
bool TMemIniFile::SectionExists(const QString& section)
{
    Section* s = FindSection(section);
    if (s)
        s->read = true;
    return s != nullptr;
}

// Erasing a section that does not exist is a success. Later sections move down by one, so with
// three sections, erasing position 1 puts the last one there, and the index must be rebuilt.
bool TMemIniFile::EraseSection(const QString& section)
{
    const auto it = index_.constFind(Fold(TrimBlanks(section)));
    if (it == index_.constEnd())
        return true;
    sections_.removeAt(*it);
    Reindex();
    return true;
}

bool TMemIniFile::DeleteKey(const QString& section, const QString& key)
{
    Section* s = FindSection(section);
    if (!s)
        return true;
    const QString k = TrimBlanks(key);
    // Removes every repetition of the key; if only the first went, the next would take its place
    // as the value. Removal shifts the entries behind it, hence the new key index.
    if (s->entries.removeIf([&](const Entry& e) { return e.isKey && SameName(e.key, k); }) > 0)
        ReindexKeys(*s);
    return true;
}

// ---- TIniFile ----

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def)
{
    return GetPrivateProfileString(section, key, def, FileName());
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // A null text would delete the key; writing one stores an empty value.
    return WritePrivateProfileString(section, key, value.isNull() ? QStringLiteral("") : value, FileName());
}

QStringList TIniFile::ReadSection(const QString& section) { return GetPrivateProfileKeys(section, FileName()); }

QStringList TIniFile::ReadSections() { return GetPrivateProfileSectionNames(FileName()); }

// Goes through ReadString for each key, so the values follow the same rules as single reads, at
// the cost of one profile call per key.
QStringList TIniFile::ReadSectionValues(const QString& section)
{
    QStringList out;
    for (const QString& k : ReadSection(section))
        out.append(k + u'=' + ReadString(section, k, QString()));
    return out;
}

bool TIniFile::SectionExists(const QString& section) { return PrivateProfileSectionExists(section, FileName()); }

bool TIniFile::EraseSection(const QString& section) { return ErasePrivateProfileSection(section, FileName()); }

bool TIniFile::DeleteKey(const QString& section, const QString& key)
{
    // The null text is what asks for deletion. An empty but non-null string here would keep the
    // key with an empty value.
    return WritePrivateProfileString(section, key, QString(), FileName());
}

}  // namespace kivo
