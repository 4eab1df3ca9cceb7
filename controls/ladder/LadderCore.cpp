/*
 * Keeps the rows of a price ladder: a price per row, with market levels, open orders and stops
 * laid onto the rows by price. Market items go into Data, the row lists are then rebuilt, and the
 * view is told which cells to repaint. Prices have to stand before the Change methods map onto
 * them, and the Refresh methods come last because they use the previous state the mapping kept. An
 * accepted new last price is checked against the stops, which can raise orders. Press, Release and
 * DblClick share the pushed cell and a snapshot of the row prices, and turn gestures into host
 * events. Handlers may call back in, so state is settled or copied around such calls.
 */
#include "controls/ladder/LadderCore.h"

#include "controls/ladder/LadderLog.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace kivo::ladder {

// ------------------------------------------------------------------ price rule

namespace {

// Widened before the sign is turned: negating -2147483648 as an int would overflow, while here it
// gives 2147483648.
long long Steps(int n)
{
    return n < 0 ? -static_cast<long long>(n) : n;
}

// The host's tick count with the side's sign, held to the Integer range.
int SignedTick(int tick, int dir)
{
    int t = 0;
    // The product is formed in 64 bits, so the smallest int times -1 is still exact when AddTo
    // receives it.
    AddTo(t, static_cast<long long>(tick) * dir);
    return t;
}

}  // namespace

// Moves a price by one tick up (dir above 0) or down. The sum is formed in long double and rounded
// to double once, which keeps the drift of repeated steps small.
double TPriceRule::Step(int dir, long double p) const
{
    // A global exchange has one tick width at all prices; the other types use the two-width table
    // below.
    if (ExchType == etGlobal)
        return double(dir > 0 ? p + static_cast<long double>(TickSize) : p - static_cast<long double>(TickSize));
    // The tick is 0.01 under 3.00 and 0.05 above it. The limits sit slightly off 3.00 so that a
    // price carrying rounding noise still takes the right width: 3.00 goes up to 3.05, and 3.00
    // goes down to 2.99.
    if (dir > 0)
        return double(p < 2.9999L ? p + 0.01L : p + 0.05L);
    return double(p < 3.0001L ? p - 0.01L : p - 0.05L);
}

// Walks tick by tick instead of multiplying, because the width can change on the way: two steps up
// from 2.99 give 3.00 and then 3.05. An n of 0 returns the price itself, and the cost grows with
// the size of n.
double TPriceRule::StepPrice(int n, double Price) const
{
    double p = Price;
    const int dir = n > 0 ? 1 : -1;
    for (long long i = 0; i < Steps(n); ++i)
        p = Step(dir, p);
    // Stepping below the first tick ends at exactly 0, the mark of a row without price. Three
    // steps down from 0.02 reach about -0.01 and return 0.
    return p < 0.001 ? 0.0 : p;
}

// The same walk as StepPrice but as a signed difference and without the floor at 0: three steps
// down from 0.02 give about -0.03.
double TPriceRule::StepDistance(int n, double Price) const
{
    double p = Price;
    const int dir = n > 0 ? 1 : -1;
    for (long long i = 0; i < Steps(n); ++i)
        p = Step(dir, p);
    return p - Price;
}

// Turns a price into a whole number of its smallest digit, so that prices can be compared with ==
// and used as map keys. With an FScale of 100, 3.05 and 3.0500001 both become 305.
double TPriceRule::Scaled(double v) const
{
    return std::nearbyint(v * FScale);
}

bool TPriceRule::SamePrice(double a, double b) const
{
    return Scaled(a) == Scaled(b);
}

bool TPriceRule::SetDigitSize(int Value)
{
    // Below 0 every price would be the same price (a drag would gather every
    // order); above 6 the scaled prices leave the exact range of the rounding.
    if (Value < 0 || Value > 6) {
        LadderLog(QStringLiteral("DigitSize %1 refused (0 to 6), %2 kept").arg(Value).arg(FDigitSize));
        return false;
    }
    // FDigitSize and FScale change together, and a refused value leaves both as they were.
    FDigitSize = Value;
    // exp and log give a power of ten with a small error, so the result is rounded to the exact
    // whole number, 100 for a Value of 2.
    FScale = std::nearbyint(std::exp(Value * std::log(10.0)));
    return true;
}

// The test is written as not above 0, so that NaN, for which every comparison is false, is refused
// too; infinity is caught by isfinite.
bool TPriceRule::SetTickSize(double Value)
{
    // A tick of 0 gives every row the same price, a negative one an upside-down ladder.
    if (!(Value > 0.0) || !std::isfinite(Value)) {
        LadderLog(QStringLiteral("TickSize %1 refused (above 0 only), %2 kept").arg(Value).arg(TickSize));
        return false;
    }
    TickSize = Value;
    return true;
}

// ------------------------------------------------------------------ core

TLadderCore::TLadderCore(TLadderView& view, QObject* sender) : FView(view), FSender(sender) {}

TLadderCore::~TLadderCore() = default;

// Slot 0 holds side 1 and slot 2 the other side. A row outside the list reads as 0, so callers may
// pass the index of a cell that belongs to no row.
int TLadderCore::Entry(const std::array<std::vector<int>, 4>& l, int side, int i)
{
    const auto& v = l[side == 1 ? 0 : 2];
    return i >= 0 && i < int(v.size()) ? v[size_t(i)] : 0;
}

// Row lookup like Entry, with null for no stop. The pointer is borrowed: FStops owns the record,
// and it ends when the record is erased there.
const TSTOP_ORDER* TLadderCore::StopEntry(int side, int i) const
{
    const auto& v = fStopList[side == 1 ? 0 : 2];
    return i >= 0 && i < int(v.size()) ? v[size_t(i)] : nullptr;
}

