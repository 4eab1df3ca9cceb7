/*
 * Turns plain test values into received host items and writes a ladder's events down as text. A
 * Feed declares its fields to the parser as a map and later packs values into a record of the same
 * widths and order, which the item then unpacks. HostItems keeps one Feed for each kind of message
 * and fills it by field name, and Recorder hooks a grid's events and adds a line for what they
 * report. Prices pass through P on the way in and on the way out, so both sides spell them alike.
 */
#include "tests/controls/ladder/support_LadderFeed.h"

#include "net/UKivoTRParser.h"
#include "platform/win32/CodePage.h"

#include <cstring>

namespace kivo::ladder::test {

namespace {

// Width counts bytes after the conversion, not characters. Longer text silently loses its tail and
// shorter text is padded with spaces, so every field keeps its place in the record.
QByteArray Field(const QString& text, int width)
{
    QByteArray b = ToAnsi(text).left(width);
    return b + QByteArray(width - b.size(), ' ');
}

QString SideText(int side)
{
    return side == 1 ? QStringLiteral("매도") : side == 2 ? QStringLiteral("매수") : QStringLiteral("기타");
}

}  // namespace

// Ten significant digits hide binary noise and drop trailing zeros: 352.70 becomes "352.7" and
// 353.00 "353", which is how expected event lines must spell them.
QString P(double v)
{
    return QString::number(v, 'g', 10);
}

// Each entry is "name:width". The width goes both into the map line and into the list Receive
// packs from, so the two cannot drift apart.
Feed::Feed(const QStringList& scalars, const QStringList& arrays)
{
    QStringList lines{"BEGIN_MAP, T.A", "BEGIN_OUT"};
    if (!arrays.isEmpty())
        lines << "N, Char, CNT, 4, 0, 0, , ";
    for (const QString& s : scalars) {
        const auto parts = s.split(':');
        FScalars.push_back({parts[0], parts[1].toInt()});
        lines << QStringLiteral("%1, Char, STR, %2, 0, 0, , ").arg(parts[0], parts[1]);
    }
    lines << "END_OUT";
    if (!arrays.isEmpty()) {
        lines << "BEGIN_OUT_SUB";
        for (const QString& s : arrays) {
            const auto parts = s.split(':');
            FArrays.push_back({parts[0], parts[1].toInt()});
            lines << QStringLiteral("%1, Char, STR, %2, 0, 0, , ").arg(parts[0], parts[1]);
        }
        lines << "END_OUT_SUB";
    }
    lines << "END_MAP";
    TTRParser parser;
    parser.SetSource(lines);
    parser.Parse("T.A");
    FItem = std::make_unique<TTRItem>();
    FItem->Initialize(parser);
}

Feed::~Feed() = default;

// Returns the Feed's one item, which the next call fills again, so a caller must be done with the
// reference by then. A name missing from values or a row becomes blanks, and a name the Feed did
// not declare is ignored, both without an error.
TTRItem& Feed::Receive(const QMap<QString, QString>& values, const std::vector<QMap<QString, QString>>& rows)
{
    QByteArray rec;
    // The row count leads the record, as CNT leads the map, and only when there are array fields.
    // Two orders in FMatch make 4 + 8 + 2 * 42 = 96 bytes.
    if (!FArrays.empty())
        rec += Field(QString::number(rows.size()), 4);
    for (const Def& d : FScalars)
        rec += Field(values.value(d.name), d.width);
    for (const auto& row : rows)
        for (const Def& d : FArrays)
            rec += Field(row.value(d.name), d.width);
    // The length is set before the copy, which writes rec.size() bytes into RecvData without a
    // check of its own.
    FItem->SetRecvLength(int(rec.size()));
    std::memcpy(FItem->RecvData.data(), rec.constData(), size_t(rec.size()));
    FItem->RecvState = 0;
    FItem->SvcType = 5;
    FItem->MakeRecvData();
    return *FItem;
}

Quote LadderQuote(double bestSell, double bestBuy, double tick)
{
    TPriceRule rule;
    // An exact comparison: only the literal 0.01 keeps the rule's defaults, while another tick
    // switches it to etGlobal with that size.
    if (tick != 0.01) {
        rule.ExchType = etGlobal;
        rule.TickSize = tick;
    }
    Quote q;
    double s = bestSell, b = bestBuy;
    for (int i = 0; i < 5; ++i) {
        q.sell[i] = {s, 10 * (i + 1), i + 1};
        q.buy[i] = {b, 15 * (i + 1), i + 2};
        s = rule.StepPrice(+1, s);
        b = rule.StepPrice(-1, b);
        q.totSell += q.sell[i].qty;
        q.totBuy += q.buy[i].qty;
        q.totSellCnt += q.sell[i].cnt;
        q.totBuyCnt += q.buy[i].cnt;
    }
    // Lifts the totals off the sums of the levels: from zero, sell reaches 150 + 1000 = 1150 and
    // buy 225 + 900 = 1125.
    q.totSell += 1000;
    q.totBuy += 900;
    return q;
}

HostItems::HostItems()
    : FMaster({"기준가:10", "상한가:10", "하한가:10"}),
      FPrice({"현재가:10", "시가:10", "고가:10", "저가:10"}),
      FHoga([] {
          QStringList s{"총매도수량:11", "총매수수량:11", "총매도건수:8", "총매수건수:8"};
          // Six fields for each level, numbered from 1. With the four totals the record is 38 + 5
          // * 54 = 308 bytes. Hoga builds the same names, and a spelling that differs would arrive
          // as blanks.
          for (int i = 1; i <= 5; ++i)
              s << QStringLiteral("매도호가%1:10").arg(i) << QStringLiteral("매수호가%1:10").arg(i)
                << QStringLiteral("매도수량%1:11").arg(i) << QStringLiteral("매수수량%1:11").arg(i)
                << QStringLiteral("매도건수%1:6").arg(i) << QStringLiteral("매수건수%1:6").arg(i);
          return s;
      }()),
      FMatch({"계좌:8"}, {"종목코드:12", "주문번호:8", "매매구분:4", "주문가격:10", "미체결수량:8"}),
      FJango({"계좌:8"}, {"종목코드:12", "매매구분:4", "보유수량:8", "보유평균단가:10"}),
      FNotice({"호가유형:4", "종목코드:12", "주문번호:8", "원주문번호:8", "매매구분:4", "가격:10", "수량:11", "필러:2"})
{
}

TTRItem& HostItems::Master(double base, double upper, double lower)
{
    return FMaster.Receive({{"기준가", P(base)}, {"상한가", P(upper)}, {"하한가", P(lower)}});
}

TTRItem& HostItems::Price(double curr, double open, double high, double low)
{
    return FPrice.Receive({{"현재가", P(curr)}, {"시가", P(open)}, {"고가", P(high)}, {"저가", P(low)}});
}

TTRItem& HostItems::Hoga(const Quote& q)
{
    QMap<QString, QString> v{{"총매도수량", QString::number(q.totSell)},
                             {"총매수수량", QString::number(q.totBuy)},
                             {"총매도건수", QString::number(q.totSellCnt)},
                             {"총매수건수", QString::number(q.totBuyCnt)}};
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        v["매도호가" + n] = P(q.sell[i].price);
        v["매수호가" + n] = P(q.buy[i].price);
        v["매도수량" + n] = QString::number(q.sell[i].qty);
        v["매수수량" + n] = QString::number(q.buy[i].qty);
        v["매도건수" + n] = QString::number(q.sell[i].cnt);
        v["매수건수" + n] = QString::number(q.buy[i].cnt);
    }
    return FHoga.Receive(v);
}

