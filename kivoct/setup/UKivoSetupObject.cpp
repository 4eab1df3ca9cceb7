/*
 * Holds the parameters, plots and base lines of a setup item as collections of named items, and
 * moves them between memory and INI sections. A shared base collection does the lookup, copying
 * and load/save loops; each concrete collection overrides NewItem to build its own item type, and
 * each item knows its own keys. A parameter carries a value, a type code and a default: the type
 * code picks how it is read and written, while the default decides whether its text may be
 * negative or must be whole. Plots keep their display settings in a parameter collection of their
 * own, filled from the series kind, so the kind has to be set before single settings are changed.
 */
#include "kivoct/setup/UKivoSetupObject.h"

#include "kivoct/util/AsciiCase.h"
#include "kivoct/setup/SetupIni.h"
#include "platform/vcl/IniFiles.h"

namespace kivo {

// ---- TSetupChartObject

TSetupChartObject::TSetupChartObject(TCollection* AOwner) : TCollectionItem(AOwner) {}

// Gives false and changes nothing when Source is null or of another class, because qobject_cast
// then yields nullptr. The overrides below follow the same pattern with their own class.
bool TSetupChartObject::Assign(const QObject* Source)
{
    auto* src = qobject_cast<const TSetupChartObject*>(Source);
    if (!src)
        return false;
    FName = src->FName;
    return true;
}

// Empty on purpose for an item that has no keys of its own; the collection loops call the override
// of the concrete item.
void TSetupChartObject::Load(TCustomIniFile&, const QString&) {}

void TSetupChartObject::Save(TCustomIniFile&, const QString&) const {}

// ---- TSetupChartObjects

TSetupChartObjects::TSetupChartObjects(QObject* AOwner) : TCollection(AOwner) {}

TSetupChartObject* TSetupChartObjects::Add()
{
    // The cast holds only while every NewItem override returns a TSetupChartObject or a class
    // derived from it. The further casts in AddVar, AddPlot and AddBaseLine rely on the same
    // override.
    return static_cast<TSetupChartObject*>(NewItem());
}

TSetupChartObject* TSetupChartObjects::Items(int Index) const
{
    return static_cast<TSetupChartObject*>(Item(Index));
}

TSetupChartObject* TSetupChartObjects::Find(QStringView Name) const
{
    // Linear search that stops at the first match, so of two items with the same name the later
    // one can be reached only by index.
    for (int i = 0; i < Count(); ++i) {
        TSetupChartObject* item = Items(i);
        if (AsciiSameText(item->Name(), Name))
            return item;
    }
    return nullptr;
}

// Works in three passes: pair the items by name, delete those left over, then copy and reorder.
// With A, B, C here and C, A, D in Source, kept becomes C, A, nullptr; B is deleted; C moves to
// index 0, A to index 1, and a new item takes D at index 2. Objects C and A survive, so pointers
// to them stay valid.
bool TSetupChartObjects::Assign(const QObject* Source)
{
    auto* src = qobject_cast<const TSetupChartObjects*>(Source);
    // A null or foreign Source and self-assignment are left to the base class; past this point src
    // is a different collection.
    if (!src || src == this)
        return TCollection::Assign(Source);
    // Holds pointers rather than indexes, since the deletions and SetIndex calls below shift the
    // positions. One entry per source item, nullptr where a new item is needed.
    std::vector<TSetupChartObject*> kept;
    kept.reserve(size_t(src->Count()));
    // Marks which existing items are already paired, so that duplicate names in Source pair with
    // different objects instead of sharing one. Names are compared exactly here, unlike in Find:
    // "Ma" and "MA" do not pair.
    std::vector<bool> taken(size_t(Count()), false);
    for (int i = 0; i < src->Count(); ++i) {
        const TSetupChartObject* from = src->Items(i);
        TSetupChartObject* to = nullptr;
        for (int j = 0; j < Count() && !to; ++j)
            if (!taken[size_t(j)] && Items(j)->Name() == from->Name()) {
                taken[size_t(j)] = true;
                to = Items(j);
            }
        kept.push_back(to);
    }
    // Runs from the end so that a deletion does not shift the lower indexes still to be checked
    // against taken.
    for (int j = Count() - 1; j >= 0; --j)
        if (!taken[size_t(j)])
            Delete(j);
    for (int i = 0; i < src->Count(); ++i) {
        TSetupChartObject* to = kept[size_t(i)] ? kept[size_t(i)] : Add();
        to->Assign(src->Items(i));
        // Placing the items in ascending order leaves positions 0 to i final after each step.
        to->SetIndex(i);
    }
    return true;
}

void TSetupChartObjects::Remove(QStringView Name)
{
    // Deleting nullptr does nothing, so an unknown name is harmless. With duplicate names only the
    // first item goes.
    delete Find(Name);
}

void TSetupChartObjects::Load(TCustomIniFile& Inf, const QString& Section)
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->Load(Inf, Section);
}

