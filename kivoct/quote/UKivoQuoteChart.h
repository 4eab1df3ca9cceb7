#pragma once
// kivoct/quote/: value lists and the quote stores the chart and every function
// read their bars from; it uses only kivoct/util/.
//
// The quote data: every bar the chart shows and every other series an
// indicator reads. Three levels:
//   TKivoChartQuote  all instruments, by instrument key (ascending by character
//                    code), and the OnRequest event by which the chart asks the
//                    host for a field it lacks;
//   TQuoteGroup      one instrument: market, category, code, current prices and
//                    day totals, one bar store per period kind and step;
//   TQuoteValue      one bar store: date and time of every bar and one value
//                    list per field ("O", "H", "L", "C", "V", "M", "K" always),
//                    each named instrument key "." field.
// Period kinds: 1 day, 2 week, 3 month, 4 year, 5 minute (Step minutes per
// bar), 6 tick (Step ticks per bar); other kinds keep step 0.
//
// The host feeds history with AddOHLC / AddValue / InsertValue and real-time
// ticks with UpdatePrice (V and M the day's cumulative volume and money), then
// tells the chart to recalculate. User-interface thread only; no locks.
//
// Field lists are shared: a holder that must outlive a Clear of the store
// takes the list through FindShared / GetShared and keeps it alive (detached,
// with its values); the store itself then shows the new, empty lists.
//
//   TKivoChartQuote quote;
//   quote.OnRequest = [](QObject*, const QString& market, const QString& category,
//                        const QString& code, const QString& field, int period, int step) { ... };
//   TQuoteValue* bars = quote.Add("2..001", 5, 1);
//   bars->AddOHLC("20240105", "09000000", 100, 101, 99, 100.5, 1200, 120000, 0);
//   bars->UpdatePrice("20240105", "09030000", 101, 1500, 150000, 0);   // 1: new bar
//
// Times are eight digits, HHMMSScc (hundredths last). The functions read them
// so: the half-hour aggregate keys a bar on its date, its hour and its
// minutes-seconds-hundredths, so a six-digit time (HHMMSS) read as HHMMSScc
// puts the hour where the minutes belong and makes every day one half-hour
// bucket.

#include "kivoct/quote/UKivoQuoteList.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kivo {

class TKivoChartQuote;
class TQuoteGroup;
class TStringList;

// Event: the chart needs Field of the instrument Market.Category.Code for Period and Step.
using TOnRequest = std::function<void(QObject* Sender, const QString& Market, const QString& Category,
                                      const QString& Code, const QString& Field, int Period, int Step)>;

// Step as a store keeps it: the given one for minutes and ticks, 0 otherwise.
int NormalizeQuoteStep(int Period, int Step);

class TQuoteValue {
public:
    explicit TQuoteValue(TQuoteGroup* AOwner, int Period = 0, int Step = 0);
    ~TQuoteValue();
    TQuoteValue(const TQuoteValue&) = delete;
    TQuoteValue& operator=(const TQuoteValue&) = delete;

    TQuoteGroup* Group() const { return FGroup; }
    int Period() const { return FPeriod; }
    int Step() const { return FStep; }
    int LastStep() const { return FLastStep; }
    const QString& LastDate() const { return FLastDate; }
    const QString& LastTime() const { return FLastTime; }
    const QString& ExpDate() const { return FExpDate; }
    void SetExpDate(const QString& Value) { FExpDate = Value; }
    const QString& PreExpDate() const { return FPreExpDate; }
    void SetPreExpDate(const QString& Value) { FPreExpDate = Value; }
    // Date ("YYYYMMDD") and time text of every bar.
    const QStringList& Date() const { return FDate; }
    const QStringList& Time() const { return FTime; }

    // The standard lists.
    TValueList* Open() const { return FOpen.get(); }
    TValueList* High() const { return FHigh.get(); }
    TValueList* Low() const { return FLow.get(); }
    TValueList* Close() const { return FClose.get(); }
    TValueList* Totvol() const { return FTotVol.get(); }
    TValueList* Money() const { return FMoney.get(); }
    TValueList* Lock() const { return FLock.get(); }

