/*
 * Keeps a registry of keys with text and number values in one UTF-8 text file under the user's
 * config folder, and gives TRegistry its reads and writes over it. No store is cached between
 * calls: each read parses the file anew through Load, without taking the lock. A change goes
 * through Update, which takes a lock file, loads a fresh store, applies the caller's lambda and
 * rewrites the whole file with Save. TRegistry itself holds just the open key's path, so a key can
 * vanish or change in the file while it is open.
 */
#include "platform/win32/Registry.h"

#include "platform/vcl/FileSave.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QLockFile>
#include <QStringDecoder>

#include <cstdlib>
#include <optional>

namespace kivo {
namespace {

// Must match the file's first line exactly; a file with another first line, even an empty file, is
// treated as corrupt.
constexpr QByteArrayView kHeader = "KIVO REGISTRY 1";

// Either a number or a text, as isInt says; WriteValue clears the field that is not in use.
struct Value {
    QString name;
    bool isInt = false;
    QString text;
    qint32 number = 0;
};

// The list of keys is flat. A parent need not have an entry of its own: "A\B" alone makes "A"
// exist as well.
struct Key {
    QString path;  // components joined by '\', no leading one
    QList<Value> values;
};

// Components without empty ones: "\A\\B\" -> "A\B".
QString Normalize(const QString& key)
{
    // A key of nothing but separators, or an empty one, becomes the empty path, which stands for
    // the root.
    return key.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

// Key paths and value names ignore letter case beyond ASCII too, while the spelling stored first
// is kept.
bool RegistrySameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// True when path is key itself or a key below it.
bool IsAtOrBelow(const QString& path, const QString& key)
{
    if (key.isEmpty())
        return true;
    if (path.size() < key.size() || !RegistrySameName(path.left(key.size()), key))
        return false;
    // The character after the prefix must be a separator: "A\BC" starts with "A\B" but has 'C' at
    // index 3, so it is not below it, while "A\B\C" is.
    return path.size() == key.size() || path.at(key.size()) == u'\\';
}

// Keeps each entry on one line and the first '=' as the separator: control characters, '%', '='
// and unpaired surrogates become '%' and four hex digits, so "a=b" is written "a%003db". An
// unpaired surrogate has to be escaped because UTF-8 cannot carry it and it would not read back.
QString Escape(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        bool plain = c.unicode() >= 0x20 && c.unicode() != 0x7F && c != u'%' && c != u'=';
        // Surrogates are judged by their neighbour: a proper pair passes through as it is, and a
        // half without its partner is escaped.
        if (c.isHighSurrogate())
            plain = i + 1 < s.size() && s.at(i + 1).isLowSurrogate();
        else if (c.isLowSurrogate())
            plain = i > 0 && s.at(i - 1).isHighSurrogate();
        if (plain)
            out += c;
        else
            out += QStringLiteral("%%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out;
}

// Reverses Escape, taking hex digits in either case. A '%' without four hex digits after it gives
// nullopt, which makes ParseLine refuse the line.
std::optional<QString> Unescape(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'%') {
            out += s[i];
            continue;
        }
        // The '%' and its four digits need five characters, counted from i.
        if (s.size() - i < 5)
            return std::nullopt;
        char16_t u = 0;
        for (qsizetype j = i + 1; j < i + 5; ++j) {
            const char16_t c = s[j].unicode();
            int d;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            else
                return std::nullopt;
            u = char16_t(u * 16 + d);
        }
        out += QChar(u);
        // Skips the four digits; the loop's own step passes the '%'.
        i += 4;
    }
    return out;
}

// The whole file in memory. Pointers and references handed out by Find, Ensure and FindValue point
// into its lists, so they last no longer than the store and must not be kept across an append or
// removal.
struct Store {
    QList<Key> keys;
    bool corrupt = false;
    bool unreadable = false;
    QByteArray rawBytes;  // the file as read, kept to move a corrupt one aside

    Key* Find(const QString& path)
    {
        for (Key& k : keys)
            if (RegistrySameName(k.path, path))
                return &k;
        return nullptr;
    }

    // Wider than Find: the root always exists, and so does a parent known just from a deeper key.
    // Find gives null for such a parent, so it has no values until a write adds its entry.
    bool Exists(const QString& path) const
    {
        if (path.isEmpty())
            return true;
        for (const Key& k : keys)
            if (IsAtOrBelow(k.path, path))
                return true;
        return false;
    }

    Key& Ensure(const QString& path)
    {
        if (Key* k = Find(path))
            return *k;
        keys.append(Key{path, {}});
        return keys.last();
    }

