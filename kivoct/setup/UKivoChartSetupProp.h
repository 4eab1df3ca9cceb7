#pragma once
// The chart's properties (its Prop): the chart-wide display settings (grid
// and date lines, label margins, colours, pane separators, alarm times), the
// chart's instrument and current period, and one period item per period slot
// 1 to 7 with the bars kept and shown, the period's price and volume moving
// averages (MA0 ... MA19, VMA0 ... VMA9) and its pane layout. The chart
// creates it with itself as owner and connects OnChangeView; the host reads
// and edits it; the chart group, drawing and chart bar read it. It owns the
// chart setup file (default "기본설정.INF" in the current folder):
//   per period p, in order: [PROP_p] CANDLE_FRONT, MAX_CNT, VIEW_CNT; the
//   pane layout's BAND sections; the MA and VMA items' own sections;
//   then [PROP_MAIN] with the chart-wide settings.
// User-interface thread only.
//
//   TChartSetupProp prop(chart);
//   prop.SetSetup(&catalogue);             // before a load: panes find their items there
//   QString why;
//   if (!prop.Load(dir + "/chart.INF", &why))   // a missing file changes nothing (true)
//       ...                                      // why: what was wrong (added); the file is kept aside
//   prop.CurrentProp()->SetViewCount(120); // raises OnChangeView
//   if (!prop.Save(dir + "/chart.INF", &why))   // the old file stays whole
//       ...

#include "kivoct/setup/SetupFileGuard.h"
#include "kivoct/util/UKivoChartDef.h"
#include "platform/chart/ChartTypes.h"
#include "platform/chart/ChartWidget.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace kivo {

class TChartSetupBands;
class TChartSetupProp;
class TCustomIniFile;
class TFunctionClassRegistry;
class TKivoChartQuote;
class TKivoChartSetup;
class TSetupChartGroup;
class TSetupChartItems;

// The chart's view size changed: the bars kept and the bars shown.
using TOnChangeView = std::function<void(QObject* Sender, int TotalCount, int ViewCount)>;

class TChartSetupPropItem : public QObject {
    Q_OBJECT
public:
    static constexpr int CandleMACount = 20;
    static constexpr int VolumeMACount = 10;
    static constexpr int MinViewCount = 20;

    // Builds the moving-average lists from the owner's class registry.
    explicit TChartSetupPropItem(TChartSetupProp* AOwner);
    ~TChartSetupPropItem() override;

    TChartSetupProp* Owner() const { return FOwner; }
    int Period() const { return FPeriod; }
    // Also the period of the layout and of both moving-average lists.
    void SetPeriod(int Value);
    bool CandleFront() const { return FCandleFront; }
    void SetCandleFront(bool Value) { FCandleFront = Value; }
    int MaxCount() const { return FMaxCount; }
    void SetMaxCount(int Value) { FMaxCount = Value; }
    int ViewCount() const { return FViewCount; }
    // Negative: ignored; below 20: 20; then OnChangeView(chart, MaxCount, ViewCount).
    void SetViewCount(int Value);
    // The view to restore, saved as VIEW_CNT; 0 until the period is shown or
    // a layout that showed it is loaded (a period never shown saves 0).
    int ViewDefault() const { return FViewDefault; }
    void SetViewDefault(int Value) { FViewDefault = Value; }
    TSetupChartItems* CandleMA() const { return FCandleMA; }
    TSetupChartItems* VolumeMA() const { return FVolumeMA; }
    TSetupChartGroup* SetupGroup() const { return FSetupGroup; }
    // Also the layout's (and every pane's) group.
    void SetSetupGroup(TSetupChartGroup* Value);
    TChartSetupBands* SetupBands() const { return FSetupBands; }