void TLadderCore::Notify(const TNotifyEvent& e)
{
    if (e) {
        const TNotifyEvent copy = e;  // a handler may replace the handler
        copy(FSender);
    }
}

// Gives the row lists a new length and empties them. The row pointers to stops are dropped before
// the books are cleared, so no row refers to a freed record.
void TLadderCore::ResetList(int n, bool keepStops)
{
    n = std::max(0, n);
    fHogaList.assign(size_t(n), 0.0);
    for (auto* l : {&fQtyList, &fCntList, &fOrderList})
        for (auto& v : *l)
            v.assign(size_t(n), 0);
    for (auto& v : fStopList)
        v.assign(size_t(n), nullptr);
    // Kept stops are referenced again by the next ChangeStopPos.
    if (keepStops)
        return;
    // Read before the clearing, so that a reset with empty books raises no OnStopChange.
    const bool hadStops = !FStops[0].empty() || !FStops[1].empty();
    FStops[0].clear();
    FStops[1].clear();
    Data.TotSellStop = 0;
    Data.TotBuyStop = 0;
    // Stops the host was told about vanish here: say so.
    if (hadStops)
        Notify(Events().OnStopChange);
}

// Fills the rows with neighbouring ticks, the highest price in row 0. With 3.00 at row 2 of 5 and
// the two-width table, the rows read 3.10, 3.05, 3.00, 2.99, 2.98.
void TLadderCore::FillAroundCentre(int CenterPos, double centre)
{
    const int n = Count();
    if (n == 0)
        return;
    // No price to stand on (no master, or a failed one, and no quote): the
    // rows stepped up from 0 showed 0.01 to 0.10, prices no market gave,
    // and took orders there.
    if (!Rule.IsPresent(centre)) {
        std::fill(fHogaList.begin(), fHogaList.end(), 0.0);
        return;
    }
    CenterPos = std::clamp(CenterPos, 0, n - 1);
    fHogaList[size_t(CenterPos)] = centre;
    for (int i = CenterPos - 1; i >= 0; --i)
        fHogaList[size_t(i)] = Rule.StepPrice(+1, fHogaList[size_t(i + 1)]);
    // The centre itself is recomputed as one step down from the row above.
    for (int i = CenterPos; i < n; ++i)
        if (i > 0)
            fHogaList[size_t(i)] = Rule.StepPrice(-1, fHogaList[size_t(i - 1)]);
}

// Lays the sell levels upward from the centre row, best first, and with buys also the buy levels
// downward. Rows left over continue in single ticks. Sell levels at 3.00 and 3.10 take two
// adjacent rows, so 3.05 is not shown between them, and the next row up is 3.15.
void TLadderCore::LayLevels(int CenterPos, bool buys)
{
    const int n = Count();
    if (n == 0)
        return;
    CenterPos = std::clamp(CenterPos, 0, n - 1);
    int k = 0;
    for (int i = CenterPos; i >= 0; --i) {
        // k advances on a level with quantity only, so the first level without one ends the levels
        // and all further rows are stepped.
        if (k < 5 && Data.GetSellQty(k) > 0) {
            fHogaList[size_t(i)] = Data.GetSellHoga(k);
            ++k;
            // Stored after the increment: the lists hold the level number from 1 to 5, and 0 means
            // no level in this row.
            fQtyList[0][size_t(i)] = k;
            fCntList[0][size_t(i)] = k;
        } else if (i == CenterPos) {
            // Without a sell level the centre row shows one tick above the best buy, which keeps
            // the buys below the centre.
            fHogaList[size_t(i)] = Rule.StepPrice(+1, Data.GetBuyHoga(0));
        } else {
            fHogaList[size_t(i)] = Rule.StepPrice(+1, fHogaList[size_t(i + 1)]);
        }
    }
    k = 0;
    for (int i = CenterPos + 1; i < n; ++i) {
        if (buys && k < 5 && Data.GetBuyQty(k) > 0) {
            fHogaList[size_t(i)] = Data.GetBuyHoga(k);
            ++k;
            fQtyList[2][size_t(i)] = k;
            fCntList[2][size_t(i)] = k;
        } else {
            fHogaList[size_t(i)] = Rule.StepPrice(-1, fHogaList[size_t(i - 1)]);
        }
    }
}

void TLadderCore::ChangeHogaList(bool HogaMove, int CenterPos)
{
    if (Count() == 0)
        return;
    // Levels are laid when the best sell and best buy together reach 1.0. With 0.40 and 0.39 the
    // sum is 0.79, and the rows are stepped around the best sell instead, or around BasePrice when
    // there is no sell price.
    if (HogaMove && Data.GetSellHoga(0) + Data.GetBuyHoga(0) >= 1.0)
        LayLevels(CenterPos, false);
    else
        FillAroundCentre(CenterPos, Data.GetSellHoga(0) > 0 ? Data.GetSellHoga(0) : Data.BasePrice);
    FView.PriceListChanged();
}

// One priced row is enough: the lower rows may be 0 because StepPrice ran into its floor while the
// upper rows still show prices.
bool TLadderCore::ShowsPrices() const
{
    return std::any_of(fHogaList.begin(), fHogaList.end(), [this](double p) { return Rule.IsPresent(p); });
}

