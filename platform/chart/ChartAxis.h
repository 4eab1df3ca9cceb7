#pragma once
// One axis of a chart: the four standard axes (left, right, top, bottom) and
// any number of custom axes (a pane's vertical axis, an indicator's own time
// axis). An axis maps values to pixels and back over its range, is placed by
// percent of the chart's plotting rectangle (start, end, position), may sit on
// the other side or run inverted, keeps pixel offsets at its ends, draws its
// line, grid, ticks and labels, and lets a label handler rewrite or suppress
// each label. The chart owns its axes; a custom axis is freed with its pane
// (delete, or ChartWidget::RemoveCustomAxis). User-interface thread only.
//
// Mapping: the range [Minimum, Maximum] covers the pixels from the axis' first
// pixel plus the offset at that end to its last pixel minus the other offset.
// A vertical axis has its maximum at the top unless inverted, a horizontal
// axis its minimum at the left unless inverted. The offsets belong to the
// values: MaximumOffset is the gap beside the maximum, wherever that lies. A
// zero range maps every value to the middle and every pixel to the minimum.
//
//   ChartAxis* a = chart.AddCustomAxis(false);   // vertical
//   a->SetStartPosition(50); a->SetEndPosition(100);
//   a->SetMinMax(0, 200);
//   int y = a->CalcPosValue(100);                // middle of the lower half

#include "platform/chart/ChartTypes.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

namespace kivo {

class ChartWidget;
class ChartCanvas;
struct ChartLabelShape;

// The farthest a pixel position or size reaches either way: far inside what the
// painter's fixed-point coordinates hold, whatever the value.
inline constexpr double kPixelLimit = 1.0e7;

class ChartAxis : public QObject {
public:
    enum class Kind { Left, Right, Top, Bottom, Custom };

    // Label handler: may move the label (x, y, z), change its text, or clear
    // draw to leave it out; runs for every label while the axis is drawn.
    using DrawLabelHandler = std::function<void(ChartAxis* sender, int& x, int& y, int& z, QString& text, bool& draw)>;

    ChartAxis(ChartWidget* chart, bool horizontal, Kind kind);
    ~ChartAxis() override;

    ChartWidget* ParentChart() const { return chart_; }
    Kind AxisKind() const { return kind_; }
    bool IsCustom() const { return kind_ == Kind::Custom; }
    bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool value);

    bool Visible() const { return visible_; }
    void SetVisible(bool value);

    // Range.
    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    void SetMinimum(double value);
    void SetMaximum(double value);
    // Sets both at once; the order of setting does not matter here.
    void SetMinMax(double min, double max);
    // Automatic axes take the range of their active series before each draw.
    bool Automatic() const { return automatic_; }
    void SetAutomatic(bool value);
    bool AutomaticMaximum() const { return automaticMaximum_; }
    void SetAutomaticMaximum(bool value);
    bool AutomaticMinimum() const { return automaticMinimum_; }
    void SetAutomaticMinimum(bool value);
    // Smallest step between labels (0: any).
    double MinAxisIncrement() const { return minAxisIncrement_; }
    void SetMinAxisIncrement(double value) { minAxisIncrement_ = value; }
    // Fixed step between labels (0: chosen from the space).
    double Increment() const { return increment_; }
    void SetIncrement(double value);

    // Placement, in percent of the plotting rectangle's height (vertical) or
    // width (horizontal).
    double StartPosition() const { return startPosition_; }
    void SetStartPosition(double value);
    double EndPosition() const { return endPosition_; }
    void SetEndPosition(double value);
    // Distance of the axis line from its side of the plotting rectangle, in
    // percent or (PositionPixels) in pixels: from the left (right when
    // OtherSide) for a vertical axis, from the bottom (top when OtherSide) for
    // a horizontal one.
    double PositionPercent() const { return positionPercent_; }
    void SetPositionPercent(double value);
    bool PositionPixels() const { return positionPixels_; }
    void SetPositionPixels(bool value);
    bool OtherSide() const { return otherSide_; }
    void SetOtherSide(bool value);
    bool Inverted() const { return inverted_; }
    void SetInverted(bool value);
    int MinimumOffset() const { return minimumOffset_; }
    void SetMinimumOffset(int value);
    int MaximumOffset() const { return maximumOffset_; }
    void SetMaximumOffset(int value);

    // Pixels, valid after the chart placed its axes (every draw, or
    // ChartWidget::CalcAxes).
    int IStartPos() const { return iStartPos_; }
    int IEndPos() const { return iEndPos_; }
    int IAxisSize() const { return iEndPos_ - iStartPos_; }
    // The pixel column (vertical axis) or row (horizontal axis) of the line.
    int PosAxis() const { return posAxis_; }

    // Value to pixel and back.
    int CalcPosValue(double value) const;
    double CalcPosValueF(double value) const;
    double CalcPosPoint(int pixel) const;
    // Pixel span of a value span (absolute).
    double CalcSizeValue(double span) const;