void TSetupChartObjects::Save(TCustomIniFile& Inf, const QString& Section) const
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->Save(Inf, Section);
}

// ---- TSetupChartVar

TSetupChartVar::TSetupChartVar(TCollection* AOwner) : TSetupChartObject(AOwner) {}

// The first non-null value also becomes the default, and later calls leave that default alone.
// This matters beyond resetting: MayBeNegative and WholeNumber look at the default, so the first
// value fixes which file text is accepted from then on.
void TSetupChartVar::SetValue(const TSetupValue& Value)
{
    FValue = Value;
    if (FDefault.IsNull())
        FDefault = Value;
    FValueType = Value.Type();
}

// Also changes which file text Load accepts, since the sign and whole-number rules are taken from
// the default.
void TSetupChartVar::SetDefault(const TSetupValue& Value)
{
    FDefault = Value;
    if (FValue.IsNull())
        FValue = Value;
}

// This setter and the three after it replace value and type but leave the default untouched, even
// a null one. A parameter registered as 14 and then given SetVarDbl(2.5) has type double, yet
// still counts as a whole number.
void TSetupChartVar::SetVarBln(bool Value)
{
    FValue = TSetupValue(Value);
    FValueType = TSetupValue::varBoolean;
}

void TSetupChartVar::SetVarInt(int Value)
{
    FValue = TSetupValue::Integer(Value);
    FValueType = TSetupValue::varInteger;
}

void TSetupChartVar::SetVarDbl(double Value)
{
    FValue = TSetupValue(Value);
    FValueType = TSetupValue::varDouble;
}

void TSetupChartVar::SetVarStr(const QString& Value)
{
    FValue = TSetupValue(Value);
    FValueType = TSetupValue::varString;
}

// The default is copied along with the value, so the copy keeps the same rules for its file text
// as the source.
bool TSetupChartVar::Assign(const QObject* Source)
{
    auto* src = qobject_cast<const TSetupChartVar*>(Source);
    if (!src)
        return false;
    FName = src->FName;
    FValueType = src->FValueType;
    FMin = src->FMin;
    FMax = src->FMax;
    FValue = src->FValue;
    FDefault = src->FDefault;
    return true;
}

bool TSetupChartVar::MayBeNegative() const
{
    // The default, not the value: a load or the setup dialog makes the value a double.
    return !FDefault.IsOrdinal() || FDefault.ToDouble() < 0;
}

bool TSetupChartVar::WholeNumber() const
{
    // Tests the default because the value's type can change after registration, through SetVarDbl
    // for example.
    return FDefault.IsOrdinal();
}

void TSetupChartVar::Load(TCustomIniFile& Inf, const QString& Section)
{
    // "-26" for a period is damage, not a setting: read as is, it became a period of 0.
    const bool signedForm = MayBeNegative();
    // The current type code chooses the reader, and the current value is the fallback. Each branch
    // stores through SetValue, which sets the type code again from what was read.
    switch (FValueType) {
    case TSetupValue::varInteger:
        SetValue(TSetupValue::Integer(SetupReadInteger(Inf, Section, FName, FValue.ToInteger(),
                                                       signedForm ? TSetupNumber::Signed : TSetupNumber::Count)));
        break;
    case TSetupValue::varBoolean:
        // A missing key gives false, not the current value.
        SetValue(TSetupValue(SetupReadBool(Inf, Section, FName, false, FValue.ToBoolean())));
        break;
    case TSetupValue::varString:
        SetValue(TSetupValue(SetupReadString(Inf, Section, FName, FValue.ToString())));
        break;
    // Takes doubles and every type code without a case above. A parameter registered as 20 lands
    // here once its value has become a double; its default is still a whole number, so it is read
    // with SetupReadWhole rather than as a decimal.
    default:
        // So is "2.6" or "2e1": the period became 2.6, silently.
        if (WholeNumber())
            SetValue(TSetupValue(SetupReadWhole(Inf, Section, FName, FValue.ToDouble(),
                                                signedForm ? TSetupNumber::Signed : TSetupNumber::Count)));
        else
            SetValue(TSetupValue(SetupReadFloat(Inf, Section, FName, FValue.ToDouble(),
                                                signedForm ? TSetupNumber::SignedDecimal : TSetupNumber::Decimal)));
        break;
    }
}

