/*
 * Keeps a series' points in parallel lists and turns them into pixels, marks and hit tests. X and
 * Y have an entry for every point, while colours, labels and null flags stay empty until first
 * used; InsertXY and Delete keep them in step by index. Two flags pick the quick paths: plain_ for
 * appending, xSorted_ for finding the visible range. DrawSeries computes that range first, and the
 * drawing steps and Clicked then work from it. Changing the colour, axes or transparency asks for
 * a repaint; adding points does not.
 */
#include "platform/chart/ChartSeries.h"

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartFunction.h"
#include "platform/chart/ChartWidget.h"

#include <algorithm>
#include <cmath>

namespace kivo {

ChartSeries::ChartSeries(QObject* owner) : QObject(owner) {}

ChartSeries::~ChartSeries() {
    if (chart_) chart_->DetachSeries(this);
    chart_ = nullptr;
    // The function is a child object; it must not reach back into a half-gone series.
    if (function_) {
        // Both links are cut before the delete, so code reached from the function's destructor
        // finds no series and no function here. Left to QObject, the child would be deleted only
        // after this class's members are gone.
        function_->parent_ = nullptr;
        ChartFunction* f = function_;
        function_ = nullptr;
        delete f;
    }
}

// chart_ is not written here. The old chart is left before the new one is joined, so the series is
// never asked to be on two lists at once.
void ChartSeries::SetParentChart(ChartWidget* chart) {
    if (chart == chart_) return;
    if (chart_) chart_->RemoveSeries(this);
    if (chart) chart->AddSeries(this);
}

void ChartSeries::SetSeriesColor(TColor value) {
    if (color_ == value) return;
    color_ = value;
    // The brush follows the series colour, replacing a brush colour set earlier through Brush().
    // Setting the colour the series already has returns above and leaves the brush alone.
    brush_.Color = value;
    Repaint();
}

void ChartSeries::SetActive(bool value) {
    if (active_ == value) return;
    active_ = value;
    Repaint();
}

void ChartSeries::SetTransparency(int value) {
    // Clamped before the comparison, so 150 on a series already at 100 counts as no change and
    // causes no repaint.
    value = std::clamp(value, 0, 100);
    if (transparency_ == value) return;
    transparency_ = value;
    Repaint();
}

// The axis is held by a QPointer, so a series whose own axis was deleted falls back to the
// chart's. Without an axis and a chart the result is null, which callers must check.
ChartAxis* ChartSeries::GetHorizAxis() const {
    if (horizAxis_) return horizAxis_.data();
    return chart_ ? chart_->BottomAxis() : nullptr;
}

ChartAxis* ChartSeries::GetVertAxis() const {
    if (vertAxis_) return vertAxis_.data();
    return chart_ ? chart_->LeftAxis() : nullptr;
}

void ChartSeries::SetHorizAxis(ChartAxis* axis) {
    horizAxis_ = axis;
    Repaint();
}

void ChartSeries::SetVertAxis(ChartAxis* axis) {
    vertAxis_ = axis;
    Repaint();
}

bool ChartSeries::UsesCustomHorizAxis() const {
    // The bottom axis set explicitly does not count as custom. Off a chart there is nothing to
    // compare with, so any axis that is set counts.
    return horizAxis_ && (!chart_ || horizAxis_.data() != chart_->BottomAxis());
}

void ChartSeries::SetFunction(ChartFunction* function) {
    if (function == function_) return;
    ChartFunction* old = function_;
    function_ = nullptr;
    if (old) {
        old->parent_ = nullptr;
        // The old function is freed only while this series is still its QObject parent; one that
        // was given another parent is just unlinked.
        if (old->parent() == this) delete old;
    }
    if (function) {
        // A function taken from another series is unlinked there first, otherwise both series
        // would hold it and the other's destructor would delete it.
        if (function->parent_ && function->parent_ != this) function->parent_->function_ = nullptr;
        function->parent_ = this;
        function->setParent(this);
        function_ = function;
    }
}

// Names match without regard to case, X and Y included, so asking for "open" after "Open" returns
// the same list. Each list sits behind a unique_ptr, so the returned pointer stays valid as more
// lists are added.
ChartValueList* ChartSeries::AddValueList(const QString& name) {
    if (ChartValueList* existing = ValueList(name)) return existing;
    auto list = std::make_unique<ChartValueList>(name);
    list->values_.assign(size_t(Count()), 0.0);
    extraLists_.push_back(std::move(list));
    // Sends later appends through InsertXY, which is what gives this list its pending value for
    // each new point.
    plain_ = false;
    return extraLists_.back().get();
}

ChartValueList* ChartSeries::ValueList(const QString& name) const {
    if (name.compare(xValues_.Name(), Qt::CaseInsensitive) == 0) return const_cast<ChartValueList*>(&xValues_);
    if (name.compare(yValues_.Name(), Qt::CaseInsensitive) == 0) return const_cast<ChartValueList*>(&yValues_);
    for (const auto& l : extraLists_) {
        if (l->Name().compare(name, Qt::CaseInsensitive) == 0) return l.get();
    }
    return nullptr;
}

int ChartSeries::AddXY(double x, double y, const QString& label, TColor color) {
    return InsertXY(Count(), x, y, label, color);
}

int ChartSeries::InsertXY(int index, double x, double y, const QString& label, TColor color) {
    index = std::clamp(index, 0, Count());
    const auto& xs = xValues_.values_;
    // A NaN X has no place in the order either: the series scans from then on.
    if ((index > 0 && !(x >= xs[size_t(index) - 1])) || (index < Count() && !(xs[size_t(index)] >= x)) ||
        std::isnan(x))
        xSorted_ = false;
    const auto at = [index](auto& v) { return v.begin() + index; };
    xValues_.values_.insert(at(xValues_.values_), x);
    yValues_.values_.insert(at(yValues_.values_), y);
    for (auto& l : extraLists_) l->values_.insert(at(l->values_), l->pending_);
    if (color != clDefault || !colors_.empty()) {
        // X already holds the new point, so Count() - 1 is the number of points before it. Padding
        // to that size first lines the list up: when the third point is the first with a colour,
        // the list grows from 0 to 2 defaults, then to 3. Labels and null flags work the same way.
        colors_.resize(size_t(Count()) - 1, clDefault);
        colors_.insert(at(colors_), color);
    }
    if (!label.isEmpty() || !labels_.empty()) {
        labels_.resize(size_t(Count()) - 1);
        labels_.insert(at(labels_), label);
    }
    if (!nulls_.empty()) {
        nulls_.resize(size_t(Count()) - 1, 0);
        nulls_.insert(at(nulls_), 0);
    }
    // Shifts the boxes along with their points, so a custom box stays with its own. Beyond the end
    // nothing is needed, as DrawMarks sizes the list.
    if (index < int(marks_.Positions.size())) marks_.Positions.insert(at(marks_.Positions), ChartMarkPosition());
    UpdatePlain();
    return index;
}

void ChartSeries::Reserve(int count) {
    if (count <= 0) return;
    // Room beyond count as well: the bars that follow a full pass one by one
    // must not copy every list on the first of them.
    const size_t room = size_t(count) + size_t(count) / 4 + 64;
    // For count 1000 the room is 1000 + 250 + 64 = 1314 points.
    xValues_.values_.reserve(room);
    yValues_.values_.reserve(room);
    for (auto& l : extraLists_) l->values_.reserve(room);
    // Colours once a pass wrote them (Clear keeps their room, not their values).
    if (colors_.capacity() > 0) colors_.reserve(room);
}

void ChartSeries::AppendIndexPoints(int first, int count) {
    if (count <= 0) return;
    // With extra lists, colours, labels or null flags in use, each point has to go through AddXY
    // so that those lists grow too.
    if (!plain_) {
        for (int k = 0; k < count; ++k) AddXY(first + k, 0.0);
        return;
    }
    auto& xs = xValues_.values_;
    auto& ys = yValues_.values_;
    // Only the first new X needs the check, since the rest ascend by one from it.
    if (!xs.empty() && !(double(first) >= xs.back())) xSorted_ = false;
    const size_t from = xs.size();
    xs.resize(from + size_t(count));
    ys.resize(from + size_t(count), 0.0);
    for (int k = 0; k < count; ++k) xs[from + size_t(k)] = double(first + k);
}

// X is the point count, not the last X plus one: after two points at 10 and 11 the next goes to X
// = 2, and the series becomes unsorted.
int ChartSeries::Add(double y, const QString& label, TColor color) { return AddXY(Count(), y, label, color); }

int ChartSeries::AddNullXY(double x, double y, const QString& label) {
    const int index = AddXY(x, y, label);
    SetNull(index, true);
    return index;
}

// Optional lists may be empty, so each erase checks the size. Removing a point cannot break an
// ascending order, hence xSorted_ is left alone; once false, it is set back by ClearLists, not
// here.
void ChartSeries::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    auto erase = [index](auto& v) {
        if (index < int(v.size())) v.erase(v.begin() + index);
    };
    erase(xValues_.values_);
    erase(yValues_.values_);
    for (auto& l : extraLists_) erase(l->values_);
    erase(colors_);
    erase(labels_);
    erase(nulls_);
    UpdatePlain();
    if (index < int(marks_.Positions.size())) marks_.Positions.erase(marks_.Positions.begin() + index);
    Repaint();
}

