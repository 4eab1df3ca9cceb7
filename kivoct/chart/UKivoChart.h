#pragma once
// kivoct/chart/: the chart's assembly: this component, its pane group and
// panes, the factory, drawing, cursor and chart bar; it uses every folder
// below it and the indicator engine.
//
// The chart control the host places on its screens: the chart layer's chart
// with the chart package composed on it: the properties and pane layout
// (Prop), the drawing object, the factory, the pane group and the chart bar
// with its zoom slider and scroll bar. The host binds the quote store, the
// bar store shown and the catalogue, adds or deletes indicators by name,
// loads and saves the layout, and after each arrival of data calls
// ChartUpdate (new or changed history) or ChartLastUpdate (a real-time change
// of the last bar). User-interface thread only.
//
//   TKivoChart chart;
//   chart.SetQuote(&quote);  chart.SetSetup(&setup);
//   chart.Load(file, &why);  chart.SetValue(quote.Find(key, 1, 0));
//   chart.ChartBar()->SetTrack(&slider);  chart.ChartBar()->SetScrol(&scroll);
//   chart.Reset();
//   chart.ChartUpdate(key, 1, 0, {});        // after history arrived
//   chart.ChartLastUpdate(key, 1, 0, {});    // after each tick

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/util/UKivoChartDef.h"
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "platform/chart/ChartWidget.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace kivo {

class TChartBar;
class TChartCursor;
class TChartDraw;
class TChartFactory;
class TChartGroup;
class TKivoChartSetup;
class TSetupChartItem;
class TSubChartItem;

// The last bar as seen at the previous update.
struct TLastValue {
    QString Key;
    int Count = 0;
    double O = 0, H = 0, L = 0, C = 0, V = 0;
};

using TOnMenuSetup = std::function<void(QObject* Sender, TSubChartItem* aItem)>;
using TOnChangeCursor =
    std::function<void(QObject* Sender, int X, int Y, int Pos, const double& XValue, const double& YValue)>;
using TOnChangeStrategy = std::function<void(QObject* Sender, TChartType ChartType, const QString& Strategy, int Mode)>;

class TKivoChart : public ChartWidget {
    Q_OBJECT
public:
    explicit TKivoChart(QWidget* AOwner = nullptr);
    // Frees the panes first, then the factory, drawing object, chart bar and
    // properties: no indicator outlives what it points to.
    ~TKivoChart() override;

    TKivoChartQuote* Quote() const { return FQuote.data(); }
    void SetQuote(TKivoChartQuote* Value);
    TQuoteValue* QuoteValue() const { return FQuoteValue; }
    // The bar store shown; handed to the factory and every indicator.
    void SetValue(TQuoteValue* Value);
    TKivoChartSetup* Setup() const { return FSetup.data(); }
    void SetSetup(TKivoChartSetup* Value);
    // The chart's properties (owned; never replaced).
    TChartSetupProp* Prop() const { return FProp; }
    // Copies the published settings and the period layouts of Value.
    void SetProp(const TChartSetupProp* Value);
    TChartBar* ChartBar() const { return FChartBar; }
    TChartDraw* ChartDraw() const { return FChartDraw; }
    TChartGroup* ChartGroup() const { return FChartGroup; }
    TChartFactory* ChartFactory() const { return FChartFactory; }
    // The mouse controller; its tools are made by Loaded.
    TChartCursor* Cursor() const { return FChartCursor; }
    const TLastValue& LastValue() const { return FLastValue; }

    // ---- events
    const TOnMenuSetup& OnMenuSetup() const { return FOnMenuSetup; }
    void SetOnMenuSetup(TOnMenuSetup Value) { FOnMenuSetup = std::move(Value); }
    // Fired by the properties when the view count changes.
    void SetOnChangeView(TOnChangeView Value);
    const TOnChangeCursor& OnChangeCursor() const { return FOnChangeCursor; }
    void SetOnChangeCursor(TOnChangeCursor Value) { FOnChangeCursor = std::move(Value); }
    const TOnChangeStrategy& OnAddStrategy() const { return FOnAddStrategy; }
    void SetOnAddStrategy(TOnChangeStrategy Value) { FOnAddStrategy = std::move(Value); }
    const TOnChangeStrategy& OnDelStrategy() const { return FOnDelStrategy; }
    void SetOnDelStrategy(TOnChangeStrategy Value) { FOnDelStrategy = std::move(Value); }
    const TOnChangeStrategy& OnModeStrategy() const { return FOnModeStrategy; }
    void SetOnModeStrategy(TOnChangeStrategy Value) { FOnModeStrategy = std::move(Value); }

    // Once the host has set the chart up: the factory's base series (made on
    // first need otherwise) and the mouse controller's tools.
    void Loaded();
    // The properties from the setup file. True when it loaded whole or does
    // not exist (nothing changes), Error as it was; false with what was wrong
    // and where the damaged file was kept aside added to Error (a catalogue's
    // reason loaded into it before stays) and a log line.
    bool Load(const QString& sFileName, QString* Error = nullptr);
    // True once the file holds the properties whole, Error as it was; false
    // with the reason added to Error when it could not be written (the old
    // file stays) or is a damaged file that could not be kept aside. See
    // TChartSetupProp.
    bool Save(const QString& sFileName, QString* Error = nullptr);
    // Removes all panes and builds those of the current period.
    void Reset();
    TSubChartItem* Add(TSetupChartItem* Item);
    TSubChartItem* Add(TChartType ChartType, const QString& Strategy);
    void Delete(TSubChartItem* Item);
    void Delete(TSetupChartItem* Item);
    void Delete(TChartType ChartType, const QString& Strategy);
    void ChartUpdate(const QString& IndexKey, int Period, int Step, const QStringList& Fields);
    void ChartLastUpdate(const QString& IndexKey, int Period, int Step, const QStringList& Fields);
    // Bar width recomputed for the new size.
    void Resize();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void RefreshLastValue();

    QPointer<TKivoChartQuote> FQuote;
    TQuoteValue* FQuoteValue = nullptr;
    TLastValue FLastValue;
    QPointer<TKivoChartSetup> FSetup;
    TChartSetupProp* FProp = nullptr;         // owned
    TChartBar* FChartBar = nullptr;           // owned
    TChartDraw* FChartDraw = nullptr;         // owned
    TChartGroup* FChartGroup = nullptr;       // owned
    TChartFactory* FChartFactory = nullptr;   // owned
    TChartCursor* FChartCursor = nullptr;     // owned
    TOnMenuSetup FOnMenuSetup;
    TOnChangeCursor FOnChangeCursor;
    TOnChangeStrategy FOnAddStrategy;
    TOnChangeStrategy FOnDelStrategy;
    TOnChangeStrategy FOnModeStrategy;
};

}  // namespace kivo