    const Value* FindValue(const QString& path, const QString& name)
    {
        Key* k = Find(path);
        if (!k)
            return nullptr;
        for (const Value& v : k->values)
            if (RegistrySameName(v.name, name))
                return &v;
        return nullptr;
    }
};

// current: the key the value lines belong to (a repeated key line continues it).
bool ParseLine(QStringView line, Store& store, qsizetype& current)
{
    if (line.size() < 2 || line[1] != u' ')
        return false;
    const QChar kind = line[0];
    const QStringView rest = line.sliced(2);
    if (kind == u'K') {
        const auto path = Unescape(rest);
        if (!path)
            return false;
        const QString p = Normalize(*path);
        // An index is kept, not a pointer, since appending a key may move the list's elements. The
        // reset to -1 also lets the search loop stop at the first match.
        current = -1;
        for (qsizetype i = 0; i < store.keys.size() && current < 0; ++i)
            if (RegistrySameName(store.keys[i].path, p))
                current = i;
        if (current < 0) {
            store.keys.append(Key{p, {}});
            current = store.keys.size() - 1;
        }
        return true;
    }
    // A value line before the first key line has no owner and is refused.
    if ((kind != u'S' && kind != u'D') || current < 0)
        return false;
    // Escape turns an '=' inside a name into "%003d", so the first one found ends the name.
    const qsizetype eq = rest.indexOf(u'=');
    if (eq < 0)
        return false;
    const auto name = Unescape(rest.first(eq));
    const auto text = Unescape(rest.sliced(eq + 1));
    if (!name || !text)
        return false;
    Value v;
    v.name = *name;
    if (kind == u'D') {
        bool ok = false;
        v.isInt = true;
        v.number = text->toInt(&ok);
        // Text that is no number, or one outside the int range, fails the line and with it the
        // whole file.
        if (!ok)
            return false;
    } else {
        v.text = *text;
    }
    store.keys[current].values.append(v);
    return true;
}

// A missing file gives an empty, healthy store. An unreadable file and a corrupt one also come
// back without keys but flagged, because Save treats them differently: it refuses to write over
// the first and sets a copy of the second aside.
Store Load()
{
    Store store;
    const QString path = RegistryFilePath();
    if (!QFileInfo::exists(path))
        return store;
    QString error;
    if (!ReadWholeFile(path, &store.rawBytes, &error)) {
        qWarning().noquote() << "registry file" << path << "unreadable:" << error;
        store.unreadable = true;
        return store;
    }
    // Stateless makes a sequence cut off at the end of the file count as an error. The conversion
    // runs when the result is assigned to text, so hasError must be asked after that.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(store.rawBytes);
    bool ok = !utf8.hasError();
    const QStringList lines = text.split(u'\n');
    ok = ok && !lines.isEmpty() && lines.first() == QLatin1StringView(kHeader.data(), kHeader.size());
    qsizetype current = -1;
    for (qsizetype i = 1; ok && i < lines.size(); ++i) {
        // Save ends each line with a line feed, so split leaves one empty piece at the end. An
        // empty line anywhere else goes to ParseLine and is refused.
        if (lines[i].isEmpty() && i == lines.size() - 1)
            break;
        ok = ParseLine(lines[i], store, current);
        if (!ok)
            qWarning().noquote() << "registry file" << path << "line" << (i + 1) << "not understood";
    }
    if (!ok) {
        qWarning().noquote() << "registry file" << path << "is corrupt; read as empty";
        // Drops the keys parsed before the bad line, so a half-read registry is never shown or
        // saved.
        store.keys.clear();
        store.corrupt = true;
    }
    return store;
}

bool Save(Store& store)
{
    const QString path = RegistryFilePath();
    if (store.unreadable)
        return false;
    // The bytes as read are stored under a new name with the UTC time before the file is replaced.
    // If that copy fails, nothing is written and the corrupt file stays in place.
    if (store.corrupt) {
        const QString aside = path + QStringLiteral(".corrupt-")
                              + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
        QString error;
        if (!SaveFileLossless(aside, store.rawBytes, &error)) {
            qWarning().noquote() << "registry file: cannot keep the corrupt file as" << aside << error;
            return false;
        }
        qWarning().noquote() << "registry file: corrupt file kept as" << aside;
        store.corrupt = false;
    }
    QString text = QLatin1StringView(kHeader.data(), kHeader.size()) + u'\n';
    for (const Key& k : store.keys) {
        text += QStringLiteral("K ") + Escape(k.path) + u'\n';
        for (const Value& v : k.values) {
            text += (v.isInt ? QStringLiteral("D ") : QStringLiteral("S ")) + Escape(v.name) + u'='
                    + (v.isInt ? QString::number(v.number) : Escape(v.text)) + u'\n';
        }
    }
    QString error;
    if (!SaveFileLossless(path, text.toUtf8(), &error)) {
        qWarning().noquote() << "registry file" << path << "not written:" << error;
        return false;
    }
    return true;
}

// Runs change on a fresh copy of the store under the lock file, then saves.
template <typename F>
bool Update(F change)
{
    const QString path = RegistryFilePath();
    // The folder comes first, since the lock file is made inside it.
    if (!QDir().mkpath(QFileInfo(path).path())) {
        qWarning().noquote() << "registry folder" << QFileInfo(path).path() << "cannot be made";
        return false;
    }
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(10000)) {
        qWarning().noquote() << "registry file" << path << "is locked by another process";
        return false;
    }
    // Loaded after the lock is held, so changes saved by an earlier holder are included. A store
    // read before the lock could undo them.
    Store store = Load();
    if (store.unreadable)
        return false;
    // A change that returns false leaves the file untouched, and Update then returns false as
    // well.
    if (!change(store))
        return false;
    return Save(store);
}

}  // namespace

