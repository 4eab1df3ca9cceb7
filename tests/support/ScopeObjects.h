#pragma once
// The shared-memory objects of the current scope (the runtime folder that
// XDG_RUNTIME_DIR names), for tests that check what a run leaves in /dev/shm.
// Called on the test's main thread.

#include <QStringList>

namespace kivo::test {

// The scope's objects in /dev/shm now, by file name.
QStringList ScopeObjects();

// Removes the scope's objects whose holders all ended (what a killed process
// left), as the next communication process of the scope would, and lists
// those still held by a live process.
QStringList SweepScopeObjects();

}  // namespace kivo::test
