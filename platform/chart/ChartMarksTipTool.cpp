/*
 * Shows a tooltip for the point under a resting mouse. Each move stores the position and restarts
 * the show timer, whose timeout runs ShowTip. That looks up the text, lets the handler change it,
 * displays it and starts the hide timer, which ends in HideTip.
 */
#include "platform/chart/ChartMarksTipTool.h"

#include "platform/chart/ChartWidget.h"

#include <QToolTip>

namespace kivo {

ChartMarksTipTool::ChartMarksTipTool(QObject* owner) : ChartTool(owner) {
    showTimer_.setSingleShot(true);
    hideTimer_.setSingleShot(true);
    QObject::connect(&showTimer_, &QTimer::timeout, this, [this] { ShowTip(); });
    QObject::connect(&hideTimer_, &QTimer::timeout, this, [this] { HideTip(); });
}

void ChartMarksTipTool::ShowTip() {
    ChartWidget* chart = ParentChart();
    if (!chart) return;
    QString text;
    auto textOf = [&](ChartSeries* s) {
        if (!s || !s->Active()) return false;
        const int i = s->Clicked(pos_.x(), pos_.y());
        if (i < 0) return false;
        // MarkText follows the series' own mark style, so the tool's style is swapped in for this
        // one call and then restored.
        const ChartMarksStyle saved = s->Marks().Style;
        s->Marks().Style = style_;
        text = s->MarkText(i);
        s->Marks().Style = saved;
        return true;
    };
    // The QPointer turns null when its series is destroyed, and the search then covers the whole
    // chart, from the last series to the first.
    if (series_) {
        textOf(series_.data());
    } else {
        for (int i = chart->SeriesCount() - 1; i >= 0; --i) {
            if (textOf(chart->Series(i))) break;
        }
    }
    if (onGetText_) onGetText_(this, text);
    text_ = text;
    if (text_.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    if (chart->isVisible()) QToolTip::showText(chart->mapToGlobal(pos_), text_, chart);
    // With a hide delay of 0 this timer is not started.
    if (hideDelay_ > 0) hideTimer_.start(hideDelay_);
}

void ChartMarksTipTool::HideTip() {
    text_.clear();
    QToolTip::hideText();
}

void ChartMarksTipTool::ChartMouseEvent(ChartMouseKind kind, ChartButton, ChartShift, int x, int y) {
    if (kind != ChartMouseKind::Move) return;
    // A repeated event at the same position must not restart a running delay, or the tip would be
    // put off.
    if (pos_ == QPoint(x, y) && showTimer_.isActive()) return;
    pos_ = QPoint(x, y);
    showTimer_.start(mouseDelay_);
}

}  // namespace kivo