    void Load(TCustomIniFile& Inf);
    void Save(TCustomIniFile& Inf);

private:
    TChartSetupProp* FOwner;
    int FPeriod = 0;
    bool FCandleFront = false;
    int FMaxCount = 800;
    int FViewCount = 200;
    int FViewDefault = 0;
    TSetupChartItems* FCandleMA;   // owned
    TSetupChartItems* FVolumeMA;   // owned
    TSetupChartGroup* FSetupGroup = nullptr;
    TChartSetupBands* FSetupBands;  // owned
};

class TChartSetupProp : public QObject {
    Q_OBJECT
    // The published settings (the host's forms and property bindings reach them by name).
    Q_PROPERTY(bool CandleSkip READ CandleSkip WRITE SetCandleSkip)
    Q_PROPERTY(bool CandleFront READ CandleFront WRITE SetCandleFront)
    Q_PROPERTY(bool CandleHighLow READ CandleHighLow WRITE SetCandleHighLow)
    Q_PROPERTY(int RightMargin READ RightMargin WRITE SetRightMargin)
    Q_PROPERTY(bool VertLineVisible READ VertLineVisible WRITE SetVertLineVisible)
    Q_PROPERTY(bool HorzLineVisible READ HorzLineVisible WRITE SetHorzLineVisible)
    Q_PROPERTY(bool DateLineVisible READ DateLineVisible WRITE SetDateLineVisible)
    Q_PROPERTY(int VertLineStyle READ VertLineStyle WRITE SetVertLineStyle)
    Q_PROPERTY(int HorzLineStyle READ HorzLineStyle WRITE SetHorzLineStyle)
    Q_PROPERTY(int DateLineStyle READ DateLineStyle WRITE SetDateLineStyle)
    Q_PROPERTY(int VertLineColor READ VertLineColor WRITE SetVertLineColor)
    Q_PROPERTY(int HorzLineColor READ HorzLineColor WRITE SetHorzLineColor)
    Q_PROPERTY(int DateLineColor READ DateLineColor WRITE SetDateLineColor)
    Q_PROPERTY(bool SeparateWide READ SeparateWide WRITE SetSeparateWide)
    Q_PROPERTY(int SeparateColor READ SeparateColor WRITE SetSeparateColor)
    Q_PROPERTY(int SeparateWidth READ SeparateWidth WRITE SetSeparateWidth)
    Q_PROPERTY(bool LeftLable READ LeftLable WRITE SetLeftLable)
    Q_PROPERTY(bool RightLable READ RightLable WRITE SetRightLable)
    Q_PROPERTY(int BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(QImage CloseButton READ CloseButton WRITE SetCloseButton)
    Q_PROPERTY(int LegendGap READ LegendGap WRITE SetLegendGap)
    Q_PROPERTY(int CursorType READ CursorType WRITE SetCursorType)
    Q_PROPERTY(int CrossLabelColor READ CrossLabelColor WRITE SetCrossLabelColor)
    Q_PROPERTY(int CrossLabelFontColor READ CrossLabelFontColor WRITE SetCrossLabelFontColor)
    Q_PROPERTY(bool AdjustStock READ AdjustStock WRITE SetAdjustStock)
    Q_PROPERTY(bool AlarmCheck1 READ AlarmCheck1 WRITE SetAlarmCheck1)
    Q_PROPERTY(bool AlarmCheck2 READ AlarmCheck2 WRITE SetAlarmCheck2)
    Q_PROPERTY(bool AlarmCheck3 READ AlarmCheck3 WRITE SetAlarmCheck3)
    Q_PROPERTY(QString AlarmTime1 READ AlarmTime1 WRITE SetAlarmTime1)
    Q_PROPERTY(QString AlarmTime2 READ AlarmTime2 WRITE SetAlarmTime2)
    Q_PROPERTY(QString AlarmTime3 READ AlarmTime3 WRITE SetAlarmTime3)
    Q_PROPERTY(QString AlarmTitle1 READ AlarmTitle1 WRITE SetAlarmTitle1)
    Q_PROPERTY(QString AlarmTitle2 READ AlarmTitle2 WRITE SetAlarmTitle2)
    Q_PROPERTY(QString AlarmTitle3 READ AlarmTitle3 WRITE SetAlarmTitle3)
public:
    static constexpr int PeriodCount = 7;
    static constexpr int LabelMargin = 55;

    // AOwner: the chart (may be nullptr in tools and tests); Quote: its quote
    // store; Registry: where the moving-average classes are found (the
    // package's registry when nullptr).
    explicit TChartSetupProp(ChartWidget* AOwner = nullptr, TKivoChartQuote* Quote = nullptr,
                             TFunctionClassRegistry* Registry = nullptr);
    ~TChartSetupProp() override;

    // "기본설정.INF" in the current folder.
    static QString DefaultFileName();

    ChartWidget* Chart() const { return FChart.data(); }
    TKivoChartQuote* Quote() const { return FQuote; }
    TFunctionClassRegistry& ClassRegistry() const { return *FRegistry; }
    const TOnChangeView& OnChangeView() const { return FOnChangeView; }
    void SetOnChangeView(TOnChangeView Value) { FOnChangeView = std::move(Value); }

    bool CandleSkip() const { return FCandleSkip; }
    void SetCandleSkip(bool Value) { FCandleSkip = Value; }
    bool CandleFront() const { return FCandleFront; }
    void SetCandleFront(bool Value) { FCandleFront = Value; }
    bool CandleHighLow() const { return FCandleHighLow; }
    void SetCandleHighLow(bool Value) { FCandleHighLow = Value; }
    int RightMargin() const { return FRightMargin; }
    // Negative or unchanged: ignored; else also the bottom axis's maximum offset.
    void SetRightMargin(int Value);
    bool VertLineVisible() const { return FVertLineVisible; }
    void SetVertLineVisible(bool Value) { FVertLineVisible = Value; }
    bool HorzLineVisible() const { return FHorzLineVisible; }
    void SetHorzLineVisible(bool Value) { FHorzLineVisible = Value; }
    bool DateLineVisible() const { return FDateLineVisible; }
    void SetDateLineVisible(bool Value) { FDateLineVisible = Value; }
    int VertLineStyle() const { return FVertLineStyle; }
    void SetVertLineStyle(int Value) { FVertLineStyle = Value; }
    int HorzLineStyle() const { return FHorzLineStyle; }
    void SetHorzLineStyle(int Value) { FHorzLineStyle = Value; }
    int DateLineStyle() const { return FDateLineStyle; }
    void SetDateLineStyle(int Value) { FDateLineStyle = Value; }
    TColor VertLineColor() const { return FVertLineColor; }
    void SetVertLineColor(TColor Value) { FVertLineColor = Value; }
    TColor HorzLineColor() const { return FHorzLineColor; }
    void SetHorzLineColor(TColor Value) { FHorzLineColor = Value; }
    TColor DateLineColor() const { return FDateLineColor; }
    void SetDateLineColor(TColor Value) { FDateLineColor = Value; }
    bool SeparateWide() const { return FSeparateWide; }
    void SetSeparateWide(bool Value) { FSeparateWide = Value; }
    TColor SeparateColor() const { return FSeparateColor; }
    void SetSeparateColor(TColor Value) { FSeparateColor = Value; }
    int SeparateWidth() const { return FSeparateWidth; }
    void SetSeparateWidth(int Value) { FSeparateWidth = Value; }
    bool LeftLable() const { return FLeftLable; }
    void SetLeftLable(bool Value) { FLeftLable = Value; }
    bool RightLable() const { return FRightLable; }
    void SetRightLable(bool Value) { FRightLable = Value; }
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value) { FBackColor = Value; }
    const QImage& CloseButton() const { return FCloseButton; }
    void SetCloseButton(const QImage& Value) { FCloseButton = Value; }
    int LegendGap() const { return FLegendGap; }
    void SetLegendGap(int Value) { FLegendGap = Value; }
    const ChartFont& LegendFont() const { return FLegendFont; }
    void SetLegendFont(const ChartFont& Value) { FLegendFont = Value; }
    const ChartFont& PriceFont() const { return FPriceFont; }
    void SetPriceFont(const ChartFont& Value) { FPriceFont = Value; }
    const ChartFont& GoldDeadFont() const { return FGoldDeadFont; }
    void SetGoldDeadFont(const ChartFont& Value) { FGoldDeadFont = Value; }
    int CursorType() const { return FCursorType; }
    void SetCursorType(int Value) { FCursorType = Value; }
    TColor CrossLabelColor() const { return FCrossLabelColor; }
    void SetCrossLabelColor(TColor Value) { FCrossLabelColor = Value; }
    TColor CrossLabelFontColor() const { return FCrossLabelFontColor; }
    void SetCrossLabelFontColor(TColor Value) { FCrossLabelFontColor = Value; }
    bool AdjustStock() const { return FAdjustStock; }
    void SetAdjustStock(bool Value) { FAdjustStock = Value; }
    // Alarms 1 to 3; other numbers read false / empty and write nothing.
    bool AlarmCheck(int n) const;
    void SetAlarmCheck(int n, bool Value);
    QString AlarmTime(int n) const;
    void SetAlarmTime(int n, const QString& Value);
    QString AlarmTitle(int n) const;
    void SetAlarmTitle(int n, const QString& Value);
    bool AlarmCheck1() const { return AlarmCheck(1); }
    void SetAlarmCheck1(bool Value) { SetAlarmCheck(1, Value); }
    QString AlarmTime1() const { return AlarmTime(1); }
    void SetAlarmTime1(const QString& Value) { SetAlarmTime(1, Value); }
    QString AlarmTitle1() const { return AlarmTitle(1); }
    void SetAlarmTitle1(const QString& Value) { SetAlarmTitle(1, Value); }
    bool AlarmCheck2() const { return AlarmCheck(2); }
    void SetAlarmCheck2(bool Value) { SetAlarmCheck(2, Value); }
    QString AlarmTime2() const { return AlarmTime(2); }
    void SetAlarmTime2(const QString& Value) { SetAlarmTime(2, Value); }
    QString AlarmTitle2() const { return AlarmTitle(2); }
    void SetAlarmTitle2(const QString& Value) { SetAlarmTitle(2, Value); }
    bool AlarmCheck3() const { return AlarmCheck(3); }
    void SetAlarmCheck3(bool Value) { SetAlarmCheck(3, Value); }
    QString AlarmTime3() const { return AlarmTime(3); }
    void SetAlarmTime3(const QString& Value) { SetAlarmTime(3, Value); }
    QString AlarmTitle3() const { return AlarmTitle(3); }
    void SetAlarmTitle3(const QString& Value) { SetAlarmTitle(3, Value); }
    bool FirstAdd() const { return FFirstAdd; }
    void SetFirstAdd(bool Value) { FFirstAdd = Value; }