// Extra lists are emptied but kept, so pointers from AddValueList stay valid and a series that has
// such lists does not become plain again.
void ChartSeries::ClearLists() {
    xValues_.values_.clear();
    yValues_.values_.clear();
    for (auto& l : extraLists_) l->values_.clear();
    colors_.clear();
    labels_.clear();
    nulls_.clear();
    UpdatePlain();
    marks_.Positions.clear();
    xSorted_ = true;
    firstVisible_ = lastVisible_ = -1;
}

void ChartSeries::Clear() {
    ClearLists();
    if (function_) function_->Clear();
    Repaint();
}

// An index outside the points gives false, so false does not prove that the point exists.
bool ChartSeries::IsNull(int index) const {
    if (index < 0 || index >= Count()) return false;
    // A value that is no number is drawn as no value, never as an edge pixel.
    if (!std::isfinite(yValues_.values_[size_t(index)])) return true;
    return index < int(nulls_.size()) && nulls_[size_t(index)] != 0;
}

void ChartSeries::SetNull(int index, bool value) {
    if (index < 0 || index >= Count()) return;
    if (nulls_.empty()) {
        // Clearing a flag when no point has one needs no list, and the series stays plain.
        if (!value) return;
        nulls_.assign(size_t(Count()), 0);
    }
    nulls_[size_t(index)] = value ? 1 : 0;
    plain_ = false;
}

