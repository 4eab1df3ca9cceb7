#pragma once
// One list of numbers of a chart series: its X values, its Y values or a named
// extra list ("Open", "High", "Low", "Size", "Effect", ...). Every list of a
// series holds one value per point; an extra list takes its value for the next
// point from its pending value, which the caller sets before adding the point
// (ChartSeries::AddXY). User-interface thread only, like its series.
//
//   auto* size = series.AddValueList("Size");
//   size->SetPending(3.0);
//   series.AddXY(10, 105.0);            // size->Value(0) == 3.0

#include <QString>

#include <vector>

namespace kivo {

class ChartValueList {
public:
    explicit ChartValueList(QString name = QString()) : name_(std::move(name)) {}

    const QString& Name() const { return name_; }
    int Count() const { return int(values_.size()); }
    // The value at index, 0 outside the list.
    double Value(int index) const { return index >= 0 && index < Count() ? values_[size_t(index)] : 0.0; }
    double operator[](int index) const { return Value(index); }
    // Overwrites the value at index; nothing outside the list.
    void SetValue(int index, double value) {
        if (index >= 0 && index < Count()) values_[size_t(index)] = value;
    }
    double First() const { return values_.empty() ? 0.0 : values_.front(); }
    double Last() const { return values_.empty() ? 0.0 : values_.back(); }
    const std::vector<double>& Values() const { return values_; }

    // The value the next added point takes (extra lists only).
    double Pending() const { return pending_; }
    void SetPending(double value) { pending_ = value; }

    // Whether the values are dates and times (the bars' X values are indices).
    bool DateTime() const { return dateTime_; }
    void SetDateTime(bool value) { dateTime_ = value; }

    // Smallest and largest value over [first, last] (clamped to the list);
    // false when the range is empty.
    bool MinMax(int first, int last, double* min, double* max) const;

private:
    friend class ChartSeries;
    QString name_;
    std::vector<double> values_;
    double pending_ = 0.0;
    bool dateTime_ = false;
};

}  // namespace kivo