void TSetupChartVar::Save(TCustomIniFile& Inf, const QString& Section) const
{
    // Uses the same split by type code and default as Load, so that what is written can be read
    // back by the matching reader.
    switch (FValueType) {
    case TSetupValue::varInteger:
        Inf.WriteInteger(Section, FName, FValue.ToInteger());
        break;
    case TSetupValue::varBoolean:
        Inf.WriteBool(Section, FName, FValue.ToBoolean());
        break;
    case TSetupValue::varString:
        Inf.WriteString(Section, FName, FValue.ToString());
        break;
    default:
        // A whole number's 2.5, set in code, was written as it stood and
        // refused by the next load: the whole number the indicators read is.
        if (WholeNumber())
            Inf.WriteInteger(Section, FName, FValue.ToInteger());
        else
            Inf.WriteFloat(Section, FName, FValue.ToDouble());
        break;
    }
}

// ---- TSetupChartVars

TSetupChartVars::TSetupChartVars(QObject* AOwner)
    : TSetupChartObjects(AOwner), FTemp(std::make_unique<TSetupChartVar>())
{
}

// Frees the parameters while this class's own part, FTemp included, still exists.
TSetupChartVars::~TSetupChartVars()
{
    Clear();
}

TCollectionItem* TSetupChartVars::NewItem()
{
    return new TSetupChartVar(this);
}

// Hides the base Items rather than overriding it. The cast is valid because NewItem of this class
// makes nothing but TSetupChartVar; the plot and base line collections work the same way.
TSetupChartVar* TSetupChartVars::Items(int Index) const
{
    return static_cast<TSetupChartVar*>(Item(Index));
}

TSetupChartVar* TSetupChartVars::Find(QStringView Name) const
{
    return static_cast<TSetupChartVar*>(TSetupChartObjects::Find(Name));
}

// The stand-by parameter is shared by all failed lookups in this collection, so a value written to
// it would show up in the next failed lookup. Use Find where a missing name has to be noticed.
TSetupChartVar* TSetupChartVars::Field(QStringView Name) const
{
    TSetupChartVar* found = Find(Name);
    return found ? found : FTemp.get();
}

TSetupChartVar* TSetupChartVars::AddVar(const QString& Name, const TSetupValue& Value)
{
    TSetupChartVar* v = Find(Name);
    if (!v) {
        v = static_cast<TSetupChartVar*>(Add());
        v->SetName(Name);
    }
    // On an existing parameter this replaces the value and type only. AddVar("COLOR", 255)
    // followed by AddVar("COLOR", 0x8000) leaves the value 0x8000 and the default 255.
    v->SetValue(Value);
    return v;
}

TSetupChartVar* TSetupChartVars::AddDouble(const QString& Name, double Value)
{
    TSetupChartVar* v = Find(Name);
    if (!v) {
        v = static_cast<TSetupChartVar*>(Add());
        v->SetName(Name);
        // Needed for a new parameter because SetVarDbl below does not fill the default.
        v->SetValue(TSetupValue(Value));
    }
    v->SetVarDbl(Value);
    return v;
}

// ---- TSetupChartPlot

