/*
 * Holds the settings of a chart, one item per period plus the values common to all periods, and
 * carries them to and from a setup file. The constructor builds the period items in period order,
 * and SetSetup hands each its setup group. Load lets each item read its own sections, then reads
 * PROP_MAIN and pushes the result to the chart widget through UpdateProp. Save first checks that
 * the instrument key would load again, then builds a complete new image in memory with PROP_MAIN
 * last and replaces the file with it. Period numbers start at 1, list positions at 0.
 */
#include "kivoct/setup/UKivoChartSetupProp.h"

#include "kivoct/util/ChartClock.h"
#include "kivoct/setup/SetupIni.h"
#include "kivoct/setup/SetupLoadReport.h"
#include "kivoct/setup/UKivoChartSetupBand.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartResources.h"
#include "platform/chart/ChartWidget.h"
#include "platform/vcl/IniFiles.h"

#include <QDebug>
#include <QFileInfo>

namespace kivo {
namespace {

const QString kPropMain = QStringLiteral("PROP_MAIN");
// The same key name also stands in PROP_MAIN for the chart-wide flag. The two are separate fields,
// told apart only by their section.
const QString kCandleFront = QStringLiteral("CANDLE_FRONT");
const QString kMaxCnt = QStringLiteral("MAX_CNT");
const QString kViewCnt = QStringLiteral("VIEW_CNT");

// Both names are looked up in the class registry as they stand here. A name that is not registered
// leaves its moving averages without a function.
const QString kMovAvgClass = QStringLiteral("TMovAvgFunction");
const QString kVolMovAvgClass = QStringLiteral("TVolMovAvgFunction");

// Period 3 gives "PROP_3". As the suffix is a number, no period can collide with PROP_MAIN.
QString PropSection(int Period)
{
    return QStringLiteral("PROP_") + QString::number(Period);
}

// Numbered("ALARM_TIME", 2) gives "ALARM_TIME2". Key is read as Latin-1, so it must not hold other
// characters.
QString Numbered(const char* Key, int n)
{
    return QLatin1String(Key) + QString::number(n);
}

// Used when the file has no such key; entry n - 1 belongs to alarm n.
const QString kAlarmTimeDefault[3] = {QStringLiteral("140000"), QStringLiteral("090000"),
                                      QStringLiteral("090000")};

// An alarm time is digits (hours, minutes, seconds), or empty as at creation:
// any other text would read as the time 0 and place the alarm at the first bar.
QString ReadAlarmTime(TCustomIniFile& Inf, const QString& Section, const QString& Key, const QString& Missing,
                      const QString& Current)
{
    // As the line holds it: a blank or control byte at an end cut a time short.
    const QString text = Inf.ReadUntrimmedString(Section, Key, Missing);
    // One character that is no digit rejects the whole text: "09:00" is noted and Current stays.
    // An empty text skips the loop and is returned empty.
    for (QChar c : text)
        if (c < u'0' || c > u'9') {
            TSetupLoadReport::Note(QStringLiteral("[%1] %2=%3 is not a time: the current value stays")
                                       .arg(Section, Key, SetupShownText(text)));
            return Current;
        }
    return text;
}

// Fills List with Count items of the class, named Prefix0, Prefix1, ...
void BuildMovingAverages(TSetupChartItems* List, TFunctionClass Class, const QString& ClassName,
                         const QString& Prefix, int Count)
{
    // A missing class is logged once per list, not once per item. The items are still made, so the
    // list keeps its full count and its settings can still be loaded and saved.
    if (!Class)
        qWarning().noquote() << "TChartSetupPropItem:" << ClassName << "is not registered;" << Prefix
                             << "items keep their settings without a function";
    for (int i = 0; i < Count; ++i) {
        TSetupChartItem* item = Class ? List->Add(Class) : List->Add(QString(), QString());
        // The strategy is set before the class registers its settings again, so that pass sees the
        // final name, such as "MA0" or "VMA2".
        item->SetStrategy(Prefix + QString::number(i));
        // The class's settings again: what the first pass made is only updated.
        if (Class)
            Class->RegSetup(item);
    }
}

}  // namespace

// ---- TChartSetupPropItem

TChartSetupPropItem::TChartSetupPropItem(TChartSetupProp* AOwner)
    : QObject(nullptr),
      FOwner(AOwner),
      FCandleMA(new TSetupChartItems(this, ctChart, 0)),
      FVolumeMA(new TSetupChartItems(this, ctChart, 0)),
      FSetupBands(new TChartSetupBands(this))
{
    // The owner creates its items in its constructor body, after its registry member is set, so it
    // can already be asked for it here. An item without an owner uses the global registry.
    TFunctionClassRegistry& registry = AOwner ? AOwner->ClassRegistry() : TFunctionClassRegistry::Global();
    BuildMovingAverages(FCandleMA, registry.FindClass(kMovAvgClass), kMovAvgClass, QStringLiteral("MA"),
                        CandleMACount);
    BuildMovingAverages(FVolumeMA, registry.FindClass(kVolMovAvgClass), kVolMovAvgClass, QStringLiteral("VMA"),
                        VolumeMACount);
}

TChartSetupPropItem::~TChartSetupPropItem() = default;

// The period also names the section, so it must be set before Load or Save. The lists start with
// period 0 and get the real one here; the layout gives it to panes added from now on, while panes
// already in it keep theirs.
void TChartSetupPropItem::SetPeriod(int Value)
{
    FPeriod = Value;
    FSetupBands->SetPeriod(Value);
    FCandleMA->SetPeriod(Value);
    FVolumeMA->SetPeriod(Value);
}

// A negative value is ignored, and one from 0 up to the minimum is raised to MinViewCount. The
// event runs after the field is set, and also when the count did not change. FViewDefault is not
// touched, so this call alone does not alter what Save writes.
void TChartSetupPropItem::SetViewCount(int Value)
{
    if (Value < 0)
        return;
    FViewCount = std::max(Value, MinViewCount);
    if (FOwner && FOwner->OnChangeView())
        FOwner->OnChangeView()(FOwner->Chart(), FMaxCount, FViewCount);
}

// The layout passes the group on to each of its panes. nullptr detaches them all.
void TChartSetupPropItem::SetSetupGroup(TSetupChartGroup* Value)
{
    FSetupGroup = Value;
    FSetupBands->SetSetupGroup(Value);
}

void TChartSetupPropItem::Load(TCustomIniFile& Inf)
{
    const QString s = PropSection(FPeriod);
    // The flag is true when the key is missing, while a text that is no flag leaves the current
    // value.
    FCandleFront = SetupReadBool(Inf, s, kCandleFront, true, FCandleFront);
    FMaxCount = SetupReadInteger(Inf, s, kMaxCnt, 800);
    // The view to restore as saved: 0 is what a period never shown saves, and
    // a host sets such a period up afresh. The bars in view obey the setter's
    // least view (without its event): a file must not leave a view of no bars.
    // A text that is no count (noted) gives -1: both stay.
    const int view = SetupReadInteger(Inf, s, kViewCnt, 200, -1);
    // VIEW_CNT=0 sets FViewDefault to 0 but FViewCount to MinViewCount. A missing key gives
    // FViewDefault 200.
    if (view >= 0) {
        FViewDefault = view;
        FViewCount = std::max(view, MinViewCount);
    }
    // The layout's Load appends, so without this a second load would show each pane twice. Clear
    // also drops the price and volume positions.
    FSetupBands->Clear();
    FSetupBands->Load(Inf);
    // Unlike the panes, the moving averages are not rebuilt: the items made in the constructor
    // read their settings in place, so their number does not depend on the file.
    for (TSetupChartItems* list : {FCandleMA, FVolumeMA})
        for (int i = 0; i < list->Count(); ++i)
            list->GetItem(i)->Load(Inf);
}

void TChartSetupPropItem::Save(TCustomIniFile& Inf)
{
    // The view written is FViewDefault, not the count last set through SetViewCount, and the live
    // count takes that value too.
    FViewCount = FViewDefault;
    const QString s = PropSection(FPeriod);
    Inf.WriteBool(s, kCandleFront, FCandleFront);
    Inf.WriteInteger(s, kMaxCnt, FMaxCount);
    Inf.WriteInteger(s, kViewCnt, FViewCount);
    FSetupBands->Save(Inf);
    for (const TSetupChartItems* list : {FCandleMA, FVolumeMA})
        for (int i = 0; i < list->Count(); ++i)
            list->GetItem(i)->Save(Inf);
}

// ---- TChartSetupProp

TChartSetupProp::TChartSetupProp(ChartWidget* AOwner, TKivoChartQuote* Quote, TFunctionClassRegistry* Registry)
    : QObject(AOwner),
      FChart(AOwner),
      FQuote(Quote),
      FRegistry(Registry ? Registry : &TFunctionClassRegistry::Global()),
      FCloseButton(ChartResources::Picture(QStringLiteral("CLOSE"))),
      FToday(DateTimeToQDate(ChartNow()).toString(QStringLiteral("yyyyMMdd")))
{
    for (int period = 1; period <= PeriodCount; ++period) {
        // Period p lands at position p - 1, which GetProp and SetSetup rely on. The item reads
        // this object's registry, which the initialiser list has already set.
        auto* item = new TChartSetupPropItem(this);
        item->SetPeriod(period);
        FItems.push_back(item);
    }
}

// The items are created without a QObject parent, so they must be deleted by hand.
TChartSetupProp::~TChartSetupProp()
{
    for (TChartSetupPropItem* item : FItems)
        delete item;
}

QString TChartSetupProp::DefaultFileName()
{
    return TKivoChartSetup::DefaultFileName();
}

// Negative and unchanged values are ignored. Without a chart the value is only stored, and
// UpdateProp applies it later.
void TChartSetupProp::SetRightMargin(int Value)
{
    if (Value < 0 || Value == FRightMargin)
        return;
    FRightMargin = Value;
    if (ChartWidget* chart = Chart())
        chart->BottomAxis()->SetMaximumOffset(Value);
}

// Alarms are numbered 1 to 3 and stored at n - 1. In all these accessors a number outside that
// range reads as false or empty and is ignored when set.
bool TChartSetupProp::AlarmCheck(int n) const
{
    return n >= 1 && n <= 3 && FAlarmCheck[n - 1];
}

void TChartSetupProp::SetAlarmCheck(int n, bool Value)
{
    if (n >= 1 && n <= 3)
        FAlarmCheck[n - 1] = Value;
}

QString TChartSetupProp::AlarmTime(int n) const
{
    return n >= 1 && n <= 3 ? FAlarmTime[n - 1] : QString();
}

// Pass digits such as "090000", or an empty text: ReadAlarmTime takes nothing else back from a
// file.
void TChartSetupProp::SetAlarmTime(int n, const QString& Value)
{
    if (n >= 1 && n <= 3)
        FAlarmTime[n - 1] = Value;
}

QString TChartSetupProp::AlarmTitle(int n) const
{
    return n >= 1 && n <= 3 ? FAlarmTitle[n - 1] : QString();
}

void TChartSetupProp::SetAlarmTitle(int n, const QString& Value)
{
    if (n >= 1 && n <= 3)
        FAlarmTitle[n - 1] = Value;
}

// nullptr takes the group away from each period. The setup itself is not freed by this class.
void TChartSetupProp::SetSetup(TKivoChartSetup* Value)
{
    FSetup = Value;
    for (int period = 1; period <= PeriodCount; ++period)
        if (TChartSetupPropItem* item = GetItem(period - 1))
            item->SetSetupGroup(Value ? Value->GetSetupGroup(period) : nullptr);
}

// "1.F.101" gives market "1", category "F" and code "101". A text that does not split into exactly
// three parts changes nothing, so the parts and the key stay in step.
void TChartSetupProp::SetIndexKey(const QString& Value)
{
    const QStringList parts = Value.split(u'.');
    if (parts.size() != 3)
        return;
    FMarket = parts[0];
    FCategory = parts[1];
    FCode = parts[2];
    FIndexKey = Value;
}

// Each part setter rebuilds the whole key from the three fields: with "1.F.101", SetMarket("2")
// gives "2.F.101". After Load, which fills only the fields, the first such call also brings the
// loaded parts into the key.
void TChartSetupProp::SetMarket(const QString& Value)
{
    FMarket = Value;
    FIndexKey = FMarket + u'.' + FCategory + u'.' + FCode;
}

void TChartSetupProp::SetCategory(const QString& Value)
{
    FCategory = Value;
    FIndexKey = FMarket + u'.' + FCategory + u'.' + FCode;
}

void TChartSetupProp::SetCode(const QString& Value)
{
    FCode = Value;
    FIndexKey = FMarket + u'.' + FCategory + u'.' + FCode;
}

// Index counts from 0 and a bad one is logged. GetProp is the quiet counterpart that takes a
// period from 1.
TChartSetupPropItem* TChartSetupProp::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count()) {
        qWarning("TChartSetupProp: list index out of bounds (%d)", Index);
        return nullptr;
    }
    return FItems[size_t(Index)];
}

