#pragma once
// The private runtime folder of a test program. The test main makes one per
// program and points XDG_RUNTIME_DIR at it (so no test meets the user's own
// session, and every program of the suite has a scope of its own); a test that
// sets a folder of its own puts this one back when it ends. The main also tags
// the programs the tests start with KIVO_TEST_SUITE, so that the suite's
// clean-up can tell its own leftovers from other programs of the user.

#include <QByteArray>

#include <cstdlib>

namespace kivo::test {

inline constexpr char kProgramRuntimeVar[] = "KIVO_TEST_RUNTIME_DIR";

// XDG_RUNTIME_DIR back to the program's folder (unset when there is none).
inline void RestoreRuntimeDir()
{
    if (const char* dir = std::getenv(kProgramRuntimeVar); dir && *dir)
        ::setenv("XDG_RUNTIME_DIR", dir, 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace kivo::test
