/*
 * Builds, copies and stores the items that describe one indicator or signal each, and the lists
 * that own them. A registered class fills a fresh item, lists copy it, and Load lays saved
 * settings over what registration put there. Two INF layouts live side by side: an item writes
 * itself under DespSection, where plots are matched by index, while a list writes its catalogue
 * under period and strategy, where plots and parameters are matched by name. Item and list point
 * at each other through FOwner and FItems, so moving or deleting an item has to keep both sides in
 * step.
 */
#include "kivoct/setup/UKivoSetupItem.h"

#include "kivoct/setup/SetupIni.h"
#include "kivoct/setup/SetupLoadReport.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "platform/vcl/IniFiles.h"

#include <QDebug>

#include <algorithm>

namespace kivo {
namespace {

// Key names shared by the Save and Load of items and lists; changing one makes the settings in
// existing files unreadable under that key.
const QString kActive = QStringLiteral("ACTIVE");
const QString kMode = QStringLiteral("MODE");
const QString kTag = QStringLiteral("TAG");
const QString kPlotCount = QStringLiteral("PLOT_COUNT");
const QString kVarCount = QStringLiteral("VAR_COUNT");
const QString kSeries = QStringLiteral("SERIES");
const QString kName = QStringLiteral("NAME");
const QString kValue = QStringLiteral("VALUE");
const QString kCount = QStringLiteral("COUNT");
const QString kEntrySection = QStringLiteral("SECTION");
const QString kEntryStrategy = QStringLiteral("STRATEGY");
const QString kSubType = QStringLiteral("SUB_TYPE");
// Joined between an item's section and an index, as in "1MA_PLOT_0" in the catalogue or
// "MA_1_3_PLOT_0" in an item's own layout.
const QString kPlotPart = QStringLiteral("_PLOT_");
const QString kVarPart = QStringLiteral("_VAR_");

}  // namespace

// ---- TSetupChartItem

TSetupChartItem::TSetupChartItem(QObject* AOwner)
    : QObject(nullptr),
      FVars(new TSetupChartVars(this)),
      FPlots(new TSetupChartPlots(this)),
      FBases(new TSetupChartBaseLines(this))
{
    // The owning list is not the QObject parent: items move between lists
    // (Pop, Push) and the list frees what it holds.
    if (auto* list = qobject_cast<TSetupChartItems*>(AOwner)) {
        // Until the list appends the item, it has an owner but no place there, so GetPos gives -1.
        // The list's band index is not taken over here.
        FOwner = list;
        FPeriod = list->Period();
    }
}

TSetupChartItem::~TSetupChartItem()
{
    // FOwner is null when the list itself is being cleared or the item was popped; then there is
    // no entry to take out.
    if (FOwner)
        FOwner->RemoveItem(this);
}

void TSetupChartItem::SetMode(int Value)
{
    // An item without modes has a mode count of 0, so any value ends in mode 0 with its legend
    // kept.
    if (Value >= 0 && Value < GetModeCount()) {
        FMode = Value;
        FLegend = FModeTitle[Value].trimmed();
        return;
    }
    FMode = 0;
}

int TSetupChartItem::AddMode(const QString& Title, const QString& Memo)
{
    FModeTitle.append(Title);
    FModeMemo.append(Memo);
    // FMode starts at 0, so the first title added becomes the legend, and each later call sets
    // that same title again. A legend set by hand during registration therefore has to come after
    // the last AddMode.
    if (FMode >= 0 && FMode < GetModeCount())
        FLegend = FModeTitle[FMode];
    return GetModeCount();
}

int TSetupChartItem::IncMode()
{
    // With three modes the sequence is 0, 1, 2, 0; with none, the step to 1 falls straight back to
    // 0.
    FMode = FMode + 1;
    if (FMode >= GetModeCount())
        FMode = 0;
    return FMode;
}

TSetupChartVar* TSetupChartItem::AddVar(const QString& VarName, const TSetupValue& Value)
{
    if (TSetupChartVar* v = FVars->Find(VarName)) {
        v->SetValue(Value);
        return v;
    }
    // The cast is unchecked: it relies on the parameter list creating TSetupChartVar objects.
    auto* v = static_cast<TSetupChartVar*>(FVars->Add());
    v->SetName(VarName);
    v->SetValue(Value);
    // The default is set only on creation, so a second AddVar of the same name changes the value
    // and leaves the default to go back to.
    v->SetDefault(Value);
    return v;
}

TSetupChartVar* TSetupChartItem::SetVar(const QString& VarName, const TSetupValue& Value)
{
    TSetupChartVar* v = FVars->Find(VarName);
    if (v)
        v->SetValue(Value);
    return v;
}

TSetupChartVar* TSetupChartItem::LoadVar(TCustomIniFile& Inf, const QString& Section, const QString& VarName)
{
    // A parameter created here gets no SetDefault call, unlike one from AddVar. The present value
    // goes into the read as its fallback.
    TSetupChartVar* v = FVars->Find(VarName);
    if (!v) {
        v = static_cast<TSetupChartVar*>(FVars->Add());
        v->SetName(VarName);
    }
    // A parameter registered with a whole number takes no point, no exponent
    // and no more than an int holds: "2.6" for a period is damage.
    if (v->WholeNumber()) {
        const TSetupNumber form = v->MayBeNegative() ? TSetupNumber::Signed : TSetupNumber::Count;
        v->SetValue(TSetupValue(SetupReadWhole(Inf, Section, kValue, v->AsDouble(), form)));
        return v;
    }
    // The sign is accepted only where the parameter allows it, for decimals as for whole numbers
    // above.
    const TSetupNumber form = v->MayBeNegative() ? TSetupNumber::SignedDecimal : TSetupNumber::Decimal;
    v->SetValue(TSetupValue(SetupReadFloat(Inf, Section, kValue, v->AsDouble(), form)));
    return v;
}

TSetupChartPlot* TSetupChartItem::AddPlot(const QString& PlotName, const QString& SeriesName, int Period)
{
    if (TSetupChartPlot* plot = FPlots->Find(PlotName))
        return plot;
    TSetupChartPlot* plot = FPlots->AddPlot(PlotName, SeriesName);
    plot->SetPeriod(Period);
    return plot;
}

TSetupChartBaseLine* TSetupChartItem::AddBase(const QString& BaseLineName, double Value, TColor Color, int Width,
                                              int Style, bool ValueVisible)
{
    if (TSetupChartBaseLine* line = FBases->Find(BaseLineName))
        return line;
    TSetupChartBaseLine* line = FBases->AddBaseLine(Value, BaseLineName);
    line->SetColor(Color);
    line->SetWidth(Width);
    line->SetStyle(Style);
    line->SetValueVisible(ValueVisible);
    return line;
}

void TSetupChartItem::Assign(const TSetupChartItem* Source)
{
    // Assigning an item to itself would have its parameter, plot and base line lists copy from
    // themselves.
    if (!Source || Source == this)
        return;
    FSingle = Source->FSingle;
    FSingleLegend = Source->FSingleLegend;
    FChartMode = Source->FChartMode;
    FChartType = Source->FChartType;
    FBandType = Source->FBandType;
    FSection = Source->FSection;
    FStrategy = Source->FStrategy;
    FFuncClass = Source->FFuncClass;
    FActive = Source->FActive;
    FMultiplier = Source->FMultiplier;
    FTag = Source->FTag;
    // Mode and legend are copied as fields, not through SetMode, which would replace a legend set
    // by hand with the mode's title.
    FMode = Source->FMode;
    FModeTitle = Source->FModeTitle;
    FModeMemo = Source->FModeMemo;
    FLegend = Source->FLegend;
    FVars->Assign(Source->FVars);
    FPlots->Assign(Source->FPlots);
    FBases->Assign(Source->FBases);
    // FChartType already holds the source's type here. Copying an indicator leaves the trade
    // settings this item had before.
    if (FChartType == ctSignal)
        FTradeSetup.Assign(Source->FTradeSetup);
}

void TSetupChartItem::Clear()
{
    // The item stays in its list: the owner link is untouched, as are the modes, tag, function
    // class and trade settings.
    FVars->Clear();
    FPlots->Clear();
    FBases->Clear();
    FActive = false;
    FLegend.clear();
    FBandIndex = -1;
    FPeriod = 0;
    FChartType = ctChart;
    FSection.clear();
    FStrategy.clear();
}

int TSetupChartItem::GetPos() const
{
    // Searched afresh on each call, because a position shifts whenever an earlier item is inserted
    // or removed.
    if (!FOwner)
        return -1;
    const auto& items = FOwner->FItems;
    const auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : int(it - items.begin());
}

QString TSetupChartItem::DespSection() const
{
    // In a pane the entry number, not the position in its own list: a signal and
    // an indicator at the same position would otherwise share one section and
    // the later save would overwrite the other's settings.
    if (FBandIndex >= 0)
        return QStringLiteral("BAND%1_%2_%3").arg(FPeriod).arg(FBandIndex).arg(FBandEntry >= 0 ? FBandEntry : GetPos());
    // "MA" of period 1 at position 3 gives "MA_1_3", and "MA_1" without a list. As the position is
    // part of the name, a list reordered between Save and Load makes its items look in other
    // sections.
    QString s = FStrategy + u'_' + QString::number(FPeriod);
    if (FOwner)
        s += u'_' + QString::number(GetPos());
    return s;
}

QString TSetupChartItem::DespSetup() const
{
    // Only the first parameter keeps its own text form; the later ones are written as numbers. An
    // item without parameters gives an empty text.
    QString s;
    for (int i = 0; i < FVars->Count(); ++i) {
        const TSetupChartVar* v = FVars->Items(i);
        if (i == 0)
            s = v->AsString();
        else
            s += u',' + FloatToStr(v->AsDouble());
    }
    return s;
}

void TSetupChartItem::Save(TCustomIniFile& Inf) const
{
    const QString s = DespSection();
    Inf.WriteBool(s, kActive, FActive);
    Inf.WriteInteger(s, kMode, FMode);
    Inf.WriteInteger(s, kTag, FTag);
    FVars->Save(Inf, s);
    FBases->Save(Inf, s);
    Inf.WriteInteger(s, kPlotCount, FPlots->Count());
    for (int i = 0; i < FPlots->Count(); ++i) {
        const TSetupChartPlot* plot = FPlots->Items(i);
        // The index alone ties this section to its plot. Load walks the item's plots in the same
        // order, so reordering the plots a class registers gives saved settings to the wrong plot.
        const QString ps = s + kPlotPart + QString::number(i);
        Inf.WriteString(ps, kSeries, plot->SeriesName());
        plot->Save(Inf, ps);
    }
    if (FChartType == ctSignal)
        FTradeSetup.Save(Inf, s);
}

void TSetupChartItem::Load(TCustomIniFile& Inf)
{
    const QString s = DespSection();
    FActive = SetupReadBool(Inf, s, kActive, false, FActive);
    // Going through SetMode drops a saved mode the class no longer has to 0, and a valid one also
    // resets the legend to its title.
    SetMode(SetupReadInteger(Inf, s, kMode, 0, FMode));
    FTag = SetupReadInteger(Inf, s, kTag, 0, FTag, TSetupNumber::Signed);
    FVars->Load(Inf, s);
    FBases->Load(Inf, s);
    // Written for the catalogue's readers; the plots are the item's own. Read
    // all the same: a damaged count is a damaged file.
    SetupReadInteger(Inf, s, kPlotCount, 0);
    for (int i = 0; i < FPlots->Count(); ++i) {
        TSetupChartPlot* plot = FPlots->Items(i);
        const QString ps = s + kPlotPart + QString::number(i);
        plot->SetSeriesName(Inf.ReadString(ps, kSeries, plot->SeriesName()));
        plot->Load(Inf, ps);
    }
    // The type comes from the item, not from the file, so it has to be set before Load for the
    // trade settings to be read.
    if (FChartType == ctSignal)
        FTradeSetup.Load(Inf, s);
}

// ---- TSetupChartItems

TSetupChartItems::TSetupChartItems(QObject* AOwner, TChartType ChartType, int Period)
    : QObject(AOwner), FChartType(ChartType), FPeriod(Period)
{
}

TSetupChartItems::~TSetupChartItems()
{
    Clear();
}

void TSetupChartItems::SetBandIndex(int Value)
{
    FBandIndex = Value;
    for (TSetupChartItem* item : FItems)
        item->FBandIndex = Value;
}

void TSetupChartItems::SetPeriod(int Value)
{
    // The period is part of the section names of the list and its items, so a new one also changes
    // which sections the next Load or Save uses.
    FPeriod = Value;
    for (TSetupChartItem* item : FItems)
        item->FPeriod = Value;
}

TSetupChartItem* TSetupChartItems::GetItem(int Index) const
{
    // Out of range gives nullptr, also through operator[], so callers that do not loop up to Count
    // have to test the result.
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FItems[size_t(Index)];
}

TSetupChartItem* TSetupChartItems::Append(TSetupChartItem* Item)
{
    // Does not set the owner: the Add methods pass items constructed with this list, which already
    // point back to it.
    FItems.push_back(Item);
    return Item;
}

void TSetupChartItems::SetItem(int Index, TSetupChartItem* Item)
{
    if (!Item || Index < 0 || Index >= Count())
        return;
    // An item lives in one list at a time: it leaves the list that held it
    // and this list becomes its owner, so freeing it never leaves a dangling entry.
    if (Item->FOwner)
        Item->FOwner->RemoveItem(Item);
    // The index was checked before the removal and still fits when the item came from this list:
    // moving A to 2 in A, B, C leaves B, C, and position 2 is then the end, giving B, C, A.
    FItems.insert(FItems.begin() + Index, Item);
    Item->FOwner = this;
}

TSetupChartItem* TSetupChartItems::Add(TFunctionClass aClass)
{
    if (!aClass) {
        qWarning("TSetupChartItems::Add: no function class to register");
        return nullptr;
    }
    // The item is in the list with its period set before the class sees it, so RegClass and
    // RegSetup can choose defaults by Item->Period().
    auto* item = Append(new TSetupChartItem(this));
    aClass->RegClass(item);
    aClass->RegSetup(item);
    return item;
}

TSetupChartItem* TSetupChartItems::Add(const QString& Section, const QString& Strategy)
{
    auto* item = Append(new TSetupChartItem(this));
    // The constructor takes only owner and period from the list, so the band index is set here.
    item->FBandIndex = FBandIndex;
    item->FSection = Section;
    item->FStrategy = Strategy;
    return item;
}

TSetupChartItem* TSetupChartItems::Add(const TSetupChartItem* SetupItem)
{
    if (!SetupItem)
        return nullptr;
    auto* item = Append(new TSetupChartItem(this));
    item->Assign(SetupItem);
    // Replaces the band type just copied by Assign, whatever pane the source signal had.
    if (item->FChartType == ctSignal)
        item->FBandType = csCandle;
    item->FPeriod = FPeriod;
    return item;
}

void TSetupChartItems::Assign(const TSetupChartItems* Source)
{
    if (!Source || Source == this)
        return;
    // The check above matters here: clearing a list that is its own source would free the items
    // about to be copied.
    Clear();
    // Uses the Add by section and strategy, not the copying one, so the copies take this list's
    // band index and a signal keeps its band type.
    for (const TSetupChartItem* src : Source->FItems)
        Add(src->Section(), src->Strategy())->Assign(src);
}

void TSetupChartItems::Registry(const TSetupChartItems* Source)
{
    if (!Source || Source == this)
        return;
    Clear();
    for (const TSetupChartItem* src : Source->FItems) {
        if (!src->FuncClass()) {
            qWarning().noquote() << "TSetupChartItems::Registry:" << src->Strategy() << "has no function class";
            continue;
        }
        // Runs the registration again instead of copying, so edits made to the source items are
        // not carried over.
        Add(src->FuncClass());
    }
}

void TSetupChartItems::Clear()
{
    std::vector<TSetupChartItem*> old;
    // The list is already empty while its items are freed, and with no owner their destructors do
    // not search or change it.
    old.swap(FItems);
    for (TSetupChartItem* item : old) {
        item->FOwner = nullptr;
        delete item;
    }
}

void TSetupChartItems::Delete(const QString& Strategy)
{
    // Collected first, because each deleted item erases itself from FItems and would invalidate a
    // loop running over it.
    std::vector<TSetupChartItem*> doomed;
    for (TSetupChartItem* item : FItems)
        if (item->Strategy() == Strategy)
            doomed.push_back(item);
    for (TSetupChartItem* item : doomed)
        delete item;
}

void TSetupChartItems::Delete(TSetupChartItem* SetupItem)
{
    // Compares pointers only, so an item of another list, or nullptr, is left alone. The
    // destructor takes the entry out.
    if (std::find(FItems.begin(), FItems.end(), SetupItem) != FItems.end())
        delete SetupItem;
}

TSetupChartItem* TSetupChartItems::Find(const QString& Strategy, int Pos) const
{
    // Pos counts matches, not list positions: in MA, RSI, MA, asking for "MA" with Pos 1 skips the
    // first and returns the third item.
    int remaining = std::max(Pos, 0);
    for (TSetupChartItem* item : FItems) {
        if (item->Strategy() != Strategy)
            continue;
        if (remaining == 0)
            return item;
        --remaining;
    }
    return nullptr;
}

int TSetupChartItems::Pop(TSetupChartItem* SetupItem)
{
    const auto it = std::find(FItems.begin(), FItems.end(), SetupItem);
    if (it == FItems.end())
        return -1;
    // Taken before the erase, which invalidates the iterator. The caller now has to push the item
    // into a list or free it.
    const int pos = int(it - FItems.begin());
    FItems.erase(it);
    // Out of the list, the item has no owner until a list takes it again.
    SetupItem->FOwner = nullptr;
    return pos;
}

void TSetupChartItems::Push(TSetupChartItem* SetupItem)
{
    if (!SetupItem)
        return;
    // Expects an item this list does not hold yet. One that has this list as owner but was never
    // appended needs no removal.
    if (SetupItem->FOwner && SetupItem->FOwner != this)
        SetupItem->FOwner->RemoveItem(SetupItem);
    FItems.push_back(SetupItem);
    SetupItem->FOwner = this;
}

void TSetupChartItems::RemoveItem(TSetupChartItem* Item)
{
    // FOwner is left as it is: SetItem and Push set a new one right after, and a destructor no
    // longer needs it.
    const auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it != FItems.end())
        FItems.erase(it);
}