    // Number of bars (entries of the date list).
    int Count() const { return int(FDate.size()); }
    int GetCount() const { return Count(); }
    // With an empty Field the bar count; else that field's value count (0 when missing).
    int DataCount(const QString& Field) const;

    // Field names compare ignoring the case of a-z.
    TValueList* Add(const QString& Field);
    TValueList* Find(const QString& Field) const;
    // Find, or Add and ask the host through the quote's Request.
    TValueList* Get(const QString& Field);
    std::shared_ptr<TValueList> FindShared(const QString& Field) const;
    std::shared_ptr<TValueList> GetShared(const QString& Field);
    // Field names in order.
    QStringList Fields() const;

    // Appends one bar; returns the bar count.
    int AddOHLC(const QString& sDate, const QString& sTime, double O, double H, double L, double C, double V,
                double M, double K);
    // Appends Values[i] to the list of Fields[i] (created when missing); the
    // date and time are appended once when a list outgrew the date list.
    // Returns the bar count; -1 (nothing changed) when the lengths differ.
    int AddValue(const QString& sDate, const QString& sTime, const QStringList& Fields,
                 const std::vector<double>& Values);
    // Puts Values[i] on the first bar of sDate (lists padded with zeros up to it).
    // Returns that bar's index, -1 when the date is not there or the lengths differ.
    int InsertValue(const QString& sDate, const QString& sTime, const QStringList& Fields,
                    const std::vector<double>& Values);
    // One price into the last bar (or the first bar of an empty store); returns 0.
    int Update(const QString& sDate, const QString& sTime, double P, double V, double M, double K);
    // Overwrites the last bar; its index, -1 (nothing changed) without bars.
    int UpdateOHLC(const QString& sDate, const QString& sTime, double O, double H, double L, double C,
                   double V, double M, double K);
    // A real-time tick (V, M cumulative for the day): 1 when a bar was started,
    // 0 when the last bar was updated.
    int UpdatePrice(const QString& sDate, const QString& sTime, double P, double V, double M, double K);
    // Last value of every listed field that exists with values := Values[i];
    // the count of the last list so updated, -1 when none.
    int UpdateValue(const QString& sDate, const QString& sTime, const QStringList& Fields,
                    const std::vector<double>& Values);
    // Tick counter 0, no bars, only fresh empty standard lists, no expiry dates.
    void Clear();

private:
    using FieldMap = std::vector<std::pair<QString, std::shared_ptr<TValueList>>>;
    FieldMap::const_iterator Lower(const QString& Field) const;
    std::shared_ptr<TValueList> AddShared(const QString& Field);
    void CreateStandard();
    QString ListName(const QString& Field) const;

    QString FLastTime, FLastDate;
    QString FExpDate, FPreExpDate;
    int FPeriod = 0;
    int FStep = 0;
    int FLastStep = 0;
    TQuoteGroup* FGroup = nullptr;
    QStringList FDate, FTime;
    FieldMap FValues;  // sorted by field name, a-z folded
    std::shared_ptr<TValueList> FOpen, FHigh, FLow, FClose, FTotVol, FMoney, FLock;
};

class TQuoteGroup {
public:
    explicit TQuoteGroup(TKivoChartQuote* AOwner);
    ~TQuoteGroup();
    TQuoteGroup(const TQuoteGroup&) = delete;
    TQuoteGroup& operator=(const TQuoteGroup&) = delete;

    TKivoChartQuote* Quote() const { return FQuote; }

    // The store of that kind and step (normalized), created when missing.
    TQuoteValue* Add(int Period, int Step);
    TQuoteValue* Find(int Period, int Step) const;
    TValueList* Find(const QString& Field, int Period, int Step) const;
    int StoreCount() const { return int(FList.size()); }
    TQuoteValue* Store(int Index) const;
    // Frees every store.
    void Clear();
    // Does nothing: the real-time feed is the store's UpdatePrice.
    int UpdatePrice(const QString& sDate, const QString& sTime, double P, double V, double M, double K);