// Inserts and does not replace: the entries from Index on move up by one, and with them the period
// under which GetProp finds them. The list then owns Item and deletes it in the destructor.
void TChartSetupProp::SetItem(int Index, TChartSetupPropItem* Item)
{
    if (!Item || Index < 0 || Index >= Count())
        return;
    FItems.insert(FItems.begin() + Index, Item);
}

// Position is the only link between period and item here; the item's own Period is not compared.
// Callers must expect nullptr for a period out of range.
TChartSetupPropItem* TChartSetupProp::GetProp(int Period) const
{
    if (Period < 1 || Period > PeriodCount || Period > Count())
        return nullptr;
    return FItems[size_t(Period - 1)];
}

TChartSetupBands* TChartSetupProp::GetBands(int Period) const
{
    TChartSetupPropItem* item = GetProp(Period);
    return item ? item->SetupBands() : nullptr;
}

void TChartSetupProp::BandClear(int Period)
{
    if (TChartSetupBands* bands = GetBands(Period))
        bands->Clear();
}

void TChartSetupProp::BandResize()
{
    if (TChartSetupBands* bands = CurrentBands())
        bands->ResetSize();
}

// The answer comes from the pane on screen, not from a stored setting. It is false when there is
// no current layout, no price pane, no pane linked to it, or no "Inverted" property on that pane.
bool TChartSetupProp::IsInvert() const
{
    TChartSetupBands* bands = CurrentBands();
    TChartSetupBand* band = bands ? bands->Find(csCandle) : nullptr;
    QObject* pane = band ? band->ChartItem() : nullptr;
    return pane && pane->property("Inverted").toBool();
}

