/*
 * Keeps the panes of one period in order, each with its extents and its signal and chart entries,
 * and carries them to and from INF sections named by period, pane and entry number. The pane list
 * frees the panes it holds and renumbers them when their order changes; a pane passes its number
 * down to its two entry lists, since entries are stored under it. An entry gets in only when the
 * catalogue group knows its type and strategy, so the group must be set before entries are added
 * or loaded.
 */
#include "kivoct/setup/UKivoChartSetupBand.h"

#include "kivoct/util/Rounding.h"
#include "kivoct/setup/SetupIni.h"
#include "kivoct/setup/SetupLoadReport.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/vcl/IniFiles.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace kivo {
namespace {

// BAND_CNT stands in the period's section, SUB_CNT and the extents in the pane's, the others in
// the entry's. A changed name would make layouts already saved read as lacking the key.
const QString kBandCnt = QStringLiteral("BAND_CNT");
const QString kSubCnt = QStringLiteral("SUB_CNT");
const QString kVertStart = QStringLiteral("VERT_START");
const QString kVertEnd = QStringLiteral("VERT_END");
const QString kChartType = QStringLiteral("CHART_TYPE");
const QString kSection = QStringLiteral("SECTION");
const QString kStrategy = QStringLiteral("STRATEGY");

// Period 1 gives "BAND1", its pane 0 "BAND1_0", and entry 2 of that pane "BAND1_0_2".
QString BandSection(int Period)
{
    return QStringLiteral("BAND") + QString::number(Period);
}

QString PaneSection(int Period, int Pane)
{
    return BandSection(Period) + u'_' + QString::number(Pane);
}

QString EntrySection(int Period, int Pane, int Entry)
{
    return PaneSection(Period, Pane) + u'_' + QString::number(Entry);
}

// Extents from a file stay within the chart: 0 to 100.
double ClampExtent(double Value, double Default)
{
    // A NaN would pass through std::clamp unchanged, as its comparisons are all false.
    if (std::isnan(Value))
        return Default;
    return std::clamp(Value, 0.0, 100.0);
}

// Whole digits, because the load reads extents in the Count form, which refuses a point: 33.3 is
// written as 33, and a half goes to the even neighbour, 2.5 to 2.
void WriteExtent(TCustomIniFile& Inf, const QString& Section, const QString& Key, double Value)
{
    Inf.WriteString(Section, Key, QString::number(RoundHalfEven(Value)));
}

}  // namespace

// ---- TChartSetupBand

TChartSetupBand::TChartSetupBand(TChartSetupBands* AOwner)
    : QObject(nullptr),
      FSetupBands(AOwner),
      FSetupGroup(AOwner ? AOwner->SetupGroup() : nullptr),
      FPeriod(AOwner ? AOwner->Period() : 0),
      FChartSetup(new TSetupChartItems(this, ctChart, FPeriod)),
      FSignalSetup(new TSetupChartItems(this, ctSignal, FPeriod))
{
}

TChartSetupBand::~TChartSetupBand()
{
    // The lists are children: they free their items with them.
    if (FSetupBands)
        FSetupBands->Take(this);
}

void TChartSetupBand::SetBandIndex(int Value)
{
    FBandIndex = Value;
    FChartSetup->SetBandIndex(Value);
    FSignalSetup->SetBandIndex(Value);
}

void TChartSetupBand::SetVertStart(double Value)
{
    // The value is kept here for the save, and a linked pane follows at once. The property name
    // must match the pane's own: Qt takes an unknown name as a new dynamic property and reports no
    // error.
    FVertStart = Value;
    if (QObject* pane = FChartItem.data())
        pane->setProperty("VertStart", Value);
}

void TChartSetupBand::SetVertEnd(double Value)
{
    FVertEnd = Value;
    if (QObject* pane = FChartItem.data())
        pane->setProperty("VertEnd", Value);
}

// Any type other than ctSignal goes to the chart list.
TSetupChartItems* TChartSetupBand::List(TChartType ChartType) const
{
    return ChartType == ctSignal ? FSignalSetup : FChartSetup;
}

