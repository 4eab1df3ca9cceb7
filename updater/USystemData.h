#pragma once
// The suite's global system record and the updater's reading of HXSERVER.INF
// [MAIN] into it. One record per program, filled on the user-interface thread
// at start and read from there only.
//
// The record is packed: fixed-width fields laid back to back, texts in the ANSI
// code page, blank-padded and not terminated. Texts go in with SetSysText (cut
// to the field) and come out with SysText (up to a zero byte, trimmed).

#include <QString>

#include <cstddef>
#include <cstdint>

namespace kivo {

#pragma pack(push, 1)
struct TSYSTEM_DATA {
    std::int32_t MainhWnd;
    std::uint16_t SystemID;
    std::uint16_t SystemType;
    std::uint16_t SubType;
    std::uint16_t ConnectType;
    std::uint16_t TimeModify;
    std::uint16_t MainProgramType;
    char EventName[30];
    char MutexName[30];
    char SystemName[30];
    char SystemResFile[30];
    char MainProgram[30];
    char LoginProgram[30];
    char UpdateProgram[30];
    char ComProgram[30];
    char SetupFile[30];
    char Reserv1[30];
    char Reserv2[30];
    char CurrDate[8];
    char PublicIP[15];
    char PrivateIP[15];
    char GroupID[4];
    char ServerName[20];
    char UserID[32];
    char PassWd[16];
    char PrivateKey[30];
    char DnName[130];
};
#pragma pack(pop)
static_assert(sizeof(TSYSTEM_DATA) == 616, "TSYSTEM_DATA is a packed record of 616 bytes");

// The program's record, zero-filled at start.
TSYSTEM_DATA& SystemData();

// Stores text into a field of Len bytes: blanks, then the text's first Len bytes.
void SetSysText(char* field, std::size_t Len, const QString& text);
// The field's text up to its first zero byte, trimmed of blanks and control characters.
QString SysText(const char* field, std::size_t Len);
template <std::size_t N>
void SetSysText(char (&field)[N], const QString& text) { SetSysText(field, N, text); }
template <std::size_t N>
QString SysText(const char (&field)[N]) { return SysText(field, N); }

// The installation folder (the folder of the running executable, or for the
// updater copy started from its installation's Temp folder, that folder's
// parent), without a trailing separator. Set by ReadSystemData and ReadLoginData.
const QString& ExeFolder();
// Decides the installation folder for this process (see ExeFolder) and makes
// the platform's executable folder point there, so that the client library,
// HXSERVER.INF and the communication process are those of the installation.
QString SettleInstallFolder();

// The first read of [MAIN]: event and mutex names and the eight program keys.
void ReadSystemData();
// The second read: also SystemID and GroupID.
void ReadLoginData();

}  // namespace kivo
