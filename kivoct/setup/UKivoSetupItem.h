#pragma once
// Setup items: the complete description of one indicator or trading signal as
// the chart uses it (menu section, name, indicator or signal, pane, display
// modes, parameters, plots, base lines, trade settings, the function class
// that computes it), and item lists (TSetupChartItems): ordered, owning lists
// of the items of one period with their own INF format (the catalogue file).
// The catalogue holds one item per registered class and period; the chart's
// pane layout holds copies of them. Indicator classes fill a fresh item in
// their RegClass and RegSetup through AddMode, AddVar, AddPlot and AddBase.
// User-interface thread only.
//
// An item lives in one list at a time; freeing it takes it out of its list.
//
// Catalogue file format of a list (P its period, N its name, "CHART" or
// "SIGNAL" in the catalogue): [P N] COUNT; [P N_i] SECTION, STRATEGY;
// [P strategy] ACTIVE, SUB_TYPE, PLOT_COUNT, VAR_COUNT; [P strategy_PLOT_j]
// NAME, SERIES and the plot's settings and legend keys; [P strategy_VAR_j]
// NAME, VALUE.
//
//   void TMyFunction::RegClass(TSetupChartItem* Item)
//   {
//       Item->SetSection("가격 지표");
//       Item->SetStrategy("MA");
//       Item->AddMode("단순", "단순 이동평균");
//   }
//   void TMyFunction::RegSetup(TSetupChartItem* Item)
//   {
//       Item->AddPlot("MA", "LINE", 1);
//       Item->AddVar("기간", 20);
//       Item->AddBase("기준", 0, 0, 1, 0, false);
//   }

#include "kivoct/util/SetupValue.h"
#include "kivoct/util/UKivoChartDef.h"
#include "kivoct/setup/UKivoSetupObject.h"
#include "kivoct/setup/UKivoSetupTrade.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace kivo {

class TCustomIniFile;
class TSetupChartItems;

class TSetupChartItem : public QObject {
    Q_OBJECT
public:
    // With an item list as owner the item takes its owner and period from it
    // (it is not put into the list: the list's Add does that).
    explicit TSetupChartItem(QObject* AOwner = nullptr);
    ~TSetupChartItem() override;

    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    bool Single() const { return FSingle; }
    void SetSingle(bool Value) { FSingle = Value; }
    bool SingleLegend() const { return FSingleLegend; }
    void SetSingleLegend(bool Value) { FSingleLegend = Value; }
    TSetupChartItems* Owner() const { return FOwner; }
    int BandIndex() const { return FBandIndex; }
    void SetBandIndex(int Value) { FBandIndex = Value; }
    // The item's entry number in its pane's file sections while the pane saves or
    // loads it (signals first, then indicators); -1 outside, where the position
    // in its own list counts.
    int BandEntry() const { return FBandEntry; }
    void SetBandEntry(int Value) { FBandEntry = Value; }
    int Period() const { return FPeriod; }
    void SetPeriod(int Value) { FPeriod = Value; }
    int Step() const { return FStep; }
    void SetStep(int Value) { FStep = Value; }
    int Mode() const { return FMode; }
    // Negative or beyond the modes: mode 0, legend unchanged; else that mode
    // with its title (blanks trimmed) as legend.
    void SetMode(int Value);
    int ModeCount() const { return GetModeCount(); }
    int GetModeCount() const { return int(FModeTitle.size()); }
    TChartMode ChartMode() const { return FChartMode; }
    void SetChartMode(TChartMode Value) { FChartMode = Value; }
    TChartType ChartType() const { return FChartType; }
    void SetChartType(TChartType Value) { FChartType = Value; }
    TBandType BandType() const { return FBandType; }
    void SetBandType(TBandType Value) { FBandType = Value; }
    const QString& Section() const { return FSection; }
    void SetSection(const QString& Value) { FSection = Value; }
    const QString& Strategy() const { return FStrategy; }
    void SetStrategy(const QString& Value) { FStrategy = Value; }
    const QString& Legend() const { return FLegend; }
    void SetLegend(const QString& Value) { FLegend = Value; }
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    int Multiplier() const { return FMultiplier; }
    void SetMultiplier(int Value) { FMultiplier = Value; }
    // The live function computing this item (set by the chart; not owned).
    QObject* Func() const { return FFunc; }
    void SetFunc(QObject* Value) { FFunc = Value; }
    TFunctionClass FuncClass() const { return FFuncClass; }
    void SetFuncClass(TFunctionClass Value) { FFuncClass = Value; }
    TSetupChartVars* Vars() const { return FVars; }
    TSetupChartPlots* Plots() const { return FPlots; }
    TSetupChartBaseLines* Bases() const { return FBases; }
    TTradeSetup& TradeSetup() { return FTradeSetup; }
    const TTradeSetup& TradeSetup() const { return FTradeSetup; }
    // The chart's sub item showing this item and the pane layout entry holding it (not owned).
    void* SubItem() const { return FSubItem; }
    void SetSubItem(void* Value) { FSubItem = Value; }
    void* SetupBand() const { return FSetupBand; }
    void SetSetupBand(void* Value) { FSetupBand = Value; }
    const QStringList& ModeTitle() const { return FModeTitle; }
    const QStringList& ModeMemo() const { return FModeMemo; }

