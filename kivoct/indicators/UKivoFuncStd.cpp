/*
 * Fills setup items for the standard indicators and price sub-lines from two constant tables, and
 * keeps a live bar's points right when the bar is calculated again. A member's RegClass and
 * RegSetup arrive here with the class name; the lookup tries the indicators first, then the
 * sub-lines, and copies the entry's lists into the item. While the chart runs, Execute calls
 * RecordPoints before the member plots: the first pass of a live bar notes the length of each
 * series, and a repeat cuts back to it. The remaining methods read bar times and derive the
 * turn-and-cross level from daily closes.
 */
#include "kivoct/indicators/UKivoFuncStd.h"

#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/setup/UKivoSetupObject.h"

#include <algorithm>
#include <cmath>

namespace kivo {

// ---- the catalogue of the standard indicators

namespace {

// TColor keeps red in its low byte, so 0x0000FF is red and 0xFF0000 is blue.
constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x008000, kMaroon = 0x000080, kBlack = 0;
constexpr TColor kNone = clNone;

// Each list is an array at namespace scope that lives as long as the program, so the spans in the
// entries below can point at it without owning it.
#define STD_LIST(Type, Name, ...) constexpr Type Name[] = {__VA_ARGS__};

// Plot and parameter names are also the keys the members use, as STOC_KSLW in Plot or K기간 in
// GetPeriodVar. Rename them in both places: a parameter not found reads as 0 and the member then
// gives no value.
STD_LIST(TStdPlot, pMACD, {u"MACD", u"LINE", kRed}, {u"SIGNAL", u"LINE", kBlue})
STD_LIST(TStdPlot, pMACDOCI, {u"MACDOCI", u"UPDOWN", kNone})
STD_LIST(TStdPlot, pSTOC, {u"STOC_DSLW", u"LINE", kRed}, {u"STOC_KSLW", u"LINE", kGreen})
STD_LIST(TStdPlot, pMACDRSI, {u"MACDRSI", u"LINE", kBlack}, {u"SIGNAL", u"LINE", kGreen})
STD_LIST(TStdPlot, pTRIX, {u"TRIX", u"LINE", kBlue}, {u"SIGNAL", u"LINE", kRed})
STD_LIST(TStdPlot, pPRIOSC, {u"PRI_OSC", u"LINE", kGreen}, {u"SIGNAL", u"LINE", kMaroon})
STD_LIST(TStdPlot, pFOMULA, {u"FOMULA", u"LINE", kBlack})
STD_LIST(TStdPlot, pBULL, {u"Elder Ray Bull", u"UPDOWN", kNone})
STD_LIST(TStdPlot, pBEAR, {u"Elder Ray Bear", u"UPDOWN", kNone})
STD_LIST(TStdPlot, pVHF, {u"VHF", u"LINE", kRed})
STD_LIST(TStdPlot, pDMI, {u"PDI", u"LINE", kRed}, {u"MDI", u"LINE", kBlue})
STD_LIST(TStdPlot, pADX, {u"ADX", u"LINE", kBlue}, {u"PDI", u"LINE", kRed}, {u"MDI", u"LINE", kRed})
STD_LIST(TStdPlot, pPSAR, {u"PSAR", u"POINT", kNone})
STD_LIST(TStdPlot, pRSI, {u"RSI", u"LINE", kBlack}, {u"SIGNAL", u"LINE", kGreen})
STD_LIST(TStdPlot, pRMI, {u"RMI", u"LINE", kRed})
STD_LIST(TStdPlot, pFST, {u"STOC_FST", u"LINE", kRed}, {u"STOC_KFST", u"LINE", kGreen})
STD_LIST(TStdPlot, pSPRS, {u"단순이격1", u"LINE", kRed}, {u"이격2", u"LINE", kGreen}, {u"이격3", u"LINE", kBlue},
         {u"이격4", u"LINE", kBlack})
STD_LIST(TStdPlot, pSPRJ, {u"지수이격1", u"LINE", kRed}, {u"이격2", u"LINE", kGreen}, {u"이격3", u"LINE", kBlue},
         {u"이격4", u"LINE", kBlack})
STD_LIST(TStdPlot, pCCI, {u"CCI", u"LINE", kRed}, {u"SIGNAL", u"LINE", kMaroon})
STD_LIST(TStdPlot, pOBV, {u"OBV", u"LINE", kBlack}, {u"SIGNAL", u"LINE", kGreen})
STD_LIST(TStdPlot, pNVI, {u"NVI", u"LINE", kBlack}, {u"SIGNAL", u"LINE", kGreen})
STD_LIST(TStdPlot, pPVI, {u"PVI", u"LINE", kBlack}, {u"SIGNAL", u"LINE", kGreen})
STD_LIST(TStdPlot, pMFI, {u"MFI", u"LINE", kBlack}, {u"SIGNAL", u"LINE", kGreen})
STD_LIST(TStdPlot, pADLINE, {u"ADLINE", u"LINE", kBlue}, {u"SIGNAL", u"LINE", kRed})
STD_LIST(TStdPlot, pVOLRTO, {u"VOLUMRTO", u"LINE", kRed})
STD_LIST(TStdPlot, pVOLOCI, {u"VOLUMOCI", u"UPDOWN", kNone})
STD_LIST(TStdPlot, pBBAND, {u"BBAND_M", u"LINE", kBlack}, {u"BBAND_H", u"LINE", kRed}, {u"BBAND_L", u"LINE", kBlue})
STD_LIST(TStdPlot, pENV, {u"ENV_M", u"LINE", kBlack}, {u"ENV_H", u"LINE", kRed}, {u"ENV_L", u"LINE", kBlue})
STD_LIST(TStdPlot, pSTDDEV, {u"STDDEV", u"LINE", kRed})
STD_LIST(TStdPlot, pPIVOT, {u"PIVOT", u"LINE", kBlack}, {u"RST_01", u"LINE", kMaroon}, {u"RST_02", u"LINE", kRed},
         {u"SPO_01", u"LINE", kGreen}, {u"SPO_02", u"LINE", kBlue})
STD_LIST(TStdPlot, pDEMARK, {u"TG_HIGH", u"LINE", kRed}, {u"TG_LOW", u"LINE", kBlue})

STD_LIST(TStdVar, vMACD, {u"장기", 26}, {u"단기", 12}, {u"시그널", 9})
STD_LIST(TStdVar, vMACDSTOC, {u"기간", 14}, {u"K기간", 3}, {u"D기간", 3}, {u"단기", 12}, {u"장기", 26})
STD_LIST(TStdVar, vMACDRSI, {u"RSI기간", 14}, {u"단기", 12}, {u"장기", 26}, {u"시그널", 9})
STD_LIST(TStdVar, vTRIX, {u"기간", 12}, {u"시그널기간", 9})
STD_LIST(TStdVar, vPRIOSC, {u"단기", 5}, {u"장기", 20}, {u"시그널", 9})
STD_LIST(TStdVar, v5, {u"기간", 5})
STD_LIST(TStdVar, v13, {u"기간", 13})
STD_LIST(TStdVar, v14, {u"기간", 14})
STD_LIST(TStdVar, vRSI, {u"기간", 14}, {u"시그널", 9})
STD_LIST(TStdVar, vRMI, {u"RS기간", 14}, {u"RMI기간", 5})
STD_LIST(TStdVar, vSLW, {u"기간", 5}, {u"K기간", 3}, {u"D기간", 3})
STD_LIST(TStdVar, vFST, {u"D기간", 5}, {u"K기간", 3})
STD_LIST(TStdVar, vSPR, {u"기간1", 5}, {u"기간2", 10}, {u"기간3", 20}, {u"기간4", 60})
STD_LIST(TStdVar, vCCI, {u"기간", 14}, {u"시그널기간", 9})
STD_LIST(TStdVar, vSig9, {u"시그널", 9})
STD_LIST(TStdVar, vSig14, {u"시그널", 14})
STD_LIST(TStdVar, vADLINE, {u"시그널기간", 10})
STD_LIST(TStdVar, v20, {u"기간", 20})
STD_LIST(TStdVar, vVOLOCI, {u"장기", 10}, {u"단기", 5}, {u"시그널", 9})
STD_LIST(TStdVar, vBANDB, {u"기간", 20}, {u"승수", 2})
STD_LIST(TStdVar, vENV, {u"기간", 13}, {u"상한", 8}, {u"하한", 8})
STD_LIST(TStdVar, v11, {u"기간", 11})
STD_LIST(TStdVar, vK200, {u"구간", 5})

STD_LIST(TStdBase, bStdZero, {u"기준", 0})
STD_LIST(TStdBase, bHalf, {u"기준", 0.5})
STD_LIST(TStdBase, b8020, {u"상단", 80}, {u"하단", 20})
STD_LIST(TStdBase, b3070, {u"하단", 30}, {u"상단", 70})
STD_LIST(TStdBase, b1050, {u"하단", 10}, {u"상단", 50})
STD_LIST(TStdBase, b100, {u"하단", -100}, {u"상단", 100})

constexpr std::span<const TStdVar> noStdVars;
// Empty spans for entries without parameters or base lines; the loops in StdRegSetup then add
// nothing.
constexpr std::span<const TStdBase> noStdBases;

// ClassName must match the class given to KIVO_STD_REG letter for letter, including the mixed
// endings Function and function. Lists may be shared: vSPR serves both TSPR_Sfunction and
// TSPR_Jfunction, so a changed default reaches both.
constexpr TStdEntry stdEntries[] = {
    {u"TMACDFunction", u"추세 지표", u"MACD", csChart, true, pMACD, vMACD, bStdZero, true},
    {u"TMACDOCIFunction", u"추세 지표", u"MACD Ociliator", csChart, true, pMACDOCI, vMACD, bStdZero, true},
    {u"TMACDSTOCfunction", u"2차파생 지표", u"MACDSTOC", csChart, true, pSTOC, vMACDSTOC, b8020, true},
    {u"TMACDRSIfunction", u"2차파생 지표", u"MACD+RSI", csChart, true, pMACDRSI, vMACDRSI, b3070, true},
    {u"TTRIXfunction", u"추세 지표", u"TRIX", csChart, true, pTRIX, vTRIX, b1050, false},
    {u"TPRI_OSCfunction", u"추세 지표", u"Price Ocillator", csChart, false, pPRIOSC, vPRIOSC, bStdZero, true},
    {u"TFomulafunction", u"변동성 지표", u"FOMULAR", csChart, true, pFOMULA, v5, noStdBases, true},
    {u"TERBULLFunction", u"변동성 지표", u"Elder Ray Bull", csChart, true, pBULL, v13, bStdZero, true},
    {u"TERBEARFunction", u"변동성 지표", u"Elder Ray Bear", csChart, true, pBEAR, v13, bStdZero, true},
    {u"TVHFfunction", u"추세 지표", u"VHF", csChart, true, pVHF, v14, bHalf, false},
    {u"TDMIfunction", u"추세 지표", u"DMI", csChart, true, pDMI, v14, b1050, false},
    {u"TADXfunction", u"추세 지표", u"ADX", csChart, true, pADX, v14, b1050, false},
    {u"TParabolicfunction", u"가격 지표", u"ParabolicSAR", csCandle, true, pPSAR, noStdVars, noStdBases, false},
    {u"TRSIfunction", u"변동성 지표", u"RSI", csChart, true, pRSI, vRSI, b3070, true},
    {u"TRMIfunction", u"변동성 지표", u"RMI", csChart, true, pRMI, vRMI, b3070, true},
    {u"TSTOC_SLWfunction", u"변동성 지표", u"Soch slow", csChart, true, pSTOC, vSLW, b8020, true},
    {u"TSTOC_FSTfunction", u"변동성 지표", u"Soch fast", csChart, true, pFST, vFST, b8020, true},
    {u"TSPR_Sfunction", u"변동성 지표", u"단순이격도", csChart, true, pSPRS, vSPR, b3070, true},
    {u"TSPR_Jfunction", u"변동성 지표", u"지수이격도", csChart, true, pSPRJ, vSPR, b3070, true},
    {u"TCCIFunction", u"추세 지표", u"CCI", csChart, false, pCCI, vCCI, b100, true},
    {u"TOBVfunction", u"거래량 지표", u"OBV", csChart, true, pOBV, vSig9, noStdBases, true},
    {u"TNVIfunction", u"거래량 지표", u"NVI", csChart, true, pNVI, vSig14, noStdBases, true},
    {u"TPVIfunction", u"거래량 지표", u"PVI", csChart, true, pPVI, vSig14, noStdBases, true},
    {u"TMFIfunction", u"거래량 지표", u"MFI", csChart, true, pMFI, vRSI, noStdBases, true},
    {u"TADLINEfunction", u"추세 지표", u"AD LINE", csChart, true, pADLINE, vADLINE, b1050, false},
    {u"TVOLUMRTOFunction", u"거래량 지표", u"Volume Ratio", csChart, true, pVOLRTO, v20, bStdZero, true},
    {u"TVOLUMOCIFunction", u"거래량 지표", u"Volume Ociliator", csChart, true, pVOLOCI, vVOLOCI, bStdZero, true},
    {u"TBBandfunction", u"가격 지표", u"BBand", csCandle, true, pBBAND, v20, noStdBases, false},
    {u"TBand_Bfunction", u"가격 지표", u"Band_B", csCandle, true, pBBAND, vBANDB, noStdBases, false},
    {u"TEnvelopfunction", u"가격 지표", u"Envelop", csCandle, true, pENV, vENV, noStdBases, false},
    {u"TStdDevFunction", u"변동성 지표", u"표준편차", csChart, false, pSTDDEV, v11, b100, true},
    {u"TPivotfunction", u"가격 지표", u"Pivot", csCandle, true, pPIVOT, noStdVars, noStdBases, false},
    {u"TDeMarkfunction", u"가격 지표", u"DeMark", csCandle, true, pDEMARK, noStdVars, noStdBases, false},
};

// ---- the price sub-lines

constexpr TLegendType lS = ltStrategy;
// These must stay above the tables that copy them: objects initialised at run time in one unit are
// set up in the order of their definitions.
const TLegendType lSM = TLegendType(ltStrategy) | ltMode;
const TLegendType lNone = TLegendType();

// For a sub-line with a single line: the plot and the base line get the same name, and the value
// is shown. The Id prefixes the two arrays, so sTrend yields sTrendPlots and sTrendBases.
#define SUB_ONE(Id, Name, Legend, Width, Style)                                                          \
    const TSubPlot Id##Plots[] = {{Name, Legend}};                                                       \
    constexpr TSubBase Id##Bases[] = {{Name, Width, Style, true}};

SUB_ONE(sTrend, u"추세선", lS, 3, 1)
SUB_ONE(sTC20, u"Turn&Cross20", lS, 2, -1)
SUB_ONE(sTC, u"Turn&Cross", lS, 2, -1)
SUB_ONE(sYOpen, u"연초선", lS, 2, -1)
SUB_ONE(sBase, u"기준선", lSM, 2, -1)
SUB_ONE(sPre, u"전일종가", lS, 2, -1)
SUB_ONE(sMon, u"월시가", lS, 2, -1)
SUB_ONE(sOpen, u"시가", lSM, 2, -1)
SUB_ONE(sExp, u"만기선", lSM, 2, -1)

const TSubPlot sMGPlots[] = {{u"마틴게일6개월", lS}, {u"마틴게일5%", lNone}, {u"마틴게일-10%", lNone},
                             {u"마틴게일-20%", lNone}};
// The leading line is 4 wide and its plot carries the legend; the three percentage lines are 1
// wide and their plots have an empty legend type.
constexpr TSubBase sMGBases[] = {{u"마틴게일6개월", 4, 1, true}, {u"마틴게일5%", 1, 1, true},
                                 {u"마틴게일-10%", 1, 1, true}, {u"마틴게일-20%", 1, 1, true}};
const TSubPlot sMG120Plots[] = {{u"마틴게일120일", lS}, {u"마틴게일5%", lNone}, {u"마틴게일-10%", lNone},
                                {u"마틴게일-20%", lNone}};
constexpr TSubBase sMG120Bases[] = {{u"마틴게일120일", 4, 1, true}, {u"마틴게일5%", 1, 1, true},
                                    {u"마틴게일-10%", 1, 1, true}, {u"마틴게일-20%", 1, 1, true}};
const TSubPlot sK200Plots[] = {{u"K200MF", lS}};
// Base lines need not pair with plots: here one plot stands beside two base lines with names of
// their own.
constexpr TSubBase sK200Bases[] = {{u"K200MF_UP", 3, -1, true}, {u"K200MF_DOWN", 3, -1, true}};
constexpr TSubMode sOpenModes[] = {{u"기본", u"단색 표시"}, {u"깜박", u"색 깜박 표시"}};

constexpr std::span<const TSubMode> noStdModes;

// TBaseSubLine is the one entry that is not single, TOpenSubLine the one with modes, and
// TK200MFSubLine the one with a parameter.
const TSubEntry subEntries[] = {
    {u"TTrendSubLine", u"추세선", true, sTrendPlots, sTrendBases, noStdVars, noStdModes},
    {u"TTC20SubLine", u"Turn&Cross20", true, sTC20Plots, sTC20Bases, noStdVars, noStdModes},
    {u"TTCSubLine", u"Turn&Cross", true, sTCPlots, sTCBases, noStdVars, noStdModes},
    {u"TYOpenSubLine", u"연초선", true, sYOpenPlots, sYOpenBases, noStdVars, noStdModes},
    {u"TMGSubLine", u"마틴게일6개월", true, sMGPlots, sMGBases, noStdVars, noStdModes},
    {u"TMG120SubLine", u"마틴게일120일", true, sMG120Plots, sMG120Bases, noStdVars, noStdModes},
    {u"TBaseSubLine", u"기준선", false, sBasePlots, sBaseBases, noStdVars, noStdModes},
    {u"TPrePriceSubLine", u"전일종가", true, sPrePlots, sPreBases, noStdVars, noStdModes},
    {u"TMonOpenSubLine", u"월시가", true, sMonPlots, sMonBases, noStdVars, noStdModes},
    {u"TOpenSubLine", u"시가", true, sOpenPlots, sOpenBases, noStdVars, sOpenModes},
    {u"TK200MFSubLine", u"K200MF", true, sK200Plots, sK200Bases, vK200, noStdModes},
    {u"TExPirySubLine", u"만기선", true, sExpPlots, sExpBases, noStdVars, noStdModes},
};

// Reads up to the terminating zero and copies the text, so the result does not depend on the
// table.
QString StdText(const char16_t* Value)
{
    return QString::fromUtf16(Value);
}

}  // namespace

// A view of the static table, valid for the whole run; the caller owns nothing.
std::span<const TStdEntry> StdCatalogue()
{
    return stdEntries;
}

std::span<const TSubEntry> SubLineCatalogue()
{
    return subEntries;
}

// A linear search with an exact, case-sensitive comparison. The result points into the static
// table and must not be deleted; null means the name is not a standard indicator, which sends
// StdRegClass and StdRegSetup on to the sub-lines.
const TStdEntry* FindStdEntry(QStringView ClassName)
{
    for (const TStdEntry& e : stdEntries)
        if (ClassName == QStringView(e.ClassName))
            return &e;
    return nullptr;
}

const TSubEntry* FindSubEntry(QStringView ClassName)
{
    for (const TSubEntry& e : subEntries)
        if (ClassName == QStringView(e.ClassName))
            return &e;
    return nullptr;
}

void StdRegClass(TSetupChartItem* Item, QStringView ClassName)
{
    if (!Item)
        return;
    // Looked up by name at the time of the call, so the member's KIVO_STD_REGISTER must have run
    // by then.
    const TFunctionClass cls = TFunctionClassRegistry::Global().FindClass(ClassName);
    if (const TStdEntry* e = FindStdEntry(ClassName)) {
        Item->SetSection(StdText(e->Section));
        Item->SetStrategy(StdText(e->Strategy));
        Item->SetBandType(e->Pane);
        // A false entry leaves the item's own setting as it is, whereas the sub-line branch below
        // sets the flag either way.
        if (e->Single)
            Item->SetSingle(true);
        Item->SetFuncClass(cls);
    } else if (const TSubEntry* s = FindSubEntry(ClassName)) {
        Item->SetSection(QStringLiteral("주가보조선"));
        Item->SetStrategy(StdText(s->Strategy));
        Item->SetBandType(csCandle);
        Item->SetSingle(s->Single);
        Item->SetFuncClass(cls);
        for (const TSubMode& m : s->Modes)
            Item->AddMode(StdText(m.Title), StdText(m.Memo));
    }
}

void StdRegSetup(TSetupChartItem* Item, QStringView ClassName)
{
    if (!Item)
        return;
    if (const TStdEntry* e = FindStdEntry(ClassName)) {
        for (const TStdPlot& p : e->Plots) {
            TSetupChartPlot* plot = Item->AddPlot(StdText(p.Name), StdText(p.Kind), 1);
            // A plot listed with clNone, such as PSAR, gets no COLOR variable at all, rather than
            // one holding clNone.
            if (p.Color != clNone && plot)
                plot->PlotVars()->AddVar(QStringLiteral("COLOR"), TSetupValue(int(p.Color)));
        }
        // The return comes after the plots on purpose of order: an item without a period still
        // gets its plots, but no parameters or base lines. Entries with PeriodOnly false, such as
        // TTRIXfunction, go on and get them in any item.
        if (e->PeriodOnly && Item->Period() <= 0)
            return;
        for (const TStdVar& v : e->Vars)
            Item->AddVar(StdText(v.Name), TSetupValue(v.Default));
        for (const TStdBase& b : e->Bases)
            Item->AddBase(StdText(b.Name), b.Value, 0, 1, 0, false);
    } else if (const TSubEntry* s = FindSubEntry(ClassName)) {
        for (const TSubPlot& p : s->Plots)
            if (TSetupChartPlot* plot = Item->AddPlot(StdText(p.Name), QStringLiteral("LINE"), 1))
                plot->SetLegendType(p.Legend);
        for (const TSubBase& b : s->Bases)
            if (TSetupChartBaseLine* line = Item->Bases()->AddBaseLine(0, StdText(b.Name))) {
                line->SetWidth(b.Width);
                // Only a negative style keeps the default; 0 is a real style and is set.
                if (b.Style >= 0)
                    line->SetStyle(b.Style);
                line->SetValueVisible(b.ValueVisible);
            }
        for (const TStdVar& v : s->Vars)
            Item->AddVar(StdText(v.Name), TSetupValue(v.Default));
    }
}

// ---- the base

void TStdFunction::RecordPoints(int iIndex)
{
    // A new bar notes how many points each series holds; a repeat deletes what was added since.
    // With 50 points noted and one plotted, the repeat cuts 51 back to 50 before the member plots
    // again. This relies on members calling the inherited Execute before their first Plot.
    if (IsAdd()) {
        // Only the live bar is ever passed again: the bars before it of a
        // full recalculation need no record. A function run on the records
        // of its own store cannot tell its last record from the chart's bars;
        // within a full pass the pass's count does.
        const bool keyedLast =
            !ExecuteKey().isEmpty() && (!InFullPass() || iIndex + 1 >= FullPassCount());
        // Written on every new bar that gets here, so a record of an earlier bar cannot be taken
        // for this one's. In a full pass of 200 bars a keyed function records at index 199 and not
        // at 198; outside a full pass it records each new bar.
        FRecorded = IsLast() || keyedLast;
        if (!FRecorded)
            return;
    } else if (!FRecorded) {
        // Without a record it is unknown which points belong to this bar, so none are removed.
        return;
    }
    TPlotList* plots = PlotList();
    if (!plots)
        return;
    const int count = plots->Count();
    if (IsAdd()) {
        FPointsBefore.resize(size_t(count));
        for (int j = 0; j < count; ++j) {
            const ChartSeries* s = plots->GetItem(j)->ChartSeries();
            // A plot without a series counts as 0: if its series appears during this bar, all
            // points in it are the bar's own and a repeat removes them.
            FPointsBefore[size_t(j)] = s ? s->Count() : 0;
        }
        return;
    }
    for (int j = 0; j < count; ++j) {
        ChartSeries* s = plots->GetItem(j)->ChartSeries();
        if (!s)
            continue;
        // A plot added after the record has no entry, so it keeps nothing from the earlier pass.
        const int keep = j < int(FPointsBefore.size()) ? FPointsBefore[size_t(j)] : 0;
        // Cuts from the end, where the latest pass appended; a series already at or below the
        // noted length is left alone.
        while (s->Count() > keep)
            s->Delete(s->Count() - 1);
    }
}

// Deletes from the front and stops at the first point at or right of X, so the series must be in
// ascending order of X.
void TStdFunction::DropPointsBefore(TPlotItem* Plot, double X)
{
    TPlotList* plots = PlotList();
    ChartSeries* s = Plot ? Plot->ChartSeries() : nullptr;
    if (!plots || !s)
        return;
    int dropped = 0;
    while (s->Count() > 0 && s->XValues().Value(0) < X) {
        s->Delete(0);
        ++dropped;
    }
    // The record needs adjusting only if points went and it belongs to the current bar.
    if (dropped == 0 || !FRecorded)
        return;
    // The noted length must shrink with the front of the series. Say 100 points were noted, the
    // live bar added one and one was dropped: 100 remain, and a repeat still keeping 100 would
    // leave the live point standing, while 99 removes it. The floor of 0 covers a drop that also
    // reached the live bar's own points.
    for (int j = 0; j < plots->Count() && j < int(FPointsBefore.size()); ++j)
        if (plots->GetItem(j) == Plot)
            FPointsBefore[size_t(j)] = std::max(0, FPointsBefore[size_t(j)] - dropped);
}

int TStdFunction::TimeValue(int i) const
{
    const QStringList* times = Time();
    if (!times || i < 0 || i >= times->size())
        return 0;
    bool ok = false;
    // Text that is no number or does not fit an int clears ok and gives 0, the same result as a
    // missing bar, so callers cannot tell a real 0 from no time.
    const int t = times->at(i).toInt(&ok);
    return ok ? t : 0;
}

int TStdFunction::DayOffset(int i) const
{
    const int t = TimeValue(i);
    // Both bounds are excluded: 14590000 and 15300000 give 1, while 15000000 and 16000000 give 0.
    return t != 0 && (t < 15000000 || (t > 15000000 && t < 16000000)) ? 1 : 0;
}

// Works in two steps: the latest day on which close and average agreed on a direction decides
// which way a turn would go, then the level is computed from the closes that the next average will
// keep or lose. On false, Value is left unwritten.
bool TStdFunction::TurnCrossLevel(int i, int n, int minLast, double& Value)
{
    TValueList* day = DayC();
    if (!day)
        return false;
    const int last = day->Count() - 1;
    // The caller's minLast must cover the search below. Its deepest average ends at last - 9, so a
    // window of n closes reaches back to last - 8 - n; with n = 20 that takes a minLast of 28.
    if (last < minLast)
        return false;
    const int off = DayOffset(i);
    // Stays 1 when no day in the search qualifies.
    int direction = 1;
    // Runs from the newest usable day backwards and ends at the first match; an offset of 1 skips
    // the day still forming.
    for (int j = off; j <= 8; ++j) {
        const double a = Ma(day, last - j, n);
        const double b = Ma(day, last - j - 1, n);
        const double c = day->GetValue(last - j);
        // Direction 1 is a rising average with the close above it, 2 a falling one with the close
        // below. Equal values match neither and the search goes on.
        if (a > b && a < c) {
            direction = 1;
            break;
        }
        if (a < b && a > c) {
            direction = 2;
            break;
        }
    }
    // x is the close that leaves the n-day window when the next one enters, and m the average of
    // the n - 1 closes that stay. The average rises if the new close exceeds x, and the new close
    // lies above that average if it exceeds m.
    const double x = day->GetValue(last - off - (n - 1));
    const double m = Ma(day, last - off, n - 1);
    // Turning down takes a close below both, hence the smaller; turning up takes one above both,
    // hence the larger. With n = 3 and closes 10, 12, 14, x is 10 and m is 13: the level is 10 in
    // direction 1 and 13 in direction 2.
    Value = direction == 1 ? std::min(m, x) : std::max(m, x);
    return true;
}

}  // namespace kivo