// Does nothing without a chart, so Load also works before one is there. Invalidate comes last,
// once all values are set.
void TChartSetupProp::UpdateProp()
{
    ChartWidget* chart = Chart();
    if (!chart)
        return;
    ChartAxis* bottom = chart->BottomAxis();
    bottom->SetMaximumOffset(FRightMargin);
    ChartPen& grid = bottom->GridPen();
    grid.Style = FHorzLineStyle;
    grid.Color = FHorzLineColor;
    grid.Visible = FHorzLineVisible;
    chart->SetColor(FBackColor);
    chart->SetMarginLeft(FLeftLable ? LabelMargin : 0);
    chart->SetMarginRight(FRightLable ? LabelMargin : 0);
    chart->Invalidate();
}

bool TChartSetupProp::Load(const QString& sFileName, QString* Error)
{
    const QString name = sFileName.isEmpty() ? DefaultFileName() : sFileName;
    const QFileInfo info(name);
    // A file that does not exist is no error: the values stay as they are and the call succeeds.
    if (!info.exists())
        return true;
    // A folder or an unreadable file fails here, before any field has changed.
    if (!info.isFile() || !info.isReadable())
        return SetupLoadFailed(QStringLiteral("%1 cannot be read").arg(name), Error);
    // Made before the first read and handed to FFiles.Loaded at the end, so it spans all the notes
    // made between.
    TSetupLoadReport report;
    TMemIniFile inf(name);
    for (TChartSetupPropItem* item : FItems)
        item->Load(inf);

    const QString& s = kPropMain;
    // Written last: without it the file ends early.
    if (!inf.SectionExists(s))
        TSetupLoadReport::Note(QStringLiteral("[%1] missing: the file ends early").arg(s));
    // No margin is below 0: "-5" is no number of the file, and the margin stays.
    SetRightMargin(SetupReadInteger(inf, s, QStringLiteral("RIGHT_MARGIN"), 20, FRightMargin));
    FCandleSkip = SetupReadBool(inf, s, QStringLiteral("CANDLE_SKIP"), true, FCandleSkip);
    FCandleFront = SetupReadBool(inf, s, QStringLiteral("CANDLE_FRONT"), true, FCandleFront);
    FCandleHighLow = SetupReadBool(inf, s, QStringLiteral("CANDLE_HIGHLOW"), false, FCandleHighLow);
    for (int n = 1; n <= 3; ++n) {
        FAlarmCheck[n - 1] = SetupReadBool(inf, s, Numbered("ALARM_CHECK", n), false, FAlarmCheck[n - 1]);
        FAlarmTime[n - 1] =
            ReadAlarmTime(inf, s, Numbered("ALARM_TIME", n), kAlarmTimeDefault[n - 1], FAlarmTime[n - 1]);
        FAlarmTitle[n - 1] = inf.ReadString(s, Numbered("ALARM_TITLE", n), QString());
    }
    FFirstAdd = SetupReadBool(inf, s, QStringLiteral("FIRST_ADD"), true, FFirstAdd);
    FVertLineVisible = SetupReadBool(inf, s, QStringLiteral("VERTLINE_VISIBLE"), false, FVertLineVisible);
    FHorzLineVisible = SetupReadBool(inf, s, QStringLiteral("HORZLINE_VISIBLE"), true, FHorzLineVisible);
    FDateLineVisible = SetupReadBool(inf, s, QStringLiteral("DATELINE_VISIBLE"), true, FDateLineVisible);
    FVertLineStyle = SetupReadInteger(inf, s, QStringLiteral("VERTLINE_STYLE"), 1);
    FHorzLineStyle = SetupReadInteger(inf, s, QStringLiteral("HORZLINE_STYLE"), 1);
    FDateLineStyle = SetupReadInteger(inf, s, QStringLiteral("DATELINE_STYLE"), 0);
    // Signed admits a colour with a minus sign, which the plain numbers, such as the margin,
    // refuse.
    FVertLineColor = SetupReadInteger(inf, s, QStringLiteral("VERTLINE_COLOR"), 12632256, TSetupNumber::Signed);
    FHorzLineColor = SetupReadInteger(inf, s, QStringLiteral("HORZLINE_COLOR"), 8388736, TSetupNumber::Signed);
    FDateLineColor = SetupReadInteger(inf, s, QStringLiteral("DATELINE_COLOR"), 12632256, TSetupNumber::Signed);
    FBackColor = SetupReadInteger(inf, s, QStringLiteral("BACK_COLOR"), 16777215, TSetupNumber::Signed);
    FLeftLable = SetupReadBool(inf, s, QStringLiteral("LEFT_LABLE"), true, FLeftLable);
    FRightLable = SetupReadBool(inf, s, QStringLiteral("RIGHT_LABLE"), true, FRightLable);
    FAdjustStock = SetupReadBool(inf, s, QStringLiteral("ADJUST_STOCK"), true, FAdjustStock);
    // The file's period and step go into fields of their own, so loading does not switch the
    // current FPeriod and FStep, which are what Save writes. A missing STEP gives the current
    // step.
    FFilePeriod = SetupReadInteger(inf, s, QStringLiteral("PERIOD"), 1);
    FFileStep = SetupReadInteger(inf, s, QStringLiteral("STEP"), FStep);
    // Straight into the fields: IndexKey keeps what it was. A part no
    // instrument's key holds ("$1", "00593.") is damage: the field stays.
    FMarket = SetupReadKeyPart(inf, s, QStringLiteral("MARKET"), FMarket, TSetupKeyPart::Market);
    FCategory = SetupReadKeyPart(inf, s, QStringLiteral("CATEGORY"), FCategory, TSetupKeyPart::Category);
    FCode = SetupReadKeyPart(inf, s, QStringLiteral("CODE"), FCode, TSetupKeyPart::Code);
    // Must follow the reads, as it takes the grid, colour and label margins from the fields. It
    // also sets the right margin again, which SetRightMargin skips when the value is unchanged.
    UpdateProp();
    SetupNoteLeftOver(inf);
    return FFiles.Loaded(name, report, Error);
}

