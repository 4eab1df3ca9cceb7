/*
 * Builds the byte records a host would send the raw-record ladder: a blank record first, then one
 * field at a time at its offset and width. Text goes through HostPut and numbers through HostNum,
 * which pads and hands on to HostPut. Prices given as numbers are whole hundredths, so 2.50 is
 * 250, and fields a builder leaves alone stay blank.
 */
#include "tests/controls/ladder/support_RawRecords.h"

namespace kivo::UKivoSpeedGrid::test {

// Writes exactly f.chars UTF-16 units, low byte first: 'A' becomes the bytes 0x41 0x00. Shorter
// text is filled with blanks, longer text cut, and rec must already hold the whole field.
void HostPut(QByteArray& rec, Field f, const QString& text)
{
    for (int i = 0; i < f.chars; ++i) {
        const char16_t c = i < text.size() ? text[i].unicode() : u' ';
        rec[f.offset + 2 * i] = static_cast<char>(c & 0xFF);
        rec[f.offset + 2 * i + 1] = static_cast<char>(c >> 8);
    }
}

void HostNum(QByteArray& rec, Field f, qint64 v)
{
    HostPut(rec, f, QString::number(v).rightJustified(f.chars, u'0'));
}

namespace {
// size is in bytes; every blank is the pair 0x20 0x00, so only even positions are set.
QByteArray Blank(int size)
{
    QByteArray a(size, '\0');
    for (int i = 0; i < size; i += 2)
        a[i] = ' ';
    return a;
}
}  // namespace

QByteArray MastRec(const QString& code, qint64 pred)
{
    QByteArray r = Blank(TPriceMast::Size);
    HostPut(r, TPriceMast::issue_code, code);
    HostNum(r, TPriceMast::pred_price, pred);
    // Integer arithmetic, cut down: 250 gives 325 and 175, 255 gives 331 and 178.
    HostNum(r, TPriceMast::max_price, pred * 13 / 10);
    HostNum(r, TPriceMast::min_price, pred * 7 / 10);
    return r;
}

QByteArray CurrRec(qint64 curr)
{
    QByteArray r = Blank(TPriceCurr::Size);
    HostNum(r, TPriceCurr::curr_price, curr);
    HostNum(r, TPriceCurr::high_price, curr + 5);
    return r;
}

QByteArray HogaRec(const std::vector<RawLevel>& levels, qint64 totSell, qint64 totBuy)
{
    QByteArray r = Blank(TPriceHoga::Size);
    for (int k = 0; k < TPriceHoga::Levels; ++k) {
        // Levels not given are written as zeros, not blanks; levels past TPriceHoga::Levels are
        // left out.
        const RawLevel l = k < int(levels.size()) ? levels[size_t(k)] : RawLevel{};
        HostNum(r, TPriceHoga::Level(k, TDataHoga::sell_price), l.sellPrice);
        HostNum(r, TPriceHoga::Level(k, TDataHoga::buy_price), l.buyPrice);
        HostNum(r, TPriceHoga::Level(k, TDataHoga::sell_qty), l.sellQty);
        HostNum(r, TPriceHoga::Level(k, TDataHoga::buy_qty), l.buyQty);
        HostNum(r, TPriceHoga::Level(k, TDataHoga::sell_cnt), l.sellCnt);
        HostNum(r, TPriceHoga::Level(k, TDataHoga::buy_cnt), l.buyCnt);
    }
    HostNum(r, TPriceHoga::tot_sell_qty, totSell);
    HostNum(r, TPriceHoga::tot_buy_qty, totBuy);
    return r;
}

QByteArray LadderHogaRec(qint64 bestSell, qint64 bestBuy)
{
    std::vector<RawLevel> l;
    // The totals start above zero, so they differ from the sums of the levels: 1000 + 150 = 1150
    // and 900 + 225 = 1125.
    qint64 ts = 1000, tb = 900;
    for (int k = 0; k < 5; ++k) {
        l.push_back({bestSell + k, bestBuy - k, 10 * (k + 1), 15 * (k + 1), k + 1, k + 2});
        ts += 10 * (k + 1);
        tb += 15 * (k + 1);
    }
    return HogaRec(l, ts, tb);
}

QByteArray TableRec(const std::vector<RawOrder>& orders, int dataCnt)
{
    QByteArray r = Blank(TOrderMatch::Size);
    // Not limited to Capacity, though the loop below is, and a given dataCnt may differ from the
    // rows written.
    HostNum(r, TOrderMatch::data_cnt, dataCnt < 0 ? qint64(orders.size()) : dataCnt);
    for (size_t j = 0; j < orders.size() && j < size_t(TOrderMatch::Capacity); ++j) {
        const RawOrder& o = orders[j];
        const int base = TOrderMatch::out_data + int(j) * TMatchData::Size;
        HostNum(r, TMatchData::order_no.at(base), o.no);
        HostNum(r, TMatchData::org_order_no.at(base), 0);
        HostPut(r, TMatchData::issue_code.at(base), o.code);
        HostPut(r, TMatchData::sellbuy_type.at(base), QString::number(o.side));
        HostPut(r, TMatchData::order_type.at(base), "1");
        HostNum(r, TMatchData::order_price.at(base), o.price);
        HostNum(r, TMatchData::order_qty.at(base), o.open);
        // The whole quantity is still open, so it equals order_qty and the match fields are zero.
        HostNum(r, TMatchData::no_match_qty.at(base), o.open);
        HostNum(r, TMatchData::match_price.at(base), 0);
        HostNum(r, TMatchData::match_qty.at(base), 0);
    }
    return r;
}

QByteArray NoticeRec(const QString& kind, const QString& code, qint64 no, qint64 org, int side, const QString& price,
                     const QString& qty)
{
    QByteArray r = Blank(TRTimeMatch::Size);
    HostNum(r, TRTimeMatch::order_no, no);
    HostNum(r, TRTimeMatch::org_order_no, org);
    HostPut(r, TRTimeMatch::issue_code, code);
    HostPut(r, TRTimeMatch::order_kind, kind);
    HostPut(r, TRTimeMatch::sellbuy_type, QString::number(side));
    HostPut(r, TRTimeMatch::order_type, "2");
    // Price and quantity arrive as text: the price is right-aligned with blanks, the quantity with
    // zeros.
    HostPut(r, TRTimeMatch::order_price, price.rightJustified(TRTimeMatch::order_price.chars, u' '));
    HostPut(r, TRTimeMatch::order_qty, qty.rightJustified(TRTimeMatch::order_qty.chars, u'0'));
    return r;
}

}  // namespace kivo::UKivoSpeedGrid::test