    TKivoChartSetup* Setup() const { return FSetup; }
    // Gives period item n the catalogue's group of period n (none without a catalogue).
    void SetSetup(TKivoChartSetup* Value);
    const QString& IndexKey() const { return FIndexKey; }
    // Exactly three parts ("2..001" has three): Market, Category and Code
    // from them; any other count changes nothing. A key whose parts a layout
    // cannot hold ("1.S.삼성전자") is taken, and Save refuses it.
    void SetIndexKey(const QString& Value);
    const QString& Market() const { return FMarket; }
    void SetMarket(const QString& Value);
    const QString& Category() const { return FCategory; }
    void SetCategory(const QString& Value);
    const QString& Code() const { return FCode; }
    void SetCode(const QString& Value);
    int Period() const { return FPeriod; }
    void SetPeriod(int Value) { FPeriod = Value; }
    int Step() const { return FStep; }
    void SetStep(int Value) { FStep = Value; }
    int FilePeriod() const { return FFilePeriod; }
    int FileStep() const { return FFileStep; }
    // The date of creation, "YYYYMMDD".
    const QString& Today() const { return FToday; }

    // The item of list position 0 to 6; nullptr outside (logged).
    int Count() const { return int(FItems.size()); }
    TChartSetupPropItem* GetItem(int Index) const;
    TChartSetupPropItem* operator[](int Index) const { return GetItem(Index); }
    // Inserts Item before Index when 0 <= Index < Count; the object owns it.
    void SetItem(int Index, TChartSetupPropItem* Item);
    // Period 1 to 7; nullptr for any other number.
    TChartSetupPropItem* GetProp(int Period) const;
    TChartSetupBands* GetBands(int Period) const;
    TChartSetupPropItem* CurrentProp() const { return GetProp(FPeriod); }
    TChartSetupBands* CurrentBands() const { return GetBands(FPeriod); }
    // Empties the layout of period 1 to 7.
    void BandClear(int Period);
    // Extents of the current period's panes afresh.
    void BandResize();
    // The current period's price pane shows its value axis inverted.
    bool IsInvert() const;
    // The display settings onto the chart: bottom axis offset and grid,
    // colour, label margins.
    void UpdateProp();

