#pragma once
// Control entry points of the test client library (besides the eleven calls
// of the real one). Tests resolve them from the loaded library.

#include <cstdint>

extern "C" {
// Forgets calls, answers, replies and pushes.
using HxFakeResetFn = void (*)();
// The calls so far, one line each: "<name> <hwnd> <server> <trid>|<key>|<len>|<clientUse>"
// (Login: "Login <hwnd> <server> <group>|<user>|<passwd>|<key>|<type>").
using HxFakeLogFn = int (*)(char* out, int size);
// The data bytes of the last Rq, Sb or Sbc.
using HxFakeLastDataFn = int (*)(const char* name, char* out, int size);
// A fixed answer of a call ("Rq", "Sb", "Sbc", "Login", "Logout", "ServerStart",
// "Start", "Close", "ServerClose"); unset: serials from 1, ids from the next id, 1, true.
using HxFakeSetAnswerFn = void (*)(const char* name, int value);
using HxFakeClearAnswerFn = void (*)(const char* name);
using HxFakeSetNextSbIdFn = void (*)(int id);
// Puts a reply into the window's reply memory (one per window) and posts 3030
// with lParam total (total < 0: the body length).
using HxFakeReplyFn = int (*)(int hwnd, int serial, int server, const char* trid, const char* key, int state,
                              const char* msg, const char* data, int len, int clientUse, long total);
// Puts a pushed record into the slot of counter and posts 3032.
using HxFakePushFn = int (*)(int hwnd, int subId, int counter, int server, const char* trid, const char* subject,
                             const char* data, int len, int clientUse, long total);
}
