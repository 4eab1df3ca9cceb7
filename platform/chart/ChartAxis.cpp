/*
 * Maps values to pixels along one chart axis and back, picks the label values, and draws the grid,
 * line, ticks and labels. Place() fixes the pixel span from the plotting rectangle, and
 * UpdateScale() turns that span and the value range into a cached origin and scale that
 * CalcPosValueF() relies on. Anything that changes the span, offsets, direction or range must
 * therefore reach UpdateScale(), which the setters do through Changed(). Labels are drawn either
 * with the axis or in a later front pass, never in both.
 */
#include "platform/chart/ChartAxis.h"

#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartLabelShape.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/ChartWidget.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

// A huge or broken value must not overflow.
int ToPixel(double p) {
    // Has to come before the clamp: comparisons with NaN are false, so it would pass through to
    // lrint, which has no defined result for it.
    if (std::isnan(p)) return 0;
    return int(std::lrint(std::clamp(p, -kPixelLimit, kPixelLimit)));
}

// Rounds a step up to 1, 2, 5 or 10 times a power of ten, so labels fall on round values. For 37
// the magnitude is 10 and the factor 3.7, which gives 50. Zero, negative and non-finite input
// gives 1, so a caller can always divide by the result.
double NiceStep(double raw) {
    if (!(raw > 0.0) || !std::isfinite(raw)) return 1.0;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / mag;
    const double nice = f <= 1.0 ? 1.0 : f <= 2.0 ? 2.0 : f <= 5.0 ? 5.0 : 10.0;
    return nice * mag;
}

}  // namespace

ChartAxis::ChartAxis(ChartWidget* chart, bool horizontal, Kind kind)
    : QObject(nullptr), chart_(chart), horizontal_(horizontal), kind_(kind) {
    if (chart_) labelsFont_.Font = chart_->font();
}

ChartAxis::~ChartAxis() {
    // Only a custom axis reports its end, so that the chart can drop its pointer to it.
    if (chart_ && kind_ == Kind::Custom) chart_->AxisDeleted(this);
}

void ChartAxis::Changed() {
    // The scale comes first, so the repaint finds positions that match the new settings.
    UpdateScale();
    if (chart_) chart_->Invalidate();
}

// Caches the linear map from values to pixels. A vertical axis from pixel 0 to 200 with values 100
// to 200 and no offsets has its minimum at 200 and its maximum at 0, so the scale is -2 and 150
// lands on 200 + 50 * -2 = 100.
void ChartAxis::UpdateScale() {
    PixelEnds(&atMin_, &atMax_);
    const double range = maximum_ - minimum_;
    // A zero (or broken) range has no scale: everything sits in the middle.
    if (range == 0.0 || !std::isfinite(range)) {
        scale_ = 0.0;
        origin_ = (atMin_ + atMax_) * 0.5;
    } else {
        scale_ = (atMax_ - atMin_) / range;
        origin_ = atMin_;
    }
}

void ChartAxis::SetHorizontal(bool value) {
    if (horizontal_ == value) return;
    horizontal_ = value;
    Changed();
}

void ChartAxis::SetVisible(bool value) {
    if (visible_ == value) return;
    visible_ = value;
    Changed();
}

void ChartAxis::SetMinimum(double value) {
    if (minimum_ == value) return;
    minimum_ = value;
    Changed();
}

void ChartAxis::SetMaximum(double value) {
    if (maximum_ == value) return;
    maximum_ = value;
    Changed();
}

// Changes both ends in one step, so the scale is never computed from a new minimum paired with an
// old maximum, and only one repaint is asked for.
void ChartAxis::SetMinMax(double min, double max) {
    if (minimum_ == min && maximum_ == max) return;
    minimum_ = min;
    maximum_ = max;
    Changed();
}

// Switches both ends along with the overall flag; the two setters that follow change one end each
// and leave automatic_ as it was.
void ChartAxis::SetAutomatic(bool value) {
    automatic_ = value;
    automaticMaximum_ = value;
    automaticMinimum_ = value;
    Changed();
}

void ChartAxis::SetAutomaticMaximum(bool value) {
    automaticMaximum_ = value;
    Changed();
}

void ChartAxis::SetAutomaticMinimum(bool value) {
    automaticMinimum_ = value;
    Changed();
}

void ChartAxis::SetIncrement(double value) {
    increment_ = value;
    Changed();
}

void ChartAxis::SetStartPosition(double value) {
    if (startPosition_ == value) return;
    startPosition_ = value;
    Changed();
}