namespace {

// Runs parallel to kLegendFlags: key i switches flag i. Change the two arrays together, along with
// the bound 5 in the loops of TSetupChartPlot::Load and Save.
const QString kLegendKeys[5] = {
    QStringLiteral("LTSTRATEGY"), QStringLiteral("LTTITLE"), QStringLiteral("LTMODE"),
    QStringLiteral("LTVALUE"), QStringLiteral("LTCOLORVALUE"),
};
const TLegendTypeItem kLegendFlags[5] = {ltStrategy, ltTitle, ltMode, ltValue, ltColorValue};

// Widths, styles, transparencies and the candle effect's times are never below 0.
TSetupNumber PlotSettingForm(QStringView Name)
{
    // A setting not listed here is read as signed, so a new width, style or time has to be added
    // for a '-' in the file to be refused.
    for (const char16_t* count : {u"LINEWIDTH", u"LINESTYLE", u"TRANSPARENT", u"EFFECT_TIME", u"EFFECT_KEEP"})
        if (AsciiSameText(Name, QStringView(count)))
            return TSetupNumber::Count;
    return TSetupNumber::Signed;  // colours: a system colour is below 0
}

// A plot's numeric settings (colours, widths, styles, transparencies, times)
// are whole numbers, and the chart writes them so. Registered as byte- or
// word-sized constants they would read as decimals: a damaged "2.55" for 255
// would load as a colour near black with nothing told.
void LoadPlotSetting(TSetupChartVar& Setting, TCustomIniFile& Inf, const QString& Section)
{
    const int type = Setting.ValueType();
    // These two types keep the parameter's own reader, including its rule that a missing boolean
    // key gives false: a plot whose section lacks ACTIVE loads with ACTIVE off, although it is
    // registered as true.
    if (type == TSetupValue::varBoolean || type == TSetupValue::varString) {
        Setting.Load(Inf, Section);
        return;
    }
    const QString& name = Setting.Name();
    Setting.SetValue(TSetupValue(SetupReadInteger(Inf, Section, name, Setting.AsInteger(), PlotSettingForm(name))));
}

}  // namespace

TSetupChartPlot::TSetupChartPlot(TCollection* AOwner)
    : TSetupChartObject(AOwner), FPlotVars(new TSetupChartVars(this))
{
}

// FPlotVars was created with this plot as its owner and is freed as its child, so it needs no
// delete here.
TSetupChartPlot::~TSetupChartPlot() = default;

// Discards all present settings, including edited ones, so call it before changing single settings
// and do not keep pointers to settings across it. The kind is compared exactly, case included; an
// unknown kind gets just ACTIVE, COLOR and TRANSPARENT.
void TSetupChartPlot::SetSeriesName(const QString& Value)
{
    FSeriesName = Value;
    TSetupChartVars& v = *FPlotVars;
    v.Clear();
    v.AddVar(QStringLiteral("ACTIVE"), true);
    v.AddVar(QStringLiteral("COLOR"), 255);
    v.AddVar(QStringLiteral("TRANSPARENT"), 0);
    if (Value == u"SELLBUY" || Value == u"SIGNAL") {
        v.AddVar(QStringLiteral("COLOR_UP"), 255);
        v.AddVar(QStringLiteral("COLOR_DOWN"), 0xFF0000);
        v.AddVar(QStringLiteral("LABEL_VISIBLE"), true);
    } else if (Value == u"VOLUME") {
        v.AddVar(QStringLiteral("COLOR_UP"), 255);
        // COLOR already exists from the common part, so this changes its value in place: it keeps
        // its position ahead of COLOR_UP and its default of 255.
        v.AddVar(QStringLiteral("COLOR"), 0x8000);
        v.AddVar(QStringLiteral("COLOR_DOWN"), 0xFF0000);
    } else if (Value == u"LINE") {
        v.AddVar(QStringLiteral("LINEWIDTH"), 1);
        v.AddVar(QStringLiteral("LINESTYLE"), 0);
        v.AddVar(QStringLiteral("COLOR_UP"), 255);
        v.AddVar(QStringLiteral("COLOR_DOWN"), 0xFF0000);
        v.AddVar(QStringLiteral("COLOR_CENTER"), 0xFFFF);
        v.AddVar(QStringLiteral("BLINK"), false);
        v.AddVar(QStringLiteral("COLOR_TARGET"), int(clNone));
        v.AddVar(QStringLiteral("COLOR_INVERT"), int(clNone));
    } else if (Value == u"LINEEX") {
        v.AddVar(QStringLiteral("LINEWIDTH"), 1);
        v.AddVar(QStringLiteral("LINESTYLE"), 0);
        v.AddVar(QStringLiteral("COLOR_UP"), 255);
        v.AddVar(QStringLiteral("COLOR_DOWN"), 0xFF0000);
        v.AddVar(QStringLiteral("COLOR_CENTER"), 0xFFFF);
    } else if (Value == u"CANDLE") {
        v.AddVar(QStringLiteral("COLOR_UP"), 255);
        v.AddVar(QStringLiteral("COLOR_DOWN"), 0xFF0000);
        v.AddVar(QStringLiteral("EFFECT_COLOR_UP"), 0xFF80FF);
        v.AddVar(QStringLiteral("EFFECT_COLOR_DOWN"), 0);
        v.AddVar(QStringLiteral("EFFECT_TIME"), 10);
        v.AddVar(QStringLiteral("EFFECT_KEEP"), 30);
    } else if (Value == u"AREA" || Value == u"UDAREA" || Value == u"UPDOWN") {
        v.AddVar(QStringLiteral("COLOR_UP"), 255);
        v.AddVar(QStringLiteral("COLOR"), 0xFFFF);
        v.AddVar(QStringLiteral("COLOR_DOWN"), 0xFF0000);
    } else if (Value == u"POINT") {
        v.AddVar(QStringLiteral("LINEWIDTH"), 1);
        v.AddVar(QStringLiteral("COLOR"), 255);
    }
}