void TSetupChartItems::Save(TCustomIniFile& Inf) const
{
    const QString p = QString::number(FPeriod);
    const QString head = p + FName;
    Inf.WriteInteger(head, kCount, Count());
    for (int i = 0; i < Count(); ++i) {
        const TSetupChartItem* item = FItems[size_t(i)];
        const QString entry = head + u'_' + QString::number(i);
        Inf.WriteString(entry, kEntrySection, item->Section());
        Inf.WriteString(entry, kEntryStrategy, item->Strategy());
        // For period 1 the entry is "1CHART_0" but the settings go to "1MA", without list name or
        // number, so strategy names have to be unique within a period. Mode, tag, base lines and
        // trade settings are written only by the item's own Save.
        const QString s = p + item->Strategy();
        Inf.WriteBool(s, kActive, item->Active());
        Inf.WriteInteger(s, kSubType, cmChartSubTypeToInt(item->BandType()));
        const TSetupChartPlots* plots = item->Plots();
        Inf.WriteInteger(s, kPlotCount, plots->Count());
        for (int j = 0; j < plots->Count(); ++j) {
            const TSetupChartPlot* plot = plots->Items(j);
            const QString ps = s + kPlotPart + QString::number(j);
            Inf.WriteString(ps, kName, plot->Name());
            Inf.WriteString(ps, kSeries, plot->SeriesName());
            plot->Save(Inf, ps);
        }
        const TSetupChartVars* vars = item->Vars();
        Inf.WriteInteger(s, kVarCount, vars->Count());
        for (int j = 0; j < vars->Count(); ++j) {
            const TSetupChartVar* v = vars->Items(j);
            const QString vs = s + kVarPart + QString::number(j);
            Inf.WriteString(vs, kName, v->Name());
            // As the item's own section: a whole number as the indicators read it.
            if (v->WholeNumber())
                Inf.WriteInteger(vs, kValue, v->AsInteger());
            else
                Inf.WriteFloat(vs, kValue, v->AsDouble());
        }
    }
}

