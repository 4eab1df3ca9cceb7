#pragma once
// Base of every chart series: the points (X and Y value lists, named extra
// lists such as "Open" or "Size" that grow with each point from a pending
// value, per-point colour, label and null flag), the axes the series is drawn
// on, its pen, brush, transparency and marks, the function that calculates it,
// and a typed back-reference to the item that owns it. The chart draws a
// series by calling DrawValue for each point inside the bottom axis' range,
// then DrawMark for each mark, between the series' before- and after-draw
// handlers; kinds override DrawValue (and DrawAllValues where one stroke
// serves many points).
//
// X values are normally bar indices added in ascending order: the visible
// range is then found by binary search. Once a point is added out of order
// the series scans instead, so a drawing costs what the visible points cost,
// not the history.
//
// Ownership: whoever creates a series owns it (QObject parent or delete);
// SetParentChart places it on a chart, whose list does not own it. Deleting a
// series takes it off its chart, which tells the chart's listeners. A series
// owns its function (ChartFunction). User-interface thread only.
//
//   auto* s = new ChartLineSeries(owner);
//   s->SetParentChart(&chart);
//   s->SetVertAxis(paneAxis);
//   s->AddXY(0, 101.5);
//   s->AddXY(1, 102.0, QString(), clBlue);   // this point in blue

#include "platform/chart/ChartTypes.h"
#include "platform/chart/ChartValueList.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kivo {

class ChartWidget;
class ChartAxis;
class ChartCanvas;
class ChartFunction;

// Where one mark's label box is drawn, and the arrow from the point to it.
struct ChartMarkPosition {
    QRect Rect;
    QPoint ArrowFrom;
    QPoint ArrowTo;
    bool Custom = false;  // placed by the owner; the series leaves it as it is
};

// What a mark shows.
enum class ChartMarksStyle { Value, Label, PointLabel, LabelValue };

// The marks of a series: looks and the label box of every point.
struct ChartSeriesMarks {
    bool Visible = false;
    ChartMarksStyle Style = ChartMarksStyle::Label;
    bool Transparent = false;
    int ShadowSize = 0;
    int ArrowLength = 8;
    bool ArrowVisible = false;
    ChartFont Font;
    ChartBrush Brush{clWhite, false};
    ChartPen Frame{clBlack, 1};
    ChartPen Arrow{clWhite, 1};
    // Label box of point i, kept from the last drawing (index = point index).
    std::vector<ChartMarkPosition> Positions;

    const ChartMarkPosition* Position(int index) const {
        return index >= 0 && index < int(Positions.size()) ? &Positions[size_t(index)] : nullptr;
    }
};

class ChartSeries : public QObject {
public:
    using DrawHandler = std::function<void(ChartSeries* sender)>;

    explicit ChartSeries(QObject* owner = nullptr);
    ~ChartSeries() override;

    // Placement on a chart (at the end of its series list); nullptr takes the
    // series off its chart.
    ChartWidget* ParentChart() const { return chart_; }
    void SetParentChart(ChartWidget* chart);

    const QString& Title() const { return title_; }
    void SetTitle(const QString& value) { title_ = value; }
    TColor SeriesColor() const { return color_; }
    virtual void SetSeriesColor(TColor value);
    bool Active() const { return active_; }
    void SetActive(bool value);
    ChartPen& Pen() { return pen_; }
    const ChartPen& Pen() const { return pen_; }
    ChartBrush& Brush() { return brush_; }
    // Transparency in percent (0 opaque) of what the series fills or draws.
    int Transparency() const { return transparency_; }
    void SetTransparency(int value);
    ChartSeriesMarks& Marks() { return marks_; }
    const ChartSeriesMarks& Marks() const { return marks_; }

    // Axes: none means the chart's bottom (horizontal) or left (vertical) axis.
    ChartAxis* GetHorizAxis() const;
    ChartAxis* GetVertAxis() const;
    void SetHorizAxis(ChartAxis* axis);
    void SetVertAxis(ChartAxis* axis);
    // Whether the series uses a horizontal axis other than the bottom axis.
    bool UsesCustomHorizAxis() const;