    // Looks.
    ChartPen& AxisPen() { return axisPen_; }
    ChartPen& GridPen() { return gridPen_; }
    ChartPen& TickPen() { return tickPen_; }
    int TickLength() const { return tickLength_; }
    void SetTickLength(int value) { tickLength_ = value; }
    bool TicksVisible() const { return tickPen_.Visible; }
    bool MinorTicksVisible() const { return minorTicksVisible_; }
    void SetMinorTicksVisible(bool value) { minorTicksVisible_ = value; }
    ChartFont& LabelsFont() { return labelsFont_; }
    bool LabelsVisible() const { return labelsVisible_; }
    void SetLabelsVisible(bool value);
    // Width reserved for labels beside a vertical axis (0: measured).
    int LabelsSize() const { return labelsSize_; }
    void SetLabelsSize(int value) { labelsSize_ = value; }
    // Least gap in pixels between the boxes of neighbouring labels: a label
    // that would come closer to the last one drawn is left out (its tick
    // stays). 0: every label is drawn where it falls.
    int LabelsSeparation() const { return labelsSeparation_; }
    void SetLabelsSeparation(int value) { labelsSeparation_ = value; }
    // Labels drawn after the series (their ticks stay with the axis), each on
    // a box of the chart's background that lets a fifth of what lies below
    // show through: for labels inside the plotting area, which the series
    // crossed.
    bool LabelsInFront() const { return labelsInFront_; }
    void SetLabelsInFront(bool value);
    // The boxes of the labels drawn in front in the last paint: what a text
    // written over the chart afterwards keeps off.
    const std::vector<QRect>& FrontLabelBoxes() const { return frontLabelBoxes_; }
    bool LabelsAlignOpposite() const { return labelsAlignOpposite_; }
    void SetLabelsAlignOpposite(bool value) { labelsAlignOpposite_ = value; }
    bool LabelsOnAxis() const { return labelsOnAxis_; }
    void SetLabelsOnAxis(bool value) { labelsOnAxis_ = value; }
    const QString& Title() const { return title_; }
    void SetTitle(const QString& value) { title_ = value; }
    // Depth position (kept for settings; the chart is flat).
    int ZPosition() const { return zPosition_; }
    void SetZPosition(int value) { zPosition_ = value; }

    // Custom labels: when any are set, they are the only labels drawn.
    struct CustomLabel {
        double Value;
        QString Text;
    };
    void ClearCustomLabels();
    void AddCustomLabel(double value, const QString& text);
    // Keeps the first count custom labels.
    void TruncateCustomLabels(size_t count);
    const std::vector<CustomLabel>& CustomLabels() const { return customLabels_; }

    void SetOnDrawLabel(DrawLabelHandler handler) { onDrawLabel_ = std::move(handler); }
    const DrawLabelHandler& OnDrawLabel() const { return onDrawLabel_; }

    // The default text of a label value: thousands separators, at most three
    // decimals, no trailing zeros.
    static QString LabelText(double value);
    // The label values of the current range, ascending.
    std::vector<double> LabelValues() const;

    // Writes text into shape at (x, y) the way cross-hair labels are drawn: the
    // box is centred on y beside a vertical axis (on the axis side) and below
    // y, centred on x, for a horizontal one; it fits the lines without the
    // blanks at their ends and stays whole inside the canvas' bounds (a
    // horizontal axis' box between the axis' ends), moved back from an edge
    // it would cross. Returns the box drawn.
    QRect DrawAxisLabel(ChartCanvas& canvas, int x, int y, const QString& text, const ChartLabelShape& shape) const;

    // Whether (x, y) is on the axis line or its labels (ClickedPart).
    bool Clicked(int x, int y) const;

    // Called by the chart: place the axis in the plotting rectangle, then draw
    // the grid (behind the series), the line, ticks and labels, and after the
    // series the labels in front. The grid of a custom horizontal axis runs
    // only through the rows of the vertical axes of the series that use it
    // (its pane), through the whole plotting area when none does.
    void Place(const QRect& chartRect);
    void DrawGrid(ChartCanvas& canvas);
    void Draw(ChartCanvas& canvas);
    void DrawFrontLabels(ChartCanvas& canvas);

private:
    friend class ChartWidget;
    void Changed();
    // The value-to-pixel line, kept current by every setter and Place.
    void UpdateScale();
    double LabelStep(int pixelsPerLabel) const;
    void DrawTicksAndLabels(ChartCanvas& canvas, bool ticks, bool labels);
    void PixelEnds(double* pixelAtMin, double* pixelAtMax) const;

    ChartWidget* chart_;
    bool horizontal_;
    Kind kind_;
    bool visible_ = true;
    double minimum_ = 0.0;
    double maximum_ = 0.0;
    bool automatic_ = true;
    bool automaticMaximum_ = true;
    bool automaticMinimum_ = true;
    double minAxisIncrement_ = 1e-12;
    double increment_ = 0.0;
    double startPosition_ = 0.0;
    double endPosition_ = 100.0;
    double positionPercent_ = 0.0;
    bool positionPixels_ = false;
    bool otherSide_ = false;
    bool inverted_ = false;
    int minimumOffset_ = 0;
    int maximumOffset_ = 0;
    int iStartPos_ = 0;
    int iEndPos_ = 0;
    int posAxis_ = 0;
    ChartPen axisPen_{clBlack, 2};
    ChartPen gridPen_{clGray, 1, psDot};
    ChartPen tickPen_{clBlack, 1};
    int tickLength_ = 4;
    bool minorTicksVisible_ = false;
    ChartFont labelsFont_;
    bool labelsVisible_ = true;
    int labelsSize_ = 0;
    int labelsSeparation_ = 0;
    bool labelsInFront_ = false;
    bool labelsAlignOpposite_ = false;
    bool labelsOnAxis_ = true;
    QString title_;
    int zPosition_ = 0;
    std::vector<CustomLabel> customLabels_;
    std::vector<QRect> frontLabelBoxes_;
    DrawLabelHandler onDrawLabel_;
    double atMin_ = 0.0;
    double atMax_ = 0.0;
    double scale_ = 0.0;
    double origin_ = 0.0;
};

}  // namespace kivo
