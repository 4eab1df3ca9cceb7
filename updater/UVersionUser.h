#pragma once
// The version user's login data: a setting of the installation kept outside the
// installation folder (so that no download can write it), in the user's
// configuration folder of Kivo beside the registry (KivoConfigDir(), as
// kivo/HXUpdate.conf), readable by the user alone:
//
//   USER_ID=...
//   PASSWORD=...
//   PUBLIC_KEY=...
//
// The file must be a regular file of the user (no link) with mode 0600 or
// stricter; otherwise it is refused. The values are never logged. A file that
// earlier releases kept in Kivo/ (capital K) of the same folder is moved into
// kivo/ by the first read that finds none there.

#include <QString>

namespace kivo {

struct TVersionUser {
    QString UserID;
    QString PassWd;
    QString PublicKey;
};

// Path of the settings file.
QString VersionUserFile();
// Reads the three settings; false with the reason (never a value) when the
// file is missing, unsafe or lacks one of them.
bool LoadVersionUser(TVersionUser& user, QString* why);

}  // namespace kivo
