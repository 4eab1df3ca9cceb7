/*
 * Keeps growable series of doubles and the groups that own them by name. The length of the storage
 * is the capacity and FCount marks the part in use, so a slot past the count can hold a number
 * that is not yet in the list. Appends take the pending value FTempValue, set beforehand by
 * SetItem at index Count or by AddChartValue with an argument. Changes such as an append or a
 * delete raise FModified, and the next read of a statistic recomputes them together and lowers it.
 * A group appends to its lists in one call, one value each.
 */
#include "kivoct/quote/UKivoQuoteList.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace kivo {
namespace {

// A write this far out is a fault of the caller, not a bar to come.
constexpr int MaxIndex = 1 << 26;

void CountError(const char* where)
{
    qWarning("TValueList::%s: ValueList Count must be greater than zero.", where);
}

}  // namespace

// ---- TValueList

TValueList::TValueList(const QString& AName) : FName(AName)
{
    // The qualified name states what holds in a constructor anyway: an override in a derived class
    // does not run here.
    TValueList::ClearValues();
}

TValueList::~TValueList() = default;

void TValueList::Grow(int MinCapacity)
{
    if (MinCapacity <= Capacity())
        return;
    // Capacity in whole steps; std::vector grows its block geometrically, so
    // a long run of appends copies each value a bounded number of times.
    const long long steps = (static_cast<long long>(MinCapacity) + GrowStep - 1) / GrowStep;
    FValues.resize(size_t(steps * GrowStep), 0.0);
}

void TValueList::SetMultiplier(double Value)
{
    if (Value == FMultiplier)
        return;
    FMultiplier = Value;
    FModified = true;
}

bool TValueList::SetCount(int Value)
{
    if (Value < 0) {
        CountError("SetCount");
        return false;
    }
    if (Value > Capacity())
        Grow(Value);
    FCount = Value;
    return true;
}

QVariant TValueList::GetItem(int Index) const
{
    if (!InRange(Index))
        return QVariant(0);
    return QVariant(FValues[size_t(Index)] * FMultiplier);
}

void TValueList::SetItem(int Index, const QVariant& Value)
{
    if (Index < 0)
        return;
    bool ok = false;
    const double v = Value.toDouble(&ok);
    if (!ok) {
        qWarning().noquote() << "TValueList::SetItem:" << FName << "refused a value that is not a number";
        return;
    }
    // Tested before the storage is touched, so writing the bar to come neither grows the list nor
    // makes the statistics stale. With 5 values, index 5 sets the pending value, while index 7
    // writes a slot that stays outside the list until SetCount covers it; an append that reaches
    // the slot first overwrites it.
    if (Index == FCount) {
        FTempValue = v;
        return;
    }
    // Growth follows the index, so without this limit one stray index could ask for gigabytes; 1
    // << 26 doubles already take 512 MiB.
    if (Index >= MaxIndex) {
        qWarning().noquote() << "TValueList::SetItem:" << FName << "refused index" << Index;
        return;
    }
    if (Index >= Capacity())
        Grow(Index + 1);
    FValues[size_t(Index)] = v;
    FModified = true;
}

double TValueList::First() const
{
    return FCount > 0 ? FValues[0] : 0.0;
}

QVariant TValueList::Last() const
{
    return QVariant(FCount > 0 ? FValues[size_t(FCount - 1)] : 0.0);
}

int TValueList::AddChartValue()
{
    const int i = FCount;
    if (i >= Capacity())
        Grow(i + 1);
    // The pending value is not reset, so a further call without a new one appends the same number
    // again. It also survives ClearValues.
    FValues[size_t(i)] = FTempValue;
    FCount = i + 1;
    FModified = true;
    return i;
}

int TValueList::AddChartValue(double AValue)
{
    FTempValue = AValue;
    return AddChartValue();
}

void TValueList::InsertDataValue(int Index, double Value)
{
    if (Index < 0 || Index > FCount)
        return;
    if (FCount >= Capacity())
        Grow(FCount + 1);
    // Taken after Grow, because resizing may move the block and leave an earlier pointer dangling.
    double* d = FValues.data();
    // Copies from the back since source and target overlap; a forward copy would overwrite values
    // not yet moved. Inserting 9 at 1 into 1, 2, 3 gives 1, 9, 2, 3.
    std::move_backward(d + Index, d + FCount, d + FCount + 1);
    d[Index] = Value;
    ++FCount;
    FModified = true;
}

void TValueList::Delete(int ValueIndex)
{
    Delete(ValueIndex, 1);
}

void TValueList::Delete(int Start, int Quantity)
{
    // Checked before anything moves: the platform moved the values first and
    // only then refused the negative count.
    if (Quantity > FCount) {
        CountError("Delete");
        return;
    }
    // The bound is a subtraction because Start + Quantity could overflow. Negative quantities are
    // caught before it is evaluated, and the check above has ruled out more than FCount.
    if (Start < 0 || Quantity < 0 || Start > FCount - Quantity) {
        qWarning().noquote() << "TValueList::Delete:" << FName << "refused values" << Start << "+" << Quantity
                             << "of" << FCount;
        return;
    }
    double* d = FValues.data();
    // Closes the gap from the front: removing 2 values from index 1 of 5, 6, 7, 8 moves the 8 to
    // index 1 and leaves a count of 2. The capacity stays.
    std::move(d + Start + Quantity, d + FCount, d + Start);
    FCount -= Quantity;
    FModified = true;
}

void TValueList::ClearValues()
{
    FCount = 0;
    // Swapping with an empty temporary frees the block, whereas clear() would keep it allocated.
    TDataValues().swap(FValues);
    FModified = true;
}

