// The option band ("Option Band") of a daily chart: after each option expiry
// day, an upper level "상한" and a lower level "하한" a "구간" percentage
// above and below the expiry day's close, rounded outward to multiples of 2.5,
// each point showing its value; a close beyond a level turns that level's
// point yellow. Only for market "2" codes "051" and "001" (the composite index)
// and any instrument of market "4". Registered in the chart package's class
// registry; user-interface thread only.

#include "kivoct/house/UKivoHouseIndicator.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "platform/chart/ChartWidget.h"

#include <cmath>

namespace kivo {

class TForeCastMonFunction final : public THouseIndicator {
public:
    using THouseIndicator::THouseIndicator;
    KIVO_HOUSE_REG(TForeCastMonFunction)

    void Initialize() override
    {
        THouseIndicator::Initialize();
        ShowValues(QStringLiteral("상한"), TColor(0x0000FF));
        ShowValues(QStringLiteral("하한"), TColor(0xFF0000));
    }

    void Reset() override
    {
        SetUseExpDate(true);
        THouseIndicator::Reset();
    }

    void Execute(int Index) override
    {
        THouseIndicator::Execute(Index);
        if (!Guard(Index >= 1 && QuoteValue() && GetPeriod() == 1 && Accepted()))
            return;
        TState& s = *FState;
        const QString& expiry = QuoteValue()->ExpDate();
        // A Wednesday expiry (its Thursday a holiday) is decided only once its
        // next bar exists: its band still comes from its own close.
        if (s.FFrom != Index - 1 && DateAt(Index - 1) == expiry)
            NewBand(s, Index - 1);
        if (s.FCheck) {
            const double c = Cv(Index);
            Level(s.FUp, QStringLiteral("상한"), c > s.FUp);
            Level(s.FDown, QStringLiteral("하한"), c < s.FDown);
        }
        // The expiry day itself still shows the band before it.
        if (DateAt(Index) == expiry)
            NewBand(s, Index);
    }

private:
    struct TState {
        bool FCheck = false;  // a band exists
        double FUp = 0;
        double FDown = 0;
        int FFrom = -1;       // the expiry bar the band came from
    };
    TFuncState<TState> FState{this};

    bool Accepted() const
    {
        const TQuoteGroup* group = QuoteValue()->Group();
        if (!group)
            return false;
        if (group->Market() == u"4")
            return true;
        return group->Market() == u"2" && (group->Code() == u"051" || group->Code() == u"001");
    }

    QString DateAt(int i) const
    {
        const QStringList* dates = Date();
        return dates && i >= 0 && i < dates->size() ? dates->at(i) : QString();
    }

    void NewBand(TState& s, int i)
    {
        const double k = GetVarToInt(QStringLiteral("구간"), 0);
        const double c = Cv(i);
        s.FCheck = true;
        s.FUp = std::ceil((c + c * 0.01 * k) / 2.5) * 2.5;
        s.FDown = std::trunc((c - c * 0.01 * k) / 2.5) * 2.5;
        s.FFrom = i;
    }

    void Level(double Value, const QString& Name, bool Beyond)
    {
        if (Beyond)
            PlotEx(Value, Name, TColor(0x00FFFF));
        else
            Plot(Value, Name, -1);
    }

    // The level's points show their value in the chart's font, white on Fill, without a frame.
    void ShowValues(const QString& Name, TColor Fill)
    {
        TPlotItem* plot = Plot(Name);
        ChartSeries* series = plot ? plot->ChartSeries() : nullptr;
        if (!series)
            return;
        ChartSeriesMarks& marks = series->Marks();
        marks.Visible = true;
        marks.Style = ChartMarksStyle::Value;
        marks.Frame.Visible = false;
        if (ChartWidget* chart = series->ParentChart())
            marks.Font = chart->Font();
        marks.Font.Color = TColor(0xFFFFFF);
        marks.Brush = ChartBrush{Fill, false};
    }
};

KIVO_HOUSE_REGISTER(TForeCastMonFunction)

}  // namespace kivo
