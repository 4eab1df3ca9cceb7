#pragma once
// Letter case in the chart package: wherever a name is matched without regard
// to case (setup parameters, plots and base lines, the fields of a bar store,
// a function's data keys), only the ASCII letters a-z and A-Z are folded; every
// other character, Korean included, compares exactly. Pure functions, any thread.

#include <QString>
#include <QStringView>

namespace kivo {

// a-z to A-Z; any other character unchanged.
constexpr char16_t AsciiUpperChar(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

QString AsciiUpper(QStringView s);
// True when the texts are equal once a-z are taken as upper case.
bool AsciiSameText(QStringView a, QStringView b);
// Order of the texts with a-z taken as upper case, then by character code:
// negative, 0 or positive.
int AsciiCompareText(QStringView a, QStringView b);

}  // namespace kivo
