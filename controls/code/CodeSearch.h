#pragma once
// The searches of the code boxes' name lists, shared by the name-search popup
// of the code combo box and the scan list of the code edit box: a keystroke
// selects a row of a list of names sorted by name.
//
// Initial-consonant search, as Korean terminals offer it: when the text holds
// one of the 19 initial consonants (ㄱ ㄲ ㄴ ㄷ ㄸ ㄹ ㅁ ㅂ ㅃ ㅅ ㅆ ㅇ ㅈ ㅉ ㅊ ㅋ ㅌ ㅍ ㅎ),
// the first row whose name begins with a match of the text, position by
// position, is chosen: an initial matches itself or a Hangul syllable with
// that initial, any other character matches itself ("ㄱㄹㅈㅈ" finds 가람전자,
// "가ㄹ" finds 가람). A text without an initial searches by the list's own rule.
//
// Comparisons are those of the user's locale (QLocale's default), case-
// sensitive. Any thread, but the cached collator is per thread.

#include <QCollator>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace kivo {

// The collator of the user's locale, case-sensitive; made once per locale.
const QCollator& UserCollator();

// Index 0..18 of an initial consonant (compatibility jamo U+3131..U+314E);
// -1 for any other character.
int HangulInitialIndex(QChar c);
// Initial index of a precomposed Hangul syllable ((code - 0xAC00) / 588); -1
// for any other character.
int SyllableInitialIndex(QChar c);
bool HasHangulInitial(QStringView text);
// name begins with a match of text, position by position.
bool InitialsPrefixMatch(QStringView name, QStringView text);
// First row whose name begins with a match of text; -1 when none.
int FindByInitials(const QStringList& names, QStringView text);

// Name-search popup: the first row whose name compares greater than or equal
// to value; with an initial in value, the initial-consonant search. -1 when
// none (the selection then stays).
int SearchFirstNotLess(const QStringList& names, const QString& value);

// Scan list: narrows character by character. The candidate row starts at the
// first; for each position i of value, rows are passed over while their
// name's i-th character compares smaller than value's (a name shorter than i
// counts as smaller); a row that does not is selected and kept for the next
// position. With an initial in value, the initial-consonant search. The last
// row selected, -1 when none (the selection then stays).
int SearchNarrowing(const QStringList& names, const QString& value);

}  // namespace kivo