QString KivoConfigDir()
{
    // An unset, empty or relative XDG_CONFIG_HOME is ignored, as the XDG rules say.
    QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/kivo");
}

QString RegistryFilePath()
{
    return KivoConfigDir() + QStringLiteral("/registry");
}

// With "A" open, "B" gives "A\B" and "\B" gives "B". With no key open, both start from the root.
QString TRegistry::Resolve(const QString& key) const
{
    if (!key.startsWith(u'\\') && open_)
        return Normalize(path_ + u'\\' + key);
    return Normalize(key);
}

// Looks without the lock first, so opening an existing key writes nothing. On failure the key
// opened before stays open.
bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    const QString path = Resolve(key);
    Store store = Load();
    bool ok = store.Exists(path);
    if (!ok && canCreate) {
        ok = Update([&](Store& s) {
            if (s.Exists(path))
                return false;  // another process made it meanwhile: nothing to write
            s.Ensure(path);
            return true;
        });
        // Update also returns false when the key had appeared meanwhile, so a second look tells
        // that from a real failure.
        ok = ok || Load().Exists(path);
    }
    if (!ok)
        return false;
    path_ = path;
    open_ = true;
    return true;
}

void TRegistry::CloseKey()
{
    open_ = false;
    path_.clear();
}

bool TRegistry::KeyExists(const QString& key) { return Load().Exists(Resolve(key)); }

bool TRegistry::ValueExists(const QString& name)
{
    return open_ && Load().FindValue(path_, name) != nullptr;
}

QString TRegistry::ReadString(const QString& name)
{
    if (!open_)
        return {};
    // The store needs a name here: v points into it and would dangle if it were a temporary.
    Store store = Load();
    const Value* v = store.FindValue(path_, name);
    return v && !v->isInt ? v->text : QString();
}

int TRegistry::ReadInteger(const QString& name, int def)
{
    if (!open_)
        return def;
    Store store = Load();
    const Value* v = store.FindValue(path_, name);
    // A text value is not converted; it gives def, just as a missing one does.
    return v && v->isInt ? v->number : def;
}

// The default travels as 1 or 0, and any stored number other than 0 reads as true.
bool TRegistry::ReadBool(const QString& name, bool def) { return ReadInteger(name, def ? 1 : 0) != 0; }

bool TRegistry::WriteValue(const QString& name, bool isInt, const QString& text, int number)
{
    if (!open_)
        return false;
    return Update([&](Store& s) {
        // Adds the key's entry again if it has gone since OpenKey, or for the first time if it was
        // known just as a parent.
        Key& k = s.Ensure(path_);
        Value* target = nullptr;
        for (Value& v : k.values)
            if (RegistrySameName(v.name, name))
                target = &v;
        if (!target) {
            k.values.append(Value{name, false, {}, 0});
            target = &k.values.last();
        }
        // All three fields are set, so a value can change between text and number without leaving
        // the old content behind.
        target->isInt = isInt;
        target->text = isInt ? QString() : text;
        target->number = isInt ? number : 0;
        return true;
    });
}

bool TRegistry::WriteString(const QString& name, const QString& value) { return WriteValue(name, false, value, 0); }

bool TRegistry::WriteInteger(const QString& name, int value) { return WriteValue(name, true, {}, value); }

bool TRegistry::WriteBool(const QString& name, bool value) { return WriteInteger(name, value ? 1 : 0); }

// Returns false when the name is not there, and the file is then not rewritten. The key's entry
// stays even after its last value goes.
bool TRegistry::DeleteValue(const QString& name)
{
    if (!open_)
        return false;
    return Update([&](Store& s) {
        Key* k = s.Find(path_);
        if (!k)
            return false;
        for (qsizetype i = 0; i < k->values.size(); ++i) {
            if (RegistrySameName(k->values[i].name, name)) {
                k->values.removeAt(i);
                return true;
            }
        }
        return false;
    });
}

}  // namespace kivo
