/*
 * Converts between the host's fixed-width UTF-16LE records and Qt strings and numbers, one field
 * at a time. Reading goes from raw characters to trimmed text and then to a number or price.
 * Writing runs the other way: the text is first formed to the exact field width, and bytes change
 * only once that has succeeded. Both directions test the field against the view first, so the
 * empty view for an entry outside the order table reads as empty text or 0 and refuses writes.
 */
#include "controls/ladder/UKivoSpeedGridRecords.h"

#include "controls/UKivoSCLog.h"

#include <cstring>
#include <limits>

namespace kivo::UKivoSpeedGrid {

namespace {

// The sign tests come first: a negative end cast to size_t would become huge, and a negative
// offset with a small end would pass the size test and read before the view.
bool Inside(std::size_t size, Field f) {
  return f.offset >= 0 && f.chars >= 0 && static_cast<std::size_t>(f.end()) <= size;
}

char16_t CharAt(ConstBytes rec, int byteOffset) {
  unsigned char two[2];
  std::memcpy(two, rec.data() + byteOffset, 2);
  return static_cast<char16_t>(two[0] | (two[1] << 8));
}

void PutChar(Bytes rec, int byteOffset, char16_t c) {
  const unsigned char two[2] = {static_cast<unsigned char>(c & 0xFF),
                                static_cast<unsigned char>(c >> 8)};
  std::memcpy(rec.data() + byteOffset, two, 2);
}

bool IsBlankOrControl(QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x7F; }

QString TrimBlanksAndControls(const QString& s) {
  qsizetype a = 0, b = s.size();
  while (a < b && IsBlankOrControl(s[a])) ++a;
  while (b > a && IsBlankOrControl(s[b - 1])) --b;
  return s.mid(a, b - a);
}

// Splits an optional sign from a text of digits. False when anything else is there.
bool SplitSignedDigits(const QString& t, bool* negative, QString* digits) {
  QString rest = t;
  *negative = false;
  if (!rest.isEmpty() && (rest[0] == u'-' || rest[0] == u'+')) {
    *negative = rest[0] == u'-';
    rest.remove(0, 1);
  }
  if (rest.isEmpty()) return false;
  for (QChar c : rest)
    if (c < u'0' || c > u'9') return false;
  *digits = rest;
  return true;
}

// Right-aligned, zero-filled, the sign in the first character; nullopt when the
// digits need more room than the field has.
std::optional<QString> PlaceDigits(bool negative, QString digits, int chars) {
  while (digits.size() > 1 && digits[0] == u'0') digits.remove(0, 1);
  // Minus zero loses its sign, so it needs no room for one: "-0" fits a field of one character.
  if (digits == QStringLiteral("0")) negative = false;
  // With 6 characters, -20 has room for 5 digits and becomes "-00020", while -123456 needs 7 and
  // is refused.
  const int room = negative ? chars - 1 : chars;
  if (room < 1 || digits.size() > room) return std::nullopt;
  QString text(chars, u'0');
  for (qsizetype i = 0; i < digits.size(); ++i) text[chars - digits.size() + i] = digits[i];
  if (negative) text[0] = u'-';
  return text;
}

}  // namespace

ConstBytes TOrderMatch::Entry(ConstBytes table, int i) {
  if (i < 0 || i >= Capacity) return {};
  // Entry 3 starts at 54 + 3 * 190 = 624; the test below then drops an entry that a short table
  // holds only in part.
  const std::size_t start = static_cast<std::size_t>(out_data) + static_cast<std::size_t>(i) * TMatchData::Size;
  if (start + TMatchData::Size > table.size()) return {};
  return table.subspan(start, TMatchData::Size);
}

Bytes TOrderMatch::Entry(Bytes table, int i) {
  if (i < 0 || i >= Capacity) return {};
  const std::size_t start = static_cast<std::size_t>(out_data) + static_cast<std::size_t>(i) * TMatchData::Size;
  if (start + TMatchData::Size > table.size()) return {};
  return table.subspan(start, TMatchData::Size);
}

int TOrderMatch::Count(ConstBytes table) {
  // A host table may claim up to 9999 entries; only the room there is counts.
  const qint64 n = ReadNumber(table, data_cnt);
  if (n < 0) return 0;
  return n > Capacity ? Capacity : static_cast<int>(n);
}

QString ReadRaw(ConstBytes rec, Field f) {
  if (!Inside(rec.size(), f)) return QString();
  QString s;
  s.reserve(f.chars);
  for (int i = 0; i < f.chars; ++i) {
    const char16_t c = CharAt(rec, f.offset + 2 * i);
    if (c == 0) break;
    s.append(QChar(c));
  }
  return s;
}

QString ReadText(ConstBytes rec, Field f) { return TrimBlanksAndControls(ReadRaw(rec, f)); }

qint64 ReadNumber(ConstBytes rec, Field f) {
  bool negative = false;
  QString digits;
  // Empty text, inner blanks or a point all end here, so a caller cannot tell a 0 in the field
  // from text that failed.
  if (!SplitSignedDigits(ReadText(rec, f), &negative, &digits)) return 0;
  bool ok = false;
  const qint64 v = digits.toLongLong(&ok);
  if (!ok) return 0;
  return negative ? -v : v;
}

// "25550" gives 255.5 and "1,234" gives 12.34.
double ReadPrice(ConstBytes rec, Field f) {
  QString t = ReadText(rec, f);
  t.remove(u',');
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok ? v / 100.0 : 0.0;
}

std::optional<QString> NumberFieldText(qint64 v, int chars) {
  const bool negative = v < 0;
  // The magnitude of the lowest value does not fit a qint64: format it unsigned.
  const quint64 magnitude = negative ? quint64(0) - static_cast<quint64>(v) : static_cast<quint64>(v);
  return PlaceDigits(negative, QString::number(magnitude), chars);
}

// Works on text throughout, so no binary rounding touches a price: "255.5" splits into "255" and
// "5", the fraction is filled to "50", and the joined "25550" is placed. Without a point nothing
// is scaled, so "255" stays 255 while "255.00" becomes 25500.
std::optional<QString> DecimalFieldText(const QString& t, int chars, DecimalKind kind, QString* cleaned) {
  QString s = TrimBlanksAndControls(t);
  // An early refusal leaves the trimmed input here; the later assignment replaces it with sign and
  // digits, even when those turn out too long for the field.
  if (cleaned) *cleaned = s;
  if (s.isEmpty()) s = QStringLiteral("0");
  QString whole = s, fraction;
  const qsizetype point = s.indexOf(u'.');
  if (point >= 0) {
    // A point in an order number or quantity, or a price with more than two decimals,
    // has no exact value in the field: refused rather than misplaced.
    if (kind == DecimalKind::Whole) return std::nullopt;
    whole = s.left(point);
    fraction = s.mid(point + 1);
    if (fraction.size() > 2 || fraction.contains(u'.')) return std::nullopt;
    for (QChar c : fraction)
      if (c < u'0' || c > u'9') return std::nullopt;
    // ".5" and "-.5" have no whole digits, which SplitSignedDigits would refuse; the added 0 turns
    // "-.5" into "-0" and "50", placed as -50.
    if (whole.isEmpty() || whole == u"-" || whole == u"+") whole += u'0';
    while (fraction.size() < 2) fraction += u'0';
  }
  bool negative = false;
  QString digits;
  if (!SplitSignedDigits(whole, &negative, &digits)) return std::nullopt;
  digits += fraction;
  if (cleaned) *cleaned = (negative ? QStringLiteral("-") : QString()) + digits;
  return PlaceDigits(negative, digits, chars);
}

bool WriteFieldText(Bytes rec, Field f, const QString& text) {
  // Both tests precede the first PutChar, so a false result leaves the record unchanged.
  if (!Inside(rec.size(), f) || text.size() != f.chars) return false;
  for (int i = 0; i < f.chars; ++i) PutChar(rec, f.offset + 2 * i, text[i].unicode());
  return true;
}

bool WriteText(Bytes rec, Field f, const QString& t) {
  if (!Inside(rec.size(), f)) return false;
  QString text(f.chars, u' ');
  for (qsizetype i = 0; i < t.size() && i < f.chars; ++i) text[i] = t[i];
  return WriteFieldText(rec, f, text);
}

bool WriteNumber(Bytes rec, Field f, qint64 v) {
  const std::optional<QString> text = NumberFieldText(v, f.chars);
  if (!text) {
    UKivoSCLog::cmLog(QStringLiteral("ladder: %1 does not fit a field of %2 characters; not written")
                          .arg(v)
                          .arg(f.chars));
    return false;
  }
  return WriteFieldText(rec, f, *text);
}

void ReportRefusedDecimal(const QString& input, const QString& cleaned) {
  // Joined with + rather than arg(), so a "%1" inside the input stays as typed.
  const QString text = QStringLiteral("[ERROR] cmStrIntToAChar ") + input + u'|' + cleaned;
  UKivoSCLog::cmLog(text);
  UKivoSCLog::KivoShowLog(text);
}

}  // namespace kivo::UKivoSpeedGrid
