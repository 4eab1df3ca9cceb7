#pragma once
// INI file objects in the manner of Delphi's IniFiles unit.
//
// TMemIniFile holds the whole file in memory; changes reach the disk only by
// UpdateFile(), which writes every line read from the file and not changed
// since with its bytes as read (also bytes that are not valid CP949). Lookups
// go through an index: their cost does not grow with the size of the section.
// TIniFile reads and writes the file on every call, through the
// profile functions (platform/win32/ProfileFile.h), so it follows their rules
// (quotes removed on read, other lines kept byte for byte on write).
// Both: text in the Korean ANSI code page on disk; section and key names
// without regard to case; values trimmed; a missing file is an empty one;
// a repeated key: the first one counts.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace kivo {

class TCustomIniFile {
public:
    explicit TCustomIniFile(const QString& fileName) : fileName_(fileName) {}
    virtual ~TCustomIniFile() = default;
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;

    QString FileName() const { return fileName_; }

    virtual QString ReadString(const QString& section, const QString& key, const QString& def) = 0;
    // False when the name or value cannot be stored (a line break, '=' in the
    // key, ']' in the section, an empty name) or, for TIniFile, the file could
    // not be written.
    virtual bool WriteString(const QString& section, const QString& key, const QString& value) = 0;
    // The value as its line holds it, with the blanks and control bytes
    // around it that ReadString trims: for a reader that must tell a value
    // such a byte cut short. TIniFile gives ReadString's.
    virtual QString ReadUntrimmedString(const QString& section, const QString& key, const QString& def)
    {
        return ReadString(section, key, def);
    }

    // Decimal or '$' / "0x" hexadecimal; def when missing or not a number.
    int ReadInteger(const QString& section, const QString& key, int def);
    bool WriteInteger(const QString& section, const QString& key, int value);
    // "0" is false, any other number true; def when missing or not a number.
    bool ReadBool(const QString& section, const QString& key, bool def);
    bool WriteBool(const QString& section, const QString& key, bool value);  // "1" / "0"
    // '.' as decimal separator whatever the locale; def when missing or not a number.
    double ReadFloat(const QString& section, const QString& key, double def);
    // The shortest text that reads back as the same double.
    bool WriteFloat(const QString& section, const QString& key, double value);

    // Key names of a section in file order (each once).
    virtual QStringList ReadSection(const QString& section) = 0;
    // Section names in file order.
    virtual QStringList ReadSections() = 0;
    // "key=value" for each key of a section, in file order.
    virtual QStringList ReadSectionValues(const QString& section) = 0;
    virtual bool SectionExists(const QString& section) = 0;
    virtual bool ValueExists(const QString& section, const QString& key);
    virtual bool EraseSection(const QString& section) = 0;
    virtual bool DeleteKey(const QString& section, const QString& key) = 0;
    virtual bool UpdateFile() = 0;

private:
    QString fileName_;
};

class TMemIniFile : public TCustomIniFile {
public:
    // Reads the file when it exists (an unreadable one gives an empty ini and a warning).
    explicit TMemIniFile(const QString& fileName);

    QString ReadString(const QString& section, const QString& key, const QString& def) override;
    bool WriteString(const QString& section, const QString& key, const QString& value) override;
    QString ReadUntrimmedString(const QString& section, const QString& key, const QString& def) override;
    QStringList ReadSection(const QString& section) override;
    QStringList ReadSections() override;
    QStringList ReadSectionValues(const QString& section) override;
    bool SectionExists(const QString& section) override;
    bool ValueExists(const QString& section, const QString& key) override;
    bool EraseSection(const QString& section) override;
    bool DeleteKey(const QString& section, const QString& key) override;

    // The value into value and true; false (value untouched) when the section
    // or key is missing. One lookup where ValueExists and ReadString take two.
    bool ReadValue(const QString& section, const QString& key, QString& value);
    // The same with a key already trimmed and case-folded (QString::toCaseFolded):
    // a caller that builds its keys itself spares the copies.
    bool ReadFoldedValue(const QString& section, const QString& foldedKey, QString& value);

    // What the reads left aside of the file as read, for a reader that must
    // know whether it took the whole file: "[section]" for a section no read
    // found, "[section] key" for a key of a found section that no read asked
    // for (ValueExists asks too; so is the later of a repeated key),
    // "[section] text" for a line that is neither key nor comment, and text
    // found before the first section.
    QStringList Unread() const;
    // "[section] key" for each key a read asked for in a section of the file
    // that lacks it (ValueExists does not count), in the order asked.
    QStringList Missing() const { return missing_; }

    void Clear();
    // The lines of the file as UpdateFile writes them: each section's header,
    // its lines, then an empty line.
    QStringList GetStrings() const;
    // Replaces the contents with the given lines of a file.
    void SetStrings(const QStringList& lines);
    // Writes the file (CP949, CRLF line ends, replaced as a whole). False when
    // it could not be written.
    bool UpdateFile() override;

private:
    struct Entry {
        bool isKey = false;
        QString key;    // trimmed
        QString value;  // trimmed
        QString untrimmed;  // the value as the line held it, when trimming took bytes from it
        QString line;   // a line that is not a key (comment, text without '=')
        // The line's bytes as read from the file, written back as they are
        // until the line changes.
        QByteArray raw;
        bool fromFile = false;
        bool read = false;  // asked for by a read
    };
    struct Section {
        QString name;
        QByteArray rawHeader;  // the header line as read, when it was
        bool headerFromFile = false;
        QList<Entry> entries;
        QHash<QString, qsizetype> keys;  // case-folded key -> its first entry
        bool read = false;               // found by a read
    };

    Section* FindSection(const QString& name);
    Section& AddSection(const QString& name);
    // A key asked for and not there is noted as missing unless probe.
    const Entry* FindKey(const QString& section, const QString& key, bool probe = false);
    void NoteMissing(const Section& s, const QString& key);
    void Reindex();
    static void ReindexKeys(Section& s);
    // One line of the file (or of SetStrings), after the line current is in;
    // raw: its bytes as read, null for a line given as text.
    void TakeLine(const QString& text, const QByteArray* raw, qsizetype& current);

    QList<Entry> preamble_;  // comment lines before the first section
    QList<Section> sections_;
    QHash<QString, qsizetype> index_;  // case-folded name -> position in sections_
    // The section FindSection found last, by the name it was given.
    QString lastName_;
    qsizetype lastFound_ = -1;
    QStringList orphans_;  // keys before the first section
    QStringList missing_;
};

class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const QString& fileName) : TCustomIniFile(fileName) {}

    QString ReadString(const QString& section, const QString& key, const QString& def) override;
    bool WriteString(const QString& section, const QString& key, const QString& value) override;
    QStringList ReadSection(const QString& section) override;
    QStringList ReadSections() override;
    QStringList ReadSectionValues(const QString& section) override;
    bool SectionExists(const QString& section) override;
    bool EraseSection(const QString& section) override;
    bool DeleteKey(const QString& section, const QString& key) override;
    // Every write has reached the file already.
    bool UpdateFile() override { return true; }
};

}  // namespace kivo
