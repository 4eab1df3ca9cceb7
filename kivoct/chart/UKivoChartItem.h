#pragma once
// The panes of a chart and the indicators in them. TChartItem is one pane: a
// band of the chart's height with its own vertical axis on the right, a close
// button, a separator line at its top edge, a pane-level signal plot and the
// list of its indicators (TSubChartGroup). TSubChartItem is one indicator in a
// pane: the indicator function, its host series, its setup item and its popup
// menu ("설정", "삭제"). The chart group (UKivoChartGroup) creates the panes,
// the chart factory the sub items; the script object of an indicator finds
// the price function of its pane ("가격") through them. User-interface thread
// only.
//
// A pane owns its axis, close button, separator line, signal plot and sub
// items. A sub item owns its function, host series and menu and frees them
// with itself (unless another pane took them over, Clear); it points its setup
// item back to itself and takes that reference away again when it goes, so
// nobody reaches a freed sub item through the setup. The pane's band lives in
// the chart properties and may be freed under it (loading a setup file): the
// pane holds it weakly.

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/chart/UKivoChart.h"
#include "kivoct/setup/UKivoChartSetupBand.h"
#include "kivoct/series/UKivoColorLineTool.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartAnnotationTool.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartFunction.h"
#include "platform/chart/ChartSeries.h"
#include "platform/vcl/Collection.h"

#include <QFont>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class QAction;

namespace kivo {

class ChartAnnotationTool;
class TChartGroup;
class TChartSetupBand;
class TColorLineToolEx;
class TObjectFunction;
class TPlotItem;
class TSetupChartItem;
class TSubChartGroup;
class TSubChartItem;
struct TMarkReach;

class TChartItem : public TCollectionItem {
    Q_OBJECT
    // The band sets the pane's extent through these (percent of the chart height).
    Q_PROPERTY(double VertStart READ GetVertStart WRITE SetVertStart)
    Q_PROPERTY(double VertEnd READ GetVertEnd WRITE SetVertEnd)
    Q_PROPERTY(bool Inverted READ Inverted)
public:
    explicit TChartItem(TCollection* Collection = nullptr);
    // Frees the signal plot, the close button, the sub items (with their
    // indicators), the separator line and the right axis.
    ~TChartItem() override;

    int Pos() const { return FPos; }
    void SetPos(int Value) { FPos = Value; }
    TKivoChart* Chart() const { return FChart.data(); }
    void SetChart(TKivoChart* Value);
    bool IsCandle() const { return FIsCandle; }
    void SetIsCandle(bool Value) { FIsCandle = Value; }
    // The pane's band; setting it also points the band back to the pane.
    TChartSetupBand* SetupBand() const { return FSetupBand.data(); }
    void SetSetupBand(TChartSetupBand* Value);
    TKivoChartQuote* Quote() const { return FQuote.data(); }
    void SetQuote(TKivoChartQuote* Value);
    int MaxPos() const { return FMaxPos; }
    void SetMaxPos(int Value) { FMaxPos = Value; }
    int MinPos() const { return FMinPos; }
    void SetMinPos(int Value) { FMinPos = Value; }
    // The pane's vertical axis (owned); an existing signal series follows it.
    ChartAxis* RightAxis() const { return FRightAxis.data(); }
    void SetRightAxis(ChartAxis* Value);
    ChartAnnotationTool* CloseButton() const { return FCloseButton.data(); }
    void SetCloseButton(ChartAnnotationTool* Value);
    TSubChartGroup* SubChart() const { return FSubChart; }
    TColorLineToolEx* ColorLine() const { return FColorLine.data(); }
    void SetColorLine(TColorLineToolEx* Value);
    // The pane-level signal plot; its series is made on first access.
    TPlotItem* GetSignal();
    TPlotItem* Signal() { return GetSignal(); }
    bool Inverted() const;

