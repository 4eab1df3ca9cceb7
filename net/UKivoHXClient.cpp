/*
 * Loads a shared library at run time, resolves its C functions into member pointers and forwards
 * calls through them. A successful Initialize fills the pointers, and UnInitialize, which the
 * destructor also runs, clears them; in between, the wrappers convert Qt strings to ANSI bytes and
 * pass the library's result back. A wrapper whose pointer is null reports false or -1 instead of
 * calling. Calls that may run handlers are counted in a shared counter, which UnInitialize reads
 * to decide whether the library can be unloaded.
 */
#include "net/UKivoHXClient.h"

#include "platform/vcl/AppPaths.h"
#include "platform/win32/CodePage.h"

#include <QDebug>
#include <QFile>

#include <cstring>
#include <dlfcn.h>
#include <strings.h>

namespace kivo {

namespace {

// ANSI bytes of a text; never a null address, an empty text is a zero byte.
QByteArray Ansi(const QString& text)
{
    QByteArray bytes = ToAnsi(text);
    // Gives the result a buffer of its own, so that data() in Wipe overwrites these very bytes and
    // not a fresh copy of shared ones.
    bytes.detach();
    return bytes;
}

// Overwrites a secret before its memory goes back to the heap.
void Wipe(QByteArray& bytes)
{
    // An ordinary memset just before the release could be optimized away; explicit_bzero is not.
    if (!bytes.isEmpty())
        ::explicit_bzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

}  // namespace

// Counts a call into the library for as long as it runs; holds its own share of
// the count, which outlives a binding deleted during the call.
class TKivoHXClient::Call {
public:
    explicit Call(const TKivoHXClient* client)
        : calls_(client->FCalls)
    {
        ++*calls_;
    }
    // Touches only the shared counter, not the client, which may be gone by now.
    ~Call() { --*calls_; }
    // A copy would lower the count twice for one increment.
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

private:
    std::shared_ptr<int> calls_;
};

TKivoHXClient::TKivoHXClient(QObject* AOwner)
    : QObject(AOwner)
{
}

TKivoHXClient::~TKivoHXClient()
{
    UnInitialize();
}

bool TKivoHXClient::SetLibraryName(const QString& Name)
{
    // Initialize joins this name to the executable's folder, so a rejected name must not reach
    // FLibraryName. While a library is active, a new name waits until UnInitialize has run,
    // because Initialize returns early.
    if (!IsPlainName(Name))
        return false;
    FLibraryName = Name;
    return true;
}

bool TKivoHXClient::Initialize()
{
    if (FActive)
        return true;
    // Only the library beside the executable, by its exact name; never a search path.
    const QByteArray path = QFile::encodeName(JoinPath(ExeDir(), FLibraryName));
    // RTLD_NOW makes unresolved symbols fail here rather than in the middle of a later call;
    // RTLD_LOCAL keeps the library's symbols out of the lookup of libraries loaded afterwards.
    void* lib = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = ::dlerror();
        qWarning("TKivoHXClient::Initialize: %s", why ? why : path.constData());
        return false;
    }
    // A missing name yields null, which is tested once everything has been looked up.
    auto bind = [&](const char* name) { return ::dlsym(lib, name); };
    FServerStart = reinterpret_cast<FnBool>(bind("ServerStart"));
    FServerClose = reinterpret_cast<FnBool>(bind("ServerClose"));
    FStart = reinterpret_cast<FnBool>(bind("Start"));
    FClose = reinterpret_cast<FnBool>(bind("Close"));
    FLogin = reinterpret_cast<FnLogin>(bind("Login"));
    FLogout = reinterpret_cast<FnLogout>(bind("Logout"));
    FRq = reinterpret_cast<FnSend>(bind("Rq"));
    FGetRp = reinterpret_cast<FnGetRp>(bind("GetRp"));
    FGetPb = reinterpret_cast<FnGetPb>(bind("GetPb"));
    FPbLost = reinterpret_cast<FnPbLost>(bind("PbLost"));
    FSb = reinterpret_cast<FnSend>(bind("Sb"));
    FSbc = reinterpret_cast<FnSend>(bind("Sbc"));
    // FLogout, FGetPb and FPbLost are left out of the test, so each may stay null in an active
    // binding.
    if (FServerStart && FServerClose && FStart && FClose && FLogin && FRq && FSb && FSbc && FGetRp) {
        FLibrary = lib;
        FActive = true;
        return true;
    }
    qWarning("TKivoHXClient::Initialize: %s lacks a required entry point", qUtf8Printable(FLibraryName));
    // Cleared before the unload, so no pointer is left into unmapped code.
    Unbind();
    ::dlclose(lib);
    return false;
}

void TKivoHXClient::UnInitialize()
{
    if (!FActive)
        return;
    // From here on the wrappers report false or -1, even if the library itself stays loaded.
    Unbind();
    FActive = false;
    // Deleted from a handler that runs inside one of its calls: the library's
    // code is still on the stack, so it stays loaded.
    if (FLibrary && *FCalls == 0)
        ::dlclose(FLibrary);
    else if (FLibrary)
        qWarning("TKivoHXClient::UnInitialize: the library stays loaded: one of its calls has not returned");
    FLibrary = nullptr;
}

void TKivoHXClient::Unbind()
{
    FServerStart = FServerClose = FStart = FClose = nullptr;
    FLogin = nullptr;
    FLogout = nullptr;
    FRq = FSb = FSbc = nullptr;
    FGetRp = nullptr;
    FGetPb = nullptr;
    FPbLost = nullptr;
}

bool TKivoHXClient::ServerStart(HWND hWnd)
{
    // Lives until the library has returned. Nothing of this object is read after that, so a
    // handler may delete the binding during the call; the three wrappers below work the same way.
    const Call call(this);
    return FServerStart ? FServerStart(hWnd) : false;
}

bool TKivoHXClient::ServerClose(HWND hWnd)
{
    const Call call(this);
    return FServerClose ? FServerClose(hWnd) : false;
}

bool TKivoHXClient::Start(HWND hWnd)
{
    const Call call(this);
    return FStart ? FStart(hWnd) : false;
}

bool TKivoHXClient::Close(HWND hWnd)
{
    const Call call(this);
    return FClose ? FClose(hWnd) : false;
}

int TKivoHXClient::Login(HWND hWnd, const QString& lpGroupID, const QString& lpUserID, const QString& lpPasswd,
                         const QString& lpPublicKey, const QString& lpLoginType)
{
    // Tested before any conversion, so an unbound call makes no ANSI copy of the password.
    if (!FLogin)
        return -1;
    // These locals own the bytes behind the pointers handed over, which are valid only until Login
    // returns.
    const QByteArray group = Ansi(lpGroupID);
    const QByteArray user = Ansi(lpUserID);
    QByteArray passwd = Ansi(lpPasswd);
    const QByteArray key = Ansi(lpPublicKey);
    const QByteArray type = Ansi(lpLoginType);
    const Call call(this);
    // The server argument is fixed at 0.
    const int result = FLogin(hWnd, 0, group.constData(), user.constData(), passwd.constData(), key.constData(),
                              type.constData());
    Wipe(passwd);
    return result;
}

int TKivoHXClient::Logout(HWND hWnd, int nServer)
{
    const Call call(this);
    // A -1 may also come from the library itself; HasLogout tells the two apart.
    return FLogout ? FLogout(hWnd, nServer) : -1;
}

// Common path of SendRq, SendSb and SendSbc, which differ only in the pointer they pass as fn.
int TKivoHXClient::Send(FnSend fn, HWND hWnd, int wServer, const QString& lpTrID, const QString& lpKeyData,
                        const char* lpData, int nDataLen, int nClientUse)
{
    if (!fn)
        return -1;
    const QByteArray trid = Ansi(lpTrID);
    const QByteArray key = Ansi(lpKeyData);
    // Stands in for a null lpData, so the library gets a readable address.
    static const char empty = 0;
    if (nDataLen < 0)
        nDataLen = 0;
    const Call call(this);
    // Only the low 16 bits of the server number are passed on: 65537 becomes 1 and -1 becomes
    // 65535.
    return fn(hWnd, wServer & 0xFFFF, trid.constData(), key.constData(), lpData ? lpData : &empty, nDataLen,
              nClientUse);
}

int TKivoHXClient::SendRq(HWND hWnd, int wServer, const QString& lpTrID, const QString& lpKeyData,
                          const char* lpData, int nDataLen, int nClientUse)
{
    return Send(FRq, hWnd, wServer, lpTrID, lpKeyData, lpData, nDataLen, nClientUse);
}

int TKivoHXClient::SendSb(HWND hWnd, int wServer, const QString& lpTrID, const QString& lpKeyData,
                          const char* lpData, int nDataLen, int nClientUse)
{
    return Send(FSb, hWnd, wServer, lpTrID, lpKeyData, lpData, nDataLen, nClientUse);
}

int TKivoHXClient::SendSbc(HWND hWnd, int wServer, const QString& lpTrID, const QString& lpKeyData,
                           const char* lpData, int nDataLen, int nClientUse)
{
    return Send(FSbc, hWnd, wServer, lpTrID, lpKeyData, lpData, nDataLen, nClientUse);
}

int TKivoHXClient::RecvRp(HWND hWnd, int wSerialNo, int nTotalLen, std::int32_t* wServer, char* lpTrID,
                          char* lpKeyData, char* lpData, std::int32_t* iClientUse, std::int32_t* iRecvState,
                          char* lpRecvMsg)
{
    if (!FGetRp)
        return -1;
    // The library writes straight into the caller's buffers, so they must have the sizes given in
    // the header; the bytes arrive unconverted.
    return FGetRp(hWnd, wSerialNo, nTotalLen, wServer, lpTrID, lpKeyData, lpData, iClientUse, iRecvState,
                  lpRecvMsg);
}

int TKivoHXClient::RecvPb(HWND hWnd, int wSerialNo, int nTotalLen, std::int32_t* wServer, char* lpTrID,
                          char* lpSubject, char* lpData, std::int32_t* iClientUse)
{
    // Unlike FGetRp, this pointer can be null after a successful Initialize.
    if (!FGetPb)
        return -1;
    return FGetPb(hWnd, wSerialNo, nTotalLen, wServer, lpTrID, lpSubject, lpData, iClientUse);
}

int TKivoHXClient::PbLost(HWND hWnd)
{
    return FPbLost ? FPbLost(hWnd) : -1;
}

}  // namespace kivo