void ChartAxis::SetEndPosition(double value) {
    if (endPosition_ == value) return;
    endPosition_ = value;
    Changed();
}

void ChartAxis::SetPositionPercent(double value) {
    if (positionPercent_ == value) return;
    positionPercent_ = value;
    Changed();
}

void ChartAxis::SetPositionPixels(bool value) {
    positionPixels_ = value;
    Changed();
}

void ChartAxis::SetOtherSide(bool value) {
    if (otherSide_ == value) return;
    otherSide_ = value;
    Changed();
}

void ChartAxis::SetInverted(bool value) {
    if (inverted_ == value) return;
    inverted_ = value;
    Changed();
}

void ChartAxis::SetMinimumOffset(int value) {
    if (minimumOffset_ == value) return;
    minimumOffset_ = value;
    Changed();
}

void ChartAxis::SetMaximumOffset(int value) {
    if (maximumOffset_ == value) return;
    maximumOffset_ = value;
    Changed();
}

void ChartAxis::SetLabelsVisible(bool value) {
    labelsVisible_ = value;
    Changed();
}

void ChartAxis::SetLabelsInFront(bool value) {
    labelsInFront_ = value;
    Changed();
}

void ChartAxis::ClearCustomLabels() {
    customLabels_.clear();
    Changed();
}

void ChartAxis::AddCustomLabel(double value, const QString& text) {
    customLabels_.push_back({value, text});
    Changed();
}

void ChartAxis::TruncateCustomLabels(size_t count) {
    // Only shortens the list; a larger count would make resize() append blank labels.
    if (count >= customLabels_.size()) return;
    customLabels_.resize(count);
    Changed();
}

// Takes the start and end as percentages of the rectangle: with left 0 and right 400, a start of
// 25 gives pixel 100. The axis line is then moved inwards from its edge, which is the bottom or
// left, or the top or right with otherSide_, by pixels or by a percentage of the other dimension.
void ChartAxis::Place(const QRect& r) {
    if (horizontal_) {
        const int span = r.right() - r.left();
        iStartPos_ = r.left() + ToPixel(span * startPosition_ / 100.0);
        iEndPos_ = r.left() + ToPixel(span * endPosition_ / 100.0);
        const int off = positionPixels_ ? ToPixel(positionPercent_)
                                        : ToPixel((r.bottom() - r.top()) * positionPercent_ / 100.0);
        posAxis_ = otherSide_ ? r.top() + off : r.bottom() - off;
    } else {
        const int span = r.bottom() - r.top();
        iStartPos_ = r.top() + ToPixel(span * startPosition_ / 100.0);
        iEndPos_ = r.top() + ToPixel(span * endPosition_ / 100.0);
        const int off = positionPixels_ ? ToPixel(positionPercent_)
                                        : ToPixel((r.right() - r.left()) * positionPercent_ / 100.0);
        posAxis_ = otherSide_ ? r.right() - off : r.left() + off;
    }
    // Refreshes the scale without Changed(), so placing an axis does not ask for another repaint.
    UpdateScale();
}

void ChartAxis::PixelEnds(double* atMin, double* atMax) const {
    // Pixels grow downwards, so a plain vertical axis has its minimum at the end position and a
    // horizontal one at the start; inverting swaps either. The offsets move inwards in both cases:
    // a vertical span of 0 to 200 with a minimum offset of 10 and a maximum offset of 5 uses 190
    // down to 5.
    const bool minAtStart = horizontal_ != inverted_;
    if (minAtStart) {
        *atMin = iStartPos_ + minimumOffset_;
        *atMax = iEndPos_ - maximumOffset_;
    } else {
        *atMax = iStartPos_ + maximumOffset_;
        *atMin = iEndPos_ - minimumOffset_;
    }
}

double ChartAxis::CalcPosValueF(double value) const {
    // A zero scale means that origin_ is the middle of the span. Multiplying anyway would give NaN
    // when the minimum is infinite.
    if (scale_ == 0.0) return origin_;
    return origin_ + (value - minimum_) * scale_;
}

int ChartAxis::CalcPosValue(double value) const { return ToPixel(CalcPosValueF(value)); }

// The inverse of CalcPosValueF(): on an axis with 100 at pixel 200 and 200 at pixel 0, pixel 100
// gives 150. A span of no length cannot be divided by and gives the minimum.
double ChartAxis::CalcPosPoint(int pixel) const {
    double atMin, atMax;
    PixelEnds(&atMin, &atMax);
    if (atMax == atMin) return minimum_;
    return minimum_ + (pixel - atMin) * (maximum_ - minimum_) / (atMax - atMin);
}

