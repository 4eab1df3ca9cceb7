#pragma once
// Utility routines of the chart package that the host program and the updater
// share: fixed-width ANSI record fields and the splitting of ANSI texts. Plain
// functions without state; any thread may call them.
//
// A fixed-width field is given as a pointer and its length: the routines write
// exactly Len bytes, never a terminator, never a byte past the field.
//
//   char id[4];
//   cmIntToAChar(id, sizeof id, 7);          // "0007"
//   cmStrToAChar(name, sizeof name, text);   // blank-padded, cut to its width

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>

namespace kivo {

// Fills Dest with blanks and copies S (in the ANSI code page) from the first
// byte, at most Len bytes.
void cmStrToAChar(char* Dest, std::size_t Len, const QString& S);
// The same for a text already in ANSI.
void cmAStrToAChar(char* Dest, std::size_t Len, const QByteArray& S);

// The decimal text of Value as a numeric field: "0"-filled, right-aligned, a
// sign in the first byte; a value too long keeps its rightmost digits.
void cmIntToAChar(char* Dest, std::size_t Len, long long Value);

// S without the characters up to code 32 at both ends.
QByteArray cmTrim(const QByteArray& S);

// Appends to List (not cleared) every piece of Text before each Sep, and then
// the remainder, even when it is empty.
void cmAStrParse(char Sep, const QByteArray& Text, QList<QByteArray>& List);

}  // namespace kivo