// Scrolls the ladder by iTic ticks, upward when positive, and returns whether the rows were
// rebuilt. The end rows are held to UpperPrice and LowerPrice.
bool TLadderCore::MoveHoga(int iTic, bool HogaMove)
{
    const int n = Count();
    // Without a price there is nothing to scroll from: scrolled up from 0
    // the rows showed prices no market gave.
    if (iTic == 0 || !HogaMove || n == 0 || !ShowsPrices())
        return false;
    // The scroll distance is counted from the outer row: a top of 3.10 moved by 2 becomes 3.20,
    // and with an UpperPrice of 3.15 it stops at 3.15.
    double top = Rule.StepPrice(iTic, fHogaList.front());
    if (top > Data.UpperPrice)
        top = Data.UpperPrice;
    double bottom = Rule.StepPrice(iTic, fHogaList.back());
    if (bottom < Data.LowerPrice)
        bottom = Data.LowerPrice;
    // One end is fixed and the other rows are stepped from it, so the rows stay one tick apart
    // even when a limit shortened the scroll. Gaps left by LayLevels close here as well.
    if (iTic > 0) {
        fHogaList[0] = top;
        for (int i = 1; i < n; ++i)
            fHogaList[size_t(i)] = Rule.StepPrice(-1, fHogaList[size_t(i - 1)]);
    } else {
        fHogaList[size_t(n - 1)] = bottom;
        for (int i = n - 2; i >= 0; --i)
            fHogaList[size_t(i)] = Rule.StepPrice(+1, fHogaList[size_t(i + 1)]);
    }
    // The lists are tied to rows while their contents belong to prices, so all four are mapped
    // again once the prices have moved. RepaintAll then makes the cell-by-cell Refresh methods
    // unnecessary.
    ChangeQtyPos();
    ChangeCntPos();
    ChangeMatchPos();
    ChangeStopPos();
    FView.RepaintAll();
    return true;
}

bool TLadderCore::MoveCenter(bool HogaMove, int CenterPos)
{
    if (!HogaMove || Count() == 0)
        return false;
    // The rows are evenly stepped here whatever the levels are; LayLevels plays no part in
    // recentring.
    FillAroundCentre(CenterPos, Data.GetSellHoga(0) > Rule.Present ? Data.GetSellHoga(0) : Data.BasePrice);
    ChangeQtyPos();
    ChangeCntPos();
    ChangeMatchPos();
    ChangeStopPos();
    FView.RepaintAll();
    return true;
}

// Slots 0 and 2 hold the current sell and buy side, 1 and 3 what they held before. Mapping twice
// without a repaint in between loses the older state, and a cell emptied by the first mapping
// would keep its old picture.
void TLadderCore::Shift(std::array<std::vector<int>, 4>& list)
{
    for (int s : {0, 2}) {
        list[size_t(s + 1)] = list[size_t(s)];
        std::fill(list[size_t(s)].begin(), list[size_t(s)].end(), 0);
    }
}

void TLadderCore::MapLevels(std::array<std::vector<int>, 4>& list, bool qty)
{
    Q_UNUSED(qty);
    Shift(list);
    const int n = Count();
    // Rows up to the first one without price, scaled once.
    std::vector<double> scaled;
    // The scan ends at the first row without price, so scaled may be shorter than the ladder; its
    // indexes still equal the row indexes.
    scaled.reserve(size_t(n));
    for (int i = 0; i < n && fHogaList[size_t(i)] >= Rule.Present; ++i)
        scaled.push_back(Rule.Scaled(fHogaList[size_t(i)]));
    for (int k = 0; k < 5; ++k) {
        for (int side : {0, 2}) {
            const double level = Rule.Scaled(side == 0 ? Data.GetSellHoga(k) : Data.GetBuyHoga(k));
            // Matching goes by price, not by position: a row showing the price of sell level index
            // 1 gets the number 2. A level whose price is on no row is left out.
            const auto it = std::find(scaled.begin(), scaled.end(), level);
            if (it != scaled.end())
                list[size_t(side)][size_t(it - scaled.begin())] = k + 1;
        }
    }
}

void TLadderCore::ChangeQtyPos()
{
    MapLevels(fQtyList, true);
}

void TLadderCore::ChangeCntPos()
{
    MapLevels(fCntList, false);
}

void TLadderCore::EachOpenOrder(const TOpenOrderVisit& visit) const
{
    // An OpenOrders source, when set, replaces the match list entirely. Otherwise the list is
    // walked and entries with another Code are passed over.
    if (OpenOrders) {
        OpenOrders(visit);
        return;
    }
    for (const auto& m : Data.MatchList)
        if (m->Code == Data.Code)
            visit({m->SellBuy, m->OrderPrice, m->OrderNo, m->NoMathQty});
}

// Sums the open quantities per row and per side and raises OnMatchChange on each call, changed or
// not.
void TLadderCore::ChangeMatchPos()
{
    Data.TotSellMatch = 0;
    Data.TotBuyMatch = 0;
    Shift(fOrderList);
    // The first row of each price, so that every order is looked up once.
    std::unordered_map<double, int> rowOf;
    // Runs from the bottom up so that the topmost of several rows with one price is written last
    // and wins, for instance among rows at 0.
    for (int i = Count() - 1; i >= 0; --i)
        rowOf[Rule.Scaled(fHogaList[size_t(i)])] = i;
    EachOpenOrder([&](const TOpenOrder& o) {
        if (o.SellBuy != 1 && o.SellBuy != 2)
            return;
        const auto it = rowOf.find(Rule.Scaled(o.Price));
        if (it != rowOf.end())
            AddTo(fOrderList[size_t(o.SellBuy == 1 ? 0 : 2)][size_t(it->second)], o.Open);
        // The totals take orders whose price is on no row too, so a total can be larger than the
        // sum of the visible cells.
        AddTo((o.SellBuy == 1 ? Data.TotSellMatch : Data.TotBuyMatch), o.Open);
    });
    Notify(Events().OnMatchChange);
}

