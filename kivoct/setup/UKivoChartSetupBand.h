#pragma once
// The pane layout of one period of a chart: the panes stacked from top to
// bottom (TChartSetupBand), each with its vertical extent in percent of the
// chart's height and the setup items of the indicators and signals it shows.
// The chart properties keep one layout per period slot (UKivoChartSetupProp);
// the chart group builds its panes on screen from the current period's layout
// and adds, moves and deletes entries here as the user changes the chart. The
// layout is saved in the chart setup file:
//   [BAND<p>]          BAND_CNT
//   [BAND<p>_<i>]      VERT_START, VERT_END (whole percent), SUB_CNT
//   [BAND<p>_<i>_<j>]  CHART_TYPE (0 indicator, 1 signal), SECTION, STRATEGY,
//                      then the item's own settings (signals first, then indicators)
// User-interface thread only.
//
// A layout owns its panes, a pane its two item lists. A pane on screen links
// itself to its band (SetChartItem); the link does not own the pane and reads
// as none once the pane is gone. The pane publishes the properties
// "VertStart" and "VertEnd" (doubles), which the band writes when its extent
// changes, and "Inverted" (its value axis), which IsInvert reads.
//
//   TChartSetupBands bands;
//   bands.SetPeriod(1);
//   bands.SetSetupGroup(setup.GetSetupGroup(1));
//   TChartSetupBand* pane = bands.Add(false);
//   pane->Add(setup.GetSetupGroup(1)->Find(ctChart, "MACD"));
//   bands.ResetSize();

#include "kivoct/util/UKivoChartDef.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

namespace kivo {

class TCustomIniFile;
class TChartSetupBands;
class TSetupChartGroup;
class TSetupChartItem;
class TSetupChartItems;

class TChartSetupBand : public QObject {
    Q_OBJECT
public:
    // Period and group from the owner; not put into the owner's list (the
    // layout's Add does that).
    explicit TChartSetupBand(TChartSetupBands* AOwner);
    // Frees both item lists and leaves the owner, which renumbers the rest.
    ~TChartSetupBand() override;

    TChartSetupBands* SetupBands() const { return FSetupBands; }
    int BandIndex() const { return FBandIndex; }
    // Also the band index of every item of both lists.
    void SetBandIndex(int Value);
    TSetupChartGroup* SetupGroup() const { return FSetupGroup; }
    void SetSetupGroup(TSetupChartGroup* Value) { FSetupGroup = Value; }
    int Period() const { return FPeriod; }

    // Top and bottom edge in percent (0 top, 100 bottom); written through to
    // the linked pane on screen.
    double VertStart() const { return FVertStart; }
    void SetVertStart(double Value);
    double VertEnd() const { return FVertEnd; }
    void SetVertEnd(double Value);

    TSetupChartItems* ChartSetup() const { return FChartSetup; }
    TSetupChartItems* SignalSetup() const { return FSignalSetup; }
    TSetupChartItems* List(TChartType ChartType) const;

    // The pane on screen showing this band; nullptr when none or freed.
    QObject* ChartItem() const { return FChartItem.data(); }
    void SetChartItem(QObject* Value) { FChartItem = Value; }

    // Appends a copy of the group's item of SetupItem's chart type and
    // strategy to the list of that type, linked to this pane, with the pane's
    // period and index. nullptr (logged) when the group holds no such item.
    TSetupChartItem* Add(const TSetupChartItem* SetupItem);
    void RemoveSetupItem(TSetupChartItem*) {}

    // The pane's sections, named from its BandIndex.
    void Load(TCustomIniFile& Inf);
    void Save(TCustomIniFile& Inf) const;

private:
    friend class TChartSetupBands;
    // Reads the sections of file entry Entry (the position the pane was
    // saved at); Sections bounds the entry count.
    void LoadEntry(TCustomIniFile& Inf, int Entry, int Sections);

    TChartSetupBands* FSetupBands;
    int FBandIndex = -1;
    TSetupChartGroup* FSetupGroup = nullptr;
    int FPeriod = 0;
    double FVertStart = 0;
    double FVertEnd = 0;
    TSetupChartItems* FChartSetup;   // owned
    TSetupChartItems* FSignalSetup;  // owned
    QPointer<QObject> FChartItem;
};

class TChartSetupBands : public QObject {
    Q_OBJECT
public:
    explicit TChartSetupBands(QObject* AOwner = nullptr);
    ~TChartSetupBands() override;

    int Period() const { return FPeriod; }
    // Given to each new pane.
    void SetPeriod(int Value) { FPeriod = Value; }
    TSetupChartGroup* SetupGroup() const { return FSetupGroup; }
    // Also on every pane.
    void SetSetupGroup(TSetupChartGroup* Value);
    // Position of the price and volume pane; -1 when none.
    int CandlePos() const { return FCandlePos; }
    void SetCandlePos(int Value) { FCandlePos = Value; }
    int VolumePos() const { return FVolumePos; }
    void SetVolumePos(int Value) { FVolumePos = Value; }

    int Count() const { return int(FItems.size()); }
    // nullptr outside the list.
    TChartSetupBand* GetItem(int Index) const;
    TChartSetupBand* operator[](int Index) const { return GetItem(Index); }
    // Inserts Band before Index when 0 <= Index < Count; the layout owns it.
    void SetItem(int Index, TChartSetupBand* Band);

    // A new pane: appended, or with FirstAdd inserted at the top with the
    // others (and CandlePos, VolumePos) moved down one.
    TChartSetupBand* Add(bool FirstAdd);
    // Frees every pane; no price or volume pane.
    void Clear();
    // Takes the pane out without freeing it and renumbers the others;
    // CandlePos and VolumePos are the caller's.
    void Remove(TChartSetupBand* aBand);

    // csCandle: the pane at CandlePos; csVolume: at VolumePos; else nullptr.
    TChartSetupBand* Find(TBandType csType) const;
    // The first pane holding an item of SetupItem's strategy in the list of its type.
    TChartSetupBand* Find(const TSetupChartItem* SetupItem) const;
    // The first pane holding an item of exactly that strategy in the list of that type.
    TChartSetupBand* Find(TChartType ChartType, const QString& Strategy) const;
    TSetupChartItem* FindSetupItem(TChartType ChartType, const QString& Strategy) const;
    // Frees SetupItem from the list of its type of the pane found for it.
    void Delete(TSetupChartItem* SetupItem);
    // Frees the items of that strategy from the pane found for them.
    void Delete(TChartType ChartType, const QString& Strategy);

    // Extents from the top: the price pane three shares, the others one, the
    // last pane down to 100.
    void ResetSize();

    // Appends the panes of the file (the caller clears first).
    void Load(TCustomIniFile& Inf);
    void Save(TCustomIniFile& Inf) const;

private:
    friend class TChartSetupBand;
    void Renumber();
    void Take(TChartSetupBand* aBand);

    int FPeriod = 0;
    TSetupChartGroup* FSetupGroup = nullptr;
    int FCandlePos = -1;
    int FVolumePos = -1;
    std::vector<TChartSetupBand*> FItems;  // owned, top first
};

}  // namespace kivo
