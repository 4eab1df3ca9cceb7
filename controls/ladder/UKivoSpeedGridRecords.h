#pragma once
// The raw records that a host hands the raw-record ladder (TKivoSpeedGrid): the
// instrument master, the last trade, the five-level quote, the account's table of
// open orders and the real-time order notices. Each is fixed-width UTF-16LE text
// with no terminator; the layouts are an interface with the host, so every offset
// below is fixed and checked by static_asserts.
//
// Records are handled as byte views, never as struct overlays: a field is an
// {offset, characters} constant, its characters are read with memcpy (records may
// sit at any alignment), and every access is checked against the view's size. The
// readers and writers are pure functions, safe from any thread; the ladder that
// uses them lives on the user-interface thread.
//
//   QByteArray table(TOrderMatch::Size, '\0');
//   auto entry = TOrderMatch::Entry(AsWritable(table), 3);
//   WriteNumber(entry, TMatchData::no_match_qty, 20);      // "000020"
//   qint64 open = ReadNumber(entry, TMatchData::no_match_qty);  // 20

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kivo::UKivoSpeedGrid {

using ConstBytes = std::span<const std::byte>;
using Bytes = std::span<std::byte>;

// A field: its byte offset in its record and its number of UTF-16 characters.
struct Field {
  int offset;
  int chars;
  constexpr int bytes() const { return chars * 2; }
  constexpr int end() const { return offset + bytes(); }
  // The same field in a sub-record placed at base.
  constexpr Field at(int base) const { return Field{offset + base, chars}; }
};

// A separator slot after a field.
inline constexpr int kSeparator = 2;

struct TPriceMast {
  static constexpr int Size = 318;
  static constexpr Field issue_code{0, 15};
  static constexpr Field max_price{32, 12};
  static constexpr Field min_price{58, 12};
  static constexpr Field base_price{84, 12};
  static constexpr Field base_price_gb{110, 1};
  static constexpr Field pred_price{114, 12};
  static constexpr Field pred_price_gb{140, 1};
  static constexpr Field pred_trade_qty{144, 12};
  static constexpr Field pred_trade_amt{170, 15};
  static constexpr Field pred_nonset_qty{202, 12};
  static constexpr Field remain_day{228, 4};
  static constexpr Field total_day{238, 4};
  static constexpr Field last_date{248, 8};
  static constexpr Field cd_interest{266, 12};
  static constexpr Field dividends{292, 12};
};
static_assert(TPriceMast::dividends.end() + kSeparator == TPriceMast::Size);

struct TPriceCurr {
  static constexpr int Size = 346;
  static constexpr Field the_time{0, 8};
  static constexpr Field issue_code{18, 15};
  static constexpr Field diff_gb{50, 1};
  static constexpr Field diff{54, 12};
  static constexpr Field curr_price{80, 12};
  static constexpr Field open_price{106, 12};
  static constexpr Field high_price{132, 12};
  static constexpr Field low_price{158, 12};
  static constexpr Field sell_price{184, 12};
  static constexpr Field buy_price{210, 12};
  static constexpr Field match_qty{236, 12};
  static constexpr Field trade_qty{262, 12};
  static constexpr Field trade_amt{288, 15};
  static constexpr Field nonset_qty{320, 12};
};
static_assert(TPriceCurr::nonset_qty.end() + kSeparator == TPriceCurr::Size);

// One level of the five-level quote, fields back to back.
struct TDataHoga {
  static constexpr int Size = 144;
  static constexpr Field sell_price{0, 12};
  static constexpr Field buy_price{24, 12};
  static constexpr Field sell_qty{48, 12};
  static constexpr Field buy_qty{72, 12};
  static constexpr Field sell_cnt{96, 12};
  static constexpr Field buy_cnt{120, 12};
};
static_assert(TDataHoga::buy_cnt.end() == TDataHoga::Size);

struct TPriceHoga {
  static constexpr int Size = 874;
  static constexpr int Levels = 5;
  static constexpr Field the_time{0, 8};
  static constexpr Field issue_code{18, 15};
  static constexpr Field tot_sell_qty{50, 12};
  static constexpr Field tot_buy_qty{76, 12};
  static constexpr Field tot_sell_cnt{102, 12};
  static constexpr Field tot_buy_cnt{128, 12};
  static constexpr int hoga = 154;
  // A field of level k (0 = best), k in 0..4.
  static constexpr Field Level(int k, Field f) { return f.at(hoga + TDataHoga::Size * k); }
};
static_assert(TPriceHoga::tot_buy_cnt.end() + kSeparator == TPriceHoga::hoga);
static_assert(TPriceHoga::hoga + TPriceHoga::Levels * TDataHoga::Size == TPriceHoga::Size);

// One order of the open-order table (not the data model's record of that name).
struct TMatchData {
  static constexpr int Size = 190;
  static constexpr Field the_time{0, 6};
  static constexpr Field order_no{14, 8};
  static constexpr Field org_order_no{32, 8};
  static constexpr Field issue_code{50, 15};
  static constexpr Field sellbuy_type{82, 1};
  static constexpr Field order_type{86, 1};
  static constexpr Field order_price{90, 12};
  static constexpr Field order_qty{116, 6};
  static constexpr Field no_match_qty{130, 6};
  static constexpr Field match_price{144, 12};
  static constexpr Field match_qty{170, 6};
  static constexpr Field status{184, 2};
};
static_assert(TMatchData::status.end() + kSeparator == TMatchData::Size);

struct TOrderMatch {
  static constexpr int Size = 190054;
  static constexpr int Capacity = 1000;
  static constexpr Field proc_type{0, 1};
  static constexpr Field accnt_no{4, 20};
  static constexpr Field data_cnt{46, 4};
  static constexpr int out_data = 54;
  // Entry i of the table, i in 0..Capacity-1; an empty view outside it.
  static ConstBytes Entry(ConstBytes table, int i);
  static Bytes Entry(Bytes table, int i);
  // data_cnt as read, clamped to 0..Capacity: the table never reads past its room.
  static int Count(ConstBytes table);
};
static_assert(TOrderMatch::accnt_no.end() + kSeparator == TOrderMatch::data_cnt.offset);
static_assert(TOrderMatch::data_cnt.end() == TOrderMatch::out_data);
static_assert(TOrderMatch::out_data + TOrderMatch::Capacity * TMatchData::Size == TOrderMatch::Size);

struct TRTimeMatch {
  static constexpr int Size = 158;
  static constexpr Field accnt_no{0, 20};
  static constexpr Field order_no{42, 7};
  static constexpr Field org_order_no{58, 7};
  static constexpr Field issue_code{74, 15};
  static constexpr Field order_kind{106, 1};
  static constexpr Field sellbuy_type{110, 1};
  static constexpr Field order_type{114, 1};
  static constexpr Field order_price{118, 10};
  static constexpr Field order_qty{140, 8};
};
static_assert(TRTimeMatch::order_qty.end() + kSeparator == TRTimeMatch::Size);

inline ConstBytes AsBytes(const QByteArray& a) {
  return std::as_bytes(std::span<const char>(a.constData(), static_cast<std::size_t>(a.size())));
}
inline Bytes AsWritable(QByteArray& a) {
  return std::as_writable_bytes(std::span<char>(a.data(), static_cast<std::size_t>(a.size())));
}

// --- Readers. A field that does not lie inside the view reads as empty. ---

// The field's characters up to the first NUL or its end, untrimmed.
QString ReadRaw(ConstBytes rec, Field f);
// The field's text up to the first NUL, without leading and trailing blanks and
// control characters.
QString ReadText(ConstBytes rec, Field f);
// A number field as a whole number: read as ReadText (always trimmed: a blank-padded
// field reads as its digits, not as 0); a text that does not convert gives 0.
qint64 ReadNumber(ConstBytes rec, Field f);
// A price field for the price list: a decimal number, commas ignored, divided by
// 100 (hundredths to price); 0 when it does not convert.
double ReadPrice(ConstBytes rec, Field f);

// --- Field texts, formed before anything is written, so a refused value leaves the
// record untouched. std::nullopt: the value does not fit the field. ---

// The number writer's text: zero-filled, right-aligned, a minus sign in the first
// character. A value whose digits need more room is refused (never cut).
std::optional<QString> NumberFieldText(qint64 v, int chars);

// What a notice's decimal text stands for.
enum class DecimalKind {
  Whole,  // order numbers and quantities: digits only, with an optional sign
  Price,  // prices: hundredths without a point; with a point, a price scaled by 100
};
// The decimal writer's text: t trimmed; "" becomes 0. A whole number gives its
// digits; a price with a point ("255.5", "255.05") its exact hundredths (25550,
// 25505), at most two decimals. Anything else, or a value that does not fit, is
// refused. cleaned receives the digits the value came to (for the error report).
std::optional<QString> DecimalFieldText(const QString& t, int chars, DecimalKind kind,
                                        QString* cleaned = nullptr);

// --- Writers into the ladder's own copy of the order table. Each fills the whole
// field; a field outside the view is not written (false). ---

// Blanks, then the first characters of t that fit.
bool WriteText(Bytes rec, Field f, const QString& t);
// A text formed above (exactly the field's width).
bool WriteFieldText(Bytes rec, Field f, const QString& text);
// The number writer; false (and nothing written) when v does not fit.
bool WriteNumber(Bytes rec, Field f, qint64 v);

// The refusal of a decimal write, reported as the ladder always has: a log line and
// "[ERROR] cmStrIntToAChar <input>|<cleaned>" to the user's log viewer.
void ReportRefusedDecimal(const QString& input, const QString& cleaned);

}  // namespace kivo::UKivoSpeedGrid
