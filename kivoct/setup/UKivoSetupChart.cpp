/*
 * Holds the table of indicators, signals and sub-lines and builds the chart's setup lists from it.
 * The constructor looks up each table entry in a class registry, adds those found to a master
 * chart list or master signal list, and then lets one group per period fill its own pair of lists
 * from the masters. Callers reach a period's items through GetSetupGroup. Load and Save move the
 * groups, not the masters, between memory and one ini file, and both consult the same file guard.
 */
#include "kivoct/setup/UKivoSetupChart.h"

#include "kivoct/setup/SetupIni.h"
#include "kivoct/setup/SetupLoadReport.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/vcl/IniFiles.h"

#include <QDir>
#include <QFileInfo>

namespace kivo {

// The catalogue's order; indicators and signals each keep it in their list.
const std::array<TCatalogueEntry, CatalogueClassCount> CatalogueOrder = {{
    {u"TCandleExFunction", u"더블차트", u"QDX 지표", ctChart, csCandle, true, false, 0},
    {u"TSignalFunction", u"신호등", u"QDX 지표", ctChart, csCandle, true, false, 0},
    {u"TSameWayFunction", u"동방향", u"QDX 지표", ctChart, csCandle, true, false, 0},
    {u"TWaveFunction", u"물결", u"QDX 지표", ctChart, csCandle, true, true, 0},
    {u"TVolN2Function", u"2N", u"QDX 지표", ctChart, csCandle, true, false, 0},
    {u"THexaFunction", u"육각형", u"QDX 지표", ctChart, csCandle, true, false, 0},
    {u"THexaHistoryFunction", u"육각형과거", u"QDX 지표", ctChart, csChart, true, false, 0},
    {u"TOpenFiveFunction", u"시5", u"QDX 지표", ctChart, csCandle, true, false, 0},
    {u"TTrendFollowFunction", u"TrendFollow", u"QDX 지표", ctChart, csChart, true, false, 0},
    {u"TCandleFunction", u"가격", u"가격 지표", ctChart, csCandle, true, false, 0},
    {u"TVolumeFunction", u"거래량", u"거래량 지표", ctChart, csVolume, true, false, 0},
    {u"TSimridoFunction", u"심리선", u"기간활용 지표", ctChart, csChart, false, false, 0},
    {u"TTraderDayFunction", u"일별 순매매", u"순매매 지표", ctChart, csChart, false, false, 0},
    {u"TTraderTodayFunction", u"일중 순매매", u"순매매 지표", ctChart, csChart, true, false, 1},
    {u"TTraderTodayKospiFunction", u"일중KOSPI순매매", u"순매매 지표", ctChart, csChart, true, false, 100000},
    {u"TTraderTodayKospiMaFunction", u"일중KOSPI순매매MA", u"순매매 지표", ctChart, csChart, true, false, 100000},
    {u"TTraderSignalFunction", u"순매매 신호등", u"순매매 지표", ctChart, csChart, true, false, 1},
    {u"TTraderSignal2Function", u"순매매 신호등2", u"순매매 지표", ctChart, csChart, true, false, 1},
    {u"TTraderWaveFunction", u"순매매 물결", u"순매매 지표", ctChart, csChart, true, false, 1},
    {u"TTraderWave2Function", u"순매매 물결2", u"순매매 지표", ctChart, csChart, true, false, 1},
    {u"TForeCastMonFunction", u"Option Band", u"QDX 지표", ctChart, csCandle, true, true, 0},
    {u"TBigGDFunction", u"빅", u"QDX 지표", ctChart, csCandle, true, false, 0},
    {u"TInterLineFunction", u"인터벌선", u"QDX 지표", ctChart, csCandle, true, false, 0},
    {u"TTopCandleFunction", u"탑캔들", u"QDX 지표", ctChart, csCandle, true, false, 0},
    {u"TSameCandleFunction", u"동캔들", u"QDX 지표", ctChart, csCandle, true, false, 0},
    {u"TDiverFunction", u"잠수부", u"QDX 지표", ctChart, csCandle, true, false, 0},
    {u"TStampFunction", u"합격불합격", u"QDX 지표", ctChart, csCandle, true, false, 0},
    {u"TMinusParaSignal", u"음포선", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TBigCeilSignal", u"대천정", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TTripleSignal", u"3중2필", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TAttackTripleSignal", u"공격3중2필", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TArrayGradSignal", u"배기", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TPower60Signal", u"파워60", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TOnlyOneSignal", u"딱1", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TNightSignal", u"밤야", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TCandleSignal", u"캔", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TFiveForceSignal", u"오강제", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TFiveUpLowSignal", u"오상하", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TRainBowSignal", u"공격형레인보우", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TRainBowSignal2", u"안전형레인보우", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TLevelOneSignal", u"LevelOne", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TMBCSignal", u"MBC", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TOpenSubLine", u"시가", u"주가보조선", ctChart, csCandle, true, false, 0},
    {u"TMonOpenSubLine", u"월시가", u"주가보조선", ctChart, csCandle, true, false, 0},
    {u"TPrePriceSubLine", u"전일종가", u"주가보조선", ctChart, csCandle, true, false, 0},
    {u"TBaseSubLine", u"기준선", u"주가보조선", ctChart, csCandle, false, false, 0},
    {u"TMovAvgFunction", u"MA", u"가격 지표", ctChart, csCandle, false, false, 0},
    {u"TVolMovAvgFunction", u"VMA", u"거래량 지표", ctChart, csVolume, false, false, 0},
    {u"TCCIFunction", u"CCI", u"추세 지표", ctChart, csChart, false, false, 0},
    {u"TMACDFunction", u"MACD", u"추세 지표", ctChart, csChart, true, false, 0},
    {u"TPRI_OSCfunction", u"Price Ocillator", u"추세 지표", ctChart, csChart, false, false, 0},
    {u"TRSIfunction", u"RSI", u"변동성 지표", ctChart, csChart, true, false, 0},
    {u"TSPR_Jfunction", u"지수이격도", u"변동성 지표", ctChart, csChart, true, false, 0},
    {u"TSPR_Sfunction", u"단순이격도", u"변동성 지표", ctChart, csChart, true, false, 0},
    {u"TSTOC_FSTfunction", u"Soch fast", u"변동성 지표", ctChart, csChart, true, false, 0},
    {u"TSTOC_SLWfunction", u"Soch slow", u"변동성 지표", ctChart, csChart, true, false, 0},
    {u"TDeMarkfunction", u"DeMark", u"가격 지표", ctChart, csCandle, true, false, 0},
    {u"TADXfunction", u"ADX", u"추세 지표", ctChart, csChart, true, false, 0},
    {u"TTRIXfunction", u"TRIX", u"추세 지표", ctChart, csChart, true, false, 0},
    {u"TBBandfunction", u"BBand", u"가격 지표", ctChart, csCandle, true, false, 0},
    {u"TBand_Bfunction", u"Band_B", u"가격 지표", ctChart, csCandle, true, false, 0},
    {u"TPivotfunction", u"Pivot", u"가격 지표", ctChart, csCandle, true, false, 0},
    {u"TParabolicfunction", u"ParabolicSAR", u"가격 지표", ctChart, csCandle, true, false, 0},
    {u"TStdDevFunction", u"표준편차", u"변동성 지표", ctChart, csChart, false, false, 0},
    {u"TMACDOCIFunction", u"MACD Ociliator", u"추세 지표", ctChart, csChart, true, false, 0},
    {u"TRMIfunction", u"RMI", u"변동성 지표", ctChart, csChart, true, false, 0},
    {u"TEnvelopfunction", u"Envelop", u"가격 지표", ctChart, csCandle, true, false, 0},
    {u"TOBVfunction", u"OBV", u"거래량 지표", ctChart, csChart, true, false, 0},
    {u"TPVIfunction", u"PVI", u"거래량 지표", ctChart, csChart, true, false, 0},
    {u"TNVIfunction", u"NVI", u"거래량 지표", ctChart, csChart, true, false, 0},
    {u"TVOLUMOCIFunction", u"Volume Ociliator", u"거래량 지표", ctChart, csChart, true, false, 0},
    {u"TVOLUMRTOFunction", u"Volume Ratio", u"거래량 지표", ctChart, csChart, true, false, 0},
    {u"TMFIfunction", u"MFI", u"거래량 지표", ctChart, csChart, true, false, 0},
    {u"TADLINEfunction", u"AD LINE", u"추세 지표", ctChart, csChart, true, false, 0},
    {u"TVHFfunction", u"VHF", u"추세 지표", ctChart, csChart, true, false, 0},
    {u"TDMIfunction", u"DMI", u"추세 지표", ctChart, csChart, true, false, 0},
    {u"TFomulafunction", u"FOMULAR", u"변동성 지표", ctChart, csChart, true, false, 0},
    {u"TERBEARFunction", u"Elder Ray Bear", u"변동성 지표", ctChart, csChart, true, false, 0},
    {u"TERBULLFunction", u"Elder Ray Bull", u"변동성 지표", ctChart, csChart, true, false, 0},
    {u"TMACDRSIfunction", u"MACD+RSI", u"2차파생 지표", ctChart, csChart, true, false, 0},
    {u"TMACDSTOCfunction", u"MACDSTOC", u"2차파생 지표", ctChart, csChart, true, false, 0},
    {u"TEightMntFunction", u"과열구간", u"QDX 지표", ctChart, csCandle, true, false, 0},
    {u"TThreeColorFunction", u"선물삼색", u"QDX 지표", ctChart, csChart, true, false, 0},
    {u"TForcastFunction", u"FORECASTING", u"QDX 지표", ctChart, csCandle, true, true, 0},
    {u"THighLowFunction", u"HIGHLOW", u"QDX 지표", ctChart, csCandle, true, false, 0},
    {u"THoneyBeeAttSignal", u"공격형 꿀벌", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"THoneyBeeStabSignal", u"안정형 꿀벌", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TSuperTypeSignal", u"슈퍼사이클", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TTermRateTSignal", u"기간수익률", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TMidEntrySignal", u"중간진입", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TBackHandSignal", u"추세이탈(손등형)", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TThreeMeterSignal", u"삼박자", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TBigSellSignal", u"큰매도", u"QDX 시스템", ctSignal, csCandle, true, false, 0},
    {u"TMGSubLine", u"마틴게일6개월", u"주가보조선", ctChart, csCandle, true, false, 0},
    {u"TMG120SubLine", u"마틴게일120일", u"주가보조선", ctChart, csCandle, true, false, 0},
    {u"TTCSubLine", u"Turn&Cross", u"주가보조선", ctChart, csCandle, true, false, 0},
    {u"TYOpenSubLine", u"연초선", u"주가보조선", ctChart, csCandle, true, false, 0},
    {u"TTC20SubLine", u"Turn&Cross20", u"주가보조선", ctChart, csCandle, true, false, 0},
    {u"TTrendSubLine", u"추세선", u"주가보조선", ctChart, csCandle, true, false, 0},
}};

// ---- TSetupChartGroup

TSetupChartGroup::TSetupChartGroup(TKivoChartSetup* AOwner, int Period)
    : QObject(AOwner),
      FOwner(AOwner),
      FPeriod(Period),
      FChartSetup(new TSetupChartItems(this, ctChart, Period)),
      FSignalSetup(new TSetupChartItems(this, ctSignal, Period))
{
    // Both lists of a slot write the same file: their names keep their sections apart.
    FChartSetup->SetName(cmChartTypeToStr(ctChart));
    FSignalSetup->SetName(cmChartTypeToStr(ctSignal));
}

TSetupChartGroup::~TSetupChartGroup() = default;

// A type without a list gives nullptr, which Add, Find and TKivoChartSetup::Delete each test
// before use. The list stays with the group.
TSetupChartItems* TSetupChartGroup::List(TChartType ChartType) const
{
    switch (ChartType) {
    case ctChart: return FChartSetup;
    case ctSignal: return FSignalSetup;
    }
    return nullptr;
}

// The item's own type picks the list, so a caller need not tell indicators from signals. A null
// item or a type without a list gives nullptr; otherwise the list's own result is passed on.
TSetupChartItem* TSetupChartGroup::Add(const TSetupChartItem* Item)
{
    if (!Item)
        return nullptr;
    TSetupChartItems* list = List(Item->ChartType());
    return list ? list->Add(Item) : nullptr;
}

TSetupChartItem* TSetupChartGroup::Find(TChartType ChartType, const QString& Strategy) const
{
    TSetupChartItems* list = List(ChartType);
    return list ? list->Find(Strategy, 0) : nullptr;
}

// TKivoChartSetup::Load hands the same image to each period's group in turn, so a list must take
// its own sections and leave the others alone.
void TSetupChartGroup::Load(TCustomIniFile& Inf)
{
    FChartSetup->Load(Inf);
    FSignalSetup->Load(Inf);
}

// Goes through the lists in the order Load reads them. The image is only filled here;
// TKivoChartSetup::Save writes it out after the last group.
void TSetupChartGroup::Save(TCustomIniFile& Inf) const
{
    FChartSetup->Save(Inf);
    FSignalSetup->Save(Inf);
}

// ---- TKivoChartSetup

TKivoChartSetup::TKivoChartSetup(QObject* AOwner, TFunctionClassRegistry* Registry)
    : QObject(AOwner),
      FChartSetup(new TSetupChartItems(this, ctChart, 0)),
      FSignalSetup(new TSetupChartItems(this, ctSignal, 0)),
      FRegistry(Registry ? Registry : &TFunctionClassRegistry::Global())
{
    FChartSetup->SetName(cmChartTypeToStr(ctChart));
    FSignalSetup->SetName(cmChartTypeToStr(ctSignal));
    // Fills the master lists and has to run before the loop below, or the groups would register
    // from empty lists. The this-> is needed because the parameter Registry hides the method of
    // that name.
    this->Registry();
    // Each slot registers every class again with its own period, so that a
    // class can give each period its own defaults.
    for (int period = 1; period <= GroupCount; ++period) {
        // Groups are created in period order, so period p lands at index p - 1, the rule
        // GetSetupGroup relies on. Each is a QObject child of the catalogue as well as an entry of
        // FItems.
        auto* group = new TSetupChartGroup(this, period);
        FItems.push_back(group);
        group->ChartSetup()->Registry(FChartSetup);
        group->SignalSetup()->Registry(FSignalSetup);
    }
}

// The groups go first, while the master lists they were filled from still exist. A deleted QObject
// leaves its parent's child list, so the base destructor does not delete the groups again.
TKivoChartSetup::~TKivoChartSetup()
{
    for (TSetupChartGroup* group : FItems)
        delete group;
    FItems.clear();
    delete FChartSetup;
    delete FSignalSetup;
}

// Asks for the working directory at each call, so an empty file name can mean another file once
// the process changes folder.
QString TKivoChartSetup::DefaultFileName()
{
    return QDir::current().filePath(QStringLiteral("기본설정.INF"));
}

// Passes the path to the master lists; the period groups are not touched here. Load and Save take
// the file name from their argument and do not use FPath.
void TKivoChartSetup::SetPath(const QString& Value)
{
    FPath = Value;
    FChartSetup->SetPath(Value);
    FSignalSetup->SetPath(Value);
}

// Walks the fixed table and not the registry, so the order of registration has no influence on the
// lists, and a registered class that is missing from the table does not enter the catalogue.
void TKivoChartSetup::Registry()
{
    for (const TCatalogueEntry& entry : CatalogueOrder) {
        // A class not found is passed over without a message, so the lists may hold fewer items
        // than the table has rows. Once found, TMinusParaSignal goes to the signal list by its
        // ctSignal, and TCandleExFunction to the chart list.
        TFunctionClass cls = FRegistry->FindClass(QStringView(entry.ClassName));
        if (!cls)
            continue;
        (entry.ChartType == ctSignal ? FSignalSetup : FChartSetup)->Add(cls);
    }
}

TSetupChartGroup* TKivoChartSetup::GetSetupGroup(int Period) const
{
    // Period 3 gives FItems[2]. Zero and negative numbers are turned away before the cast to
    // size_t, where Period - 1 would wrap to a huge index.
    if (Period < 1 || Period > int(FItems.size()))
        return nullptr;
    return FItems[size_t(Period - 1)];
}

// Offers the item to each period's group, which files it by type; the master lists stay as they
// are. A null item has no effect, since the group's Add returns at once.
void TKivoChartSetup::AddGroup(const TSetupChartItem* Item)
{
    for (TSetupChartGroup* group : FItems)
        group->Add(Item);
}

// Works on both levels, the master list and then the matching list of each period. A strategy of
// the same name under the other type stays.
void TKivoChartSetup::Delete(TChartType ChartType, const QString& Strategy)
{
    (ChartType == ctSignal ? FSignalSetup : FChartSetup)->Delete(Strategy);
    for (TSetupChartGroup* group : FItems)
        if (TSetupChartItems* list = group->List(ChartType))
            list->Delete(Strategy);
}

// Empties the two master lists alone. The period groups keep their items, so GetSetupGroup and
// Save go on working with them.
void TKivoChartSetup::Clear()
{
    FChartSetup->Clear();
    FSignalSetup->Clear();
}

bool TKivoChartSetup::Load(const QString& sFileName, QString* Error)
{
    const QString name = sFileName.isEmpty() ? DefaultFileName() : sFileName;
    const QFileInfo info(name);
    // A missing file counts as success and leaves the groups, Error and the file guard untouched.
    if (!info.exists())
        return true;
    // A folder also passes exists(), so isFile() is needed to turn one away. No group has been
    // altered yet when the load ends here.
    if (!info.isFile() || !info.isReadable())
        return SetupLoadFailed(QStringLiteral("%1 cannot be read").arg(name), Error);
    // The group loads do not receive the report as an argument, yet Loaded judges by it, so it has
    // to exist before the first read and stay until the end.
    TSetupLoadReport report;
    TMemIniFile inf(name);
    for (TSetupChartGroup* group : FItems)
        group->Load(inf);
    // Has to follow the loop: before the last group has read, the sections of a later period would
    // still look left over.
    SetupNoteLeftOver(inf);
    // Save asks this same guard through MayWrite, so the outcome of a load can bear on a later
    // save under that name.
    return FFiles.Loaded(name, report, Error);
}

bool TKivoChartSetup::Save(const QString& sFileName, QString* Error) const
{
    const QString name = sFileName.isEmpty() ? DefaultFileName() : sFileName;
    // Asked before the image is built, so a refusal leaves the file on disk as it was. The name
    // comes from the same default rule as in Load, which lets the guard match the two.
    if (!FFiles.MayWrite(name, Error))
        return false;
    // A fresh image of the file: the file then holds exactly what is saved.
    TMemIniFile inf{QString()};
    for (const TSetupChartGroup* group : FItems)
        group->Save(inf);
    // The old file is replaced only once the new one is complete.
    return SetupWriteFile(inf, name, "TKivoChartSetup::Save", Error);
}

}  // namespace kivo
