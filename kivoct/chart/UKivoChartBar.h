#pragma once
// Connects two controls the host places beside the chart, a zoom slider
// (QSlider: position = bars in view) and a horizontal scroll bar (QScrollBar:
// first visible bar and view width), to the chart's time axis. It also
// scrolls the view by one bar per timer tick, handles the host's zoom and
// invert buttons (tags 4 to 7), sizes the bars of candle, volume and bar
// series to the view, and writes the time-axis labels (years, months, days,
// hours, alarm marks) for the period kind and the zoom.
//
// The scroll numbers are the chart's own: minimum, maximum (the bar count),
// page size (bars in view) and position (first bar in view); Qt's scroll bar
// shows them with its maximum at the last position a page can start at. The
// controls stay the host's (held weakly); changes the chart bar makes to them
// do not come back into its own handlers. User-interface thread only.

#include <QObject>
#include <QPointer>
#include <QScrollBar>
#include <QSlider>
#include <QString>

class QTimer;

namespace kivo {

class TKivoChart;
class TQuoteValue;

class TChartBar : public QObject {
    Q_OBJECT
public:
    explicit TChartBar(TKivoChart* AOwner);
    ~TChartBar() override;

    QSlider* Track() const { return FTrack.data(); }
    // Takes the slider and sets it up (minimum 20, ticks every 50, position 200).
    void SetTrack(QSlider* Value);
    QScrollBar* Scrol() const { return FScrol.data(); }
    // Takes the scroll bar and sets it up (1 ... 300, steps of 1).
    void SetScrol(QScrollBar* Value);
    int MoveSpeed() const { return FMoveSpeed; }
    void SetMoveSpeed(int Value) { FMoveSpeed = Value; }
    int MoveDirect() const { return FMoveDirect; }
    void SetMoveDirect(int Value) { FMoveDirect = Value; }
    int LabelKind() const { return FLabelKind; }
    QTimer* MoveTimer() const { return FTimer; }

    // ---- the slider's numbers (0 without a slider); setting them does not
    // run the zoom handler.
    int TrackMin() const;
    int TrackMax() const;
    int TrackPosition() const;
    void SetTrackMin(int Value);
    void SetTrackMax(int Value);
    void SetTrackFrequency(int Value);
    void SetTrackPosition(int Value);

    // ---- the scroll numbers; setting them does not run the scroll handler.
    int ScrollMin() const { return FScrollMin; }
    int ScrollMax() const { return FScrollMax; }
    int ScrollPage() const { return FScrollPage; }
    int ScrollPos() const { return FScrollPos; }
    void SetScrollMin(int Value);
    void SetScrollMax(int Value);
    void SetScrollPage(int Value);
    void SetScrollPos(int Value);

    // Starts and stops the auto-scroll timer (not started without a scroll bar).
    void Move();
    void Stop();
    // The host's chart buttons, told apart by the tag (property "tag" of the sender).
    void OnButtonClick(QObject* Sender);
    void ButtonClick(int Tag);
    void OnTrackChange();
    void OnScrolChange(int& ScrollPos);
    // One auto-scroll tick.
    void MoveTick();
    void ChangeTrack();
    // The time-axis labels for the bars. They are extended from the last bar
    // labelled when the bars before it are as they were; the host's full
    // update (ChartUpdate) builds them afresh through InvalidateLabels.
    void ChangeBottomAxis();
    void InvalidateLabels() { FLabels.Valid = false; }

    // The label scheme for a period kind, step and zoom; Current for kinds without one.
    static int ChooseLabelKind(int Period, int Step, int v, int Current);

private:
    // Where the walk over the bars stands between two bars.
    struct TLabelWalk {
        int LastYear = 0, LastMonth = 0, LastDay = 0, LastHour = 0;
        int Counter = 0;
        bool Placed[3] = {false, false, false};
    };
    // The labels as last built, and what they were built for.
    struct TLabelCache {
        bool Valid = false;
        const TQuoteValue* Store = nullptr;
        int Kind = 0, Period = 0, Step = 0;
        QString Today, Alarms;
        int Bars = 0;             // bars labelled
        TLabelWalk Before;        // the walk before the last of them
        size_t LabelsBefore = 0;  // the axis' labels before the last of them
        size_t Labels = 0;        // the axis' labels after them
        QString Date, Time;       // the bar before the last, as labelled
    };

    void SyncScroll();
    void ScrollMoved(int Value);
    void TrackMoved();

    QPointer<TKivoChart> FOwner;
    QPointer<QSlider> FTrack;
    QPointer<QScrollBar> FScrol;
    int FMoveSpeed = 500;
    int FMoveDirect = 0;
    int FLabelKind = 0;
    int FMaxZoom = 0;
    int FScrollMin = 1;
    int FScrollMax = 300;
    int FScrollPage = 0;
    int FScrollPos = 1;
    bool FUpdating = false;
    TLabelCache FLabels;
    QTimer* FTimer;  // owned (child)
};

}  // namespace kivo
