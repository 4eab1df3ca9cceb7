#pragma once
// The current user's registry, kept as one text file under the user's
// configuration folder: $XDG_CONFIG_HOME/kivo/registry (~/.config when
// XDG_CONFIG_HOME is unset). Keys are paths like "\Software\XQR\Settings";
// key and value names are matched without regard to case. Values are strings
// or 32-bit integers.
//
// The file is read afresh by every call, so processes see each other's writes;
// a write re-reads, changes and replaces the file under a lock file, so two
// writers do not lose each other's values. A file that cannot be parsed reads
// as empty (with a warning); the first write then moves it aside to
// "registry.corrupt-<time>" and starts a new one.
//
// File format (UTF-8): the line "KIVO REGISTRY 1", then "K <key path>" lines,
// each followed by its "S <name>=<text>" and "D <name>=<decimal>" lines.
// '%', '=', control characters and lone surrogates are written "%XXXX"
// (the UTF-16 unit in hex), so any text comes back exactly.

#include <QString>

namespace kivo {

// The user's configuration folder of Kivo, $XDG_CONFIG_HOME/kivo (~/.config
// when XDG_CONFIG_HOME is unset, empty or relative): the registry and the
// updater's settings are kept there.
QString KivoConfigDir();
QString RegistryFilePath();

// A key opened under HKEY_CURRENT_USER, in the manner of Delphi's TRegistry.
class TRegistry {
public:
    TRegistry() = default;

    // A key with a leading '\' is absolute. Without one it is taken below the
    // open key, or from the root when none is open. With canCreate the key and
    // the keys above it are created when missing. On success the key becomes
    // the open key; on failure the open key stays as it was.
    bool OpenKey(const QString& key, bool canCreate);
    void CloseKey();
    // Relative keys as with OpenKey.
    bool KeyExists(const QString& key);
    // The open key's path ("Software\XQR\Settings"); empty when none is open.
    QString CurrentPath() const { return open_ ? path_ : QString(); }

    // Values of the open key. Reads give the default (or "") when no key is
    // open, the value is missing or it holds the other type.
    bool ValueExists(const QString& name);
    QString ReadString(const QString& name);
    bool WriteString(const QString& name, const QString& value);
    int ReadInteger(const QString& name, int def = 0);
    bool WriteInteger(const QString& name, int value);
    bool ReadBool(const QString& name, bool def = false);
    bool WriteBool(const QString& name, bool value);
    // False when the value did not exist or the file could not be written.
    bool DeleteValue(const QString& name);

    static QString RegistryFilePath() { return kivo::RegistryFilePath(); }

private:
    QString Resolve(const QString& key) const;
    bool WriteValue(const QString& name, bool isInt, const QString& text, int number);

    QString path_;
    bool open_ = false;
};

}  // namespace kivo