    // The right axis' start and end (percent); 0 when the pane has no sub item.
    double GetVertStart() const;
    double GetVertEnd() const;
    // Start of the right axis; the separator line shows only below the top.
    void SetVertStart(double x);
    // End of the right axis; the indicators' own time axes sit at that edge.
    void SetVertEnd(double x);
    double VertStart() const { return GetVertStart(); }
    double VertEnd() const { return GetVertEnd(); }

    // The pane directly above, or nullptr.
    TChartItem* BeforeItem() const;
    // Takes an indicator over from another pane; returns the new sub item.
    TSubChartItem* MovSubItem(TSubChartItem* SubItem);
    // Fits the right axis to the values in view. The room it keeps above
    // them for corner rows is sized again only where the highest or lowest
    // value in view, the pixels (FitToPixels) or the pane's functions
    // changed: a tick that leaves them as they were moves no candle.
    void FindYMinMax();
    // Fits it again where the room it keeps for corner rows was sized for
    // other pixels: the pane's rows, the plotting area's columns or the
    // fonts since changed (the chart asks before it draws).
    void FitToPixels();
    // The most of Func's corner rows the pane shows: as many as stood clear
    // above the bars and lines under them, in the room it keeps, when it
    // last sized that room (from the legend's row down); -1 where it sized
    // none for Func. Between two sizings rows may be left out (something
    // rose under them), but none comes in.
    int CornerRowsMost(const TObjectFunction* Func) const;
    // The bar range FindYMinMax asks the indicators about (tests).
    void ViewRange(int& StartPos, int& EndPos) const;

    TChartGroup* ChartGroup() const;

private:
    // What the room for corner rows was sized for.
    struct TFitPixels {
        int Top = 0, Bottom = 0, Left = 0, Right = 0;
        QFont Font, Legend;
        bool operator==(const TFitPixels&) const = default;
    };
    TFitPixels FitPixels() const;
    // The corner rows of functions of the pane, each function's; and how
    // many rows each function with rows has.
    using TCorners = std::vector<std::pair<const TObjectFunction*, QStringList>>;
    using TCornerCounts = std::vector<std::pair<const TObjectFunction*, int>>;
    // The room above the values for corner rows, and what it was sized for.
    struct TCornerFit {
        double MinValue = 0, MaxValue = 0;  // the values in view
        TFitPixels Pixels;
        // Each function of the pane, its full recalculations and corner rows.
        std::vector<std::tuple<const TObjectFunction*, std::uint64_t, qsizetype>> Functions;
        int Room = 0;
        // The most rows each function with corner rows may write.
        std::vector<std::pair<const TObjectFunction*, int>> Rows;
        bool SizedAlike(const TCornerFit& Other) const
        {
            return MinValue == Other.MinValue && MaxValue == Other.MaxValue && Pixels == Other.Pixels &&
                   Functions == Other.Functions;
        }
    };
    struct TCornerLayout;
    // The pixels the top offset grows by for the rows of the functions of
    // Counts with the values from MinValue to MaxValue (marks reaching Marks
    // past theirs): the room kept while they and the pane stay as they are,
    // else sized again (SizeCornerRoom).
    int KeepCornerRoom(const TCornerCounts& Counts, const std::vector<TMarkReach>& Marks, double MinValue,
                       double MaxValue);
    // The least room that holds the most rows of each function in the
    // pane's top right corner above what is drawn in their columns, the
    // candles keeping 85 % of their height; into Rows, how many rows of
    // each stand clear in it from the legend's row down.
    int SizeCornerRoom(const TCorners& Corners, const std::vector<TMarkReach>& Marks, double MinValue,
                       double MaxValue, std::vector<std::pair<const TObjectFunction*, int>>& Rows) const;
    // Where the rows of Corners stand from row First down, and what is drawn in their columns.
    TCornerLayout CornerLayout(const TCorners& Corners, int First) const;

