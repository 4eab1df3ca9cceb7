#pragma once
// WAIT_TIME of the HXSERVER.INF that the end-to-end tests write. It is HXCOM's
// idle limit of a server connection and the bound of its waits for the server:
// on a machine whose cores are busy with other work the simulated broker's
// keep-alives can be held back for seconds, and a connection given up for that
// loses whatever the broker sent on it meanwhile. Tests of the limit itself set
// their own.

namespace kivo::test {

inline constexpr int kServerWaitSeconds = 30;

}  // namespace kivo::test