// All rows travel in one record; an empty list still sends a count of 0 and the account.
TTRItem& HostItems::Match(const std::vector<MatchRow>& rows)
{
    std::vector<QMap<QString, QString>> r;
    for (const auto& m : rows)
        r.push_back({{"종목코드", m.code},
                     {"주문번호", QString::number(m.no)},
                     {"매매구분", SideText(m.side)},
                     {"주문가격", P(m.price)},
                     {"미체결수량", QString::number(m.open)}});
    return FMatch.Receive({{"계좌", "1234"}}, r);
}

TTRItem& HostItems::Jango(const std::vector<JangoRow>& rows)
{
    std::vector<QMap<QString, QString>> r;
    for (const auto& j : rows)
        r.push_back({{"종목코드", j.code},
                     {"매매구분", SideText(j.side)},
                     {"보유수량", QString::number(j.qty)},
                     {"보유평균단가", P(j.price)}});
    return FJango.Receive({{"계좌", "1234"}}, r);
}

TTRItem& HostItems::Notice(const QString& kind, const QString& code, int no, int org, int side, double price,
                           int qty, const QString& filler)
{
    return FNotice.Receive({{"호가유형", kind},
                            {"종목코드", code},
                            {"주문번호", QString::number(no)},
                            {"원주문번호", QString::number(org)},
                            {"매매구분", SideText(side)},
                            {"가격", P(price)},
                            {"수량", QString::number(qty)},
                            {"필러", filler}});
}