// The argument serves only as a key: the entry added is made from the catalogue's own one of that
// type and strategy, so settings held only by the argument do not come along. Gives nullptr when
// the group is unset or lacks the entry.
TSetupChartItem* TChartSetupBand::Add(const TSetupChartItem* SetupItem)
{
    if (!SetupItem)
        return nullptr;
    const TSetupChartItem* source =
        FSetupGroup ? FSetupGroup->Find(SetupItem->ChartType(), SetupItem->Strategy()) : nullptr;
    if (!source) {
        qWarning().noquote() << "TChartSetupBand::Add:" << SetupItem->Strategy()
                             << "is not in the catalogue group of period" << FPeriod;
        return nullptr;
    }
    TSetupChartItem* item = List(SetupItem->ChartType())->Add(source);
    item->SetSetupBand(this);
    item->SetPeriod(FPeriod);
    item->SetBandIndex(FBandIndex);
    return item;
}

void TChartSetupBand::Save(TCustomIniFile& Inf) const
{
    const QString s = PaneSection(FPeriod, FBandIndex);
    WriteExtent(Inf, s, kVertStart, FVertStart);
    WriteExtent(Inf, s, kVertEnd, FVertEnd);
    // One number runs through both lists, signals first: with 2 signals and 3 chart functions, the
    // signals get 0 and 1, the functions 2 to 4, and SUB_CNT becomes 5.
    int entry = 0;
    for (const TSetupChartItems* list : {FSignalSetup, FChartSetup}) {
        for (int k = 0; k < list->Count(); ++k) {
            TSetupChartItem* item = list->GetItem(k);
            const QString es = EntrySection(FPeriod, FBandIndex, entry);
            Inf.WriteInteger(es, kChartType, item->ChartType() == ctSignal ? 1 : 0);
            Inf.WriteString(es, kSection, item->Section());
            Inf.WriteString(es, kStrategy, item->Strategy());
            // The entry number holds only while the item writes its settings; -1 afterwards, as
            // the number may differ at the next save.
            item->SetBandEntry(entry++);
            item->Save(Inf);
            item->SetBandEntry(-1);
        }
    }
    Inf.WriteInteger(s, kSubCnt, entry);
}

void TChartSetupBand::Load(TCustomIniFile& Inf)
{
    // The cap keeps the section count within an int before the cast.
    LoadEntry(Inf, FBandIndex, int(std::min<qsizetype>(Inf.ReadSections().size(), 1 << 20)));
}

// Entry is the pane number in the file, which can be higher than the pane's present index when
// earlier panes were skipped.
void TChartSetupBand::LoadEntry(TCustomIniFile& Inf, int Entry, int Sections)
{
    const QString s = PaneSection(FPeriod, Entry);
    // Every entry has a section of its own: a count beyond the file's
    // sections is damage, not entries.
    const int count = std::min(SetupReadInteger(Inf, s, kSubCnt, 0), Sections);
    // A damaged extent must not give a pane outside the chart or upside down.
    SetVertStart(ClampExtent(SetupReadFloat(Inf, s, kVertStart, 0, TSetupNumber::Count), 0));
    // An end above its start is kept, a lower one is raised to it: 60 and 40 load as 60 and 60.
    SetVertEnd(std::max(ClampExtent(SetupReadFloat(Inf, s, kVertEnd, 100, TSetupNumber::Count), 100), FVertStart));
    for (int j = 0; j < count; ++j) {
        const QString es = EntrySection(FPeriod, Entry, j);
        if (!SetupSectionThere(Inf, es))
            continue;
        const QString strategy = Inf.ReadString(es, kStrategy, QString());
        // A missing or unreadable type, or any number but 1, counts as a chart function.
        const TChartType type = SetupReadInteger(Inf, es, kChartType, -1) == 1 ? ctSignal : ctChart;
        const TSetupChartItem* source = FSetupGroup ? FSetupGroup->Find(type, strategy) : nullptr;
        if (!source) {
            // Not in the catalogue (or a damaged name): it leaves the layout, and says so.
            TSetupLoadReport::Note(QStringLiteral("[%1] %2=\"%3\" is not in the catalogue: left out")
                                       .arg(es, kStrategy, strategy));
            continue;
        }
        const QString section = Inf.ReadString(es, kSection, QString());
        TSetupChartItem* item = List(type)->Add(section, strategy);
        // The catalogue's settings go in before the item's Load; the other way round they would
        // overwrite what the file gave.
        item->Assign(source);
        item->SetSetupBand(this);
        // Its own settings lie under the entry number it was saved with.
        item->SetBandIndex(Entry);
        item->SetBandEntry(j);
        item->Load(Inf);
        item->SetBandEntry(-1);
        item->SetBandIndex(FBandIndex);
    }
}