    // The item that owns the series (an indicator's pane entry), by type; the
    // reference clears itself when that object is deleted.
    QObject* OwnerItem() const { return ownerItem_.data(); }
    void SetOwnerItem(QObject* item) { ownerItem_ = item; }
    template <class T>
    T* OwnerItemAs() const { return dynamic_cast<T*>(ownerItem_.data()); }
    // A spare reference for the series' creator (a function that owns a shape).
    QObject* TagObject() const { return tagObject_.data(); }
    void SetTagObject(QObject* object) { tagObject_ = object; }

    // The function that calculates the series (owned; nullptr for none).
    // Setting another frees the old one.
    ChartFunction* Function() const { return function_; }
    void SetFunction(ChartFunction* function);

    // Points.
    int Count() const { return xValues_.Count(); }
    ChartValueList& XValues() { return xValues_; }
    const ChartValueList& XValues() const { return xValues_; }
    ChartValueList& YValues() { return yValues_; }
    const ChartValueList& YValues() const { return yValues_; }
    // A named extra list; it gets one value per existing point (0).
    ChartValueList* AddValueList(const QString& name);
    ChartValueList* ValueList(const QString& name) const;

    // Appends a point and returns its index. Extra lists take their pending
    // values; colour clDefault means the series colour.
    int AddXY(double x, double y, const QString& label = QString(), TColor color = clDefault);
    // The same at index (clamped to 0 .. Count()); the points from there on move up one.
    int InsertXY(int index, double x, double y, const QString& label = QString(), TColor color = clDefault);
    // AddXY(x, y) without label or colour. A series that has no extra lists,
    // colours, labels or null flags appends in place: a full recalculation
    // writes every bar of every plot through here, so the vectors' appends
    // are made inline.
    [[gnu::flatten]] int AppendXY(double x, double y) {
        if (!plain_) return AddXY(x, y);
        auto& xs = xValues_.values_;
        // A NaN X has no place in the order either: the series scans from then on.
        if (!xs.empty() ? !(x >= xs.back()) : x != x) xSorted_ = false;
        xs.push_back(x);
        yValues_.values_.push_back(y);
        return int(xs.size()) - 1;
    }
    // AddXY(x, y, QString(), color): a series whose only extra is a colour per
    // point (or a first colour on a plain series) appends in place too.
    [[gnu::flatten]] int AppendXY(double x, double y, TColor color) {
        auto& xs = xValues_.values_;
        const bool coloured = colors_.size() == xs.size() && (!colors_.empty() || color != clDefault);
        if (!coloured || !extraLists_.empty() || !labels_.empty() || !nulls_.empty() ||
            marks_.Positions.size() > xs.size())
            return color == clDefault ? AppendXY(x, y) : AddXY(x, y, QString(), color);
        if (!xs.empty() ? !(x >= xs.back()) : x != x) xSorted_ = false;
        xs.push_back(x);
        yValues_.values_.push_back(y);
        colors_.push_back(color);
        plain_ = false;
        return int(xs.size()) - 1;
    }
    // The next point of a series written bar after bar: a plain series that
    // is empty or whose last X is x - 1 takes (x, y) in place (true); any
    // other is left as it is (false).
    bool AppendNext(int x, double y) {
        auto& xs = xValues_.values_;
        if (!plain_ || (!xs.empty() && xs.back() != double(x - 1))) return false;
        xs.push_back(double(x));
        yValues_.values_.push_back(y);
        return true;
    }
    // count points at X = first, first + 1, ... and Y = 0, as AddXY adds them.
    void AppendIndexPoints(int first, int count);
    // Room for count points and a quarter more in every list, kept across
    // Clear: a function about to write count bars grows none of them on the
    // way, nor on the first new bars after.
    void Reserve(int count);
    // At the next X (the point count).
    int Add(double y, const QString& label = QString(), TColor color = clDefault);
    // A point that is not drawn.
    int AddNullXY(double x, double y = 0.0, const QString& label = QString());
    void Delete(int index);
    // Removes every point, then lets the function clear its state.
    virtual void Clear();
    // A null point, or one whose Y is not a finite number: not drawn.
    bool IsNull(int index) const;
    void SetNull(int index, bool value = true);
    TColor ValueColor(int index) const;  // the series colour for clDefault
    void SetValueColor(int index, TColor color);
    QString Label(int index) const;
    void SetLabel(int index, const QString& label);
    // False once a point was added with a smaller X than the one before.
    bool XSorted() const { return xSorted_; }
    // For callers that rewrote X values in place out of order.
    void MarkXUnsorted() { xSorted_ = false; }

