#pragma once
// Text in the Korean ANSI code page (Microsoft code page 949, "UHC"): the
// encoding of the wire, the shared-memory tables, the definition and profile
// files. Everything inside the programs is UTF-16 (QString).

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace kivo {

// The name under which the converter knows code page 949. Plain "CP949" is
// IBM's variant there and lacks the extended hangul; "windows-949" is the one.
inline constexpr const char* kAnsiCodePageName = "windows-949";

// UTF-16 -> CP949. Characters the code page cannot hold become '?'.
QByteArray ToAnsi(QStringView text);
// CP949 -> UTF-16. Invalid sequences become U+FFFD.
QString FromAnsi(const char* data, qsizetype size);
inline QString FromAnsi(const QByteArray& bytes) { return FromAnsi(bytes.constData(), bytes.size()); }
// Reads a zero-terminated text of at most maxBytes bytes (stops at the first 0).
QString FromAnsiZ(const char* data, qsizetype maxBytes);

// True for a first byte of a two-byte character (0x81..0xFE).
constexpr bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// Number of bytes of the longest prefix of [data, data+size) that does not
// end inside a two-byte character; used where a text is cut to a width.
qsizetype AnsiCutLength(const char* data, qsizetype size);

// True when the converter exists. CheckAnsiCodePage() aborts the process with a
// message when it does not: nothing on the wire could be read or written.
bool AnsiCodePageAvailable();
void CheckAnsiCodePage();

}  // namespace kivo