void TSetupChartItems::Load(TCustomIniFile& Inf)
{
    const QString p = QString::number(FPeriod);
    const QString head = p + FName;
    // No count in the file can be larger than its number of sections; a
    // damaged count must not make millions of empty items.
    const int sections = int(std::min<qsizetype>(Inf.ReadSections().size(), 1 << 20));
    // Without its head section the list keeps the items and settings it has.
    if (!SetupSectionThere(Inf, head))
        return;
    // A count of 5000000 in a file of 300 sections becomes 300, and entries without a section are
    // then skipped one by one. A negative count runs no loop.
    const int count = std::min(SetupReadInteger(Inf, head, kCount, 0), sections);
    for (int i = 0; i < count; ++i) {
        const QString entry = head + u'_' + QString::number(i);
        if (!SetupSectionThere(Inf, entry))
            continue;
        const QString section = Inf.ReadString(entry, kEntrySection, QString());
        const QString strategy = Inf.ReadString(entry, kEntryStrategy, QString());
        // An entry without a strategy (a damaged or cut file) adds no item:
        // it could be neither found nor shown.
        if (strategy.isEmpty()) {
            TSetupLoadReport::Note(QStringLiteral("[%1] has no %2: left out").arg(entry, kEntryStrategy));
            continue;
        }
        // A strategy the list holds already (a registered class) takes the
        // saved settings; appending a copy would leave the registered item
        // unchanged and grow the file by every load and save.
        TSetupChartItem* item = Find(strategy, 0);
        // Also true for a strategy the file lists twice: the second entry finds the item made by
        // the first and reads the same section again.
        const bool existing = item != nullptr;
        if (!item)
            item = Add(section, strategy);
        const QString s = p + strategy;
        // The result is not used: the reads below go on with their fallback values even when the
        // section is missing.
        SetupSectionThere(Inf, s);
        item->SetActive(SetupReadBool(Inf, s, kActive, false, item->Active()));
        const int subDefault = existing ? cmChartSubTypeToInt(item->BandType()) : 0;
        item->SetBandType(cmIntToChartSubType(SetupReadInteger(Inf, s, kSubType, subDefault)));
        // Every save writes each plot and parameter the item holds: one of the
        // registered item that no section names was lost (a damaged name
        // reads as another plot or parameter, which is taken all the same).
        std::vector<const TSetupChartObject*> plotsLeft, varsLeft;
        // An item just created has nothing registered that could be missed, so both lists stay
        // empty for it.
        if (existing) {
            for (int j = 0; j < item->Plots()->Count(); ++j)
                plotsLeft.push_back(item->Plots()->Items(j));
            for (int j = 0; j < item->Vars()->Count(); ++j)
                varsLeft.push_back(item->Vars()->Items(j));
        }
        const int plotCount = std::min(SetupReadInteger(Inf, s, kPlotCount, 0), sections);
        for (int j = 0; j < plotCount; ++j) {
            const QString ps = s + kPlotPart + QString::number(j);
            const QString name = Inf.ReadString(ps, kName, QString());
            if (name.isEmpty()) {
                SetupSectionThere(Inf, ps);  // a missing section is damage, an empty name is not
                continue;
            }
            // For a plot the item already has, AddPlot ignores the series and the period 1 given
            // here; they matter only for a new one.
            TSetupChartPlot* plot = item->AddPlot(name, Inf.ReadString(ps, kSeries, QString()), 1);
            std::erase(plotsLeft, plot);
            plot->Load(Inf, ps);
        }
        const int varCount = std::min(SetupReadInteger(Inf, s, kVarCount, 0), sections);
        for (int j = 0; j < varCount; ++j) {
            const QString vs = s + kVarPart + QString::number(j);
            const QString name = Inf.ReadString(vs, kName, QString());
            if (name.isEmpty()) {
                SetupSectionThere(Inf, vs);  // a missing section is damage, an empty name is not
                continue;
            }
            // LoadVar returns the parameter it found or created; erasing a new one from the list
            // changes nothing.
            std::erase(varsLeft, item->LoadVar(Inf, vs, name));
        }
        // With plots A, B and C registered and only A and C named in the file, B is still in the
        // list here and is reported, keeping the settings it had before the load.
        for (const auto& [left, kind] : {std::pair{&plotsLeft, "plot"}, std::pair{&varsLeft, "parameter"}})
            for (const TSetupChartObject* object : *left)
                TSetupLoadReport::Note(QStringLiteral("[%1] no section names its %2 \"%3\": its settings stay")
                                           .arg(s, QLatin1String(kind), object->Name()));
    }
}

}  // namespace kivo
