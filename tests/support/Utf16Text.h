#pragma once
// Korean and other non-Latin text in tests, written as UTF-16 literals
// (u"기간") so it reads the same whatever the source file's encoding is taken as.

#include <QString>

namespace kivo::test {

inline QString U(const char16_t* s) { return QString::fromUtf16(s); }

}  // namespace kivo::test
