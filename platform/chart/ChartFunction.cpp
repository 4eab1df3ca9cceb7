/*
 * Keeps a function and its parent series linked in both directions. Linking goes through the
 * series' SetFunction, while unlinking and destruction clear the pointers here.
 */
#include "platform/chart/ChartFunction.h"

#include "platform/chart/ChartSeries.h"

namespace kivo {

ChartFunction::ChartFunction(ChartSeries* owner) : QObject(owner) {
    if (owner) owner->SetFunction(this);
}

ChartFunction::~ChartFunction() {
    // Clears the series' pointer only if it still refers to this function, so a replacement stays
    // linked.
    if (parent_ && parent_->function_ == this) parent_->function_ = nullptr;
}

void ChartFunction::SetParentSeries(ChartSeries* series) {
    if (series == parent_) return;
    if (series) {
        series->SetFunction(this);
        return;
    }
    if (parent_ && parent_->function_ == this) parent_->function_ = nullptr;
    parent_ = nullptr;
    // Unlinking also drops the QObject parent, so the caller then owns the function.
    setParent(nullptr);
}

ChartSeries* ChartFunction::DataSource() const { return source_.data(); }

void ChartFunction::SetDataSource(ChartSeries* source) { source_ = source; }

void ChartFunction::ReCalculate() { AddPoints(DataSource()); }

void ChartFunction::AddPoints(ChartSeries*) {}

void ChartFunction::Clear() {}

}  // namespace kivo
