/*
 * Keeps the zoom slider, the scroll bar and the time axis in step, and labels that axis. A slider
 * move goes through OnTrackChange to ChangeTrack, which holds the right edge and derives the left
 * edge, the bar widths and the scroll page. A scroll move goes through OnScrolChange, which shifts
 * the range at the same width; the timer steps along that same path. Scroll limits, page and
 * position live in fields that SyncScroll writes to the widget, while FUpdating mutes the signals
 * such writes cause. Labels come from a walk over the store's dates that resumes from a cache
 * where it can.
 */
#include "kivoct/chart/UKivoChartBar.h"

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/chart/UKivoChart.h"
#include "kivoct/chart/UKivoChartDraw.h"
#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartBarSeries.h"
#include "platform/chart/ChartCandleSeries.h"
#include "platform/chart/ChartVolumeSeries.h"

#include <QDebug>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>

namespace kivo {

namespace {

// Limits for the number of bars in view after a zoom; OnTrackChange goes below the lower one when
// the history itself is shorter.
constexpr int kZoomMax = 2000;
constexpr int kZoomMin = 20;

// Whole leading part of a digit text; 0 when none.
int Num(const QString& s, int from, int len)
{
    // mid cuts a text that is too short without failing, and toInt gives 0 for what is not a
    // number, so a date without day digits reads as day 0.
    return s.mid(from, len).toInt();
}

}  // namespace

// There is no QObject parent because the chart deletes this object itself, at a fixed point of its
// teardown. The timer is a child and goes with it.
TChartBar::TChartBar(TKivoChart* AOwner) : QObject(nullptr), FOwner(AOwner), FTimer(new QTimer(this))
{
    FTimer->setInterval(FMoveSpeed);
    connect(FTimer, &QTimer::timeout, this, [this] { MoveTick(); });
}

TChartBar::~TChartBar() = default;

// ---- controls

void TChartBar::SetTrack(QSlider* Value)
{
    // The slider bound before is disconnected, or it would go on zooming this chart.
    if (FTrack) QObject::disconnect(FTrack.data(), nullptr, this, nullptr);
    FTrack = Value;
    if (!Value) return;
    FUpdating = true;
    Value->setOrientation(Qt::Horizontal);
    Value->setMinimum(20);
    Value->setSingleStep(1);
    Value->setCursor(Qt::PointingHandCursor);
    Value->setTickPosition(QSlider::TicksBelow);
    Value->setTickInterval(50);
    // The maximum is raised first, since a slider with a lower one would clamp the 200 set next.
    Value->setMaximum(std::max(Value->maximum(), 200));
    Value->setValue(200);
    Value->setFocusPolicy(Qt::NoFocus);
    FUpdating = false;
    connect(Value, &QSlider::valueChanged, this, [this] { TrackMoved(); });
}

void TChartBar::SetScrol(QScrollBar* Value)
{
    if (FScrol) QObject::disconnect(FScrol.data(), nullptr, this, nullptr);
    FScrol = Value;
    if (!Value) return;
    Value->setFocusPolicy(Qt::NoFocus);
    Value->setOrientation(Qt::Horizontal);
    FScrollMin = 1;
    FScrollMax = 300;
    Value->setSingleStep(1);
    SyncScroll();
    // Connected after SyncScroll, so that the starting values do not scroll the chart.
    connect(Value, &QScrollBar::valueChanged, this, [this](int v) { ScrollMoved(v); });
}

void TChartBar::TrackMoved()
{
    if (!FUpdating) OnTrackChange();
}

void TChartBar::ScrollMoved(int Value)
{
    if (FUpdating) return;
    int pos = Value;
    // OnScrolChange compares with the old FScrollPos and may correct pos through its reference, so
    // it has to run before the new position is stored.
    OnScrolChange(pos);
    SetScrollPos(pos);
}

int TChartBar::TrackMin() const
{
    return FTrack ? FTrack->minimum() : 0;
}

int TChartBar::TrackMax() const
{
    return FTrack ? FTrack->maximum() : 0;
}

int TChartBar::TrackPosition() const
{
    return FTrack ? FTrack->value() : 0;
}

void TChartBar::SetTrackMin(int Value)
{
    if (!FTrack) return;
    // A new limit can force the slider to another value, which makes it signal; the flag keeps
    // that from being taken for a zoom by the user.
    FUpdating = true;
    FTrack->setMinimum(Value);
    FUpdating = false;
}

void TChartBar::SetTrackMax(int Value)
{
    if (!FTrack) return;
    FUpdating = true;
    FTrack->setMaximum(Value);
    FUpdating = false;
}

void TChartBar::SetTrackFrequency(int Value)
{
    if (FTrack) FTrack->setTickInterval(Value);
}

void TChartBar::SetTrackPosition(int Value)
{
    if (!FTrack) return;
    FUpdating = true;
    FTrack->setValue(Value);
    FUpdating = false;
}

void TChartBar::SyncScroll()
{
    if (!FScrol) return;
    FUpdating = true;
    FScrol->setMinimum(FScrollMin);
    // A Qt scroll bar's value is the start of the page, so its maximum is the last page start: 300
    // bars with a page of 100 give 200. A page as long as the range leaves just the minimum.
    FScrol->setMaximum(std::max(FScrollMin, FScrollMax - FScrollPage));
    FScrol->setPageStep(std::max(1, FScrollPage));
    FScrol->setValue(FScrollPos);
    FUpdating = false;
}

void TChartBar::SetScrollMin(int Value)
{
    FScrollMin = Value;
    // The maximum is lifted first because std::clamp requires a lower bound that is not above the
    // upper one.
    if (FScrollMax < FScrollMin) FScrollMax = FScrollMin;
    FScrollPos = std::clamp(FScrollPos, FScrollMin, FScrollMax);
    SyncScroll();
}

void TChartBar::SetScrollMax(int Value)
{
    FScrollMax = std::max(Value, FScrollMin);
    FScrollPos = std::clamp(FScrollPos, FScrollMin, FScrollMax);
    SyncScroll();
}

void TChartBar::SetScrollPage(int Value)
{
    FScrollPage = std::max(0, Value);
    SyncScroll();
}

void TChartBar::SetScrollPos(int Value)
{
    FScrollPos = std::clamp(Value, FScrollMin, FScrollMax);
    SyncScroll();
}

// ---- moving

void TChartBar::Move()
{
    // Without a scroll bar there is nothing to move.
    if (!FScrol) return;
    FTimer->setInterval(FMoveSpeed);
    FTimer->start();
}

void TChartBar::Stop()
{
    FTimer->stop();
}

void TChartBar::MoveTick()
{
    // Read again at each tick, so a change of FMoveSpeed takes effect while the movement is
    // running.
    FTimer->setInterval(FMoveSpeed);
    if (!FScrol) {
        FTimer->stop();
        return;
    }
    int pos = 0;
    if (FMoveDirect == 1) {
        pos = FScrollPos + 1;
        // With a page of 100 and a maximum of 300, position 200 is the last one reached; the step
        // to 201 stops the timer.
        if (FScrollPage + pos > FScrollMax) {
            FTimer->stop();
            return;
        }
    } else if (FMoveDirect == -1) {
        pos = FScrollPos - 1;
        // Position 1 is the lowest reached; the step to 0 stops the timer.
        if (pos <= 0) {
            FTimer->stop();
            return;
        }
    } else {
        FTimer->stop();
        return;
    }
    OnScrolChange(pos);
    SetScrollPos(pos);
}

void TChartBar::OnButtonClick(QObject* Sender)
{
    // A sender without a tag property yields 0, which ButtonClick ignores.
    if (Sender) ButtonClick(Sender->property("tag").toInt());
}

void TChartBar::ButtonClick(int Tag)
{
    if (!FTrack) return;
    const int pos = TrackPosition();
    switch (Tag) {
    case 4:
        // Inverting leaves the number of bars in view alone, so this case returns without the zoom
        // work below.
        if (FOwner && FOwner->ChartGroup()) FOwner->ChartGroup()->Invert();
        if (FOwner) FOwner->Invalidate();
        return;
    case 5:
        // Shows seven tenths of the bars, and case 6 reverses it: 100 goes to 70 and back to 100.
        // Integer division drops fractions, and the slider's limits bound both.
        SetTrackPosition(std::max(pos * 7 / 10, TrackMin()));
        break;
    case 6:
        SetTrackPosition(std::min(pos * 10 / 7, TrackMax()));
        break;
    case 7:
        if (pos < TrackMax()) {
            // The width is remembered before all bars are shown, so that pressing again at the
            // slider's maximum brings it back.
            FMaxZoom = pos;
            SetTrackPosition(TrackMax());
        } else {
            SetTrackPosition(std::min(FMaxZoom, TrackMax()));
        }
        break;
    default:
        return;
    }
    // SetTrackPosition is silent, so the zoom has to be carried out by an explicit call.
    OnTrackChange();
}

// ---- zoom and scroll

void TChartBar::OnTrackChange()
{
    TKivoChart* chart = FOwner.data();
    if (!FTrack || !chart || !chart->QuoteValue()) return;
    const int bars = chart->QuoteValue()->Count();
    int v = TrackPosition();
    // Holds the view between 20 and 2000 bars, except that a history of 12 bars may show its 12. A
    // corrected value is written back so slider and view agree.
    if (v > kZoomMax)
        v = kZoomMax;
    else if (v < kZoomMin)
        v = bars < kZoomMin ? bars : kZoomMin;
    if (v != TrackPosition()) SetTrackPosition(v);
    ChangeTrack();
    // The trader's choice is the view to restore; all the bars of a history
    // shorter than the saved view are no choice (the track cannot go lower).
    if (TChartSetupProp* prop = chart->Prop())
        if (TChartSetupPropItem* item = prop->CurrentProp(); item && !(v >= bars && bars < item->ViewDefault()))
            item->SetViewDefault(v);
    // Another set of bars is in view now, so the value axes are fitted after ChangeTrack has set
    // the range.
    if (chart->ChartGroup()) chart->ChartGroup()->FindYMinMax();
    chart->Invalidate();
}

void TChartBar::ChangeTrack()
{
    TKivoChart* chart = FOwner.data();
    if (!chart) return;
    try {
        const int v = FTrack ? TrackPosition() : 0;
        ChartAxis* bottom = chart->BottomAxis();
        const int m = int(std::nearbyint(bottom->Maximum()));
        ChangeBottomAxis();
        // The right edge m stays and the left edge moves: m 300 with 100 bars gives 199.5, which
        // shows bars 200 to 299. The half unit keeps the first bar whole. If fewer than v bars lie
        // before m, the view starts at the first bar instead.
        if (m > v)
            bottom->SetMinimum(m - v - 0.5);
        else
            bottom->SetMinMax(-0.5, v);
        if (v > 0) {
            const int w = TChartDraw::BarWidth(chart->ChartWidth(), chart->MarginLeft(), chart->MarginRight(), v, bottom);
            chart->SetTag(w);
            for (int i = 0; i < chart->SeriesCount(); ++i) {
                ChartSeries* s = chart->Series(i);
                if (!s->Active()) continue;
                // Widths stay below the slot width w so that neighbouring bars do not touch: a w
                // of 8 gives candles and volume 7 and other bars 6.
                if (auto* candle = dynamic_cast<ChartCandleSeries*>(s))
                    candle->SetCandleWidth(w - 1);
                else if (dynamic_cast<ChartVolumeSeries*>(s))
                    s->Pen().Width = w - 1;
                else if (auto* bar = dynamic_cast<ChartBarSeries*>(s))
                    bar->SetCustomBarWidth(w - 2);
            }
        }
        // The end of the page is taken before the page changes, so the zoom keeps it in place:
        // position 200 with page 100 ends at 300, and a page of 70 then starts at 230. If the new
        // page is longer than that end, the position is left alone.
        const int e = FScrollPos + FScrollPage;
        SetScrollPage(v);
        if (e - v >= 0) SetScrollPos(e - v);
        if (TChartSetupProp* prop = chart->Prop())
            // The bars in view only: the view to restore (ViewDefault) is the
            // trader's, and a short history or a new bar must not change it.
            if (TChartSetupPropItem* item = prop->CurrentProp())
                item->SetViewCount(v);
    } catch (const std::exception& e) {
        // ChangeTrack also runs from slider signals, and an exception must not travel on into Qt's
        // event handling, so it ends in the log.
        qWarning().noquote() << "TChartBar::ChangeTrack:" << e.what();
    } catch (...) {
        qWarning().noquote() << "TChartBar::ChangeTrack: failed";
    }
}

void TChartBar::OnScrolChange(int& ScrollPos)
{
    TKivoChart* chart = FOwner.data();
    if (ScrollPos == FScrollPos) return;
    bool atEnd = false;
    // At or past the end the position snaps to the last page and the axis runs to the full
    // maximum: maximum 300 and page 100 give 199.5 to 300. Further back, position 150 gives 149.5
    // to 249.5. The caller gets the corrected position through the reference.
    if (ScrollPos + FScrollPage >= FScrollMax) {
        ScrollPos = FScrollMax - FScrollPage;
        atEnd = true;
    }
    if (!chart) return;
    chart->BottomAxis()->SetMinMax(ScrollPos - 0.5, atEnd ? ScrollPos + FScrollPage : ScrollPos + FScrollPage - 0.5);
    if (chart->ChartGroup()) chart->ChartGroup()->FindYMinMax();
    chart->Invalidate();
}

// ---- time-axis labels

int TChartBar::ChooseLabelKind(int Period, int Step, int v, int Current)
{
    // The more bars are in view, the sparser the kind of label. For period 5 a larger Step also
    // moves towards 53: Step 5 with 200 bars gives 52, as does Step 30 with 300. Period 6 shares
    // kinds 51 and 52, and an unknown period keeps the current kind.
    switch (Period) {
    case 1:
        return v < 500 ? 11 : 12;
    case 2:
        return v < 200 ? 21 : 22;
    case 3:
        return v < 200 ? 31 : 32;
    case 4:
        return 41;
    case 5:
        if (Step < 20) return v < 180 ? 51 : 52;
        if (Step < 100) return v < 400 ? 52 : 53;
        return 53;
    case 6:
        return Step >= 61 && v >= 800 ? 52 : 51;
    default:
        return Current;
    }
}

void TChartBar::ChangeBottomAxis()
{
    TKivoChart* chart = FOwner.data();
    TQuoteValue* store = chart ? chart->QuoteValue() : nullptr;
    TChartSetupProp* prop = chart ? chart->Prop() : nullptr;
    if (!store || !prop) return;
    const int period = prop->Period();
    if (period < 1 || period > 6) return;
    FLabelKind = ChooseLabelKind(period, prop->Step(), TrackPosition(), FLabelKind);
    ChartAxis* axis = chart->BottomAxis();

    const QStringList& dates = store->Date();
    const QStringList& times = store->Time();
    const int count = int(dates.size());
    const QString today = prop->Today();
    QString alarms;
    // The alarm settings are joined into one text, so a single comparison shows whether the cached
    // labels still fit them.
    for (int n = 1; n <= 3; ++n) alarms += QString::number(prop->AlarmCheck(n)) + prop->AlarmTime(n) + u'|';
    // The list of times may be shorter than the list of dates; bars beyond its end get an empty
    // time.
    auto timeAt = [&](int i) { return i < times.size() ? times[i] : QString(); };

    // A new bar costs its own labels only: the walk goes on from the state
    // kept before the last bar labelled (which may have changed since), as
    // long as the labels were built for the same bars and settings.
    TLabelCache& c = FLabels;
    // Reuse also requires that the axis still holds the number of labels left there and that the
    // last bar but one has the same date and time. That bar is the one compared because the last
    // may still change; a mismatch reveals a replaced history.
    const bool goesOn = c.Valid && c.Store == store && c.Kind == FLabelKind && c.Period == period &&
                        c.Step == prop->Step() && c.Today == today && c.Alarms == alarms && c.Bars >= 1 &&
                        count >= c.Bars && axis->CustomLabels().size() == c.Labels &&
                        (c.Bars < 2 || (dates[c.Bars - 2] == c.Date && timeAt(c.Bars - 2) == c.Time));
    TLabelWalk w;
    int from = 0;
    if (goesOn) {
        // With 300 bars cached and one added, the labels made from index 299 on are cut off and
        // the walk handles indexes 299 and 300 only.
        axis->TruncateCustomLabels(c.LabelsBefore);
        w = c.Before;
        from = c.Bars - 1;
    } else {
        axis->ClearCustomLabels();
    }
    auto add = [&](int i, const QString& text) {
        // Half a unit to the left puts the label at the start of its bar. Resetting the counter
        // makes the spacing count from this label.
        axis->AddCustomLabel(i - 0.5, text);
        w.Counter = 0;
    };
    for (int i = from; i < count; ++i) {
        if (i == count - 1) {
            // The state is saved before the last bar is handled, so that the next call can redo
            // this bar.
            c.Before = w;
            c.LabelsBefore = axis->CustomLabels().size();
        }
        const QString& date = dates[i];
        const int year = Num(date, 0, 4);
        const int month = Num(date, 4, 2);
        const int day = Num(date, 6, 2);
        switch (FLabelKind) {
        case 11:
        case 21:
            if (month != w.LastMonth) {
                w.LastMonth = month;
                // LastMonth is already set, so a month without a label is not looked at again.
                // LastYear changes only with a label: a history starting in March gets the year
                // with its July label.
                if (FLabelKind == 21 && month != 1 && month != 7) break;
                if (year != w.LastYear) {
                    w.LastYear = year;
                    add(i, QStringLiteral("%1/%2").arg(year).arg(month));
                } else {
                    add(i, QString::number(month));
                }
            }
            break;
        case 12:
        case 22:
        case 31:
            if (year != w.LastYear) {
                w.LastYear = year;
                add(i, QString::number(year));
            }
            break;
        case 32:
            if (year != w.LastYear) {
                w.LastYear = year;
                // LastYear moves on in unlabelled years too, so a year ending in 0 or 5 is
                // labelled at its first bar only.
                if (year % 10 == 0 || year % 10 == 5) add(i, QString::number(year));
            }
            break;
        case 41:
            // There is no comparison with the bar before: each bar whose year ends in 0 or 5 gets
            // a label.
            if (year % 10 == 0 || year % 10 == 5) add(i, QString::number(year));
            break;
        case 51:
        case 52:
        case 53: {
            ++w.Counter;
            const QString time = timeAt(i);
            bool alarm = false;
            for (int n = 1; n <= 3 && !alarm; ++n) {
                if (!prop->AlarmCheck(n) || w.Placed[n - 1] || date != today) continue;
                // The factor 100 brings the alarm to the scale of the bar times: 93000 becomes
                // 9300000, and the first bar later than that is marked. A bar takes one mark, so a
                // second alarm due at the same bar goes to the next.
                if (time.toLongLong() > prop->AlarmTime(n).toLongLong() * 100) {
                    add(i, QStringLiteral("경보%1").arg(n));
                    w.Placed[n - 1] = true;
                    alarm = true;
                }
            }
            // The mark replaces the ordinary label. LastDay and LastMonth are untouched, so a day
            // or month label due here can still be placed on the next bar.
            if (alarm) break;
            if (FLabelKind == 51) {
                // Dividing by 1000000 leaves the hour: 9300000 gives 9.
                const int h = int(time.toLongLong() / 1000000);
                if (h == w.LastHour) break;
                w.LastHour = h;
                // Hour 15 and values above 24 get no label, and LastDay stays as it was, so a new
                // day is still announced at the next hour that is allowed.
                if (h == 15 || h > 24) break;
                // A new day shows month and day. Within a day the hour appears if at least six
                // bars have passed since the last label; otherwise that hour goes unlabelled, as
                // LastHour has already moved on.
                if (day != w.LastDay) {
                    w.LastDay = day;
                    add(i, QStringLiteral("%1/%2").arg(month).arg(day));
                } else if (w.Counter >= 6) {
                    add(i, QString::number(h));
                }
            } else if (FLabelKind == 52) {
                if (day != w.LastDay) {
                    w.LastDay = day;
                    // The first day labelled in a month carries the month, the days after it just
                    // their number.
                    if (month != w.LastMonth) {
                        w.LastMonth = month;
                        add(i, QStringLiteral("%1/%2").arg(month).arg(day));
                    } else {
                        add(i, QString::number(day));
                    }
                }
            } else if (month != w.LastMonth) {
                // Kind 53 labels changes of month and leaves out days and hours.
                w.LastMonth = month;
                add(i, QString::number(month));
            }
            break;
        }
        default:
            break;
        }
    }
    // Records what these labels were built for, as the next call's test needs it. An empty history
    // leaves the cache invalid, so the next call starts afresh.
    c.Valid = count > 0;
    c.Store = store;
    c.Kind = FLabelKind;
    c.Period = period;
    c.Step = prop->Step();
    c.Today = today;
    c.Alarms = alarms;
    c.Bars = count;
    c.Labels = axis->CustomLabels().size();
    // With a single bar there is no last bar but one; the texts stay empty and the test above
    // skips them.
    c.Date = count >= 2 ? dates[count - 2] : QString();
    c.Time = count >= 2 ? timeAt(count - 2) : QString();
}

}  // namespace kivo