// ---- TChartSetupBands

TChartSetupBands::TChartSetupBands(QObject* AOwner) : QObject(AOwner) {}

// The panes are created without a QObject parent, so Qt would not free them with this list.
TChartSetupBands::~TChartSetupBands()
{
    Clear();
}

// Each pane holds its own pointer to the group, taken at its creation, so existing panes must be
// told of a new one.
void TChartSetupBands::SetSetupGroup(TSetupChartGroup* Value)
{
    FSetupGroup = Value;
    for (TChartSetupBand* band : FItems)
        band->SetSetupGroup(Value);
}

// An index out of range gives nullptr, which lets Find pass a position of -1 for a pane that is
// not set.
TChartSetupBand* TChartSetupBands::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FItems[size_t(Index)];
}

// Inserts rather than replaces: the pane at Index and those after it move up by one. A pane
// already in a list is taken out first; moving within a list of 3 to Index 2 leaves 2 panes, so
// the insertion falls at the end, still in range.
void TChartSetupBands::SetItem(int Index, TChartSetupBand* Band)
{
    if (!Band || Index < 0 || Index >= Count())
        return;
    if (Band->FSetupBands)
        Band->FSetupBands->Take(Band);
    FItems.insert(FItems.begin() + Index, Band);
    Band->FSetupBands = this;
    Renumber();
}

TChartSetupBand* TChartSetupBands::Add(bool FirstAdd)
{
    auto* band = new TChartSetupBand(this);
    if (!FirstAdd) {
        FItems.push_back(band);
        band->SetBandIndex(Count() - 1);
        return band;
    }
    FItems.insert(FItems.begin(), band);
    Renumber();
    // The new first pane pushes the others up, so the set positions must follow: a candle pane at
    // 0 is now at 1, while -1 stays unset.
    if (FCandlePos >= 0)
        ++FCandlePos;
    if (FVolumePos >= 0)
        ++FVolumePos;
    return band;
}

void TChartSetupBands::Clear()
{
    // The list is emptied and the back pointers cleared before the deletes; otherwise each pane's
    // destructor would call Take and change the vector during the loop.
    std::vector<TChartSetupBand*> old;
    old.swap(FItems);
    for (TChartSetupBand* band : old) {
        band->FSetupBands = nullptr;
        delete band;
    }
    FCandlePos = -1;
    FVolumePos = -1;
}

// Takes the pane out without freeing it: the caller owns it from here on. The cleared back pointer
// keeps its destructor away from this list.
void TChartSetupBands::Remove(TChartSetupBand* aBand)
{
    if (!aBand || aBand->FSetupBands != this)
        return;
    Take(aBand);
    aBand->FSetupBands = nullptr;
}

// Leaves the pane's back pointer as it is; SetItem and Remove set it afterwards. A pane not in the
// list is ignored.
void TChartSetupBands::Take(TChartSetupBand* aBand)
{
    const auto it = std::find(FItems.begin(), FItems.end(), aBand);
    if (it == FItems.end())
        return;
    FItems.erase(it);
    Renumber();
}

void TChartSetupBands::Renumber()
{
    for (int i = 0; i < Count(); ++i)
        FItems[size_t(i)]->SetBandIndex(i);
}

TChartSetupBand* TChartSetupBands::Find(TBandType csType) const
{
    switch (csType) {
    case csCandle:
        return GetItem(FCandlePos);
    case csVolume:
        return GetItem(FVolumePos);
    default:
        return nullptr;
    }
}