// Rebuilds the row references from the books. A stop outside the shown prices stays in its book
// without a reference and gets one again when its price scrolls into view.
void TLadderCore::ChangeStopPos()
{
    const int n = Count();
    for (int s : {0, 2}) {
        fStopList[size_t(s + 1)] = fStopList[size_t(s)];
        std::fill(fStopList[size_t(s)].begin(), fStopList[size_t(s)].end(), nullptr);
    }
    if (n == 0)
        return;
    const double top = fHogaList.front(), bottom = fHogaList.back();
    // The family's tolerance: 0.001 (the present threshold of the ladder).
    const double tol = Rule.Present;
    for (int side = 0; side < 2; ++side) {
        for (const auto& e : FStops[side]) {
            const double sp = e.Stop->dStopPrice;
            // Row 0 has the highest price, so a stop at 3.20 is skipped on a ladder running from
            // 3.10 down to 2.98.
            if (sp - top >= tol || bottom - sp >= tol)
                continue;
            for (int i = 0; i < n; ++i)
                if (std::fabs(fHogaList[size_t(i)] - sp) < tol)
                    fStopList[size_t(side * 2)][size_t(i)] = e.Stop.get();
        }
    }
}

void TLadderCore::RefreshList(const std::array<std::vector<int>, 4>& list, TLadderCol sell, TLadderCol buy)
{
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        for (int s : {0, 2}) {
            const int cur = list[size_t(s)][size_t(i)], prev = list[size_t(s + 1)][size_t(i)];
            // Cells are repainted even if the level number is unchanged, because the number says
            // nothing about the quantity behind it: level 1 may stay in its row while its quantity
            // goes from 100 to 200.
            if (cur > 0 || prev > 0)
                FView.RepaintRowCell(s == 0 ? sell : buy, i);
        }
    }
}

void TLadderCore::RefreshQty()
{
    RefreshList(fQtyList, TLadderCol::SellQty, TLadderCol::BuyQty);
}

void TLadderCore::RefreshCnt()
{
    RefreshList(fCntList, TLadderCol::SellCnt, TLadderCol::BuyCnt);
}

void TLadderCore::RefreshMatch()
{
    // An own-order cell shows its quantity alone: only a changed one repaints.
    const int n = Count();
    for (int i = 0; i < n; ++i)
        for (int s : {0, 2})
            if (fOrderList[size_t(s)][size_t(i)] != fOrderList[size_t(s + 1)][size_t(i)])
                FView.RepaintRowCell(s == 0 ? TLadderCol::SellOrder : TLadderCol::BuyOrder, i);
    // Repainted without comparing, since a total can change through an order that no row shows.
    FView.RepaintTotalCell(TLadderCol::SellOrder);
    FView.RepaintTotalCell(TLadderCol::BuyOrder);
}

void TLadderCore::RefreshStop()
{
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        for (int s : {0, 2}) {
            if (fStopList[size_t(s)][size_t(i)] || fStopList[size_t(s + 1)][size_t(i)])
                FView.RepaintRowCell(s == 0 ? TLadderCol::SellStop : TLadderCol::BuyStop, i);
            // The previous references are used up by this repaint. Clearing them keeps a later
            // refresh from repainting cells that have long been empty.
            fStopList[size_t(s + 1)][size_t(i)] = nullptr;
        }
    }
    FView.RepaintTotalCell(TLadderCol::SellStop);
    FView.RepaintTotalCell(TLadderCol::BuyStop);
}

// ------------------------------------------------------------------ updates

void TLadderCore::UpdateMaster(const TTRItem& Item, int HogaCount)
{
    // The rows lose their prices here, so the next ResetHoga reads 0 at the centre row and fills
    // the prices again.
    ResetList(HogaCount);
    Data.UpdateMaster(Item);
    FView.RepaintAll();
}

// Brings the rows in line with the quotes held in Data: prices first if needed, then the mapping,
// then the repaint of affected cells.
void TLadderCore::ResetHoga(bool HogaMove, int CenterPos)
{
    const double centre = CenterPos >= 0 && CenterPos < Count() ? fHogaList[size_t(CenterPos)] : 0.0;
    // With HogaMove set and a price in the centre row, the rows stay where they are and the levels
    // move over them. Otherwise the prices are rebuilt around the quote.
    if (!HogaMove || centre < Rule.Present)
        ChangeHogaList(HogaMove, CenterPos);
    ChangeQtyPos();
    ChangeCntPos();
    RefreshQty();
    RefreshCnt();
    ChangeMatchPos();
    ChangeStopPos();
    RefreshMatch();
    RefreshStop();
    FView.RefreshHoga();
}

void TLadderCore::UpdateHoga(const TTRItem& Item, bool HogaMove, int CenterPos)
{
    Data.UpdateHoga(Item, false);
    ResetHoga(HogaMove, CenterPos);
}

void TLadderCore::UpdatePrice(const TTRItem& Item)
{
    const double held = Data.CurrPrice;
    const double open = Data.OpenPrice, high = Data.HighPrice, low = Data.LowPrice;
    Data.UpdatePrice(Item);
    const double now = Data.CurrPrice;
    // The old price is put back so that TakeLastPrice alone decides on the new one: if it refuses
    // a 0, the earlier price remains while the rest of the item has been taken.
    Data.CurrPrice = held;
    // The price cells are shaded, bold and coloured by the day's range and
    // open: repainting the last prices' cells alone left a new high or low
    // on the old range until the price list was rebuilt.
    RepaintDayRange(open, high, low);
    TakeLastPrice(now);
}

