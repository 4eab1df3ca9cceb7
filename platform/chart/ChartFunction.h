#pragma once
// Base of the functions that calculate a series: every indicator of the chart
// package derives from it. A function belongs to one series (its parent
// series, which owns it); the two are linked both ways by SetParentSeries or
// ChartSeries::SetFunction. The chart package drives it through ReCalculate;
// the series calls Clear whenever it is emptied, so a function can drop the
// state it built from the old points. User-interface thread only.
//
//   class MyIndicator : public ChartFunction {
//       void AddPoints(ChartSeries* source) override { ... }   // fill ParentSeries()
//   };
//   auto* f = new MyIndicator(host);   // host owns it and is its parent series

#include <QObject>
#include <QPointer>

namespace kivo {

class ChartSeries;

class ChartFunction : public QObject {
public:
    // owner (when given) becomes the parent series and owns the function.
    explicit ChartFunction(ChartSeries* owner = nullptr);
    ~ChartFunction() override;

    ChartSeries* ParentSeries() const { return parent_; }
    // Links both ways: the series takes this function (freeing the one it had)
    // and owns it. nullptr unlinks.
    void SetParentSeries(ChartSeries* series);

    // The series the function reads when it recalculates (none by default).
    ChartSeries* DataSource() const;
    void SetDataSource(ChartSeries* source);

    // Recalculates: AddPoints with the data source.
    virtual void ReCalculate();
    // Fills the parent series from source; nothing by default.
    virtual void AddPoints(ChartSeries* source);
    // The parent series was emptied.
    virtual void Clear();

private:
    friend class ChartSeries;
    ChartSeries* parent_ = nullptr;
    QPointer<ChartSeries> source_;
};

}  // namespace kivo
