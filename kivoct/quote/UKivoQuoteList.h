#pragma once
// Value lists, the one numeric container of the chart package: every bar field
// of the quote data, every work array of a script object and every
// intermediate series of an indicator is a TValueList, a named growable array
// of doubles with a count, a display multiplier (applied by GetItem and
// GetValue only), a pending value for the next append and statistics
// (maximum, minimum, total, total of absolute values) recomputed in one pass
// on the first read after a change. TValueListGroup owns named lists that
// grow bar by bar together (a script object's work lists).
//
// User-interface thread only; no locks.
//
// Indices outside the list never reach memory: a read gives 0, a change does
// nothing, and a delete of more values than held is refused before anything
// moves (with the log line "ValueList Count must be greater than zero.").
//
//   TValueList close("2..001.C");
//   close.AddChartValue(101.5);          // index 0
//   close.SetItem(close.Count(), 102);   // pending value of the bar to come
//   close.AddChartValue();               // appends 102 at index 1
//   double top = close.MaxValue();       // 102

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace kivo {

// Storage of a value list; its length is the capacity.
using TDataValues = std::vector<double>;

class TValueList {
public:
    // Capacity grows in steps of this many values.
    static constexpr int GrowStep = 1000;

    explicit TValueList(const QString& AName = QString());
    virtual ~TValueList();
    TValueList(const TValueList&) = delete;
    TValueList& operator=(const TValueList&) = delete;

    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    double Multiplier() const { return FMultiplier; }
    // A new value marks the statistics stale; an equal one changes nothing.
    void SetMultiplier(double Value);
    bool IsMultiStored() const { return FMultiplier != 1.0; }

    int Count() const { return FCount; }
    int GetCount() const { return FCount; }
    // Refuses a negative count (logged, count unchanged, false); a count above
    // the capacity grows the storage (new values 0).
    bool SetCount(int Value);
    int Capacity() const { return int(FValues.size()); }

    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    double TempValue() const { return FTempValue; }
    void SetTempValue(double Value) { FTempValue = Value; }

    // The stored value times the multiplier as a double variant; the integer 0
    // outside 0 ... Count-1.
    virtual QVariant GetItem(int Index) const;
    // Index = Count: the pending value only. Other non-negative indices: the
    // value is stored there (storage grown as needed, count unchanged,
    // statistics stale). Negative indices and values that are not numbers are ignored.
    virtual void SetItem(int Index, const QVariant& Value);
    QVariant operator[](int Index) const { return GetItem(Index); }
    // Stored value times the multiplier; 0 outside the list.
    double GetValue(int Index) const { return InRange(Index) ? FValues[size_t(Index)] * FMultiplier : 0.0; }
    // Stores the value as it is; ignored outside the list.
    void SetValue(int Index, double Value)
    {
        if (!InRange(Index))
            return;
        FValues[size_t(Index)] = Value;
        FModified = true;
    }
    // The stored value without the multiplier; 0 outside the list.
    double StoredValue(int Index) const { return InRange(Index) ? FValues[size_t(Index)] : 0.0; }

    // Stored values without the multiplier; 0 for an empty list.
    double First() const;
    virtual QVariant Last() const;

    // Appends the pending value; returns its index.
    int AddChartValue();
    // Pending value := AValue, then appends it.
    virtual int AddChartValue(double AValue);
    // Inserts at 0 ... Count; ignored elsewhere.
    virtual void InsertDataValue(int Index, double Value);
    // Removes one value (ignored outside the list; refused on an empty list).
    virtual void Delete(int ValueIndex);
    // Removes Quantity values from Start; refused unless they all lie in the list.
    void Delete(int Start, int Quantity);
    // Count 0 and storage released.
    virtual void ClearValues();
    // Swaps two values; ignored unless both lie in the list.
    void Exchange(int Index1, int Index2);
    // 0, 1, 2, ... at every index.
    void FillSequence();
    // Rotates by one towards the front (the first value goes last); statistics untouched.
    virtual void Scroll();
    void Sort() {}
    QString ValueToString(int) const { return QString(); }
    // Copies the multiplier of Source (nothing else).
    void Assign(const TValueList* Source);

    double MaxValue();
    double MinValue();
    double Total();
    double TotalABS();
    double Range();
    double GetMaxValue() { return MaxValue(); }
    double GetMinValue() { return MinValue(); }
    double GetTotal() { return Total(); }
    double GetTotalABS() { return TotalABS(); }
    void RecalcStats();
    void RecalcStats(int StartIndex);

    // First index in FirstIndex ... LastIndex holding exactly AValue; -1 when none.
    int Locate(double AValue) const { return Locate(AValue, 0, FCount - 1); }
    int Locate(double AValue, int FirstIndex, int LastIndex) const;

    // The stored values (Count of them are in use).
    const double* Data() const { return FValues.data(); }

private:
    void Grow(int MinCapacity);
    bool InRange(int Index) const { return Index >= 0 && Index < FCount; }

    int FCount = 0;
    double FMaxValue = 0;
    double FMinValue = 0;
    double FMultiplier = 1.0;
    QString FName;
    double FTempValue = 0;
    double FTotal = 0;
    double FTotalABS = 0;
    TDataValues FValues;

protected:
    bool FModified = true;
};

// Named value lists that grow together; a stand-by list "TEMP" answers names
// the group lacks.
class TValueListGroup {
public:
    TValueListGroup();
    ~TValueListGroup();
    TValueListGroup(const TValueListGroup&) = delete;
    TValueListGroup& operator=(const TValueListGroup&) = delete;

    // The list of that name; a new one is created with one value (its pending
    // value, 0) and put at the end.
    TValueList* Add(const QString& Name);
    // Exact (case-sensitive) name; nullptr when none.
    TValueList* Find(const QString& Name) const;
    // Find, or the stand-by list.
    TValueList* Field(const QString& Name) const;
    // Appends each list's pending value; the index of the last list's append,
    // -1 for an empty group.
    int AddValue();
    // Empties every list (the lists stay).
    void Clear();
    // Count of the first list; 0 for an empty group.
    int Count() const;
    int GetCount() const { return Count(); }
    // Number of lists.
    int ListCount() const { return int(FItems.size()); }
    TValueList* GetItem(int Index) const;
    // Puts List at a valid position and hands back the list that was there;
    // at an invalid position List itself comes back.
    std::unique_ptr<TValueList> SetItem(int Index, std::unique_ptr<TValueList> List);
    void SetCount(int Value);
    TValueList* Temp() const { return FTemp.get(); }

private:
    std::vector<std::unique_ptr<TValueList>> FItems;
    std::unique_ptr<TValueList> FTemp;
};

}  // namespace kivo