    // A missing file changes nothing (true). A file that does not load whole
    // (unreadable, cut short, a pane or value that could not be taken) gives
    // what could be read, false, a log line and what was wrong added to Error
    // (true leaves Error as it was); it is kept aside before any save can
    // write over it (SetupFileGuard.h).
    bool Load(const QString& sFileName = QString(), QString* Error = nullptr);
    // Writes a fresh file and replaces the old one only once the new one is
    // complete. False (old file whole, a log line, Error) when it cannot be
    // written, when it is a file that did not load whole and could not be
    // kept aside, or when a part of the instrument's key is one the next load
    // would refuse (SetupKeyPartHeld: "1.F.101-W9"; the reason is the load's);
    // what was wrong is added to Error (true leaves it as it was).
    bool Save(const QString& sFileName = QString(), QString* Error = nullptr);

private:
    QPointer<ChartWidget> FChart;
    TKivoChartQuote* FQuote;
    TFunctionClassRegistry* FRegistry;
    TOnChangeView FOnChangeView;
    TSetupFileGuard FFiles;

    bool FCandleSkip = false;
    bool FCandleFront = false;
    bool FCandleHighLow = false;
    int FRightMargin = 20;
    bool FVertLineVisible = false;
    bool FHorzLineVisible = true;
    bool FDateLineVisible = false;
    int FVertLineStyle = 1;
    int FHorzLineStyle = 1;
    int FDateLineStyle = 0;
    TColor FVertLineColor = 0xC0C0C0;
    TColor FHorzLineColor = 0x800080;
    TColor FDateLineColor = 0xC0C0C0;
    bool FSeparateWide = false;
    TColor FSeparateColor = 0xAFAFAF;
    int FSeparateWidth = 2;
    bool FLeftLable = true;
    bool FRightLable = true;
    TColor FBackColor = 0xFFFFFF;
    QImage FCloseButton;
    int FLegendGap = 4;
    ChartFont FLegendFont;
    ChartFont FPriceFont;
    ChartFont FGoldDeadFont;
    int FCursorType = 0;
    TColor FCrossLabelColor = 0x00FFFF;
    TColor FCrossLabelFontColor = 0;
    bool FAdjustStock = false;
    bool FAlarmCheck[3] = {false, false, false};
    QString FAlarmTime[3];
    QString FAlarmTitle[3];
    bool FFirstAdd = true;
    TKivoChartSetup* FSetup = nullptr;
    QString FIndexKey;
    QString FMarket, FCategory, FCode;
    int FPeriod = 1;
    int FStep = 0;
    int FFilePeriod = 1;
    int FFileStep = 0;
    QString FToday;
    std::vector<TChartSetupPropItem*> FItems;  // owned, period 1 first
};

}  // namespace kivo