void TLadderCore::RepaintDayRange(double open, double high, double low)
{
    // A price outside every span from an old to a new value compares with
    // each of them as it did.
    std::array<std::pair<double, double>, 3> spans;
    size_t n = 0;
    for (const auto& [was, is] : {std::pair{open, Data.OpenPrice}, std::pair{high, Data.HighPrice},
                                  std::pair{low, Data.LowPrice}}) {
        const double a = Rule.Scaled(was), b = Rule.Scaled(is);
        // The ends are ordered by minmax because a value can move either way. A high going from
        // 3.05 to 3.15 repaints the rows from 3.05 to 3.15, both included.
        if (a != b)
            spans[n++] = std::minmax(a, b);
    }
    if (n == 0)
        return;
    for (int i = 0; i < Count(); ++i) {
        const double p = Rule.Scaled(fHogaList[size_t(i)]);
        for (size_t k = 0; k < n; ++k) {
            if (spans[k].first <= p && p <= spans[k].second) {
                FView.RepaintRowCell(TLadderCol::Price, i);
                // A row lying in several spans is repainted once.
                break;
            }
        }
    }
}

bool TLadderCore::IsLastPrice(double Price) const
{
    if (Rule.IsPresent(Price))
        return true;
    LadderLog(QStringLiteral("a last price of %1 is no price: not taken").arg(Price));
    return false;
}

// Returns whether the price was taken, which includes a repeated one. An accepted price that
// differs from the last one repaints two prices' cells and runs the stops.
bool TLadderCore::TakeLastPrice(double Price)
{
    // A last price of 0 would "cross" every stop below the last real one.
    if (!IsLastPrice(Price))
        return false;
    Data.CurrPrice = Price;
    // An unchanged price crosses nothing, so neither cells nor stops are touched.
    if (Rule.SamePrice(Data.CurrPrice, Data.OldCurrPrice))
        return true;
    int row = -1;
    for (int i = 0; i < Count(); ++i) {
        const double p = fHogaList[size_t(i)];
        // Both the row that loses the last-price mark and the row that gains it need a repaint.
        if (Rule.SamePrice(p, Data.CurrPrice) || Rule.SamePrice(p, Data.OldCurrPrice))
            FView.RepaintRowCell(TLadderCol::Price, i);
        if (Rule.SamePrice(p, Data.CurrPrice))
            row = i;
    }
    const double prev = Data.OldCurrPrice;
    // Advanced before the stops are checked: a stop handler that feeds in another price then
    // starts from this one and does not cross the same span again. The older price travels on in
    // prev.
    Data.OldCurrPrice = Data.CurrPrice;
    CheckStopOrder(Data.CurrPrice, row, prev);
    return true;
}

void TLadderCore::UpdateJango(const TTRItem& Item)
{
    Data.UpdateJango(Item);
    FView.RefreshHoga();
}

void TLadderCore::UpdateMatch(const TTRItem& Item)
{
    Data.UpdateMatch(Item);
    ChangeMatchPos();
    RefreshMatch();
}

void TLadderCore::UpdateMatchReal(const TTRItem& Item)
{
    Data.UpdateMatchReal(Item);
    ChangeMatchPos();
    RefreshMatch();
    RefreshCnt();
    RefreshQty();
    FView.RefreshHoga();
}

// ------------------------------------------------------------------ orders

void TLadderCore::RaiseOrderNew(int SellBuy, double Price)
{
    // A Price of 0 stands for a market order, so callers with a row price check that it is present
    // first.
    if (Events().OnOrderNew) {
        const TOnOrderNew e = Events().OnOrderNew;
        e(SellBuy, Price);
    }
}

// Collects the open orders of one side, at one price or at all prices, into batches with their own
// quantity and count. 1200 orders give batches of 500, 500 and 200.
std::vector<TLadderCore::TGatherBatch> TLadderCore::Gather(int side, bool allPrices, double Price) const
{
    std::vector<TGatherBatch> out;
    EachOpenOrder([&](const TOpenOrder& o) {
        // An order with nothing open left is no order to move or cancel.
        if (o.SellBuy != side || o.Open <= 0)
            return;
        if (!allPrices && !Rule.SamePrice(o.Price, Price))
            return;
        // More than 500: consecutive events, each order in exactly one.
        if (out.empty() || out.back().Cnt == kOrderNoCount)
            out.emplace_back();
        TGatherBatch& b = out.back();
        b.Nos[size_t(b.Cnt++)] = o.OrderNo;
        AddTo(b.Qty, o.Open);
    });
    return out;
}

void TLadderCore::OrderCrr(int side, double OrderPrice, double CrrPrice)
{
    if (!Events().OnOrderCrr || (side != 1 && side != 2))
        return;
    // All batches are complete before the first event, so a handler that changes the order list
    // does not disturb the walk. Without a matching order no event is raised.
    const auto batches = Gather(side, false, OrderPrice);
    const TOnOrderCrr e = Events().OnOrderCrr;
    for (const auto& b : batches)
        e(side, OrderPrice, CrrPrice, b.Qty, b.Cnt, b.Nos);
}

void TLadderCore::OrderClr(int side, double OrderPrice)
{
    if (!Events().OnOrderClr || (side != 1 && side != 2))
        return;
    const auto batches = Gather(side, false, OrderPrice);
    const TOnOrderClr e = Events().OnOrderClr;
    for (const auto& b : batches)
        e(side, OrderPrice, b.Qty, b.Cnt, b.Nos);
}

void TLadderCore::AllOrderClr(int side)
{
    if (!Events().OnOrderClr || (side != 1 && side != 2))
        return;
    const auto batches = Gather(side, true, 0.0);
    const TOnOrderClr e = Events().OnOrderClr;
    // The price of 0 tells the handler that the batch spans all prices of the side.
    for (const auto& b : batches)
        e(side, 0.0, b.Qty, b.Cnt, b.Nos);
}

