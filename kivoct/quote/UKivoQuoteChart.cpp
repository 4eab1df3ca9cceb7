/*
 * Keeps the bars of each instrument and turns ticks into bars. A key leads through an ordered map
 * to a group, and the group is scanned for the store with the wanted period kind and normalized
 * step. Ticks enter at TQuoteValue::UpdatePrice, which first moves the group's day figures,
 * derives the increments from them, and then starts a bar with AddOHLC or folds the price into the
 * last one with Update. A missing field travels the other way, from Get up to the quote's
 * OnRequest, whose handler may change the store before the call returns.
 */
#include "kivoct/quote/UKivoQuoteChart.h"

#include "kivoct/util/AsciiCase.h"
#include "kivoct/util/SetupValue.h"
#include "kivoct/util/UKivoChartDef.h"
#include "platform/vcl/StringList.h"

#include <QDebug>

#include <algorithm>

namespace kivo {
namespace {

const QString kOpen = QStringLiteral("O");
const QString kHigh = QStringLiteral("H");
const QString kLow = QStringLiteral("L");
const QString kClose = QStringLiteral("C");
const QString kVolume = QStringLiteral("V");
const QString kMoney = QStringLiteral("M");
const QString kLock = QStringLiteral("K");

// Hours x 60 + minutes of a time text (characters 1-2 and 3-4). A text that
// is shorter or not digits there reads as 0 instead of failing the tick.
int MinuteOfDay(const QString& Time)
{
    // For example, "09300000" gives 9 * 60 + 30 = 570; seconds and hundredths are ignored.
    if (Time.size() < 4)
        return 0;
    for (int i = 0; i < 4; ++i)
        if (Time[i] < u'0' || Time[i] > u'9')
            return 0;
    return ((Time[0].unicode() - u'0') * 10 + (Time[1].unicode() - u'0')) * 60
           + (Time[2].unicode() - u'0') * 10 + (Time[3].unicode() - u'0');
}

// Callers test this before touching any list, so a refused call leaves the store unchanged.
bool SameLengths(const char* where, const QStringList& Fields, const std::vector<double>& Values)
{
    if (qsizetype(Values.size()) == Fields.size())
        return true;
    qWarning("TQuoteValue::%s: %lld fields but %zu values refused", where, static_cast<long long>(Fields.size()),
             Values.size());
    return false;
}

}  // namespace

// The store's constructor and the group's Find both pass steps through here, so a day store asked
// for with step 5 is the same store as with step 0.
int NormalizeQuoteStep(int Period, int Step)
{
    return (Period == 5 || Period == 6) ? Step : 0;
}

// ---- TQuoteValue

TQuoteValue::TQuoteValue(TQuoteGroup* AOwner, int Period, int Step)
    : FPeriod(Period), FStep(NormalizeQuoteStep(Period, Step)), FGroup(AOwner)
{
    CreateStandard();
}

TQuoteValue::~TQuoteValue() = default;

// The name is built when a list is created; changing the group's key later does not rename the
// lists already there.
QString TQuoteValue::ListName(const QString& Field) const
{
    return (FGroup ? FGroup->IndexKey() : QString()) + u'.' + Field;
}

// The search needs FValues sorted by this same case-folding comparison. For a missing name it
// gives the insertion position, so callers must still compare the entry found with the name.
TQuoteValue::FieldMap::const_iterator TQuoteValue::Lower(const QString& Field) const
{
    return std::lower_bound(FValues.begin(), FValues.end(), Field,
                            [](const auto& entry, const QString& name) { return AsciiCompareText(entry.first, name) < 0; });
}

// Each member shares its list with the table entry, so AddValue on "C" and AddOHLC write the same
// close list. The table is ordered by name (C, H, K, L, M, O, V), not by the order of creation.
void TQuoteValue::CreateStandard()
{
    FOpen = AddShared(kOpen);
    FHigh = AddShared(kHigh);
    FLow = AddShared(kLow);
    FClose = AddShared(kClose);
    FTotVol = AddShared(kVolume);
    FMoney = AddShared(kMoney);
    FLock = AddShared(kLock);
}

// Adding a name that exists, in either case of a-z, returns the present list with its values.
// Inserting at the lower bound keeps the order that Lower relies on.
std::shared_ptr<TValueList> TQuoteValue::AddShared(const QString& Field)
{
    auto it = Lower(Field);
    if (it != FValues.end() && AsciiCompareText(it->first, Field) == 0)
        return it->second;
    auto list = std::make_shared<TValueList>(ListName(Field));
    FValues.insert(FValues.begin() + (it - FValues.cbegin()), {Field, list});
    return list;
}

TValueList* TQuoteValue::Add(const QString& Field)
{
    return AddShared(Field).get();
}

std::shared_ptr<TValueList> TQuoteValue::FindShared(const QString& Field) const
{
    auto it = Lower(Field);
    if (it != FValues.end() && AsciiCompareText(it->first, Field) == 0)
        return it->second;
    return nullptr;
}

TValueList* TQuoteValue::Find(const QString& Field) const
{
    return FindShared(Field).get();
}

// The list is added before the request, so the handler can find and fill it, and a later call
// finds it and does not ask again even if it is still empty. If the handler clears the store, the
// result is the detached list, kept alive by the shared pointer.
std::shared_ptr<TValueList> TQuoteValue::GetShared(const QString& Field)
{
    if (auto found = FindShared(Field))
        return found;
    auto list = AddShared(Field);
    if (FGroup && FGroup->Quote())
        FGroup->Quote()->Request(FGroup->IndexKey(), FPeriod, FStep, Field);
    return list;
}

TValueList* TQuoteValue::Get(const QString& Field)
{
    const auto list = GetShared(Field);
    // The host's answer may have cleared the store: hand out the list the
    // store holds now, never one that is about to go.
    if (TValueList* current = Find(Field))
        return current;
    // Reached when the clear dropped a field that is not a standard one: it is created anew,
    // without a second request.
    return Add(Field);
}

QStringList TQuoteValue::Fields() const
{
    QStringList r;
    r.reserve(qsizetype(FValues.size()));
    for (const auto& entry : FValues)
        r.append(entry.first);
    return r;
}

int TQuoteValue::DataCount(const QString& Field) const
{
    if (Field.isEmpty())
        return Count();
    const TValueList* list = Find(Field);
    return list ? list->Count() : 0;
}

int TQuoteValue::AddOHLC(const QString& sDate, const QString& sTime, double O, double H, double L, double C,
                         double V, double M, double K)
{
    // The date, the time and the seven standard lists grow together here; other fields are not
    // padded, so their last entry need not belong to the last bar.
    FLastDate = sDate;
    FLastTime = sTime;
    FDate.append(sDate);
    FTime.append(sTime);
    FOpen->AddChartValue(O);
    FHigh->AddChartValue(H);
    FLow->AddChartValue(L);
    FClose->AddChartValue(C);
    FTotVol->AddChartValue(V);
    FMoney->AddChartValue(M);
    FLock->AddChartValue(K);
    return Count();
}

int TQuoteValue::AddValue(const QString& sDate, const QString& sTime, const QStringList& Fields,
                          const std::vector<double>& Values)
{
    if (!SameLengths("AddValue", Fields, Values))
        return -1;
    bool longer = false;
    for (qsizetype i = 0; i < Fields.size(); ++i) {
        TValueList* list = Add(Fields[i]);
        list->AddChartValue(Values[size_t(i)]);
        // With 10 bars and 10 values in each list, adding O and C makes both 11 long, and one date
        // follows after the loop. A later call with V for the same bar brings that list to 11, no
        // longer than the dates, so no second date is added.
        if (list->Count() > Count())
            longer = true;
    }
    if (longer) {
        FDate.append(sDate);
        FTime.append(sTime);
    }
    return Count();
}

int TQuoteValue::InsertValue(const QString& sDate, const QString& sTime, const QStringList& Fields,
                             const std::vector<double>& Values)
{
    if (!SameLengths("InsertValue", Fields, Values))
        return -1;
    // The first bar of that date, the dates being in ascending order.
    const auto it = std::lower_bound(FDate.cbegin(), FDate.cend(), sDate);
    if (it == FDate.cend() || *it != sDate)
        return -1;
    const int j = int(it - FDate.cbegin());
    for (qsizetype i = 0; i < Fields.size(); ++i) {
        TValueList* list = Add(Fields[i]);
        // A list with 1 value and a target bar at index 3 gets two zeros first, so the value lands
        // at index 3.
        while (list->Count() < j)
            list->AddChartValue(0.0);
        list->AddChartValue(Values[size_t(i)]);
    }
    return j;
}

// V and M are the bar's final figures, not increments; UpdatePrice does the adding beforehand. The
// date and time are used only when the store is empty. Otherwise the last bar keeps its starting
// time, from which the minute rule in UpdatePrice measures.
int TQuoteValue::Update(const QString& sDate, const QString& sTime, double P, double V, double M, double K)
{
    if (Count() == 0) {
        AddOHLC(sDate, sTime, P, P, P, P, V, M, K);
        return 0;
    }
    if (FGroup) {
        if (P > FGroup->HighPrice())
            FGroup->SetHighPrice(P);
        if (P < FGroup->LowPrice())
            FGroup->SetLowPrice(P);
    }
    // Positions come from each list's own count, since AddValue can leave the lists with different
    // lengths.
    const int high = FHigh->Count() - 1;
    if (FHigh->StoredValue(high) < P)
        FHigh->SetValue(high, P);
    const int low = FLow->Count() - 1;
    if (FLow->StoredValue(low) > P)
        FLow->SetValue(low, P);
    FTotVol->SetValue(FTotVol->Count() - 1, V);
    FMoney->SetValue(FMoney->Count() - 1, M);
    FClose->SetValue(FClose->Count() - 1, P);
    FLock->SetValue(FLock->Count() - 1, K);
    return 0;
}

int TQuoteValue::UpdateOHLC(const QString& sDate, const QString& sTime, double O, double H, double L, double C,
                            double V, double M, double K)
{
    if (Count() == 0)
        return -1;
    FLastDate = sDate;
    FLastTime = sTime;
    // Only the time is replaced; the bar keeps its date in FDate even when sDate differs.
    FTime[FTime.size() - 1] = sTime;
    FOpen->SetValue(FOpen->Count() - 1, O);
    FHigh->SetValue(FHigh->Count() - 1, H);
    FLow->SetValue(FLow->Count() - 1, L);
    FClose->SetValue(FClose->Count() - 1, C);
    FTotVol->SetValue(FTotVol->Count() - 1, V);
    FMoney->SetValue(FMoney->Count() - 1, M);
    FLock->SetValue(FLock->Count() - 1, K);
    return Count() - 1;
}

int TQuoteValue::UpdatePrice(const QString& sDate, const QString& sTime, double P, double V, double M, double K)
{
    FLastDate = sDate;
    FLastTime = sTime;
    double gapVolume = 0;
    double gapMoney = 0;
    if (FGroup) {
        TQuoteGroup& g = *FGroup;
        if (g.HighPrice() < P)
            g.SetHighPrice(P);
        if (g.LowPrice() > P)
            g.SetLowPrice(P);
        g.SetClosePrice(P);
        // The increments must be taken before the new totals are stored: with 1200 so far and V at
        // 1500, the gap is 300. When the stored total is still 0 the gap is 0, so the first tick
        // does not put the whole day's volume into one bar.
        g.SetGapVolume(g.TodayVolume() > 0 ? V - g.TodayVolume() : 0);
        g.SetGapMoney(g.TodayMoney() > 0 ? M - g.TodayMoney() : 0);
        g.SetTodayVolume(V);
        g.SetTodayMoney(M);
        gapVolume = g.GapVolume();
        gapMoney = g.GapMoney();
    }
    if (Count() == 0) {
        AddOHLC(sDate, sTime, P, P, P, P, V, M, K);
        return 1;
    }
    // Read only after the empty case has returned, because the last index would otherwise be -1.
    const double lastVolume = FTotVol->StoredValue(FTotVol->Count() - 1);
    const double lastMoney = FMoney->StoredValue(FMoney->Count() - 1);
    switch (FPeriod) {
    case 1:
        // A day bar holds the day's totals, so the cumulative V and M go in unchanged.
        Update(sDate, sTime, P, V, M, K);
        return 0;
    case 2:
    case 3:
    case 4:
        // These bars span several days, so only the increment is added to what they hold. No tick
        // starts a new bar for kinds 1 to 4 once the store has one.
        Update(sDate, sTime, P, lastVolume + gapVolume, lastMoney + gapMoney, K);
        return 0;
    case 5: {
        if (FDate.last() != sDate) {
            AddOHLC(sDate, sTime, P, P, P, P, gapVolume, gapMoney, K);
            return 1;
        }
        // A step of 0 forms bars as a step of 1 (the division would fault).
        const int step = FStep > 0 ? FStep : 1;
        // Steps count from the last bar's own time, not from round clock times. With step 5 and a
        // last bar at 09:02, a tick at 09:06 gives 4 / 5 = 0 and updates that bar, while one at
        // 09:07 gives 1 and starts a new bar.
        const int n = (MinuteOfDay(sTime) - MinuteOfDay(FTime.last())) / step;
        if (n == 0) {
            Update(sDate, sTime, P, lastVolume + gapVolume, lastMoney + gapMoney, K);
            return 0;
        }
        // A gap of n steps gives n bars, each with this tick's time, price and
        // increments, as stored charts expect.
        for (int i = 0; i < n; ++i)
            AddOHLC(sDate, sTime, P, P, P, P, gapVolume, gapMoney, K);
        return 1;
    }
    case 6: {
        int result = 0;
        // A counter of 0 means the next tick opens a bar. With FStep 3 the first tick opens it and
        // the next two update it, after which the counter returns to 0. With FStep 0 or 1 each
        // tick opens its own bar.
        if (FLastStep == 0) {
            AddOHLC(sDate, sTime, P, P, P, P, gapVolume, gapMoney, K);
            result = 1;
        } else {
            Update(sDate, sTime, P, lastVolume + gapVolume, lastMoney + gapMoney, K);
        }
        ++FLastStep;
        if (FLastStep >= FStep)
            FLastStep = 0;
        return result;
    }
    default:
        return 0;
    }
}

int TQuoteValue::UpdateValue(const QString& sDate, const QString& sTime, const QStringList& Fields,
                             const std::vector<double>& Values)
{
    if (!SameLengths("UpdateValue", Fields, Values))
        return -1;
    int r = -1;
    for (qsizetype i = 0; i < Fields.size(); ++i) {
        TValueList* list = Find(Fields[i]);
        // Fields that are missing or empty are skipped, not created. The result is a count, one
        // more than the index written.
        if (!list || list->Count() == 0)
            continue;
        list->SetValue(list->Count() - 1, Values[size_t(i)]);
        r = list->Count();
    }
    return r;
}

void TQuoteValue::Clear()
{
    // With the counter at 0, the next tick of a tick store opens a bar.
    FLastStep = 0;
    FDate.clear();
    FTime.clear();
    // Lists still held elsewhere stay alive (detached, with their values).
    FValues.clear();
    // Must follow the clearing of the table, since AddShared would otherwise hand back the old
    // lists. Plain pointers taken earlier from Open, Find or Get are valid afterwards only if
    // someone else shares the list.
    CreateStandard();
    FExpDate.clear();
    FPreExpDate.clear();
}

// ---- TQuoteGroup

TQuoteGroup::TQuoteGroup(TKivoChartQuote* AOwner) : FQuote(AOwner) {}

TQuoteGroup::~TQuoteGroup() = default;

TQuoteValue* TQuoteGroup::Add(int Period, int Step)
{
    if (TQuoteValue* found = Find(Period, Step))
        return found;
    // The vector owns stores through pointers, so a store's address stays valid while others are
    // added, until Clear.
    FList.push_back(std::make_unique<TQuoteValue>(this, Period, Step));
    return FList.back().get();
}

TQuoteValue* TQuoteGroup::Find(int Period, int Step) const
{
    const int step = NormalizeQuoteStep(Period, Step);
    for (const auto& store : FList)
        if (store->Period() == Period && store->Step() == step)
            return store.get();
    return nullptr;
}

TValueList* TQuoteGroup::Find(const QString& Field, int Period, int Step) const
{
    TQuoteValue* store = Find(Period, Step);
    return store ? store->Find(Field) : nullptr;
}

TQuoteValue* TQuoteGroup::Store(int Index) const
{
    if (Index < 0 || Index >= int(FList.size()))
        return nullptr;
    return FList[size_t(Index)].get();
}

void TQuoteGroup::Clear()
{
    FList.clear();
}

int TQuoteGroup::UpdatePrice(const QString&, const QString&, double, double, double, double)
{
    return -1;
}

void TQuoteGroup::SetIndexKey(const QString& Value)
{
    const QStringList parts = Value.split(u'.');
    // Empty parts count, so "2..001" is accepted with an empty category.
    if (parts.size() != 3)
        return;
    FMarket = parts[0];
    FCategory = parts[1];
    FCode = parts[2];
    FIndexKey = Value;
}

void TQuoteGroup::SetMarket(const QString& Value)
{
    FMarket = Value;
    // The key is rebuilt from its parts, but the quote's map still files the group under the key
    // it was added with.
    FIndexKey = FMarket + u'.' + FCategory + u'.' + FCode;
}

void TQuoteGroup::SetCategory(const QString& Value)
{
    FCategory = Value;
    FIndexKey = FMarket + u'.' + FCategory + u'.' + FCode;
}

void TQuoteGroup::SetCode(const QString& Value)
{
    FCode = Value;
    FIndexKey = FMarket + u'.' + FCategory + u'.' + FCode;
}

// ---- TKivoChartQuote

TKivoChartQuote::TKivoChartQuote(QObject* AOwner) : QObject(AOwner) {}

TKivoChartQuote::~TKivoChartQuote()
{
    Clear();
}

TQuoteValue* TKivoChartQuote::Add(const QString& Key, int Period, int Step)
{
    auto it = FList.find(Key);
    if (it == FList.end()) {
        auto group = std::make_unique<TQuoteGroup>(this);
        // The key has to be set before the store is added, because the store's constructor builds
        // its list names from it.
        group->SetIndexKey(Key);
        it = FList.emplace(Key, std::move(group)).first;
    }
    return it->second->Add(Period, Step);
}

TQuoteGroup* TKivoChartQuote::Find(const QString& Key) const
{
    const auto it = FList.find(Key);
    return it == FList.end() ? nullptr : it->second.get();
}

TQuoteValue* TKivoChartQuote::Find(const QString& Key, int Period, int Step) const
{
    TQuoteGroup* group = Find(Key);
    return group ? group->Find(Period, Step) : nullptr;
}

TValueList* TKivoChartQuote::Find(const QString& Key, const QString& Field, int Period, int Step) const
{
    TQuoteValue* store = Find(Key, Period, Step);
    return store ? store->Find(Field) : nullptr;
}

int TKivoChartQuote::DataCount(const QString& Key, int Period, int Step, const QStringList& Fields) const
{
    TQuoteValue* store = Find(Key, Period, Step);
    if (!store)
        return 0;
    if (Fields.isEmpty())
        return store->Count();
    int r = 0;
    for (const QString& field : Fields)
        r = std::max(r, store->DataCount(field));
    return r;
}

int TKivoChartQuote::DataCount(const QString& ExecuteKey) const
{
    QString key;
    int period = 0, step = 0;
    if (!cmDeIndexKeyEx(ExecuteKey, key, period, step))
        return 0;
    TQuoteValue* store = Find(key, period, step);
    return store ? store->Count() : 0;
}

int TKivoChartQuote::DataCount(const TStringList& sList) const
{
    int r = 0;
    for (int i = 0; i < sList.Count(); ++i) {
        // A data key reads market, category, code, period, step, field. An empty sixth part makes
        // the store answer with its bar count.
        const QStringList parts = sList.Strings(i).split(u'.');
        if (parts.size() != 6)
            continue;
        int period = 0, step = 0;
        if (!TextToInteger(parts[3], period))
            period = 0;
        if (!TextToInteger(parts[4], step))
            step = 0;
        TQuoteValue* store = Find(parts[0] + u'.' + parts[1] + u'.' + parts[2], period, step);
        if (!store)
            continue;
        r = std::max(r, store->DataCount(parts[5]));
    }
    return r;
}

void TKivoChartQuote::Request(const QString& Key, int Period, int Step, const QString& Field)
{
    const QStringList parts = Key.split(u'.');
    // Without a handler nothing happens, and the list that GetShared has just added stays empty.
    if (parts.size() != 3 || !OnRequest)
        return;
    OnRequest(this, parts[0], parts[1], parts[2], Field, Period, Step);
}

void TKivoChartQuote::Clear()
{
    FList.clear();
}

QString TKivoChartQuote::Key(int Index) const
{
    if (Index < 0 || Index >= int(FList.size()))
        return QString();
    // Walks the map from its start, so the cost grows with Index. Adding an instrument can shift
    // the positions of those sorted after it.
    return std::next(FList.begin(), Index)->first;
}

TQuoteGroup* TKivoChartQuote::Group(int Index) const
{
    if (Index < 0 || Index >= int(FList.size()))
        return nullptr;
    return std::next(FList.begin(), Index)->second.get();
}

}  // namespace kivo