    // Appends a mode; the legend follows the current mode's title (untrimmed)
    // once it exists. Returns the mode count.
    int AddMode(const QString& Title, const QString& Memo);
    // Next mode, back to 0 after the last; the legend is not changed.
    int IncMode();
    // An existing parameter (a-z case ignored) gets Value, its default kept; a
    // new one gets Value as value and default.
    TSetupChartVar* AddVar(const QString& VarName, const TSetupValue& Value);
    // Sets an existing parameter; nullptr (nothing created) when missing.
    TSetupChartVar* SetVar(const QString& VarName, const TSetupValue& Value);
    // Finds or appends the parameter; its value := the float "VALUE" of Section
    // (a whole number for a parameter registered with one).
    TSetupChartVar* LoadVar(TCustomIniFile& Inf, const QString& Section, const QString& VarName);
    // An existing plot is returned unchanged; else a new one of that kind and period.
    TSetupChartPlot* AddPlot(const QString& PlotName, const QString& SeriesName, int Period);
    // An existing base line is returned unchanged; else a new one.
    TSetupChartBaseLine* AddBase(const QString& BaseLineName, double Value, TColor Color, int Width, int Style,
                                 bool ValueVisible);

    // Copies the description (not owner, band index, period, step, function,
    // sub item, layout entry); the trade settings only for a signal.
    virtual void Assign(const TSetupChartItem* Source);
    // Empties parameters, plots and base lines; inactive, no legend, band
    // index -1, period 0, an indicator, no section or strategy.
    void Clear();
    // Index in the owning list; -1 without one.
    int GetPos() const;
    int Pos() const { return GetPos(); }
    // Section in the chart's INF files: "BAND<period>_<band>_<pos>" when placed
    // in a pane, else "<strategy>_<period>" and "_<pos>" within a list.
    QString DespSection() const;
    // Parameter values as one text: "5,20,60".
    virtual QString DespSetup() const;
    // The item in its DespSection (and the plot sections below it).
    virtual void Load(TCustomIniFile& Inf);
    virtual void Save(TCustomIniFile& Inf) const;

private:
    friend class TSetupChartItems;

    bool FActive = false;
    bool FSingle = false;
    bool FSingleLegend = false;
    TSetupChartItems* FOwner = nullptr;
    int FBandIndex = -1;
    int FBandEntry = -1;
    int FPeriod = 0;
    int FStep = 0;
    int FMode = 0;
    TChartMode FChartMode = cmActive;
    TChartType FChartType = ctChart;
    TBandType FBandType = csChart;
    QString FSection;
    QString FStrategy;
    QString FLegend;
    int FTag = 0;
    int FMultiplier = 0;
    QObject* FFunc = nullptr;
    TFunctionClass FFuncClass = nullptr;
    TSetupChartVars* FVars;           // owned
    TSetupChartPlots* FPlots;         // owned
    TSetupChartBaseLines* FBases;     // owned
    TTradeSetup FTradeSetup;
    void* FSubItem = nullptr;
    void* FSetupBand = nullptr;
    QStringList FModeTitle;
    QStringList FModeMemo;
};

class TSetupChartItems : public QObject {
    Q_OBJECT
public:
    TSetupChartItems(QObject* AOwner, TChartType ChartType, int Period);
    ~TSetupChartItems() override;

    TChartType ChartType() const { return FChartType; }
    int BandIndex() const { return FBandIndex; }
    // Sets the value in the list and in every item.
    void SetBandIndex(int Value);
    int Period() const { return FPeriod; }
    void SetPeriod(int Value);
    const QString& Path() const { return FPath; }
    void SetPath(const QString& Value) { FPath = Value; }
    // Suffix of the list's sections in the catalogue file.
    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }

    int Count() const { return int(FItems.size()); }
    TSetupChartItem* GetItem(int Index) const;
    TSetupChartItem* operator[](int Index) const { return GetItem(Index); }
    // Inserts Item before Index when 0 <= Index < Count (it does not replace);
    // the item's owner is not changed.
    void SetItem(int Index, TSetupChartItem* Item);

    // A new item of this list filled by the class's RegClass then RegSetup;
    // nullptr for a null class.
    TSetupChartItem* Add(TFunctionClass aClass);
    // A new indicator item with the list's band index and period.
    TSetupChartItem* Add(const QString& Section, const QString& Strategy);
    // A copy of SetupItem with this list's period (a signal copy goes to the price pane).
    TSetupChartItem* Add(const TSetupChartItem* SetupItem);
    // Empties the list, then appends a copy of each item of Source.
    void Assign(const TSetupChartItems* Source);
    // Empties the list, then registers the class of each item of Source afresh
    // with this list's period (items without a class are skipped).
    void Registry(const TSetupChartItems* Source);
    // Frees every item.
    void Clear();
    // Frees every item of exactly that strategy.
    void Delete(const QString& Strategy);
    // Frees the first item that is SetupItem.
    void Delete(TSetupChartItem* SetupItem);
    // The Pos-th item (from 0; negative counts as 0) of exactly that strategy.
    TSetupChartItem* Find(const QString& Strategy, int Pos = 0) const;
    // Takes the item out without freeing it; its former position or -1.
    int Pop(TSetupChartItem* SetupItem);
    // Appends the item without any check.
    void Push(TSetupChartItem* SetupItem);
    // Takes the item out (its destructor calls this).
    void RemoveItem(TSetupChartItem* Item);

    // The catalogue file format. Load of a strategy the list already holds goes
    // into its first item (a plot or parameter of it that no section names is
    // noted in the load report); other strategies are appended.
    void Load(TCustomIniFile& Inf);
    void Save(TCustomIniFile& Inf) const;

private:
    friend class TSetupChartItem;
    TSetupChartItem* Append(TSetupChartItem* Item);

    int FBandIndex = -1;
    QString FPath;
    QString FName;
    std::vector<TSetupChartItem*> FItems;  // owned
    TChartType FChartType;
    int FPeriod;
};

}  // namespace kivo