void TLadderCore::AllOrderStopClr()
{
    AllOrderClr(1);
    AllOrderClr(2);
    AllStopClr(1);
    AllStopClr(2);
}

// ------------------------------------------------------------------ stops

void TLadderCore::Unreference(const TSTOP_ORDER* s)
{
    // Has to run before a stop record is freed, as the rows hold plain pointers. The previous
    // slots 1 and 3 are cleared as well but belong to no visible cell, so they cause no repaint.
    for (int k = 0; k < 4; ++k) {
        auto& v = fStopList[size_t(k)];
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i] == s) {
                v[i] = nullptr;
                if (k == 0 || k == 2)
                    FView.RepaintRowCell(k == 0 ? TLadderCol::SellStop : TLadderCol::BuyStop, int(i));
            }
        }
    }
}

// Asks the host for quantity and tick through OnStopNew, then adds a stop at the row's price or
// enlarges the one already there. A quantity of 0 or less adds nothing, though OnStopChange is
// still raised.
void TLadderCore::StopNew(int side, int listIndex)
{
    const double p = RowPrice(listIndex);
    if (p < Rule.Present || Rule.SamePrice(p, Data.CurrPrice) || !Events().OnStopNew || (side != 1 && side != 2))
        return;
    // A sell stop orders below its stop price and a buy stop above: a tick of 2 is kept as -2 for
    // side 1 and as 2 for side 2.
    const int dir = side == 1 ? -1 : 1;
    int qty = 0, tick = 0;
    const TOnStopNew e = Events().OnStopNew;
    e(side, p, qty, tick);
    if (qty > 0) {
        // Looked up after the handler has returned, because the handler may have changed the book.
        auto& book = Book(side);
        auto it = std::find_if(book.begin(), book.end(), [&](const TStopEntry& s) { return s.Stop->dStopPrice == p; });
        if (it != book.end()) {
            // A second stop at the same price joins the first: quantities of 10 and 5 make 15, and
            // the newer tick replaces the older.
            it->Stop->iOrderTick = SignedTick(tick, dir);
            AddTo(it->Stop->iOrderQty, qty);
        } else {
            TStopEntry s;
            // The running number lets CheckStopOrder find a stop again after handlers have run,
            // when an index or a pointer might no longer fit.
            s.Id = FNextStopId++;
            // The record sits on the heap, so its address stays the same when the book grows or
            // closes a gap, and the row pointers remain valid.
            s.Stop = std::make_unique<TSTOP_ORDER>(TSTOP_ORDER{qty, SignedTick(tick, dir), p});
            const TSTOP_ORDER* added = s.Stop.get();
            book.push_back(std::move(s));
            // The handler may have rebuilt the list: reference the row only
            // while it still shows the stop's price.
            if (listIndex < Count() && fHogaList[size_t(listIndex)] == p)
                fStopList[size_t(side == 1 ? 0 : 2)][size_t(listIndex)] = added;
        }
        AddTo((side == 1 ? Data.TotSellStop : Data.TotBuyStop), qty);
        const TLadderCol col = side == 1 ? TLadderCol::SellStop : TLadderCol::BuyStop;
        FView.RepaintRowCell(col, listIndex);
        FView.RepaintTotalCell(col);
    }
    Notify(Events().OnStopChange);
}

std::vector<TStopEntry>::iterator TLadderCore::Find(std::vector<TStopEntry>& book, const TSTOP_ORDER* s)
{
    return std::find_if(book.begin(), book.end(), [&](const TStopEntry& e) { return e.Stop.get() == s; });
}

// Moves a stop to another row's price. Nothing happens when the target row has no price or shows
// the last price, or when the start row has no stop.
void TLadderCore::StopCrr(int side, int fromIndex, int toIndex)
{
    const double p = RowPrice(toIndex);
    // A stop dragged onto a row without price would trigger nowhere: refused.
    if (p < Rule.Present || Rule.SamePrice(p, Data.CurrPrice))
        return;
    const TSTOP_ORDER* moving = StopEntry(side, fromIndex);
    if (!moving)
        return;
    auto& book = Book(side);
    const auto mit = Find(book, moving);
    if (mit == book.end())
        return;
    // The record pointer is used from here on because erasing the target below can invalidate mit,
    // while the record itself stays in place.
    TSTOP_ORDER* moved = mit->Stop.get();
    const TSTOP_ORDER* target = StopEntry(side, toIndex);
    if (target && target != moved) {
        const auto tit = Find(book, target);
        if (tit != book.end()) {
            // A stop already on the target row is absorbed: 10 moved onto 5 leaves one stop of 15
            // with the tick of the moved one. The side's total stays right because no quantity is
            // added or lost.
            AddTo(moved->iOrderQty, tit->Stop->iOrderQty);
            Unreference(target);
            book.erase(tit);
        }
    }
    // The old row references go before the new one is set, so the stop does not appear at both
    // prices.
    Unreference(moved);
    moved->dStopPrice = p;
    fStopList[size_t(side == 1 ? 0 : 2)][size_t(toIndex)] = moved;
    const TLadderCol col = side == 1 ? TLadderCol::SellStop : TLadderCol::BuyStop;
    FView.RepaintRowCell(col, toIndex);
    FView.RepaintRowCell(col, fromIndex);
}

void TLadderCore::StopClr(int side, int listIndex)
{
    const TSTOP_ORDER* s = StopEntry(side, listIndex);
    if (!s)
        return;
    auto& book = Book(side);
    const auto it = Find(book, s);
    if (it == book.end())
        return;
    // The quantity is read and the rows are cleared while the record still exists; the erase then
    // frees it.
    AddTo((side == 1 ? Data.TotSellStop : Data.TotBuyStop), -static_cast<long long>(it->Stop->iOrderQty));
    Unreference(s);
    book.erase(it);
    FView.RepaintTotalCell(side == 1 ? TLadderCol::SellStop : TLadderCol::BuyStop);
    Notify(Events().OnStopChange);
}