TChartSetupBand* TChartSetupBands::Find(const TSetupChartItem* SetupItem) const
{
    if (!SetupItem)
        return nullptr;
    return Find(SetupItem->ChartType(), SetupItem->Strategy());
}

// The first pane in order that holds the strategy wins.
TChartSetupBand* TChartSetupBands::Find(TChartType ChartType, const QString& Strategy) const
{
    for (TChartSetupBand* band : FItems)
        if (band->List(ChartType)->Find(Strategy))
            return band;
    return nullptr;
}

TSetupChartItem* TChartSetupBands::FindSetupItem(TChartType ChartType, const QString& Strategy) const
{
    for (TChartSetupBand* band : FItems)
        if (TSetupChartItem* item = band->List(ChartType)->Find(Strategy))
            return item;
    return nullptr;
}

void TChartSetupBands::Delete(TSetupChartItem* SetupItem)
{
    if (TChartSetupBand* band = Find(SetupItem))
        band->List(SetupItem->ChartType())->Delete(SetupItem);
}

void TChartSetupBands::Delete(TChartType ChartType, const QString& Strategy)
{
    if (TChartSetupBand* band = Find(ChartType, Strategy))
        band->List(ChartType)->Delete(Strategy);
}

void TChartSetupBands::ResetSize()
{
    const int n = Count();
    if (n == 0)
        return;
    // The candle pane gets three units, the others one. With 3 panes and the candle first, the
    // unit is 100 / 5 = 20, giving 0-60, 60-80 and 80-100. The last pane ends at 100 whatever the
    // integer division drops: 4 panes have a unit of 16, and the last one runs from 80 to 100.
    const int unit = 100 / (FCandlePos >= 0 ? n + 2 : n);
    int edge = 0;
    for (int i = 0; i < n; ++i) {
        TChartSetupBand* band = FItems[size_t(i)];
        band->SetVertStart(edge);
        edge += i == FCandlePos ? 3 * unit : unit;
        band->SetVertEnd(i == n - 1 ? 100 : edge);
    }
}

void TChartSetupBands::Save(TCustomIniFile& Inf) const
{
    Inf.WriteInteger(BandSection(FPeriod), kBandCnt, Count());
    for (int i = 0; i < Count(); ++i) {
        const TChartSetupBand* band = FItems[size_t(i)];
        const QString s = PaneSection(FPeriod, i);
        WriteExtent(Inf, s, kVertStart, band->VertStart());
        WriteExtent(Inf, s, kVertEnd, band->VertEnd());
        // The pane writes under its own index, which equals i only because every change of order
        // renumbers the panes.
        band->Save(Inf);
    }
}

// Appends to the panes already held, so a caller that wants only the file's panes must call Clear
// first.
void TChartSetupBands::Load(TCustomIniFile& Inf)
{
    // Each pane has a section: no count in the file exceeds its sections.
    const int sections = int(std::min<qsizetype>(Inf.ReadSections().size(), 1 << 20));
    const int count = std::min(SetupReadInteger(Inf, BandSection(FPeriod), kBandCnt, 0), sections);
    for (int i = 0; i < count; ++i) {
        const QString s = PaneSection(FPeriod, i);
        if (!SetupSectionThere(Inf, s))
            continue;
        if (SetupReadInteger(Inf, s, kSubCnt, 0) <= 0) {
            // A pane saved without functions makes no pane; its extents are
            // read all the same, or the file would not count as loaded whole.
            SetupReadFloat(Inf, s, kVertStart, 0, TSetupNumber::Count);
            SetupReadFloat(Inf, s, kVertEnd, 0, TSetupNumber::Count);
            continue;
        }
        // The pane takes the next free index, not i: if pane 1 of 0 to 2 was saved without
        // functions, pane 2 gets index 1 here and still reads its sections as number 2.
        TChartSetupBand* band = Add(false);
        band->SetVertStart(SetupReadFloat(Inf, s, kVertStart, 0, TSetupNumber::Count));
        band->SetVertEnd(SetupReadFloat(Inf, s, kVertEnd, 0, TSetupNumber::Count));
        // A pane after one that made no pane reads the sections it was saved under.
        band->LoadEntry(Inf, i, sections);
    }
}

}  // namespace kivo