TColor ChartSeries::ValueColor(int index) const {
    if (index >= 0 && index < int(colors_.size())) {
        const TColor c = colors_[size_t(index)];
        if (c != clDefault) return c;
    }
    return color_;
}

// Passing clDefault hands the point back to the series colour.
void ChartSeries::SetValueColor(int index, TColor color) {
    if (index < 0 || index >= Count()) return;
    if (colors_.size() < size_t(Count())) colors_.resize(size_t(Count()), clDefault);
    colors_[size_t(index)] = color;
    plain_ = false;
}

QString ChartSeries::Label(int index) const {
    return index >= 0 && index < int(labels_.size()) ? labels_[size_t(index)] : QString();
}

void ChartSeries::SetLabel(int index, const QString& label) {
    if (index < 0 || index >= Count()) return;
    if (labels_.size() < size_t(Count())) labels_.resize(size_t(Count()));
    labels_[size_t(index)] = label;
    plain_ = false;
}

int ChartSeries::CalcXPos(int index) const { return CalcXPosValue(xValues_.Value(index)); }

int ChartSeries::CalcYPos(int index) const { return CalcYPosValue(yValues_.Value(index)); }

int ChartSeries::CalcXPosValue(double value) const {
    const ChartAxis* a = GetHorizAxis();
    return a ? a->CalcPosValue(value) : 0;
}