void TLadderCore::AllStopClr(int side)
{
    (side == 1 ? Data.TotSellStop : Data.TotBuyStop) = 0;
    // The records are moved out and live until the rows have let go of them. The book is cleared
    // explicitly since a moved-from vector has no guaranteed content, and the handler at the end
    // finds it empty.
    auto taken = std::move(Book(side));
    Book(side).clear();
    for (const auto& e : taken)
        Unreference(e.Stop.get());
    taken.clear();
    FView.RepaintTotalCell(side == 1 ? TLadderCol::SellStop : TLadderCol::BuyStop);
    Notify(Events().OnStopChange);
}

void TLadderCore::CheckStopOrder(double Price, int Row, double PrevPrice)
{
    Q_UNUSED(Row);  // every row referencing a triggered stop is cleared
    const double n = Rule.Scaled(Price);
    const bool hasPrev = PrevPrice >= Rule.Present;
    const double prev = Rule.Scaled(PrevPrice);
    // A stop fires when the last price reaches it or jumps over it: a gap from
    // 3.00 to 3.10 passes a stop at 3.05.
    auto reached = [&](double stop) {
        const double s = Rule.Scaled(stop);
        // Without an earlier price there is no span to cross, so the stop has to be hit exactly.
        if (!hasPrev || prev == n)
            return s == n;
        // The earlier price is excluded and the new one included. A fall from 3.10 to 3.00 fires
        // stops at 3.05 and 3.00 but not one at 3.10. The direction of the move counts here, not
        // the side of the stop.
        return prev < n ? (s > prev && s <= n) : (s < prev && s >= n);
    };
    // Ids are collected first and the events raised afterwards, so the books are not walked while
    // handlers can change them.
    struct Hit {
        int side;
        std::uint64_t id;
    };
    std::vector<Hit> hits;
    for (int side : {1, 2})
        for (const auto& e : Book(side))
            if (reached(e.Stop->dStopPrice))
                hits.push_back({side, e.Id});
    for (const Hit& h : hits) {
        // A handler may have emptied or changed the book meanwhile.
        auto& book = Book(h.side);
        auto it = std::find_if(book.begin(), book.end(), [&](const TStopEntry& e) { return e.Id == h.id; });
        if (it == book.end())
            continue;
        const TSTOP_ORDER stop = *it->Stop;  // the values outlive the record
        Unreference(it->Stop.get());
        // The stop leaves its book before any event goes out, so a handler that brings in a new
        // price cannot fire it a second time.
        book.erase(it);
        AddTo((h.side == 1 ? Data.TotSellStop : Data.TotBuyStop), -static_cast<long long>(stop.iOrderQty));
        FView.RepaintTotalCell(h.side == 1 ? TLadderCol::SellStop : TLadderCol::BuyStop);
        Notify(Events().OnStopChange);
        // The signed tick is applied to the stop price, not to the last price: a sell stop at 3.05
        // with a tick of -2 orders at 2.99 under the two-width table.
        double orderPrice = Rule.StepPrice(stop.iOrderTick, stop.dStopPrice);
        // A stop order stepped below the first tick orders at the lowest
        // price of the rule, never at 0 (which would read as at market).
        if (orderPrice < Rule.Present)
            orderPrice = Rule.LowestPrice();
        if (Events().OnOrderStp) {
            const TOnOrderStp e = Events().OnOrderStp;
            e(h.side, orderPrice, stop.iOrderQty);
        }
    }
}

// ------------------------------------------------------------------ gestures

bool TLadderCore::RowUnmoved(int i, const char* what) const
{
    // Compares the row with the snapshot taken by Press. If the ladder scrolled from 3.05 to 3.10
    // under the pointer, the gesture is dropped instead of acting at a price the user did not
    // press. A changed row count also counts as moved.
    const bool same = i >= 0 && i < Count() && FPressPrices.size() == fHogaList.size() &&
                      Rule.SamePrice(fHogaList[size_t(i)], FPressPrices[size_t(i)]);
    if (!same)
        LadderLog(QStringLiteral("%1 dropped: row %2 moved to another price since the press")
                      .arg(QLatin1String(what))
                      .arg(i));
    return same;
}

bool TLadderCore::Pressable(const TCellRole& role, TOrderClickStyle style, bool btnEffect) const
{
    switch (role.Kind) {
    case TRoleKind::Market:
    case TRoleKind::Tail:
        return btnEffect || style == osOneClick;
    case TRoleKind::Order:
        // With two-click style a press can only begin a drag, so the cell must hold orders. With
        // one click an empty cell is pressable too, since its release places a new order.
        return style == osOneClick || OrderEntry(role.Side, role.ListIndex) > 0;
    case TRoleKind::Stop:
        // An empty stop cell cannot be pushed; new stops come from DblClick.
        return StopEntry(role.Side, role.ListIndex) != nullptr;
    default:
        return false;
    }
}

bool TLadderCore::Press(int col, int row, const TCellRole& role, TOrderClickStyle style, bool btnEffect,
                        bool secondClick)
{
    // Taken for each press, even on a cell that cannot be pushed, because DblClick checks the row
    // of an empty stop cell against it.
    FPressPrices = fHogaList;
    FSecondClick = secondClick;
    if (role.Kind == TRoleKind::Price) {
        const double p = RowPrice(role.ListIndex);
        // A double click on a price is one price click.
        if (!secondClick && p >= Rule.Present && Events().OnHogaClick) {
            const TOnHogaClick e = Events().OnHogaClick;
            e(p);
        }
    }
    if (Pressable(role, style, btnEffect)) {
        FPushCol = col;
        FPushRow = row;
        FPushRole = role;
        return true;
    }
    // Drops what an earlier press may have left, so that a later Release does not act on it.
    EndPress();
    return false;
}

