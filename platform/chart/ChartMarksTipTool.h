#pragma once
// Marks tip: a tooltip with the text of the point under the mouse, shown once
// the mouse rested MouseDelay milliseconds and hidden after HideDelay. The
// text is the mark text of the point under the mouse (of Series, or of any
// series) and a handler may rewrite it whatever lies under the mouse; an empty
// text shows nothing. User-interface thread only (GUI timers).

#include "platform/chart/ChartSeries.h"
#include "platform/chart/ChartTool.h"

#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace kivo {

class ChartMarksTipTool : public ChartTool {
public:
    using GetTextHandler = std::function<void(ChartMarksTipTool* sender, QString& text)>;

    explicit ChartMarksTipTool(QObject* owner = nullptr);

    int MouseDelay() const { return mouseDelay_; }
    void SetMouseDelay(int ms) { mouseDelay_ = std::max(ms, 0); }
    int HideDelay() const { return hideDelay_; }
    void SetHideDelay(int ms) { hideDelay_ = std::max(ms, 0); }
    ChartMarksStyle Style() const { return style_; }
    void SetStyle(ChartMarksStyle value) { style_ = value; }
    ChartSeries* Series() const { return series_.data(); }
    void SetSeries(ChartSeries* series) { series_ = series; }
    void SetOnGetText(GetTextHandler handler) { onGetText_ = std::move(handler); }

    // Builds the text for the last mouse position and shows it; also what the
    // delay timer does.
    void ShowTip();
    void HideTip();
    // The text shown now (empty when hidden).
    const QString& CurrentText() const { return text_; }

    void ChartMouseEvent(ChartMouseKind kind, ChartButton button, ChartShift shift, int x, int y) override;

private:
    int mouseDelay_ = 500;
    int hideDelay_ = 2500;
    ChartMarksStyle style_ = ChartMarksStyle::Label;
    QPointer<ChartSeries> series_;
    GetTextHandler onGetText_;
    QTimer showTimer_;
    QTimer hideTimer_;
    QPoint pos_;
    QString text_;
};

}  // namespace kivo
