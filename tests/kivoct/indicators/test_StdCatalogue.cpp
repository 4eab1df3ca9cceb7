// The catalogue entries of the standard indicators and price sub-lines: each
// class's RegClass and RegSetup give a period item and a master item exactly
// the section, name, pane, single flag, plots with colours, parameters, base
// lines and modes of the table below; members marked P leave parameters and
// base lines out of the master item.

#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/setup/UKivoSetupObject.h"
#include "kivoct/indicators/UKivoFuncInter.h"
#include "platform/chart/ChartLineSeries.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kivo {
namespace {

// Compares what the registered function classes write into setup items with tables of expected
// text. Fill looks a class up by name and lets it register into an empty item; the item is then
// flattened into the same '|' and ';' notation as its row, so one string comparison covers the
// whole entry and a failure prints both versions. Both tables use this struct, but Text has a
// different field layout in each. A separate test sends two parameters through a saved catalogue
// file and back.
struct TRow {
    const char* Class;
    const char* Text;  // section|name|pane|single|plots|parameters|base lines|P
};

// Colours in decimal: 255 red, 16711680 blue, 32768 green, 128 maroon, 0 black.
const TRow stdRows[] = {
    {"TMACDFunction", "추세 지표|MACD|own|yes|MACD LINE 255;SIGNAL LINE 16711680|장기 26;단기 12;시그널 9|기준 0|P"},
    {"TMACDOCIFunction", "추세 지표|MACD Ociliator|own|yes|MACDOCI UPDOWN|장기 26;단기 12;시그널 9|기준 0|P"},
    {"TMACDSTOCfunction", "2차파생 지표|MACDSTOC|own|yes|STOC_DSLW LINE 255;STOC_KSLW LINE 32768|기간 14;K기간 3;D기간 3;단기 12;장기 26|상단 80;하단 20|P"},
    {"TMACDRSIfunction", "2차파생 지표|MACD+RSI|own|yes|MACDRSI LINE 0;SIGNAL LINE 32768|RSI기간 14;단기 12;장기 26;시그널 9|하단 30;상단 70|P"},
    {"TTRIXfunction", "추세 지표|TRIX|own|yes|TRIX LINE 16711680;SIGNAL LINE 255|기간 12;시그널기간 9|하단 10;상단 50|"},
    {"TPRI_OSCfunction", "추세 지표|Price Ocillator|own|no|PRI_OSC LINE 32768;SIGNAL LINE 128|단기 5;장기 20;시그널 9|기준 0|P"},
    {"TFomulafunction", "변동성 지표|FOMULAR|own|yes|FOMULA LINE 0|기간 5||P"},
    {"TERBULLFunction", "변동성 지표|Elder Ray Bull|own|yes|Elder Ray Bull UPDOWN|기간 13|기준 0|P"},
    {"TERBEARFunction", "변동성 지표|Elder Ray Bear|own|yes|Elder Ray Bear UPDOWN|기간 13|기준 0|P"},
    {"TVHFfunction", "추세 지표|VHF|own|yes|VHF LINE 255|기간 14|기준 0.5|"},
    {"TDMIfunction", "추세 지표|DMI|own|yes|PDI LINE 255;MDI LINE 16711680|기간 14|하단 10;상단 50|"},
    {"TADXfunction", "추세 지표|ADX|own|yes|ADX LINE 16711680;PDI LINE 255;MDI LINE 255|기간 14|하단 10;상단 50|"},
    {"TParabolicfunction", "가격 지표|ParabolicSAR|price|yes|PSAR POINT|||"},
    {"TRSIfunction", "변동성 지표|RSI|own|yes|RSI LINE 0;SIGNAL LINE 32768|기간 14;시그널 9|하단 30;상단 70|P"},
    {"TRMIfunction", "변동성 지표|RMI|own|yes|RMI LINE 255|RS기간 14;RMI기간 5|하단 30;상단 70|P"},
    {"TSTOC_SLWfunction", "변동성 지표|Soch slow|own|yes|STOC_DSLW LINE 255;STOC_KSLW LINE 32768|기간 5;K기간 3;D기간 3|상단 80;하단 20|P"},
    {"TSTOC_FSTfunction", "변동성 지표|Soch fast|own|yes|STOC_FST LINE 255;STOC_KFST LINE 32768|D기간 5;K기간 3|상단 80;하단 20|P"},
    {"TSPR_Sfunction", "변동성 지표|단순이격도|own|yes|단순이격1 LINE 255;이격2 LINE 32768;이격3 LINE 16711680;이격4 LINE 0|기간1 5;기간2 10;기간3 20;기간4 60|하단 30;상단 70|P"},
    {"TSPR_Jfunction", "변동성 지표|지수이격도|own|yes|지수이격1 LINE 255;이격2 LINE 32768;이격3 LINE 16711680;이격4 LINE 0|기간1 5;기간2 10;기간3 20;기간4 60|하단 30;상단 70|P"},
    {"TCCIFunction", "추세 지표|CCI|own|no|CCI LINE 255;SIGNAL LINE 128|기간 14;시그널기간 9|하단 -100;상단 100|P"},
    {"TOBVfunction", "거래량 지표|OBV|own|yes|OBV LINE 0;SIGNAL LINE 32768|시그널 9||P"},
    {"TNVIfunction", "거래량 지표|NVI|own|yes|NVI LINE 0;SIGNAL LINE 32768|시그널 14||P"},
    {"TPVIfunction", "거래량 지표|PVI|own|yes|PVI LINE 0;SIGNAL LINE 32768|시그널 14||P"},
    {"TMFIfunction", "거래량 지표|MFI|own|yes|MFI LINE 0;SIGNAL LINE 32768|기간 14;시그널 9||P"},
    {"TADLINEfunction", "추세 지표|AD LINE|own|yes|ADLINE LINE 16711680;SIGNAL LINE 255|시그널기간 10|하단 10;상단 50|"},
    {"TVOLUMRTOFunction", "거래량 지표|Volume Ratio|own|yes|VOLUMRTO LINE 255|기간 20|기준 0|P"},
    {"TVOLUMOCIFunction", "거래량 지표|Volume Ociliator|own|yes|VOLUMOCI UPDOWN|장기 10;단기 5;시그널 9|기준 0|P"},
    {"TBBandfunction", "가격 지표|BBand|price|yes|BBAND_M LINE 0;BBAND_H LINE 255;BBAND_L LINE 16711680|기간 20||"},
    {"TBand_Bfunction", "가격 지표|Band_B|price|yes|BBAND_M LINE 0;BBAND_H LINE 255;BBAND_L LINE 16711680|기간 20;승수 2||"},
    {"TEnvelopfunction", "가격 지표|Envelop|price|yes|ENV_M LINE 0;ENV_H LINE 255;ENV_L LINE 16711680|기간 13;상한 8;하한 8||"},
    {"TStdDevFunction", "변동성 지표|표준편차|own|no|STDDEV LINE 255|기간 11|하단 -100;상단 100|P"},
    {"TPivotfunction", "가격 지표|Pivot|price|yes|PIVOT LINE 0;RST_01 LINE 128;RST_02 LINE 255;SPO_01 LINE 32768;SPO_02 LINE 16711680|||"},
    {"TDeMarkfunction", "가격 지표|DeMark|price|yes|TG_HIGH LINE 255;TG_LOW LINE 16711680|||"},
};

// Sub-lines: name|single|plots with legend flags (1 strategy, 4 mode)|base lines (width style label)|parameters|modes
const TRow subRows[] = {
    {"TTrendSubLine", "추세선|yes|추세선 1|추세선 3 1 1||"},
    {"TTC20SubLine", "Turn&Cross20|yes|Turn&Cross20 1|Turn&Cross20 2 0 1||"},
    {"TTCSubLine", "Turn&Cross|yes|Turn&Cross 1|Turn&Cross 2 0 1||"},
    {"TYOpenSubLine", "연초선|yes|연초선 1|연초선 2 0 1||"},
    {"TMGSubLine", "마틴게일6개월|yes|마틴게일6개월 1;마틴게일5% 0;마틴게일-10% 0;마틴게일-20% 0|마틴게일6개월 4 1 1;마틴게일5% 1 1 1;마틴게일-10% 1 1 1;마틴게일-20% 1 1 1||"},
    {"TMG120SubLine", "마틴게일120일|yes|마틴게일120일 1;마틴게일5% 0;마틴게일-10% 0;마틴게일-20% 0|마틴게일120일 4 1 1;마틴게일5% 1 1 1;마틴게일-10% 1 1 1;마틴게일-20% 1 1 1||"},
    {"TBaseSubLine", "기준선|no|기준선 5|기준선 2 0 1||"},
    {"TPrePriceSubLine", "전일종가|yes|전일종가 1|전일종가 2 0 1||"},
    {"TMonOpenSubLine", "월시가|yes|월시가 1|월시가 2 0 1||"},
    {"TOpenSubLine", "시가|yes|시가 5|시가 2 0 1||기본 단색 표시;깜박 색 깜박 표시"},
    {"TK200MFSubLine", "K200MF|yes|K200MF 1|K200MF_UP 3 0 1;K200MF_DOWN 3 0 1|구간 5|"},
    {"TExPirySubLine", "만기선|yes|만기선 5|만기선 2 0 1||"},
};

// Registers the named class into Item and returns its address, or null when the registry does not
// know the name. Other mismatches are recorded as failures but still return the item. EXPECT is
// used because gtest's ASSERT macros need a function returning void; callers therefore assert on
// the result themselves.
TSetupChartItem* Fill(const char* Class, int Period, TSetupChartItem& Item)
{
    const TFunctionClass cls = TFunctionClassRegistry::Global().FindClass(QString::fromLatin1(Class));
    EXPECT_NE(cls, nullptr) << Class;
    if (!cls)
        return nullptr;
    // The period must be set before registration, since what a class registers can depend on it:
    // with 0, the classes marked P leave out their parameters and base lines.
    Item.SetPeriod(Period);
    cls->RegClass(&Item);
    cls->RegSetup(&Item);
    EXPECT_EQ(Item.FuncClass(), cls);
    ChartLineSeries host;
    // Creates an instance from the registered class, which must prove to be a TInterFunction;
    // nothing is calculated or drawn with it.
    EXPECT_NE(dynamic_cast<TInterFunction*>(cls->Create(&host)), nullptr);
    return &Item;
}

// Writes the parameters in stored order, so a changed order fails as well as a changed value.
// QString::number drops needless decimals: 26.0 gives "26" and 2.5 stays "2.5". An item without
// parameters gives an empty string, matching an empty table field.
QString Vars(const TSetupChartItem& Item)
{
    QStringList out;
    for (int i = 0; i < Item.Vars()->Count(); ++i) {
        const auto* v = static_cast<const TSetupChartVar*>(Item.Vars()->Items(i));
        out << v->Name() + u' ' + QString::number(v->AsDouble());
    }
    return out.join(u';');
}

// Produces the first seven fields of a stdRows entry, in that order; the P mark is no property of
// the item and is handled by the caller.
QString StdText(const TSetupChartItem& Item)
{
    QStringList plots;
    for (int i = 0; i < Item.Plots()->Count(); ++i) {
        const TSetupChartPlot* p = Item.Plots()->Items(i);
        QString text = p->Name() + u' ' + p->SeriesName();
        // A colour the kind gives by default is not the member's own.
        TSetupChartItem fresh;
        // A plot of the same name and kind on an empty item shows which colour the kind sets by
        // itself.
        const TSetupChartPlot* kind = fresh.AddPlot(p->Name(), p->SeriesName(), 1);
        const TSetupChartVar* byKind = kind->PlotVars()->Find(u"COLOR");
        if (const TSetupChartVar* c = p->PlotVars()->Find(u"COLOR"))
            if (!byKind || byKind->AsInteger() != c->AsInteger() || p->SeriesName() == u"LINE")
                text += u' ' + QString::number(c->AsInteger());
        plots << text;
    }
    QStringList bases;
    for (int i = 0; i < Item.Bases()->Count(); ++i) {
        const TSetupChartBaseLine* b = Item.Bases()->Items(i);
        // These four values are the same for every standard base line, so they are checked here
        // and the table gives only name and value.
        EXPECT_EQ(b->Color(), 0);
        EXPECT_EQ(b->Width(), 1);
        EXPECT_EQ(b->Style(), 0);
        EXPECT_FALSE(b->ValueVisible());
        bases << b->Name() + u' ' + QString::number(b->Value());
    }
    return QStringList{Item.Section(), Item.Strategy(),
                       Item.BandType() == csCandle ? QStringLiteral("price") : QStringLiteral("own"),
                       Item.Single() ? QStringLiteral("yes") : QStringLiteral("no"), plots.join(u';'), Vars(Item),
                       bases.join(u';')}
        .join(u'|');
}

TEST(StdCatalogue, EveryStandardIndicatorRegistersItsTableRow)
{
    for (const TRow& row : stdRows) {
        SCOPED_TRACE(row.Class);
        const QStringList expected = QString::fromUtf8(row.Text).split(u'|');
        // split keeps empty parts, so a row ending in "|||" still yields eight fields. The check
        // must come before expected[7] is read.
        ASSERT_EQ(expected.size(), 8);
        const bool periodOnly = expected[7] == u"P";
        TSetupChartItem period;
        ASSERT_NE(Fill(row.Class, 3, period), nullptr);
        // Compared as std::string so that gtest prints readable text on a mismatch. Being an
        // EXPECT, it lets the remaining rows run.
        EXPECT_EQ(StdText(period).toStdString(), QStringList(expected.mid(0, 7)).join(u'|').toStdString());
        // The master list's item: plots alone for the members marked P.
        TSetupChartItem master;
        ASSERT_NE(Fill(row.Class, 0, master), nullptr);
        QStringList masterExpected = expected.mid(0, 7);
        // The two fields are emptied, not removed, so the separators stay and the joined text
        // still has seven fields, as StdText writes them.
        if (periodOnly)
            masterExpected[5] = masterExpected[6] = QString();
        EXPECT_EQ(StdText(master).toStdString(), masterExpected.join(u'|').toStdString());
    }
}

// A fractional parameter comes back from the file where it is registered with
// decimals (the interval line's gap). Where it is registered with a whole
// number (the envelope's percentages, whole in its formula) the file holds the
// whole number the indicator draws with, which the next load takes back.
TEST(StdCatalogue, AFractionalParameterComesBackFromTheCatalogueFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("catalogue.INF"));
    {
        // The inner scope destroys this setup before the file is read, so the values checked below
        // can come only from the loaded one.
        TKivoChartSetup setup;
        // A newly constructed setup already holds the standard entries; both indicators are found
        // without adding anything.
        TSetupChartItem* env = setup.GetSetupGroup(1)->Find(ctChart, QStringLiteral("Envelop"));
        TSetupChartItem* line = setup.GetSetupGroup(1)->Find(ctChart, QStringLiteral("인터벌선"));
        ASSERT_NE(env, nullptr);
        ASSERT_NE(line, nullptr);
        env->Vars()->Find(u"상한")->SetVarDbl(2.5);
        EXPECT_EQ(env->Vars()->Find(u"상한")->AsInteger(), 2);  // what the envelope draws with
        // The same 2.5 goes into both parameters, so the different results after loading come from
        // how each was registered.
        line->Vars()->Find(u"간격")->SetVarDbl(2.5);
        ASSERT_TRUE(setup.Save(file));
    }
    TKivoChartSetup loaded;
    QString why;
    // Load gives its reason through why, which is printed if the load fails.
    ASSERT_TRUE(loaded.Load(file, &why)) << why.toStdString();
    const TSetupChartItem* env = loaded.GetSetupGroup(1)->Find(ctChart, QStringLiteral("Envelop"));
    const TSetupChartItem* line = loaded.GetSetupGroup(1)->Find(ctChart, QStringLiteral("인터벌선"));
    ASSERT_NE(env, nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(env->Vars()->Find(u"상한")->AsDouble(), 2);
    // The lower percentage was not touched and must still have its registered 8, showing that only
    // the edited parameter changed.
    EXPECT_EQ(env->Vars()->Find(u"하한")->AsDouble(), 8);
    EXPECT_EQ(line->Vars()->Find(u"간격")->AsDouble(), 2.5);
}

TEST(StdCatalogue, EverySubLineRegistersItsTableRow)
{
    for (const TRow& row : subRows) {
        SCOPED_TRACE(row.Class);
        // Both periods are held against the same full row: unlike the classes marked P, a sub-line
        // keeps its parameters in the master item too, such as the 구간 5 of K200MF.
        for (int period : {0, 1}) {
            TSetupChartItem item;
            ASSERT_NE(Fill(row.Class, period, item), nullptr);
            QStringList plots, bases, modes;
            for (int i = 0; i < item.Plots()->Count(); ++i) {
                const TSetupChartPlot* p = item.Plots()->Items(i);
                EXPECT_EQ(p->SeriesName(), u"LINE");
                // The legend type is a sum of flags: 5 is strategy 1 plus mode 4, as for 기준선, and
                // 0 is a plot with neither, as for 마틴게일5%.
                plots << p->Name() + u' ' + QString::number(int(p->LegendType()));
            }
            for (int i = 0; i < item.Bases()->Count(); ++i) {
                const TSetupChartBaseLine* b = item.Bases()->Items(i);
                EXPECT_EQ(b->Value(), 0);
                // arg is applied to the literal alone, before the name is joined on, so the
                // percent sign in a name such as 마틴게일5% cannot be taken for a placeholder. The
                // visible flag prints as 1 or 0, giving for example "추세선 3 1 1".
                bases << b->Name() + QStringLiteral(" %1 %2 %3").arg(b->Width()).arg(b->Style()).arg(b->ValueVisible());
            }
            // Titles and memos are parallel lists under one index. 시가 has two modes, written "기본
            // 단색 표시;깜박 색 깜박 표시"; an item with none leaves the field empty.
            for (int i = 0; i < item.ModeCount(); ++i)
                modes << item.ModeTitle()[i] + u' ' + item.ModeMemo()[i];
            // Section and pane are the same for all sub-lines, so they are checked here and have
            // no field in the table.
            EXPECT_EQ(item.Section(), u"주가보조선");
            EXPECT_EQ(item.BandType(), csCandle);
            const QString text = QStringList{item.Strategy(), item.Single() ? QStringLiteral("yes") : QStringLiteral("no"),
                                             plots.join(u';'), bases.join(u';'), Vars(item), modes.join(u';')}
                                     .join(u'|');
            // The row is compared whole, without splitting, so the order of the six fields above
            // must match the layout of subRows exactly.
            EXPECT_EQ(text.toStdString(), std::string(row.Text));
        }
    }
}

}  // namespace
}  // namespace kivo