bool TSetupChartPlot::Assign(const QObject* Source)
{
    auto* src = qobject_cast<const TSetupChartPlot*>(Source);
    if (!src)
        return false;
    FActive = src->FActive;
    FName = src->FName;
    // Set directly, since SetSeriesName would throw the settings away. The collection's Assign
    // below then matches them by name and keeps the objects that both plots have.
    FSeriesName = src->FSeriesName;
    FPeriod = src->FPeriod;
    FLegendType = src->FLegendType;
    FPlotVars->Assign(src->FPlotVars);
    return true;
}

void TSetupChartPlot::Load(TCustomIniFile& Inf, const QString& Section)
{
    // Starts with no flags and gathers those that are on; a missing key falls back to the plot's
    // present flag. With ltTitle set and only LTVALUE=1 in the section, the result is ltTitle and
    // ltValue.
    TLegendType legend;
    for (int i = 0; i < 5; ++i)
        if (SetupReadBool(Inf, Section, kLegendKeys[i], FLegendType.testFlag(kLegendFlags[i])))
            legend |= kLegendFlags[i];
    FLegendType = legend;
    for (int i = 0; i < FPlotVars->Count(); ++i)
        LoadPlotSetting(*FPlotVars->Items(i), Inf, Section);
}

// The keys carry no plot name, so two plots saved to one section would overwrite each other's
// legend keys and shared settings such as COLOR. Give each plot a section of its own.
void TSetupChartPlot::Save(TCustomIniFile& Inf, const QString& Section) const
{
    for (int i = 0; i < 5; ++i)
        Inf.WriteBool(Section, kLegendKeys[i], FLegendType.testFlag(kLegendFlags[i]));
    FPlotVars->Save(Inf, Section);
}

// ---- TSetupChartPlots

TSetupChartPlots::TSetupChartPlots(QObject* AOwner) : TSetupChartObjects(AOwner) {}

TCollectionItem* TSetupChartPlots::NewItem()
{
    return new TSetupChartPlot(this);
}

TSetupChartPlot* TSetupChartPlots::Items(int Index) const
{
    return static_cast<TSetupChartPlot*>(Item(Index));
}

// Copies the name too, so afterwards Find knows the plot by Value's name.
void TSetupChartPlots::SetItem(int Index, const TSetupChartPlot* Value)
{
    if (TSetupChartPlot* plot = Items(Index); plot && Value)
        plot->Assign(Value);
}

TSetupChartPlot* TSetupChartPlots::Find(QStringView Name) const
{
    return static_cast<TSetupChartPlot*>(TSetupChartObjects::Find(Name));
}

// With a name already in use, Find and SetPlotVar keep reaching the earlier plot; use the returned
// pointer for the new one.
TSetupChartPlot* TSetupChartPlots::AddPlot(const QString& Name, const QString& SeriesName)
{
    auto* plot = static_cast<TSetupChartPlot*>(Add());
    plot->SetName(Name);
    plot->SetSeriesName(SeriesName);
    plot->SetPeriod(1);
    return plot;
}

// A result of 0 may be a stored 0 as well as a missing plot or setting; call Find where the
// difference matters.
int TSetupChartPlots::GetPlotVarInt(QStringView Name, QStringView VarName) const
{
    const TSetupChartPlot* plot = Find(Name);
    if (!plot)
        return 0;
    const TSetupChartVar* v = plot->PlotVars()->Find(VarName);
    return v ? v->AsInteger() : 0;
}

bool TSetupChartPlots::SetPlotVar(QStringView Name, QStringView VarName, const TSetupValue& Value)
{
    TSetupChartPlot* plot = Find(Name);
    if (!plot)
        return false;
    // Uses Find and not Field, which would return the stand-by parameter and make a misspelled
    // setting look as if it had been stored.
    TSetupChartVar* v = plot->PlotVars()->Find(VarName);
    if (!v)
        return false;
    // The setting takes over the type of Value as well, and that type decides how it is saved and
    // loaded later.
    v->SetValue(Value);
    return true;
}