    // Pixels of point i (its X on the horizontal axis, its Y on the vertical).
    int CalcXPos(int index) const;
    int CalcYPos(int index) const;
    int CalcXPosValue(double value) const;
    int CalcYPosValue(double value) const;
    double XScreenToValue(int pixel) const;
    double YScreenToValue(int pixel) const;

    // First and last point whose X lies in the horizontal axis' range, as of
    // the last drawing or CalcFirstLastVisibleIndex; -1 when none.
    int FirstValueIndex() const { return firstVisible_; }
    int LastValueIndex() const { return lastVisible_; }
    void CalcFirstLastVisibleIndex();

    // The point under (x, y), or -1.
    virtual int Clicked(int x, int y) const;
    // The point whose mark box holds (x, y), or -1.
    int ClickedMark(int x, int y) const;

    // Range of the Y values that the series draws over [first, last] (points,
    // or highs and lows); false when there are none. Automatic axes use it.
    virtual bool MinMaxY(int first, int last, double* min, double* max) const;

    // Drawing, called by the chart: the before-draw handler, DrawAllValues,
    // the marks, the after-draw handler.
    void DrawSeries(ChartCanvas& canvas);
    // The canvas while the chart draws (nullptr otherwise).
    ChartCanvas* Canvas() const;

    // The handlers may be copied to another series.
    const DrawHandler& BeforeDrawValues() const { return beforeDraw_; }
    void SetBeforeDrawValues(DrawHandler handler) { beforeDraw_ = std::move(handler); }
    const DrawHandler& AfterDrawValues() const { return afterDraw_; }
    void SetAfterDrawValues(DrawHandler handler) { afterDraw_ = std::move(handler); }

    // Text of point i's mark by the marks' style.
    virtual QString MarkText(int index) const;
    // Asks the chart to repaint.
    void Repaint();

protected:
    // Draws point index (not null, inside the visible range).
    virtual void DrawValue(int index);
    // Draws every visible point; the default calls DrawValue for each.
    virtual void DrawAllValues();
    // Draws one mark into its label box.
    virtual void DrawMark(int index, const QString& text, ChartMarkPosition& position);
    // Empties every value list (points only; the function is not told).
    virtual void ClearLists();
    // The series' colour with its transparency applied around a fill.
    void BeginTransparency(ChartCanvas& canvas);
    void EndTransparency(ChartCanvas& canvas);

private:
    friend class ChartWidget;
    friend class ChartFunction;
    void DrawMarks(ChartCanvas& canvas);

    ChartWidget* chart_ = nullptr;
    QString title_;
    TColor color_ = clRed;
    bool active_ = true;
    ChartPen pen_;
    ChartBrush brush_{clRed, false};
    int transparency_ = 0;
    ChartSeriesMarks marks_;
    QPointer<ChartAxis> horizAxis_;
    QPointer<ChartAxis> vertAxis_;
    QPointer<QObject> ownerItem_;
    QPointer<QObject> tagObject_;
    ChartFunction* function_ = nullptr;
    ChartValueList xValues_{QStringLiteral("X")};
    ChartValueList yValues_{QStringLiteral("Y")};
    std::vector<std::unique_ptr<ChartValueList>> extraLists_;
    std::vector<TColor> colors_;       // empty: every point clDefault
    std::vector<QString> labels_;      // empty: no labels
    std::vector<unsigned char> nulls_; // empty: no null points
    // None of the four above holds anything: a point is its X and Y alone.
    bool plain_ = true;
    void UpdatePlain() {
        plain_ = extraLists_.empty() && colors_.empty() && labels_.empty() && nulls_.empty();
    }
    bool xSorted_ = true;
    int firstVisible_ = -1;
    int lastVisible_ = -1;
    DrawHandler beforeDraw_;
    DrawHandler afterDraw_;
};

}  // namespace kivo
