#include "kivoct/indicators/UKivoFuncObject.h"

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/util/ChartClock.h"
#include "kivoct/util/UKivoChartDef.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartSeries.h"

#include <QDebug>

namespace kivo {

namespace {

// Functions live on the user-interface thread: a plain count.
std::uint64_t NextReset()
{
    static std::uint64_t last = 0;
    return ++last;
}

// Characters From .. From + Count - 1 (from 1) of S; empty when S is shorter.
QStringView DateView(const QString& S, int From, int Count)
{
    if (S.size() < From - 1 + Count)
        return QStringView();
    return QStringView(S).mid(From - 1, Count);
}

// DateView as a text of its own.
QString DatePart(const QString& S, int From, int Count)
{
    return DateView(S, From, Count).toString();
}

// The integer of a text, 0 when it is not one.
qint64 TextToInt(const QString& S)
{
    bool ok = false;
    const qint64 value = S.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// Year, month and day of an eight-character date; any other text, or an
// impossible date, is the current date.
QDate DecodeDate(const QString& S)
{
    if (S.size() == 8) {
        const QDate date(int(TextToInt(S.mid(0, 4))), int(TextToInt(S.mid(4, 2))), int(TextToInt(S.mid(6, 2))));
        if (date.isValid())
            return date;
    }
    return DateTimeToQDate(ChartNow());
}

// Dest := Source, without touching the reference counts when both already
// share one text.
void ShareText(QString& Dest, const QString& Source)
{
    if (Dest.constData() != Source.constData() || Dest.size() != Source.size())
        Dest = Source;
}

}  // namespace

// ---- families

TObjectFunction::TBucketState& TObjectFunction::TBucketState::operator=(const TBucketState& Other)
{
    ShareText(Key, Other.Key);
    ShareText(Scope, Other.Scope);
    Counter = Other.Counter;
    Buckets = Other.Buckets;
    O = Other.O;
    H = Other.H;
    L = Other.L;
    C = Other.C;
    DateBar = Other.DateBar;
    return *this;
}

TObjectFunction::TFamily::TFamily(const char* Prefix)
    : O(std::make_unique<TValueList>(QString::fromLatin1(Prefix) + u'O')),
      H(std::make_unique<TValueList>(QString::fromLatin1(Prefix) + u'H')),
      L(std::make_unique<TValueList>(QString::fromLatin1(Prefix) + u'L')),
      C(std::make_unique<TValueList>(QString::fromLatin1(Prefix) + u'C'))
{
}

void TObjectFunction::TFamily::Empty()
{
    O->ClearValues();
    H->ClearValues();
    L->ClearValues();
    C->ClearValues();
    Dates.clear();
    State.Zero();
}

// ---- TObjectFunction

TObjectFunction::TObjectFunction(QObject* AOwner)
    : ChartFunction(dynamic_cast<ChartSeries*>(AOwner)),
      FMin("MIN"),
      FDay("DAY"),
      FWek("WEK"),
      FMon("MON"),
      FYer("YER")
{
    FResets = NextReset();
    if (AOwner && !parent())
        setParent(AOwner);
    FQuoteList.SetSorted(true);
    FQuoteList.SetDuplicates(dupIgnore);
}

TObjectFunction::~TObjectFunction() = default;

void TObjectFunction::RegClass(TSetupChartItem*) {}

void TObjectFunction::RegSetup(TSetupChartItem*) {}

void TObjectFunction::SetQuoteValue(TQuoteValue* Value)
{
    FQuoteValue = Value;
    if (Value) {
        FDate = &Value->Date();
        FTime = &Value->Time();
        FO = Value->Open();
        FH = Value->High();
        FL = Value->Low();
        FC = Value->Close();
        FV = Value->Totvol();
        FM = Value->Money();
        FK = Value->Lock();
    } else {
        FDate = nullptr;
        FTime = nullptr;
        FO = FH = FL = FC = FV = FM = FK = nullptr;
    }
}

void TObjectFunction::SetQuote(TKivoChartQuote* Value)
{
    FQuote = Value;
}

void TObjectFunction::Initialize()
{
    ChartSeries* series = ParentSeries();
    if (!series)
        return;
    // A function placed by the chart factory finds its pane entry on its
    // series; one bound by hand keeps what its setters gave it.
    if (auto* sub = series->OwnerItemAs<TSubChartItem>()) {
        FSubItem = sub;
        FSetupItem = sub->SetupItem();
        FQuote = sub->Quote();
    }
    FParentChart = series->ParentChart();
}

int TObjectFunction::GetPeriod() const
{
    return FSetupItem ? FSetupItem->Period() : 0;
}

int TObjectFunction::GetStep() const
{
    return FSetupItem ? FSetupItem->Step() : 0;
}

// ---- data access

void TObjectFunction::RecordKey(const QString& Key)
{
    int at = 0;
    if (!FQuoteList.Find(Key, at))
        FQuoteList.Add(Key);
}

TValueList* TObjectFunction::GetList(const QString& Field)
{
    if (!FQuoteValue)
        return nullptr;
    TValueList* list = FQuoteValue->Get(Field);
    const QString key = FQuoteValue->Group() ? FQuoteValue->Group()->IndexKey() : QString();
    RecordKey(cmEnIndexKeyEx(key, FQuoteValue->Period(), FQuoteValue->Step()) + u'.' + Field);
    return list;
}

TValueList* TObjectFunction::GetList(const QString& KeyEx, const QString& Field)
{
    QString key;
    int period = 0, step = 0;
    if (!cmDeIndexKeyEx(KeyEx, key, period, step) || !FQuote)
        return nullptr;
    TQuoteValue* store = FQuote->Add(key, period, step);
    if (!store)
        return nullptr;
    TValueList* list = store->Get(Field);
    RecordKey(KeyEx + u'.' + Field);
    return list;
}

const QStringList* TObjectFunction::GetDate(const QString& Key)
{
    if (!FQuote)
        return nullptr;
    TQuoteValue* store = FQuote->Add(Key, GetPeriod(), GetStep());
    return store ? &store->Date() : nullptr;
}

const QStringList* TObjectFunction::GetTime(const QString& KeyEx)
{
    QString key;
    int period = 0, step = 0;
    if (!cmDeIndexKeyEx(KeyEx, key, period, step))
        return nullptr;
    return GetTime(key, period, step);
}

const QStringList* TObjectFunction::GetTime(const QString& Key, int iPeriod, int iStep)
{
    if (!FQuote)
        return nullptr;
    TQuoteValue* store = FQuote->Find(Key, iPeriod, iStep);
    return store ? &store->Time() : nullptr;
}

// ---- the cycle

void TObjectFunction::AddFunctionXY(int aIndex)
{
    if (ChartSeries* series = ParentSeries())
        series->AddXY(aIndex, 0.0);
}

void TObjectFunction::ReExecute()
{
    if (!FQuoteValue)
        return;
    ChartSeries* series = ParentSeries();
    if (series)
        series->Clear();  // calls Clear
    else
        Clear();
    const int n = FExecuteKey.isEmpty() ? FQuoteValue->Count() : (FQuote ? FQuote->DataCount(FExecuteKey) : 0);
    // A pass started from inside another (a function resetting itself) ends
    // as the outer one began.
    const bool outer = FInFullPass;
    const int outerCount = FFullPassCount;
    FInFullPass = true;
    FFullPassCount = n;
    BeginFullPass(n);
    // Every bar's placeholder point at once: during bar i the functions read
    // point i as the bar-by-bar way gives it.
    if (series)
        series->AppendIndexPoints(0, n);
    for (int i = 0; i < n; ++i)
        Execute(i);
    EndFullPass();
    FInFullPass = outer;
    FFullPassCount = outerCount;
}

void TObjectFunction::BeginFullPass(int Count)
{
    if (ChartSeries* series = ParentSeries())
        series->Reserve(Count);
}

void TObjectFunction::LastAdd(int aIndex, const QStringList& Fields)
{
    if (Fields.isEmpty()) {
        AddFunctionXY(aIndex);
        Execute(aIndex);
        return;
    }
    for (const QString& field : Fields) {
        int at = 0;
        if (FQuoteList.Find(field, at)) {
            Execute(aIndex);
            return;
        }
    }
}

void TObjectFunction::Reset()
{
    FResets = NextReset();
    FQuoteList.Clear();
    FStates.Zero();
    for (TFamily* family : {&FMin, &FDay, &FWek, &FMon, &FYer})
        family->State.Zero();
    if (FSetupItem && FSetupItem->Mode() >= FSetupItem->ModeCount())
        FSetupItem->SetMode(0);
}

void TObjectFunction::Clear()
{
    ChartFunction::Clear();
    FIndex = -1;
    FMin.Empty();
    FDay.Empty();
    FWek.Empty();
    FMon.Empty();
    FYer.Empty();
    FStates.Zero();
}

void TObjectFunction::AddPoints(ChartSeries* Source)
{
    if (ChartSeries* series = ParentSeries()) {
        series->Clear();
        series->SetActive(false);
    }
    ChartFunction::AddPoints(Source);
}

// ---- the pane (the toolkit base fills these in)

void TObjectFunction::FindYMinMax(int, int, int&, int&, double&, double&) {}

void TObjectFunction::SetYMinMax(int, int, double, double) {}

void TObjectFunction::MarkReach(int, int, std::vector<TMarkReach>&) const {}

void TObjectFunction::CornerReach(int, int, std::vector<TCornerReach>&) const {}

QRect TObjectFunction::CornerWord(int, int)
{
    return QRect();
}

void TObjectFunction::Draw(int, int, int, int, QPoint&, QPoint&, QPoint&, QPoint&) {}

void TObjectFunction::DrawReverse(int, int, int, int, QPoint&, QPoint&, QPoint&, QPoint&) {}

void TObjectFunction::ChangeVertAxis() {}

void TObjectFunction::SetMinMaxFound(int aMinPos, int aMaxPos, double aMinValue, double aMaxValue)
{
    FMinPos = aMinPos;
    FMaxPos = aMaxPos;
    FMinValue = aMinValue;
    FMaxValue = aMaxValue;
}

// ---- aggregation

void TObjectFunction::Aggregate(TFamily& Family, TFamilyKind Kind, int aIndex)
{
    Family.State.Begin(FIsAdd);
    const QString& date = DateAt(aIndex);
    TBucketState& s = Family.State.Pending();
    // The lists hold the committed buckets: drop what an earlier pass of this
    // bar added and put the running bucket back as the bar before left it.
    const int committed = s.Buckets;
    if (Family.O->Count() != committed) {
        Family.O->SetCount(committed);
        Family.H->SetCount(committed);
        Family.L->SetCount(committed);
        Family.C->SetCount(committed);
        while (Family.Dates.size() > committed)
            Family.Dates.removeLast();
    }
    if (committed > 0) {
        const int j = committed - 1;
        Family.O->SetValue(j, s.O);
        Family.H->SetValue(j, s.H);
        Family.L->SetValue(j, s.L);
        Family.C->SetValue(j, s.C);
        ShareText(Family.Dates[j], DateAt(s.DateBar));
    }

    // Key and scope: the key as the family defines it; the scope is the rest
    // of the date (and the hour) that must also match, so that a gap in the
    // data never merges buckets that share a key. The day, month and year
    // families compare views of the date and make texts only for a new bucket.
    QString key, scope;
    QStringView keyView, scopeView;
    bool joinRunning = false;
    switch (Kind) {
    case TFamilyKind::Min: {
        const qint64 whole = FTime ? TextToInt(FTime->value(aIndex)) : 0;
        const qint64 t = whole % 1000000;
        const qint64 hour = whole / 1000000;
        const qint64 day = TextToInt(DatePart(date, 7, 2));
        key = QString::number(day * 1000 + t / 300000);
        scope = date + u'.' + QString::number(hour);
        if (!s.Key.isEmpty() && t % 300000 == 0) {
            // A bar exactly on a boundary closes the half hour that ends at it.
            const qint64 prevHalf = t / 300000 == 0 ? 1 : 0;
            qint64 prevHour = t / 300000 == 0 ? hour - 1 : hour;
            qint64 prevDay = day;
            QString prevDate = date;
            // A night session's bar at 00:00 carries the new date: the half
            // hour it closes is 23:30 of the day before, not an hour -1.
            if (prevHour < 0) {
                const QDate d = date.size() == 8 ? QDate::fromString(date, QStringLiteral("yyyyMMdd")) : QDate();
                const QDate before = d.isValid() ? d.addDays(-1) : QDate();
                prevHour = 23;
                prevDay = before.isValid() ? before.day() : -1;
                prevDate = before.isValid() ? before.toString(QStringLiteral("yyyyMMdd")) : QString();
            }
            const QString prevKey = QString::number(prevDay * 1000 + prevHalf);
            const QString prevScope = prevDate + u'.' + QString::number(prevHour);
            joinRunning = prevDay >= 0 && s.Key == prevKey && s.Scope == prevScope;
        }
        keyView = key;
        scopeView = scope;
        break;
    }
    case TFamilyKind::Day:
        keyView = DateView(date, 7, 2);
        scopeView = date;
        break;
    case TFamilyKind::Wek: {
        key = QString::number(cmStrToWeekCnt(date));
        // Two dates of one week lie less than seven days apart.
        const QDate d = DecodeDate(date);
        const QString& lastDate = DateAt(s.DateBar);
        const QDate last = DecodeDate(lastDate);
        scope = (!lastDate.isEmpty() && last.daysTo(d) >= 0 && last.daysTo(d) < 7) ? s.Scope : date;
        keyView = key;
        scopeView = scope;
        break;
    }
    case TFamilyKind::Mon:
        keyView = DateView(date, 5, 2);
        scopeView = DateView(date, 1, 4);
        break;
    case TFamilyKind::Yer:
        keyView = DateView(date, 1, 4);
        break;
    }

    const double o = FO ? FO->GetValue(aIndex) : 0.0;
    const double h = FH ? FH->GetValue(aIndex) : 0.0;
    const double l = FL ? FL->GetValue(aIndex) : 0.0;
    const double c = FC ? FC->GetValue(aIndex) : 0.0;
    const bool same = committed > 0 && (joinRunning || (keyView == s.Key && scopeView == s.Scope));
    if (!same) {
        s.Key = key.isNull() ? keyView.toString() : key;
        s.Scope = scope.isNull() ? scopeView.toString() : scope;
        s.Counter = 1;
        s.Buckets = committed + 1;
        s.O = o;
        s.H = h;
        s.L = l;
        s.C = c;
        s.DateBar = aIndex;
        Family.O->AddChartValue(o);
        Family.H->AddChartValue(h);
        Family.L->AddChartValue(l);
        Family.C->AddChartValue(c);
        Family.Dates.append(date);
        // The committed copy keeps the bucket as this bar found it; a repeat
        // starts again from there.
        return;
    }
    const int j = committed - 1;
    if (h > s.H)
        s.H = h;
    if (l < s.L)
        s.L = l;
    s.C = c;
    // Week, month and year buckets carry their latest bar's date; half-hour
    // and day buckets keep their first.
    if (Kind == TFamilyKind::Wek || Kind == TFamilyKind::Mon || Kind == TFamilyKind::Yer) {
        s.DateBar = aIndex;
        ShareText(Family.Dates[j], date);
    }
    s.Counter += 1;
    Family.H->SetValue(j, s.H);
    Family.L->SetValue(j, s.L);
    Family.C->SetValue(j, s.C);
}

const QString& TObjectFunction::DateAt(int aIndex) const
{
    static const QString NoDate;
    return FDate && aIndex >= 0 && aIndex < FDate->size() ? FDate->at(aIndex) : NoDate;
}

// ---- expiry days

bool TObjectFunction::IsExpiryDay(int aIndex) const
{
    const QString date = FDate->value(aIndex);
    const qint64 d = TextToInt(DatePart(date, 7, 2));
    if (d < 8 || d > 14)
        return false;
    const int weekday = DecodeDate(date).dayOfWeek();  // 1 Monday .. 7 Sunday
    if (weekday == Qt::Thursday)
        return true;
    if (weekday == Qt::Wednesday && aIndex + 1 < FDate->size())
        return DecodeDate(FDate->value(aIndex + 1)).dayOfWeek() != Qt::Thursday;
    return false;
}

void TObjectFunction::DetectExpiry(int aIndex)
{
    // A Wednesday that was the last bar when it came is decided once its next
    // bar exists, as a full recalculation decides it.
    if (aIndex > 0 && IsExpiryDay(aIndex - 1)) {
        const QString date = FDate->value(aIndex - 1);
        if (DecodeDate(date).dayOfWeek() == Qt::Wednesday && FQuoteValue->ExpDate() != date) {
            if (!FQuoteValue->ExpDate().isEmpty())
                FQuoteValue->SetPreExpDate(FQuoteValue->ExpDate());
            FQuoteValue->SetExpDate(date);
        }
    }
    if (!IsExpiryDay(aIndex))
        return;
    const QString date = FDate->value(aIndex);
    // Shift only for a new expiry day: a second function with expiry detection
    // on the same store must not push the previous expiry out.
    if (FQuoteValue->ExpDate() == date)
        return;
    if (!FQuoteValue->ExpDate().isEmpty())
        FQuoteValue->SetPreExpDate(FQuoteValue->ExpDate());
    FQuoteValue->SetExpDate(date);
}

}  // namespace kivo