    const QString& IndexKey() const { return FIndexKey; }
    // Three "."-separated parts set Market, Category, Code and the key; any other value is ignored.
    void SetIndexKey(const QString& Value);
    const QString& Market() const { return FMarket; }
    void SetMarket(const QString& Value);
    const QString& Category() const { return FCategory; }
    void SetCategory(const QString& Value);
    const QString& Code() const { return FCode; }
    void SetCode(const QString& Value);
    const QString& SubCode() const { return FSubCode; }
    void SetSubCode(const QString& Value) { FSubCode = Value; }
    // Decimal places of this instrument's prices.
    int Float() const { return FFloat; }
    void SetFloat(int Value) { FFloat = Value; }

#define KIVO_QUOTE_FIGURE(Name) \
    double Name() const { return F##Name; } \
    void Set##Name(double Value) { F##Name = Value; }
    KIVO_QUOTE_FIGURE(Price)
    KIVO_QUOTE_FIGURE(Rate)
    KIVO_QUOTE_FIGURE(MaxPrice)
    KIVO_QUOTE_FIGURE(MinPrice)
    KIVO_QUOTE_FIGURE(PrePrice)
    KIVO_QUOTE_FIGURE(DiffPrice)
    KIVO_QUOTE_FIGURE(OpenPrice)
    KIVO_QUOTE_FIGURE(HighPrice)
    KIVO_QUOTE_FIGURE(LowPrice)
    KIVO_QUOTE_FIGURE(ClosePrice)
    KIVO_QUOTE_FIGURE(SellPrice)
    KIVO_QUOTE_FIGURE(BuyPrice)
    KIVO_QUOTE_FIGURE(TodayVolume)
    KIVO_QUOTE_FIGURE(TodayMoney)
    KIVO_QUOTE_FIGURE(GapVolume)
    KIVO_QUOTE_FIGURE(GapMoney)
    KIVO_QUOTE_FIGURE(PreMiYak)
    KIVO_QUOTE_FIGURE(MiYak)
#undef KIVO_QUOTE_FIGURE

private:
    TKivoChartQuote* FQuote = nullptr;
    std::vector<std::unique_ptr<TQuoteValue>> FList;
    int FFloat = 0;
    QString FIndexKey, FMarket, FCategory, FCode, FSubCode;
    double FPrice = 0, FRate = 0, FMaxPrice = 0, FMinPrice = 0, FPrePrice = 0, FDiffPrice = 0;
    double FOpenPrice = 0, FHighPrice = 0, FLowPrice = 0, FClosePrice = 0, FSellPrice = 0, FBuyPrice = 0;
    double FTodayVolume = 0, FTodayMoney = 0, FGapVolume = 0, FGapMoney = 0, FPreMiYak = 0, FMiYak = 0;
};

class TKivoChartQuote : public QObject {
    Q_OBJECT
public:
    explicit TKivoChartQuote(QObject* AOwner = nullptr);
    ~TKivoChartQuote() override;

    // The store of that instrument, kind and step; instrument and store created when missing.
    TQuoteValue* Add(const QString& Key, int Period, int Step);
    TQuoteGroup* Find(const QString& Key) const;
    TQuoteValue* Find(const QString& Key, int Period, int Step) const;
    TValueList* Find(const QString& Key, const QString& Field, int Period, int Step) const;

    // 0 without the store; its bar count without fields; else the largest field count.
    int DataCount(const QString& Key, int Period, int Step, const QStringList& Fields) const;
    // Bar count of the store named by an execution key; 0 when malformed or missing.
    int DataCount(const QString& ExecuteKey) const;
    // Largest value count over the data keys of sList (six parts each; others skipped).
    int DataCount(const TStringList& sList) const;

    // Fires OnRequest for a three-part key.
    void Request(const QString& Key, int Period, int Step, const QString& Field);
    // The instrument list stays in order; nothing to do.
    void Sort() {}
    // Frees every instrument.
    void Clear();

    int Count() const { return int(FList.size()); }
    // Instrument key and group at a position of the ordered list.
    QString Key(int Index) const;
    TQuoteGroup* Group(int Index) const;

    TOnRequest OnRequest;

private:
    std::map<QString, std::unique_ptr<TQuoteGroup>> FList;  // ordered by character code
};

}  // namespace kivo