// ---- TSetupChartBaseLine

TSetupChartBaseLine::TSetupChartBaseLine(TCollection* AOwner) : TSetupChartObject(AOwner) {}

void TSetupChartBaseLine::SetValue(double Value)
{
    FValue = Value;
    FUserValue = Value;
}

// Copies level and user level separately; going through SetValue would make the user level equal
// to the level.
bool TSetupChartBaseLine::Assign(const QObject* Source)
{
    auto* src = qobject_cast<const TSetupChartBaseLine*>(Source);
    if (!src)
        return false;
    FName = src->FName;
    FValue = src->FValue;
    FColor = src->FColor;
    FInvertColor = src->FInvertColor;
    FWidth = src->FWidth;
    FStyle = src->FStyle;
    FUserValue = src->FUserValue;
    FValueVisible = src->FValueVisible;
    return true;
}

// Each key starts with the item's name, so several base lines can share a section as long as their
// names differ. Renaming a line in code cuts it off from the settings stored under the old name.
void TSetupChartBaseLine::Load(TCustomIniFile& Inf, const QString& Section)
{
    const QString n = FName;
    FValueVisible = SetupReadBool(Inf, Section, n + QStringLiteral("_BASE_VISIBLE"), FValueVisible);
    // Levels may lie below 0, hence the signed form; the colours are signed because a system
    // colour is below 0.
    FValue = SetupReadFloat(Inf, Section, n + QStringLiteral("_BASE_VALUE"), FValue, TSetupNumber::SignedDecimal);
    FColor = SetupReadInteger(Inf, Section, n + QStringLiteral("_BASE_COLOR"), FColor, TSetupNumber::Signed);
    // Has to come after FColor is read: a section without this key gives the invert colour the
    // line colour just loaded.
    FInvertColor =
        SetupReadInteger(Inf, Section, n + QStringLiteral("_BASE_INVERT_COLOR"), FColor, TSetupNumber::Signed);
    FStyle = SetupReadInteger(Inf, Section, n + QStringLiteral("_BASE_STYLE"), FStyle);
    FWidth = SetupReadInteger(Inf, Section, n + QStringLiteral("_BASE_WIDTH"), FWidth);
}

void TSetupChartBaseLine::Save(TCustomIniFile& Inf, const QString& Section) const
{
    const QString n = FName;
    Inf.WriteBool(Section, n + QStringLiteral("_BASE_VISIBLE"), FValueVisible);
    Inf.WriteFloat(Section, n + QStringLiteral("_BASE_VALUE"), FValue);
    Inf.WriteInteger(Section, n + QStringLiteral("_BASE_COLOR"), FColor);
    Inf.WriteInteger(Section, n + QStringLiteral("_BASE_INVERT_COLOR"), FInvertColor);
    Inf.WriteInteger(Section, n + QStringLiteral("_BASE_STYLE"), FStyle);
    Inf.WriteInteger(Section, n + QStringLiteral("_BASE_WIDTH"), FWidth);
}

// ---- TSetupChartBaseLines

TSetupChartBaseLines::TSetupChartBaseLines(QObject* AOwner) : TSetupChartObjects(AOwner) {}

TCollectionItem* TSetupChartBaseLines::NewItem()
{
    return new TSetupChartBaseLine(this);
}

TSetupChartBaseLine* TSetupChartBaseLines::Items(int Index) const
{
    return static_cast<TSetupChartBaseLine*>(Item(Index));
}

// Does nothing when there is no line at Index or Value is null; otherwise the line takes Value's
// name along with its settings.
void TSetupChartBaseLines::SetItem(int Index, const TSetupChartBaseLine* Value)
{
    if (TSetupChartBaseLine* line = Items(Index); line && Value)
        line->Assign(Value);
}

TSetupChartBaseLine* TSetupChartBaseLines::Find(QStringView Name) const
{
    return static_cast<TSetupChartBaseLine*>(TSetupChartObjects::Find(Name));
}

// Goes through SetValue, so the level and the user level start out equal. Two lines with the same
// name would also share their INI keys.
TSetupChartBaseLine* TSetupChartBaseLines::AddBaseLine(double Value, const QString& Name)
{
    auto* line = static_cast<TSetupChartBaseLine*>(Add());
    line->SetName(Name);
    line->SetValue(Value);
    return line;
}

}  // namespace kivo