    int FPos = 0;
    QPointer<TKivoChart> FChart;
    bool FIsCandle = false;
    QPointer<TChartSetupBand> FSetupBand;
    QPointer<TKivoChartQuote> FQuote;
    int FMaxPos = 0;
    int FMinPos = 0;
    QPointer<ChartAxis> FRightAxis;             // owned
    QPointer<ChartAnnotationTool> FCloseButton; // owned
    TSubChartGroup* FSubChart;                  // owned
    QPointer<TColorLineToolEx> FColorLine;      // owned
    TPlotItem* FSignal;                         // owned
    bool FSignalMade = false;
    std::optional<TCornerFit> FCorner;
};

class TSubChartGroup : public TCollection {
    Q_OBJECT
public:
    explicit TSubChartGroup(TChartItem* AOwner = nullptr);

    TChartItem* ChartItem() const { return FChartItem; }
    TChartGroup* ChartGroup() const;
    TSubChartItem* Add();
    TSubChartItem* GetItem(int Index) const;
    TSubChartItem* operator[](int Index) const { return GetItem(Index); }
    // The last sub item of exactly that strategy; nullptr when none.
    TSubChartItem* Find(const QString& Strategy) const;

protected:
    TCollectionItem* NewItem() override;

private:
    TChartItem* FChartItem = nullptr;
};

class TSubChartItem : public TCollectionItem {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;
    // Menu item tags.
    static constexpr int MenuSetup = 1;
    static constexpr int MenuDelete = 2;

    // Joins the list and takes its pane; makes the popup menu.
    explicit TSubChartItem(TCollection* Collection = nullptr);
    // Frees the menu, the function and the host series.
    ~TSubChartItem() override;

    TSubChartGroup* Owner() const { return FOwner; }
    QMenu* Menu() const { return FMenu.data(); }
    TChartItem* ChartItem() const { return FChartItem.data(); }
    QObject* ChartGroup() const { return FChartGroup.data(); }
    void SetChartGroup(QObject* Value) { FChartGroup = Value; }
    TKivoChartQuote* Quote() const { return FQuote.data(); }
    void SetQuote(TKivoChartQuote* Value);
    const QString& Strategy() const { return FStrategy; }
    void SetStrategy(const QString& Value) { FStrategy = Value; }
    // The host series (owned).
    ChartSeries* Chart() const { return FChart.data(); }
    void SetChart(ChartSeries* Value) { FChart = Value; }
    // The indicator function (owned).
    ChartFunction* Func() const { return FFunc.data(); }
    void SetFunc(ChartFunction* Value) { FFunc = Value; }
    TSetupChartItem* SetupItem() const { return FSetupItem.data(); }
    // Stores it and points it back to this sub item.
    void SetSetupItem(TSetupChartItem* Value);
    const TNotifyEvent& OnMenuClick() const { return FOnMenuClick; }
    // Stores the handler; every menu item calls it with itself as sender.
    void SetOnMenuClick(TNotifyEvent Value);

    // Forgets menu, function and host series without freeing them.
    void Clear();
    // Full recalculation of the function, when there is one.
    void Reset();
    // Frees the setup item.
    void RemoveBand();
    void UpdateSetup() {}
    // Takes over chart group, quote store, strategy, menu handler, menu,
    // function and host series of Source (which is then Cleared by the caller).
    using TCollectionItem::Assign;
    void Assign(TSubChartItem* Source);

    // The sub item a menu item points back to.
    static TSubChartItem* FromAction(const QAction* Action);

private:
    void MakeMenu();
    void BindMenu();

    TSubChartGroup* FOwner = nullptr;
    QPointer<QMenu> FMenu;  // owned
    QPointer<TChartItem> FChartItem;
    QPointer<QObject> FChartGroup;
    QPointer<TKivoChartQuote> FQuote;
    QString FStrategy;
    QPointer<ChartSeries> FChart;
    QPointer<ChartFunction> FFunc;
    QPointer<TSetupChartItem> FSetupItem;
    TNotifyEvent FOnMenuClick;
};

}  // namespace kivo