// Gives the length in pixels of a difference between values, without sign, so inverted axes give
// the same answer. A zero or broken range gives 0.
double ChartAxis::CalcSizeValue(double span) const {
    double atMin, atMax;
    PixelEnds(&atMin, &atMax);
    const double range = maximum_ - minimum_;
    if (range == 0.0 || !std::isfinite(range)) return 0.0;
    return std::fabs(span * (atMax - atMin) / range);
}

QString ChartAxis::LabelText(double value) {
    if (!std::isfinite(value)) return QString();
    const double rounded = std::round(value * 1000.0) / 1000.0;
    // The C locale with its group separator: "1,234.5".
    QLocale loc = QLocale::c();
    loc.setNumberOptions(QLocale::DefaultNumberOptions);
    QString s = loc.toString(rounded, 'f', 3);
    // Without a decimal point, trimming zeros would turn 100 into 1. With it, "100.000" is cut
    // back to "100." and then loses the point.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    // A tiny negative such as -0.0004 rounds to negative zero, which must not show a sign.
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// A fixed increment wins, raised to the minimum increment if smaller. Otherwise the step follows
// from the room: a range of 100 over 300 pixels at 80 per label allows 3.75 labels, so the raw
// step of 26.7 becomes 50. An automatic step below the minimum increment is replaced by that
// minimum rounded up in the same way, so 0.25 becomes 0.5.
double ChartAxis::LabelStep(int pixelsPerLabel) const {
    if (increment_ > 0.0) return std::max(increment_, minAxisIncrement_);
    const double range = maximum_ - minimum_;
    const int pixels = std::max(std::abs(iEndPos_ - iStartPos_), 1);
    const double labels = std::max(1.0, double(pixels) / std::max(pixelsPerLabel, 1));
    double step = NiceStep(range / labels);
    if (minAxisIncrement_ > 0.0 && step < minAxisIncrement_) step = NiceStep(minAxisIncrement_);
    return step;
}

std::vector<double> ChartAxis::LabelValues() const {
    std::vector<double> out;
    // Custom labels replace the computed ones altogether, and values outside the range are left
    // for the drawing code to skip.
    if (!customLabels_.empty()) {
        for (const auto& l : customLabels_) out.push_back(l.Value);
        std::sort(out.begin(), out.end());
        return out;
    }
    const double range = maximum_ - minimum_;
    if (!std::isfinite(range) || range < 0.0) return out;
    if (range == 0.0) {
        out.push_back(minimum_);
        return out;
    }
    const int fontHeight = QFontMetrics(labelsFont_.Font).height();
    const double step = LabelStep(horizontal_ ? 80 : fontHeight * 2 + 4);
    // Starts at the first multiple of the step not below the minimum: 103 with a step of 10 starts
    // at 110.
    double v = std::ceil(minimum_ / step) * step;
    // The small tolerance keeps a last label on the maximum that repeated addition has pushed
    // slightly past it. The count limit ends the loop even when the step is too small to change v.
    for (int n = 0; v <= maximum_ + step * 1e-9 && n < 1000; ++n, v += step) out.push_back(v);
    return out;
}

void ChartAxis::DrawGrid(ChartCanvas& canvas) {
    if (!visible_ || !gridPen_.Draws() || !chart_) return;
    const QRect r = chart_->ChartRect();
    int top = r.top(), bottom = r.bottom();
    if (horizontal_ && IsCustom()) {
        // An indicator's own time axis: through the other panes its
        // positions mean nothing.
        int from = bottom + 1, to = top - 1;
        for (int i = 0; i < chart_->SeriesCount(); ++i) {
            const ChartSeries* s = chart_->Series(i);
            const ChartAxis* v = s && s->GetHorizAxis() == this ? s->GetVertAxis() : nullptr;
            if (!v) continue;
            from = std::min({from, v->IStartPos(), v->IEndPos()});
            to = std::max({to, v->IStartPos(), v->IEndPos()});
        }
        if (from <= to) top = std::max(top, from), bottom = std::min(bottom, to);
    }
    canvas.SetPen(gridPen_);
    for (double v : LabelValues()) {
        const int p = CalcPosValue(v);
        if (horizontal_) {
            if (p < r.left() || p > r.right()) continue;
            canvas.VertLine(p, top, bottom);
        } else {
            // A vertical axis may cover just part of the plotting area, so its lines are limited
            // to its own span rather than to the rectangle.
            if (p < std::min(iStartPos_, iEndPos_) || p > std::max(iStartPos_, iEndPos_)) continue;
            canvas.HorizLine(r.left(), r.right(), p);
        }
    }
}

void ChartAxis::Draw(ChartCanvas& canvas) {
    if (!visible_) return;
    if (axisPen_.Draws()) {
        canvas.SetPen(axisPen_);
        if (horizontal_) canvas.HorizLine(iStartPos_, iEndPos_, posAxis_);
        else canvas.VertLine(posAxis_, iStartPos_, iEndPos_);
    }
    // Ticks belong to this pass in any case; labels meant for the front are left to
    // DrawFrontLabels(), which draws no ticks.
    DrawTicksAndLabels(canvas, true, !labelsInFront_);
}

void ChartAxis::DrawFrontLabels(ChartCanvas& canvas) {
    // Emptied before the visibility test, so an axis that was hidden keeps no boxes from an
    // earlier drawing.
    frontLabelBoxes_.clear();
    if (visible_ && labelsInFront_) DrawTicksAndLabels(canvas, false, true);
}

void ChartAxis::DrawTicksAndLabels(ChartCanvas& canvas, bool ticks, bool labels) {
    const std::vector<double> values = LabelValues();
    const int lo = std::min(iStartPos_, iEndPos_), hi = std::max(iStartPos_, iEndPos_);
    canvas.SetFont(labelsFont_);
    const int th = canvas.TextHeight();
    // The span along the axis of the last label drawn, for LabelsSeparation.
    bool anyDrawn = false;
    int drawnFrom = 0, drawnTo = 0;
    for (double v : values) {
        const int p = CalcPosValue(v);
        if (p < lo || p > hi) continue;
        if (ticks && tickPen_.Draws() && tickLength_ > 0) {
            canvas.SetPen(tickPen_);
            if (horizontal_) {
                const int dir = otherSide_ ? -1 : 1;
                canvas.VertLine(p, posAxis_, posAxis_ + dir * tickLength_);
            } else {
                const int dir = otherSide_ ? 1 : -1;
                canvas.HorizLine(posAxis_, posAxis_ + dir * tickLength_, p);
            }
        }
        if (!labels || !labelsVisible_) continue;
        QString text;
        if (!customLabels_.empty()) {
            for (const auto& l : customLabels_) {
                // The exact comparison of doubles works here because LabelValues() copied v from
                // this same list.
                if (l.Value == v) {
                    text = l.Text;
                    break;
                }
            }
        } else {
            text = LabelText(v);
        }
        int x, y, z = 0;
        ChartTextAlign align;
        if (horizontal_) {
            x = p;
            y = otherSide_ ? posAxis_ - tickLength_ - 1 - th : posAxis_ + tickLength_ + 1;
            align = ChartTextAlign::Center;
        } else {
            y = p - th / 2;
            if (otherSide_) {
                x = posAxis_ + tickLength_ + 2;
                align = ChartTextAlign::Left;
                // Aligns labels at the far side of the label column, which needs a known column
                // width. With the axis at 50, ticks of 4 and a size of 30, a left axis writes
                // leftwards from 44 by default, but rightwards from 16 here.
                if (labelsAlignOpposite_ && labelsSize_ > 0) {
                    x = posAxis_ + tickLength_ + labelsSize_;
                    align = ChartTextAlign::Right;
                }
            } else {
                x = posAxis_ - tickLength_ - 2;
                align = ChartTextAlign::Right;
                if (labelsAlignOpposite_ && labelsSize_ > 0) {
                    x = posAxis_ - tickLength_ - labelsSize_;
                    align = ChartTextAlign::Left;
                }
            }
        }
        bool draw = true;
        // Called before the label is measured, so the separation test and the box use the position
        // and text as they stand after the handler.
        if (onDrawLabel_) onDrawLabel_(this, x, y, z, text, draw);
        if (!draw) continue;
        // Set again so that a font selected by the handler does not carry over to this label.
        canvas.SetFont(labelsFont_);
        // The label's columns, where a separation or a box needs them.
        const int w = labelsSeparation_ > 0 || labelsInFront_ ? canvas.TextWidth(text) : 0;
        const int left = align == ChartTextAlign::Center ? x - w / 2 : align == ChartTextAlign::Right ? x - w : x;
        if (labelsSeparation_ > 0) {
            const int from = horizontal_ ? left : y, to = horizontal_ ? left + w : y + th;
            // Either direction: an inverted axis draws its labels from the far end.
            if (anyDrawn && from < drawnTo + labelsSeparation_ && drawnFrom < to + labelsSeparation_) continue;
            anyDrawn = true;
            drawnFrom = from, drawnTo = to;
        }
        if (labelsInFront_ && chart_) {
            QColor box = ChartCanvas::ToQColor(chart_->BackColor());
            box.setAlpha(204);
            QPainter& painter = canvas.Painter();
            const QPainter::CompositionMode mode = painter.compositionMode();
            // The box is 80 percent opaque (204 of 255) and blends as meant only in this mode, so
            // the painter's own mode is set aside and restored.
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.fillRect(QRect(left, y, w, th), box);
            painter.setCompositionMode(mode);
            frontLabelBoxes_.push_back(QRect(left, y, w, th));
        }
        canvas.TextOut(x, y, text, align);
    }
}

// Draws a framed label, such as a cursor value, at the given point of the axis and returns the box
// where it ended up after being moved inside the canvas. The canvas font, pen and brush are put
// back, so it can be called in the middle of other drawing.
QRect ChartAxis::DrawAxisLabel(ChartCanvas& canvas, int x, int y, const QString& text, const ChartLabelShape& shape) const {
    const ChartFont savedFont = canvas.Font();
    ChartFont f = labelsFont_;
    f.Color = shape.FontColor;
    canvas.SetFont(f);
    // The pair is reduced to one character first; splitting it directly would add an empty line
    // between the two.
    QStringList lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\r")).split(QRegularExpression(QStringLiteral("[\r\n]")));
    // Blanks padding a line's end (a value formatted to a width) are no room
    // to draw: they pushed a left box's first digits past the chart's edge.
    for (QString& l : lines) {
        qsizetype n = l.size();
        while (n > 0 && l[n - 1].isSpace()) --n;
        l.truncate(n);
    }
    int w = 0;
    for (const QString& l : lines) w = std::max(w, canvas.TextWidth(l));
    const int th = canvas.TextHeight();
    // Leaves 3 pixels on either side of the text and 1 above and below, matching the offsets used
    // when the lines are written.
    const int bw = w + 6, bh = int(lines.size()) * th + 2;
    QRect box;
    if (horizontal_) box = QRect(x - bw / 2, y, bw, bh);
    else if (otherSide_) box = QRect(x, y - bh / 2, bw, bh);
    else box = QRect(x - bw, y - bh / 2, bw, bh);
    // A box at the chart's edge (a value wider than the margin, the cursor at a
    // pane's top or a date at the last bar) is moved back in, whole; a date
    // stays under its axis, clear of the value boxes beside the plotting area.
    QRect area = canvas.Bounds();
    if (horizontal_) {
        area.setLeft(std::max(area.left(), std::min(iStartPos_, iEndPos_)));
        area.setRight(std::min(area.right(), std::max(iStartPos_, iEndPos_)));
    }
    // With the area's right at 399 and a box 60 wide, the left edge goes no further than 340. The
    // outer max makes the left edge win when the box is wider than the area, so the start of the
    // text stays visible; the top is treated likewise.
    box.moveLeft(std::max(area.left(), std::min(box.left(), area.right() + 1 - bw)));
    box.moveTop(std::max(area.top(), std::min(box.top(), area.bottom() + 1 - bh)));
    const ChartPen savedPen = canvas.Pen();
    const ChartBrush savedBrush = canvas.Brush();
    canvas.SetPen(shape.Pen);
    canvas.SetBrush(ChartBrush{shape.Color, shape.Transparent});
    canvas.Rectangle(box);
    for (int i = 0; i < int(lines.size()); ++i) canvas.TextOut(box.left() + 3, box.top() + 1 + i * th, lines[i]);
    canvas.SetPen(savedPen);
    canvas.SetBrush(savedBrush);
    canvas.SetFont(savedFont);
    return box;
}

// Accepts points up to 3 pixels to either side of the axis line, since the line itself is too thin
// to hit.
bool ChartAxis::Clicked(int x, int y) const {
    if (!visible_) return false;
    const int lo = std::min(iStartPos_, iEndPos_), hi = std::max(iStartPos_, iEndPos_);
    if (horizontal_) return x >= lo && x <= hi && std::abs(y - posAxis_) <= 3;
    return y >= lo && y <= hi && std::abs(x - posAxis_) <= 3;
}

}  // namespace kivo