bool TChartSetupProp::Save(const QString& sFileName, QString* Error)
{
    const QString name = sFileName.isEmpty() ? DefaultFileName() : sFileName;
    // A key part the next load refuses ("1.F.101-W9", "선물.2612.101W3") was
    // written and the save said true: the layout did not load back.
    QStringList refused;
    const struct {
        const char* Key;
        const QString& Text;
        TSetupKeyPart Part;
    } parts[] = {{"MARKET", FMarket, TSetupKeyPart::Market},
                 {"CATEGORY", FCategory, TSetupKeyPart::Category},
                 {"CODE", FCode, TSetupKeyPart::Code}};
    // The loop runs through all three parts before giving up, so one error message names each
    // refused part. Nothing has been written by then, and the old file stays.
    for (const auto& p : parts)
        if (!SetupKeyPartHeld(p.Text, p.Part))
            refused << SetupKeyPartRefused(kPropMain, QString::fromLatin1(p.Key), p.Text, p.Part);
    if (!refused.isEmpty())
        return SetupFailed("TChartSetupProp::Save",
                           QStringLiteral("%1: %2 not written").arg(refused.join(QStringLiteral("; ")), name), Error);
    if (!FFiles.MayWrite(name, Error))
        return false;
    // A fresh image: nothing of the old file survives, and sections come in
    // the order of their first write.
    TMemIniFile inf{QString()};
    for (TChartSetupPropItem* item : FItems)
        item->Save(inf);

    // This section must stay after the period items: Load takes its absence as the sign of a file
    // cut short, which works only while it is written last.
    const QString& s = kPropMain;
    inf.WriteInteger(s, QStringLiteral("PERIOD"), FPeriod);
    inf.WriteInteger(s, QStringLiteral("STEP"), FStep);
    inf.WriteString(s, QStringLiteral("CATEGORY"), FCategory);
    inf.WriteString(s, QStringLiteral("MARKET"), FMarket);
    inf.WriteString(s, QStringLiteral("CODE"), FCode);
    inf.WriteInteger(s, QStringLiteral("RIGHT_MARGIN"), FRightMargin);
    inf.WriteBool(s, QStringLiteral("CANDLE_SKIP"), FCandleSkip);
    inf.WriteBool(s, QStringLiteral("CANDLE_FRONT"), FCandleFront);
    inf.WriteBool(s, QStringLiteral("CANDLE_HIGHLOW"), FCandleHighLow);
    // The keys count from 1 and the arrays from 0, as in Load: FAlarmTime[1] is written as
    // ALARM_TIME2.
    for (int n = 1; n <= 3; ++n) {
        inf.WriteBool(s, Numbered("ALARM_CHECK", n), FAlarmCheck[n - 1]);
        inf.WriteString(s, Numbered("ALARM_TIME", n), FAlarmTime[n - 1]);
        inf.WriteString(s, Numbered("ALARM_TITLE", n), FAlarmTitle[n - 1]);
    }
    inf.WriteBool(s, QStringLiteral("FIRST_ADD"), FFirstAdd);
    inf.WriteBool(s, QStringLiteral("VERTLINE_VISIBLE"), FVertLineVisible);
    inf.WriteBool(s, QStringLiteral("HORZLINE_VISIBLE"), FHorzLineVisible);
    inf.WriteBool(s, QStringLiteral("DATELINE_VISIBLE"), FDateLineVisible);
    inf.WriteInteger(s, QStringLiteral("VERTLINE_STYLE"), FVertLineStyle);
    inf.WriteInteger(s, QStringLiteral("HORZLINE_STYLE"), FHorzLineStyle);
    inf.WriteInteger(s, QStringLiteral("DATELINE_STYLE"), FDateLineStyle);
    inf.WriteInteger(s, QStringLiteral("VERTLINE_COLOR"), FVertLineColor);
    inf.WriteInteger(s, QStringLiteral("HORZLINE_COLOR"), FHorzLineColor);
    inf.WriteInteger(s, QStringLiteral("DATELINE_COLOR"), FDateLineColor);
    inf.WriteBool(s, QStringLiteral("ADJUST_STOCK"), FAdjustStock);
    inf.WriteInteger(s, QStringLiteral("BACK_COLOR"), FBackColor);
    inf.WriteBool(s, QStringLiteral("LEFT_LABLE"), FLeftLable);
    inf.WriteBool(s, QStringLiteral("RIGHT_LABLE"), FRightLable);

    // The old file is replaced only once the new one is complete.
    return SetupWriteFile(inf, name, "TChartSetupProp::Save", Error);
}

}  // namespace kivo
