#pragma once
// Profile (INI) files with the behaviour of the Windows profile functions:
// "[section]" headers and "key=value" lines, names matched without regard to
// ASCII case, values trimmed and freed of one pair of enclosing quotes, text in
// the Korean ANSI code page on disk. A write changes only the line it concerns;
// every other line keeps its bytes (also bytes that are not valid CP949), and
// the file is replaced through SaveFileLossless. Writes to the files of one
// folder take turns, across programs too, so none is lost to another. A
// missing file reads as empty.
//
// File names may be written with '\' separators; they are taken with '/'.

#include <QString>
#include <QStringList>

namespace kivo {

// The value of key in section, def when the file, section or key is missing.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& file);
// The same, cut to at most maxChars characters (a buffer of maxChars + 1).
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& file, int maxChars);

// The value read as an integer: def when the key is missing or its value is
// empty; otherwise the leading number ("-12", "0x1F"), 0 when there is none.
int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& file);

// Sets key in section, creating the file and section when missing. A null
// value deletes the key. Returns false when the file could not be written or
// a name or value would break the line structure (a line break; '=' in the
// key; ']' in the section name; an empty section or key).
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file);

// Section names in file order (each name once, as first spelled).
QStringList GetPrivateProfileSectionNames(const QString& file);
// Key names of a section in file order (each key once, as first spelled).
QStringList GetPrivateProfileKeys(const QString& section, const QString& file);
// True when the file has a header for the section (with or without keys).
bool PrivateProfileSectionExists(const QString& section, const QString& file);
// Removes the section: its header and every line up to the next header.
bool ErasePrivateProfileSection(const QString& section, const QString& file);

}  // namespace kivo