void TValueList::Exchange(int Index1, int Index2)
{
    if (!InRange(Index1) || !InRange(Index2))
        return;
    std::swap(FValues[size_t(Index1)], FValues[size_t(Index2)]);
    FModified = true;
}

void TValueList::FillSequence()
{
    for (int i = 0; i < FCount; ++i)
        FValues[size_t(i)] = i;
    FModified = true;
}

void TValueList::Scroll()
{
    if (FCount <= 0)
        return;
    // Rotates only the part in use, not the spare slots behind it. The same values remain, which
    // is why maximum, minimum and totals need no new pass.
    std::rotate(FValues.begin(), FValues.begin() + 1, FValues.begin() + FCount);
}

void TValueList::Assign(const TValueList* Source)
{
    if (Source)
        SetMultiplier(Source->FMultiplier);
}

double TValueList::MaxValue()
{
    if (FModified)
        RecalcStats();
    return FMaxValue;
}

double TValueList::MinValue()
{
    if (FModified)
        RecalcStats();
    return FMinValue;
}

double TValueList::Total()
{
    if (FModified)
        RecalcStats();
    return FTotal;
}

double TValueList::TotalABS()
{
    if (FModified)
        RecalcStats();
    return FTotalABS;
}

double TValueList::Range()
{
    if (FModified)
        RecalcStats();
    // One pass sets both ends, so they belong to the same state of the list. They come from stored
    // values, without the multiplier.
    return FMaxValue - FMinValue;
}

void TValueList::RecalcStats()
{
    if (FCount > Capacity())
        FCount = Capacity();
    if (FCount == 0) {
        FMaxValue = FMinValue = FTotal = FTotalABS = 0;
        FModified = false;
        return;
    }
    RecalcStats(0);
}

// With a StartIndex above 0 the pass continues from the present statistics, so these must already
// cover exactly the values before it, unchanged since. After 3, -5, 4 (maximum 4, minimum -5,
// total 2, absolute total 12), appending 10 and calling this with 3 gives 10, -5, 12 and 22.
void TValueList::RecalcStats(int StartIndex)
{
    if (FCount > Capacity())
        FCount = Capacity();
    if (FCount == 0) {
        FModified = false;
        return;
    }
    int from = StartIndex;
    if (StartIndex <= 0) {
        const double x = FValues[0];
        // Seeding from the first value instead of 0 keeps the maximum right for a list of negative
        // numbers only.
        FMaxValue = FMinValue = FTotal = x;
        FTotalABS = std::fabs(x);
        from = 1;
    }
    double mx = FMaxValue, mn = FMinValue, total = FTotal, totalAbs = FTotalABS;
    const double* d = FValues.data();
    for (int i = from; i < FCount; ++i) {
        const double x = d[i];
        if (x < mn)
            mn = x;
        else if (x > mx)
            mx = x;
        total += x;
        totalAbs += std::fabs(x);
    }
    FMaxValue = mx;
    FMinValue = mn;
    FTotal = total;
    FTotalABS = totalAbs;
    FModified = false;
}

int TValueList::Locate(double AValue, int FirstIndex, int LastIndex) const
{
    const int from = std::max(FirstIndex, 0);
    // Clamping both ends lets callers pass wide bounds; on an empty list this is at most -1 and
    // the loop does not run. The comparison uses stored values, without the multiplier.
    const int to = std::min(LastIndex, FCount - 1);
    for (int i = from; i <= to; ++i)
        if (FValues[size_t(i)] == AValue)
            return i;
    return -1;
}

// ---- TValueListGroup

TValueListGroup::TValueListGroup() : FTemp(std::make_unique<TValueList>(QStringLiteral("TEMP"))) {}

TValueListGroup::~TValueListGroup() = default;

TValueList* TValueListGroup::Add(const QString& Name)
{
    if (TValueList* found = Find(Name))
        return found;
    auto list = std::make_unique<TValueList>(Name);
    list->AddChartValue();
    // The group holds pointers, so the address returned here stays valid when the vector grows
    // later.
    FItems.push_back(std::move(list));
    return FItems.back().get();
}

TValueList* TValueListGroup::Find(const QString& Name) const
{
    for (const auto& list : FItems)
        if (list->Name() == Name)
            return list.get();
    return nullptr;
}

TValueList* TValueListGroup::Field(const QString& Name) const
{
    TValueList* found = Find(Name);
    // Callers need no null check, but unknown names share this one list: what is written under one
    // is read back under another. It is not in FItems, so AddValue, Clear and SetCount pass it by.
    return found ? found : FTemp.get();
}

int TValueListGroup::AddValue()
{
    int r = -1;
    for (const auto& list : FItems)
        r = list->AddChartValue();
    return r;
}

void TValueListGroup::Clear()
{
    for (const auto& list : FItems)
        list->ClearValues();
}

int TValueListGroup::Count() const
{
    return FItems.empty() ? 0 : FItems.front()->Count();
}

TValueList* TValueListGroup::GetItem(int Index) const
{
    if (Index < 0 || Index >= int(FItems.size()))
        return nullptr;
    return FItems[size_t(Index)].get();
}

std::unique_ptr<TValueList> TValueListGroup::SetItem(int Index, std::unique_ptr<TValueList> List)
{
    if (Index < 0 || Index >= int(FItems.size()) || !List)
        return List;
    // After the swap List owns the former list, and a caller who drops the result destroys it
    // together with the pointers handed out earlier.
    std::swap(FItems[size_t(Index)], List);
    return List;
}

void TValueListGroup::SetCount(int Value)
{
    for (const auto& list : FItems)
        list->SetCount(Value);
}

}  // namespace kivo