namespace {

// Lists the first cnt numbers, at most kOrderNoCount, then checks the rest: a count of 2 over 101,
// 102 and zeros gives "[101,102]", but a stray number after them gives "[101,102,BADTAIL]". A
// negative cnt lists none and checks the whole array.
QString Nos(int cnt, const TOrderNos& nos)
{
    QStringList l;
    for (int i = 0; i < cnt && i < kOrderNoCount; ++i)
        l << QString::number(nos[size_t(i)]);
    // Unused entries must be 0.
    for (int i = std::max(cnt, 0); i < kOrderNoCount; ++i)
        if (nos[size_t(i)] != 0)
            return "[" + l.join(',') + ",BADTAIL]";
    return "[" + l.join(',') + "]";
}

}  // namespace

// The handlers hold this and grid as bare pointers, so the Recorder must stay in place and alive
// for as long as the events can fire.
void Recorder::Attach(TLadderEvents& e, QObject* grid)
{
    e.OnOrderNew = [this](int side, double price) { lines << QStringLiteral("New(%1,%2)").arg(side).arg(P(price)); };
    e.OnOrderCrr = [this](int side, double price, double crr, int qty, int cnt, const TOrderNos& nos) {
        lines << QStringLiteral("Crr(%1,%2,%3,%4,%5,%6)")
                     .arg(side)
                     .arg(P(price), P(crr))
                     .arg(qty)
                     .arg(cnt)
                     .arg(Nos(cnt, nos));
    };
    e.OnOrderClr = [this](int side, double price, int qty, int cnt, const TOrderNos& nos) {
        lines << QStringLiteral("Clr(%1,%2,%3,%4,%5)").arg(side).arg(P(price)).arg(qty).arg(cnt).arg(Nos(cnt, nos));
    };
    e.OnStopNew = [this](int side, double price, int& qty, int& tick) {
        // Written before qty and tick are overwritten, so the line shows what the grid passed in,
        // not the test's answer.
        lines << QStringLiteral("StopNew(%1,%2,%3,%4)").arg(side).arg(P(price)).arg(qty).arg(tick);
        qty = stopQty;
        tick = stopTick;
    };
    e.OnOrderStp = [this](int side, double price, int qty) {
        lines << QStringLiteral("Stp(%1,%2,%3)").arg(side).arg(P(price)).arg(qty);
        // Runs a test's own step while the grid is still inside its event; lines that step causes
        // come after this Stp line.
        if (insideOrderStp)
            insideOrderStp();
    };
    e.OnStopChange = [this, grid](QObject* s) { lines << (s == grid ? "StopChange" : "StopChange(bad sender)"); };
    // Only a wrong sender is written; a correct MatchChange leaves no line, so expected lists need
    // not count them.
    e.OnMatchChange = [this, grid](QObject* s) {
        if (s != grid)
            lines << "MatchChange(bad sender)";
    };
    e.OnHogaClick = [this](double price) { lines << QStringLiteral("HogaClick(%1)").arg(P(price)); };
}

}  // namespace kivo::ladder::test
