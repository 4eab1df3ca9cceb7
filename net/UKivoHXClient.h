#pragma once
// Binding of the client library HXClient, through which the communication
// manager reaches the communication process HXCOM. The library is loaded from
// the executable's folder only, and its eleven entry points are bound by name
// with C linkage:
//
//   bool ServerStart(int32_t hwnd);             // also ServerClose, Start, Close
//   int32_t Login(int32_t hwnd, int32_t server, const char* groupId, const char* userId,
//                 const char* passwd, const char* publicKey, const char* loginType);
//   int32_t Logout(int32_t hwnd, int32_t server);                           // optional
//   int32_t Rq(int32_t hwnd, int32_t server, const char* trId, const char* key,
//              const char* data, int32_t dataLen, int32_t clientUse);        // also Sb, Sbc
//   int32_t GetRp(int32_t hwnd, int32_t serial, int32_t totalLen, int32_t* server,
//                 char trId[8], char key[33], char* data, int32_t* clientUse,
//                 int32_t* state, char msg[81]);
//   int32_t GetPb(int32_t hwnd, int32_t pushCounter, int32_t totalLen, int32_t* server,
//                 char trId[12], char subject[33], char* data, int32_t* clientUse);  // optional
//   int32_t PbLost(int32_t hwnd);  // optional: pushes told of and not got
//
// Texts are zero-terminated in the ANSI code page (the TR code of GetRp fills
// all 8 bytes and has no terminator). The window handle is the manager's
// hidden window, to which the library delivers its notifications.

#include "platform/win32/Messages.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

namespace kivo {

inline constexpr char HXClientLibraryName[] = "libHXClient.so";

// Output buffer sizes of GetRp and GetPb.
inline constexpr int HXRpTrIdSize = 8;
inline constexpr int HXPbTrIdSize = 12;
inline constexpr int HXKeySize = 33;
inline constexpr int HXMsgSize = 81;

class TKivoHXClient : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Path READ Path WRITE SetPath)

public:
    using FnBool = bool (*)(std::int32_t);
    using FnLogin = std::int32_t (*)(std::int32_t, std::int32_t, const char*, const char*, const char*, const char*,
                                     const char*);
    using FnLogout = std::int32_t (*)(std::int32_t, std::int32_t);
    using FnSend = std::int32_t (*)(std::int32_t, std::int32_t, const char*, const char*, const char*, std::int32_t,
                                    std::int32_t);
    using FnGetRp = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t*, char*, char*, char*,
                                     std::int32_t*, std::int32_t*, char*);
    using FnPbLost = std::int32_t (*)(std::int32_t);
    using FnGetPb = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t*, char*, char*, char*,
                                     std::int32_t*);

    explicit TKivoHXClient(QObject* AOwner = nullptr);
    ~TKivoHXClient() override;

    // Loads the library and binds it; false when it is missing or lacks a
    // required entry point (Logout and GetPb may be missing).
    bool Initialize();
    void UnInitialize();

    bool Active() const { return FActive; }
    QString Path() const { return FPath; }
    void SetPath(const QString& Value) { FPath = Value; }

    // File name of the library in the executable's folder; a plain name only
    // (false, name unchanged otherwise). Takes effect at the next Initialize.
    bool SetLibraryName(const QString& Name);
    QString LibraryName() const { return FLibraryName; }

    // Each returns false or -1 when its entry point is not bound.
    bool ServerStart(HWND hWnd);
    bool ServerClose(HWND hWnd);
    bool Start(HWND hWnd);
    bool Close(HWND hWnd);
    int Login(HWND hWnd, const QString& lpGroupID, const QString& lpUserID, const QString& lpPasswd,
              const QString& lpPublicKey, const QString& lpLoginType);
    int Logout(HWND hWnd, int nServer);
    int SendRq(HWND hWnd, int wServer, const QString& lpTrID, const QString& lpKeyData, const char* lpData,
               int nDataLen, int nClientUse);
    int SendSb(HWND hWnd, int wServer, const QString& lpTrID, const QString& lpKeyData, const char* lpData,
               int nDataLen, int nClientUse);
    int SendSbc(HWND hWnd, int wServer, const QString& lpTrID, const QString& lpKeyData, const char* lpData,
                int nDataLen, int nClientUse);
    // lpTrID holds HXRpTrIdSize bytes, lpKeyData HXKeySize, lpRecvMsg HXMsgSize,
    // lpData nTotalLen.
    int RecvRp(HWND hWnd, int wSerialNo, int nTotalLen, std::int32_t* wServer, char* lpTrID, char* lpKeyData,
               char* lpData, std::int32_t* iClientUse, std::int32_t* iRecvState, char* lpRecvMsg);
    // lpTrID holds HXPbTrIdSize bytes, lpSubject HXKeySize, lpData nTotalLen.
    int RecvPb(HWND hWnd, int wSerialNo, int nTotalLen, std::int32_t* wServer, char* lpTrID, char* lpSubject,
               char* lpData, std::int32_t* iClientUse);

    // Pushes the window was told of and could not get; -1 when unknown.
    int PbLost(HWND hWnd);

    // Whether an entry point is bound (for the optional ones).
    bool HasLogout() const { return FLogout != nullptr; }
    bool HasGetPb() const { return FGetPb != nullptr; }

private:
    // Calls of the library that have not returned: a handler run meanwhile may
    // delete this binding, and the library's code must stay loaded until they do.
    class Call;
    std::shared_ptr<int> FCalls = std::make_shared<int>(0);

    int Send(FnSend fn, HWND hWnd, int wServer, const QString& lpTrID, const QString& lpKeyData, const char* lpData,
             int nDataLen, int nClientUse);
    void Unbind();

    bool FActive = false;
    void* FLibrary = nullptr;  // dlopen handle
    FnBool FServerStart = nullptr;
    FnBool FServerClose = nullptr;
    FnBool FStart = nullptr;
    FnBool FClose = nullptr;
    FnLogin FLogin = nullptr;
    FnLogout FLogout = nullptr;
    FnSend FRq = nullptr;
    FnGetRp FGetRp = nullptr;
    FnGetPb FGetPb = nullptr;
    FnPbLost FPbLost = nullptr;
    FnSend FSb = nullptr;
    FnSend FSbc = nullptr;
    QString FPath;
    QString FLibraryName = QString::fromLatin1(HXClientLibraryName);
};

}  // namespace kivo