int ChartSeries::CalcYPosValue(double value) const {
    const ChartAxis* a = GetVertAxis();
    return a ? a->CalcPosValue(value) : 0;
}

double ChartSeries::XScreenToValue(int pixel) const {
    const ChartAxis* a = GetHorizAxis();
    return a ? a->CalcPosPoint(pixel) : 0.0;
}

double ChartSeries::YScreenToValue(int pixel) const {
    const ChartAxis* a = GetVertAxis();
    return a ? a->CalcPosPoint(pixel) : 0.0;
}

void ChartSeries::CalcFirstLastVisibleIndex() {
    firstVisible_ = lastVisible_ = -1;
    const ChartAxis* a = GetHorizAxis();
    const int n = Count();
    if (!a || n == 0) return;
    // The axis limits may be given in either order.
    const double lo = std::min(a->Minimum(), a->Maximum());
    const double hi = std::max(a->Minimum(), a->Maximum());
    const auto& xs = xValues_.values_;
    if (xSorted_) {
        // Both ends are inclusive. With X = 0 to 9 and a range of 2.5 to 6, first is index 3 and
        // last stops at index 7, giving points 3 to 6. A range between two points, such as 2.2 to
        // 2.8, makes both equal and leaves -1.
        const auto first = std::lower_bound(xs.begin(), xs.end(), lo);
        const auto last = std::upper_bound(first, xs.end(), hi);
        if (first == last) return;
        firstVisible_ = int(first - xs.begin());
        lastVisible_ = int(last - xs.begin()) - 1;
        return;
    }
    // Out of order: the first and last point inside the range, by a scan.
    for (int i = 0; i < n; ++i) {
        // Points between the two found may lie outside the range: X = 1, 50, 2 with a range of 0
        // to 10 gives points 0 to 2. A NaN X fails both tests.
        if (xs[size_t(i)] >= lo && xs[size_t(i)] <= hi) {
            if (firstVisible_ < 0) firstVisible_ = i;
            lastVisible_ = i;
        }
    }
}

int ChartSeries::Clicked(int x, int y) const {
    if (firstVisible_ < 0) return -1;
    for (int i = firstVisible_; i <= lastVisible_; ++i) {
        if (IsNull(i)) continue;
        // The hit area is a square of 7 by 7 pixels around the point; where points overlap, the
        // lowest index wins.
        if (std::abs(CalcXPos(i) - x) <= 3 && std::abs(CalcYPos(i) - y) <= 3) return i;
    }
    return -1;
}

int ChartSeries::ClickedMark(int x, int y) const {
    if (!marks_.Visible) return -1;
    // Marks are drawn in ascending order, so searching from the end finds the topmost of
    // overlapping boxes.
    for (int i = int(marks_.Positions.size()) - 1; i >= 0; --i) {
        if (marks_.Positions[size_t(i)].Rect.contains(x, y)) return i;
    }
    return -1;
}

// When the result is false, *min and *max are left unwritten, so the caller must not read them.
bool ChartSeries::MinMaxY(int first, int last, double* min, double* max) const {
    first = std::max(first, 0);
    last = std::min(last, Count() - 1);
    bool any = false;
    for (int i = first; i <= last; ++i) {
        if (IsNull(i)) continue;
        const double v = yValues_.values_[size_t(i)];
        if (!any) {
            *min = *max = v;
            any = true;
        } else {
            *min = std::min(*min, v);
            *max = std::max(*max, v);
        }
    }
    return any;
}

ChartCanvas* ChartSeries::Canvas() const { return chart_ ? chart_->Canvas() : nullptr; }

void ChartSeries::Repaint() {
    if (chart_) chart_->Invalidate();
}

