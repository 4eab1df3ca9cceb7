#pragma once
// HXClient: the client side of HXCOM's client interface, loaded at run time by
// every communication manager from the folder of the running executable
// (libHXClient.so). Each call names the manager's hidden window; everything the
// library keeps (HXCOM's window, the reply mapping, the serials and
// subscriptions it handed out) is kept per window, so one process may host
// several managers. All calls for a window come from the thread that owns it.
//
// The serials and subscription ids a window sees (the answers of Rq and Sb, the
// wParam of messages 3030 and 3032, what GetRp takes) are the library's own:
// each names one request or subscription for the life of the window, whatever
// communication process took it, though a restarted one numbers its own from 1
// again. The library subclasses the window at its first call and translates
// HXCOM's numbers as its notices enter; a notice of nothing the window holds
// goes no further. Serials count on over the life of the window; ids go round
// 1..65535 (the low word of 3032), skipping every one held, so an id comes back
// only after all the others were given. Once loaded, the library stays loaded.
//
// Texts are zero-terminated in the Korean ANSI code page. Out buffers are the
// caller's and have the sizes stated; nothing is written beyond them.

#include <cstdint>

extern "C" {

// Starts the communication process (COM_PROGRAM of HXSERVER.INF [MAIN], from the
// executable's folder) when none of this user runs, waits a bounded time for its
// window, and registers the window with it (reply mapping and server statuses).
bool ServerStart(int32_t hWnd);
// Ends the window's registration and shuts the communication process down; the
// window's subscriptions are told that they ended when it has.
bool ServerClose(int32_t hWnd);
// Registers the window with a running (or starting) communication process.
bool Start(int32_t hWnd);
// Ends the window's registration: its requests get no reply any more. Its
// subscriptions stay, as the communication process keeps them: their pushes go
// on, and each is told that it ended when that process ends (a later Start
// that finds another process tells so at once). The library forgets a window
// when it is destroyed.
bool Close(int32_t hWnd);

// Hands the login data to the communication process: 0 when it took it (the
// outcome reaches the window later as WM_COPYDATA with wParam 101), a positive
// value when it could not be reached or refused the record.
int32_t Login(int32_t hWnd, int32_t nServer, const char* lpGroupID, const char* lpUserID, const char* lpPasswd,
              const char* lpPublicKey, const char* lpLoginType);
// The communication process has no logout: always -1.
int32_t Logout(int32_t hWnd, int32_t nServer);

// A request: the serial (> 0), or -1 when it was refused or could not be sent.
int32_t Rq(int32_t hWnd, int32_t wServer, const char* lpTrID, const char* lpKeyData, const char* lpData,
           int32_t nDataLen, int32_t nClientUse);
// A subscription: its id (> 0), or -1.
int32_t Sb(int32_t hWnd, int32_t wServer, const char* lpTrID, const char* lpKeyData, const char* lpData,
           int32_t nDataLen, int32_t nClientUse);
// Cancels a subscription: the cancelled id (> 0), or -1 (also when the window
// held no subscription of that instrument).
int32_t Sbc(int32_t hWnd, int32_t wServer, const char* lpTrID, const char* lpKeyData, const char* lpData,
            int32_t nDataLen, int32_t nClientUse);

// After message 3030 (wParam serial, lParam total length): the reply's values.
// lpTrID 8 bytes (not terminated), lpKeyData 33, lpData nTotalLen (the body, the
// rest zero), lpRecvMsg 81. Returns the body length; -1 when the reply cannot be
// read or is not this serial's (state -1 and the receive-error message then).
// iClientUse: the client value its Rq was given (a caller tells its requests apart by it).
// Called while the message is handled: once it is answered, HXCOM writes the
// window's next reply in its place. A reply that comes before its Rq returned
// is read by this call with the serial it came with.
int32_t GetRp(int32_t hWnd, int32_t wSerialNo, int32_t nTotalLen, int32_t* wServer, char* lpTrID, char* lpKeyData,
              char* lpData, int32_t* iClientUse, int32_t* iRecvState, char* lpRecvMsg);
// After message 3032 (wParam high word the push counter, lParam total length):
// the pushed record. lpTrID 12 bytes, lpSubject 33, lpData nTotalLen. Returns the
// body length, -1 when the push memory no longer holds that push, it is of none
// of this window's subscriptions, or it is longer than a push may be.
// Message 3032 with length 0 tells that the subscription of that id (low word)
// ended with the communication process that made it: no push of it comes any
// more, and there is nothing to get. It is told once, and its id is given to no
// other subscription before. Requests handed to an ended process are told alike:
// message 3030 with length 0.
int32_t GetPb(int32_t hWnd, int32_t wSerialNo, int32_t nTotalLen, int32_t* wServer, char* lpTrID, char* lpSubject,
              char* lpData, int32_t* iClientUse);

// Pushes the window was told of but could not get (its place was used again
// before it was read, or HXCOM could not hand the notice over), since its
// registration; -1 for a window the library does not know.
int32_t PbLost(int32_t hWnd);

}  // extern "C"

// The entry points' types, for binding them by name.
using HXServerStartFn = bool (*)(int32_t);
using HXServerCloseFn = bool (*)(int32_t);
using HXStartFn = bool (*)(int32_t);
using HXCloseFn = bool (*)(int32_t);
using HXLoginFn = int32_t (*)(int32_t, int32_t, const char*, const char*, const char*, const char*, const char*);
using HXLogoutFn = int32_t (*)(int32_t, int32_t);
using HXRqFn = int32_t (*)(int32_t, int32_t, const char*, const char*, const char*, int32_t, int32_t);
using HXSbFn = HXRqFn;
using HXSbcFn = HXRqFn;
using HXGetRpFn = int32_t (*)(int32_t, int32_t, int32_t, int32_t*, char*, char*, char*, int32_t*, int32_t*, char*);
using HXGetPbFn = int32_t (*)(int32_t, int32_t, int32_t, int32_t*, char*, char*, char*, int32_t*);
using HXPbLostFn = int32_t (*)(int32_t);