void TLadderCore::EndPress()
{
    // A column of -1 is the sign for nothing pressed, which Release tests first.
    FPushCol = -1;
    FPushRow = -1;
    FPushRole = TCellRole{};
}

void TLadderCore::OrderNewAt(const TCellRole& role)
{
    if (role.Kind == TRoleKind::Market) {
        // A ladder showing no price of its instrument (no master yet, or a
        // failed one) orders nothing, at market neither.
        if (!ShowsPrices()) {
            LadderLog(QStringLiteral("market order %1 dropped: the ladder shows no price").arg(role.Side));
            return;
        }
        RaiseOrderNew(role.Side, 0.0);
    } else if (role.Kind == TRoleKind::Order) {
        const double p = RowPrice(role.ListIndex);
        if (p < Rule.Present)
            return;
        RaiseOrderNew(role.Side, p);
    }
}

void TLadderCore::TailAction(TTailAction a)
{
    switch (a) {
    case taAllOrderSell:
        AllOrderClr(1);
        break;
    case taAllOrderBuy:
        AllOrderClr(2);
        break;
    case taAllStopSell:
        AllStopClr(1);
        break;
    case taAllStopBuy:
        AllStopClr(2);
        break;
    case taAllOrderStop:
        AllOrderStopClr();
        break;
    case taNone:
        break;
    }
}

// Completes the gesture begun by Press by comparing the released cell with the pushed one: same
// cell, another row of the same side, or outside the ladder.
void TLadderCore::Release(const TCellRole& role, bool outside, TOrderClickStyle style)
{
    if (FPushCol < 0)
        return;
    // The press is copied and ended before anything acts, so a handler that starts a new gesture
    // finds a clean state and its press is not wiped afterwards.
    const TCellRole p = FPushRole;
    const bool second = FSecondClick;
    EndPress();
    FSecondClick = false;
    // The second click of a double click: its first click or the double click
    // itself has acted already.
    if (second && (p.Kind == TRoleKind::Order || p.Kind == TRoleKind::Market || p.Kind == TRoleKind::Tail))
        return;
    // Stops passed the check above even on a second click, so a drag begun with that click still
    // moves or removes them.
    switch (p.Kind) {
    case TRoleKind::Order:
        if (role == p) {
            // With two-click style a release on the same cell does nothing; the order comes from
            // DblClick.
            if (style == osOneClick && RowUnmoved(p.ListIndex, "OrderNew"))
                OrderNewAt(p);
        } else if (role.Kind == TRoleKind::Order && role.Side == p.Side) {
            const double to = RowPrice(role.ListIndex);
            // Orders dragged onto a row without price are left where they are.
            if (to >= Rule.Present && RowUnmoved(p.ListIndex, "OrderCrr") && RowUnmoved(role.ListIndex, "OrderCrr"))
                OrderCrr(p.Side, RowPrice(p.ListIndex), to);
        } else if (outside) {
            // Releasing outside cancels the orders at the pressed price. A release on some other
            // kind of cell within the ladder leaves them alone.
            const double from = RowPrice(p.ListIndex);
            if (from >= Rule.Present && RowUnmoved(p.ListIndex, "OrderClr"))
                OrderClr(p.Side, from);
        }
        break;
    case TRoleKind::Stop:
        // Releasing on the stop's own row changes nothing, so a plain click on a stop has no
        // effect.
        if (role.Kind == TRoleKind::Stop && role.Side == p.Side && role.ListIndex != p.ListIndex) {
            if (RowUnmoved(p.ListIndex, "StopCrr") && RowUnmoved(role.ListIndex, "StopCrr"))
                StopCrr(p.Side, p.ListIndex, role.ListIndex);
        } else if (outside) {
            if (RowUnmoved(p.ListIndex, "StopClr"))
                StopClr(p.Side, p.ListIndex);
        }
        break;
    case TRoleKind::Market:
        // Only a release on the pressed button itself: sliding off aborts.
        if (role.Kind == TRoleKind::Market && role.Block == p.Block)
            OrderNewAt(p);
        break;
    case TRoleKind::Tail:
        if (role.Kind == TRoleKind::Tail && role.Block == p.Block)
            TailAction(p.Tail);
        break;
    default:
        break;
    }
}

void TLadderCore::DblClick(const TCellRole& role, TOrderClickStyle style, bool btnEffect)
{
    // With btnEffect or one-click style these buttons act in Release. Acting here as well would
    // send the order twice.
    if (!btnEffect && style == osTwoClick) {
        if (role.Kind == TRoleKind::Market) {
            OrderNewAt(role);
            EndPress();
        } else if (role.Kind == TRoleKind::Tail) {
            TailAction(role.Tail);
        }
    }
    if (role.Kind == TRoleKind::Stop) {
        // The click style plays no part for stops: a double click opens a new stop in either
        // style.
        if (RowUnmoved(role.ListIndex, "StopNew"))
            StopNew(role.Side, role.ListIndex);
    } else if (role.Kind == TRoleKind::Order && style == osTwoClick) {
        if (RowUnmoved(role.ListIndex, "OrderNew")) {
            const double p = RowPrice(role.ListIndex);
            if (p >= Rule.Present) {
                RaiseOrderNew(role.Side, p);
                // The press is ended so that the release following the double click finds nothing
                // to act on.
                EndPress();
            }
        }
    }
}

}  // namespace kivo::ladder