QString ChartSeries::MarkText(int index) const {
    switch (marks_.Style) {
        case ChartMarksStyle::Value: return ChartAxis::LabelText(yValues_.Value(index));
        case ChartMarksStyle::Label: {
            const QString l = Label(index);
            // This style falls back to the value when the label is empty; PointLabel does not, and
            // DrawMark then skips the empty text.
            return l.isEmpty() ? ChartAxis::LabelText(yValues_.Value(index)) : l;
        }
        case ChartMarksStyle::PointLabel: return Label(index);
        case ChartMarksStyle::LabelValue: return Label(index) + QLatin1Char(' ') + ChartAxis::LabelText(yValues_.Value(index));
    }
    return QString();
}

void ChartSeries::DrawValue(int) {}

void ChartSeries::DrawAllValues() {
    // With nothing visible both ends are -1, and the test for i >= 0 is what keeps the loop from
    // running.
    for (int i = firstVisible_; i >= 0 && i <= lastVisible_; ++i) {
        if (!IsNull(i)) DrawValue(i);
    }
}

// Back to front: the arrow, then the box over its end, then the text.
void ChartSeries::DrawMark(int, const QString& text, ChartMarkPosition& position) {
    ChartCanvas* c = Canvas();
    if (!c || text.isEmpty()) return;
    if (marks_.ArrowVisible && marks_.Arrow.Draws()) {
        c->SetPen(marks_.Arrow);
        c->Line(position.ArrowFrom.x(), position.ArrowFrom.y(), position.ArrowTo.x(), position.ArrowTo.y());
    }
    if (!marks_.Transparent) {
        c->SetBrush(marks_.Brush);
        c->SetPen(marks_.Frame);
        c->Rectangle(position.Rect);
    }
    c->SetFont(marks_.Font);
    c->TextOut(position.Rect.left() + 2, position.Rect.top() + 1, text);
}

void ChartSeries::DrawMarks(ChartCanvas& canvas) {
    if (firstVisible_ < 0) return;
    if (marks_.Positions.size() != size_t(Count())) marks_.Positions.resize(size_t(Count()));
    // The marks' font must be set before measuring, as the box sizes come from the text's width
    // and height.
    canvas.SetFont(marks_.Font);
    const int th = canvas.TextHeight();
    for (int i = firstVisible_; i <= lastVisible_; ++i) {
        if (IsNull(i)) continue;
        const QString text = MarkText(i);
        ChartMarkPosition& pos = marks_.Positions[size_t(i)];
        // The extra 4 and 2 pixels match the offsets of 2 and 1 at which DrawMark puts the text.
        // For a point at (100, 50), text 20 by 12 and arrow length 8, the box is 24 by 14 with its
        // top left at (88, 28), so it ends where the arrow does, at y = 42.
        if (!pos.Custom) {
            const int x = CalcXPos(i), y = CalcYPos(i);
            const int w = canvas.TextWidth(text) + 4, h = th + 2;
            pos.ArrowFrom = QPoint(x, y);
            pos.ArrowTo = QPoint(x, y - marks_.ArrowLength);
            pos.Rect = QRect(x - w / 2, y - marks_.ArrowLength - h, w, h);
        }
        DrawMark(i, text, pos);
    }
}

void ChartSeries::DrawSeries(ChartCanvas& canvas) {
    // Done before the handler, which may therefore read FirstValueIndex. A handler that adds or
    // removes points must compute the range again, as it is not refreshed before the values are
    // drawn.
    CalcFirstLastVisibleIndex();
    if (beforeDraw_) beforeDraw_(this);
    DrawAllValues();
    if (marks_.Visible) DrawMarks(canvas);
    if (afterDraw_) afterDraw_(this);
}

// The matching end tests transparency_ again, so it must not change between the two calls, or
// begin and end no longer pair up.
void ChartSeries::BeginTransparency(ChartCanvas& canvas) {
    if (transparency_ > 0) canvas.BeginBlending(transparency_);
}

void ChartSeries::EndTransparency(ChartCanvas& canvas) {
    if (transparency_ > 0) canvas.EndBlending();
}

}  // namespace kivo
