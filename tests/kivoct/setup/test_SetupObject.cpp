/*
 * Pins down how the values, variables, plots and base lines of a chart setup behave, above all on
 * their way through an ini section. A typical case puts a value into a collection, saves it to an
 * in-memory ini, loads it into an object holding something else and compares type code, value and
 * text. The type code matters throughout, because it steers how a text is read back and takes part
 * in equality. Loading is also tried with keys that are absent or do not convert, where the
 * outcome depends on the kind of value. Each test builds its own ini and collections, so the tests
 * share no state and can run in any order.
 */
#include "kivoct/util/SetupValue.h"
#include "kivoct/setup/SetupLoadReport.h"
#include "kivoct/setup/UKivoSetupObject.h"
#include "platform/vcl/IniFiles.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// The text of a key as a fresh in-memory ini holds it.
QString Text(TMemIniFile& ini, const QString& section, const QString& key)
{
    // The fallback is unlike the texts the tests expect, so a key that was never written fails the
    // comparison instead of passing as an empty text.
    return ini.ReadString(section, key, QStringLiteral("<missing>"));
}

}  // namespace

// An integer takes the narrowest code that holds it, and from 0 upward the unsigned ones come
// first: 255 is a byte (17), 256 a word (18). Below 0 the limits are -128 for code 16 and -32768
// for code 2. 65536 has outgrown the word and goes to 3, and 0xFFFFFFFF no longer fits a signed
// 32-bit number, so it gets 19.
TEST(SetupValue, ConstantsTakeTheCodeOfTheirSize)
{
    const struct { long long v; int code; } cases[] = {
        {0, 17}, {255, 17}, {256, 18}, {65535, 18}, {65536, 3}, {-1, 16}, {-128, 16}, {-129, 2},
        {-32768, 2}, {-32769, 3}, {0x1FFFFFFF, 3}, {0xFFFFFFFFLL, 19}, {1LL << 40, 20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSetupValue(c.v).Type(), c.code) << c.v;
    EXPECT_EQ(TSetupValue(5).Type(), TSetupValue::varByte);
    // Integer() fixes the code whatever the size; a plain 5 would be a byte, as the line above
    // shows.
    EXPECT_EQ(TSetupValue::Integer(5).Type(), TSetupValue::varInteger);
    EXPECT_EQ(TSetupValue(5.0).Type(), TSetupValue::varDouble);
    EXPECT_EQ(TSetupValue(true).Type(), TSetupValue::varBoolean);
    EXPECT_EQ(TSetupValue("x").Type(), TSetupValue::varString);
    // OfType sets a code that no C++ argument type would choose by itself.
    EXPECT_EQ(TSetupValue::OfType(TSetupValue::varCurrency, 3000).Type(), TSetupValue::varCurrency);
    EXPECT_TRUE(TSetupValue().IsEmpty());
    EXPECT_TRUE(TSetupValue::Null().IsNull());
}

// A failed conversion returns 0, so only the ok flag tells it from a true zero.
TEST(SetupValue, ConversionsFollowThePlatformRules)
{
    bool ok = false;
    // A true boolean counts as -1 in arithmetic, while its text is "True" and, in an ini, "1".
    EXPECT_EQ(TSetupValue(true).ToInteger(), -1);
    EXPECT_EQ(TSetupValue(true).ToDouble(), -1.0);
    EXPECT_EQ(TSetupValue(true).ToString(), "True");
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. The text "2.5" further down
    // follows the same rule.
    EXPECT_EQ(TSetupValue(2.5).ToInteger(), 2);
    EXPECT_EQ(TSetupValue(3.5).ToInteger(), 4);
    EXPECT_EQ(TSetupValue(0.1).ToString(), "0.1");
    // Very small and very large doubles switch to an exponent without padding zeros or a plus
    // sign.
    EXPECT_EQ(TSetupValue(1e-5).ToString(), "1E-5");
    EXPECT_EQ(TSetupValue(1e20).ToString(), "1E20");
    EXPECT_EQ(TSetupValue(12.0).ToString(), "12");
    EXPECT_EQ(TSetupValue("14.5").ToDouble(), 14.5);
    EXPECT_EQ(TSetupValue(" 14 ").ToInteger(), 14);
    // A leading $ marks hexadecimal digits, hence 16 and not 10.
    EXPECT_EQ(TSetupValue("$10").ToInteger(), 16);
    EXPECT_EQ(TSetupValue("2.5").ToInteger(), 2);
    EXPECT_TRUE(TSetupValue("true").ToBoolean());
    EXPECT_FALSE(TSetupValue("0").ToBoolean());
    EXPECT_EQ(TSetupValue("abc").ToDouble(&ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TSetupValue("abc").ToInteger(&ok), 0);
    EXPECT_FALSE(ok);
    // The number itself is valid but lies beyond the 32-bit range, and that counts as a failure as
    // well.
    EXPECT_EQ(TSetupValue(1e12).ToInteger(&ok), 0);
    EXPECT_FALSE(ok);
    // An empty value does convert: it is 0, or an empty text, with ok left true.
    EXPECT_EQ(TSetupValue().ToDouble(&ok), 0.0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TSetupValue().ToString(), "");
    // Equality includes the type code: 255 as a byte differs from 255 as an integer. The round
    // trip tests lean on this when they compare values.
    EXPECT_EQ(TSetupValue(255), TSetupValue(255));
    EXPECT_NE(TSetupValue(255), TSetupValue::Integer(255));
}

// A code can change on its way through the file. Integers, doubles, booleans and strings come back
// as they were, while byte, word and currency values return as doubles: 14 goes out as "14" with
// code 17 and is read as 14.0 with code 5. 0xFF0000 is too large for a word, so it already has
// code 3 and stays an integer.
TEST(SetupVar, IniRoundTripPerTypeCode)
{
    // code given, value, text written, code and value read back
    const struct {
        TSetupValue value;
        // UTF-8, since it is turned into a QString with fromUtf8 before the comparison.
        const char* text;
        int codeBack;
        TSetupValue back;
    } cases[] = {
        {TSetupValue::Integer(-42), "-42", 3, TSetupValue::Integer(-42)},
        {TSetupValue(2.25), "2.25", 5, TSetupValue(2.25)},
        {TSetupValue(true), "1", 11, TSetupValue(true)},
        {TSetupValue(false), "0", 11, TSetupValue(false)},
        {TSetupValue(QString::fromUtf16(u"단순 이동")), "단순 이동", 256, TSetupValue(QString::fromUtf16(u"단순 이동"))},
        {TSetupValue(14), "14", 5, TSetupValue(14.0)},           // a byte constant: a double in the file
        {TSetupValue(0xFFFF), "65535", 5, TSetupValue(65535.0)},  // a word constant
        {TSetupValue::OfType(TSetupValue::varCurrency, 3000), "3000", 5, TSetupValue(3000.0)},
        {TSetupValue(0xFF0000), "16711680", 3, TSetupValue::Integer(0xFF0000)},
    };
    for (const auto& c : cases) {
        // The braces are needed: with round brackets this line would declare a function instead of
        // an object.
        TMemIniFile ini{QString()};
        TSetupChartVars vars;
        TSetupChartVar* v = vars.AddVar(QStringLiteral("P"), c.value);
        EXPECT_EQ(v->ValueType(), c.value.Type());
        v->Save(ini, QStringLiteral("S"));
        EXPECT_EQ(Text(ini, "S", "P"), QString::fromUtf8(c.text));
        TSetupChartVars other;
        // The second variable starts with the same type code as the first, because Load goes by
        // the code the variable has at that moment.
        TSetupChartVar* w = other.AddVar(QStringLiteral("P"), c.value);
        w->SetValue([&] {
            // a different current value of the same code, so the read is seen
            switch (c.value.Type()) {
            case TSetupValue::varBoolean: return TSetupValue(!c.value.ToBoolean());
            case TSetupValue::varString: return TSetupValue("other");
            case TSetupValue::varInteger: return TSetupValue::Integer(7);
            default: return TSetupValue::OfType(c.value.Type(), 7);
            }
        }());
        w->Load(ini, QStringLiteral("S"));
        EXPECT_EQ(w->ValueType(), c.codeBack) << c.text;
        // As equality covers the code too, this fails if either the number or its type is off.
        EXPECT_EQ(w->Value(), c.back) << c.text;
    }
}

// What an unusable key does depends on the variable's type: an absent boolean turns false, whereas
// an absent number or string keeps its value, as does any text that does not convert.
TEST(SetupVar, MissingAndBadKeys)
{
    TMemIniFile ini{QString()};
    // Starts with digits but is no number as a whole; a reader that stopped at the x would give
    // 12.
    ini.WriteString("S", "N", "12x");
    TSetupChartVars vars;
    TSetupChartVar* flag = vars.AddVar("FLAG", true);
    TSetupChartVar* n = vars.AddVar("N", TSetupValue::Integer(5));
    TSetupChartVar* f = vars.AddVar("F", 1.5);
    TSetupChartVar* s = vars.AddVar("T", "keep");
    vars.Load(ini, "S");
    EXPECT_FALSE(flag->AsBoolean());       // a missing boolean reads as false
    EXPECT_EQ(n->AsInteger(), 5);          // does not convert: the current value stays
    EXPECT_EQ(f->AsDouble(), 1.5);         // missing: the current value
    EXPECT_EQ(s->AsString(), "keep");

    ini.WriteString("S", "FLAG", "yes");
    // The first Load left the flag false, so it is raised again; otherwise a kept value could not
    // be told from one read as false.
    flag->SetValue(true);
    vars.Load(ini, "S");
    EXPECT_TRUE(flag->AsBoolean());        // not a number: kept
}

// Names are unique within a collection of variables, with the letters a to z compared without
// regard to case.
TEST(SetupVars, AddVarFindAndField)
{
    TSetupChartVars vars;
    TSetupChartVar* a = vars.AddVar(QStringLiteral("기간"), 14);
    // Adding a name that is already there returns the existing entry, so the count stays at 1.
    TSetupChartVar* b = vars.AddVar(QStringLiteral("기간"), 14);
    EXPECT_EQ(a, b);
    EXPECT_EQ(vars.Count(), 1);
    EXPECT_EQ(a->AsInteger(), 14);
    // The value passed to AddVar is the current value only; the default stays empty until
    // SetDefault is called.
    EXPECT_TRUE(a->DefaultValue().IsEmpty());

    vars.AddVar("PERIOD", 3);
    EXPECT_EQ(vars.Find(u"period"), vars.Items(1));
    EXPECT_EQ(vars.Find(u"PERİOD"), nullptr);  // only a-z fold
    // Asking Field for an unknown name gives a usable variable that belongs to no collection. It
    // is not added, so the count remains 2 and Find would still not see it.
    TSetupChartVar* temp = vars.Field(u"none");
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->Collection(), nullptr);
    EXPECT_EQ(vars.Count(), 2);

    // The integer 2 would be a byte through AddVar; AddDouble makes it a double.
    TSetupChartVar* d = vars.AddDouble("D", 2);
    EXPECT_EQ(d->ValueType(), TSetupValue::varDouble);
    // On an existing name AddDouble changes the type: PERIOD was added as 3, a byte, and is a
    // double from here on.
    EXPECT_EQ(vars.AddDouble("PERIOD", 4)->ValueType(), TSetupValue::varDouble);

    TSetupChartVar* nd = vars.AddVar("ND", TSetupValue::Null());
    nd->SetDefault(9);
    EXPECT_EQ(nd->AsInteger(), 9);  // a null value takes the default
    // Remove folds case like Find, so "nd" takes out "ND". The pointer nd must not be used after
    // this.
    vars.Remove(u"nd");
    EXPECT_EQ(vars.Find(u"ND"), nullptr);

    TSetupChartVars copy;
    // The limits are set before Assign so that the copy can show it carries them along with the
    // name.
    a->SetMin(1);
    a->SetMax(99);
    copy.Assign(&vars);
    ASSERT_EQ(copy.Count(), vars.Count());
    EXPECT_EQ(copy.Items(0)->Name(), QString::fromUtf16(u"기간"));
    EXPECT_EQ(copy.Items(0)->Max(), 99);
    // Assign creates entries of its own; a later change to the copy does not go through the same
    // object.
    EXPECT_NE(copy.Items(0), vars.Items(0));
}

// The kind passed to AddPlot decides which settings a plot gets, in which order and with which
// values. Every row begins with ACTIVE, COLOR and TRANSPARENT, and a kind that is not recognised,
// such as "line" in small letters, gets just these three. Booleans appear as integers here, so -1
// means true.
TEST(SetupPlot, DefaultSettingsPerKind)
{
    const struct { const char* kind; std::vector<std::pair<const char*, long long>> vars; } table[] = {
        {"SELLBUY", {{"ACTIVE", -1}, {"COLOR", 255}, {"TRANSPARENT", 0}, {"COLOR_UP", 255}, {"COLOR_DOWN", 0xFF0000}, {"LABEL_VISIBLE", -1}}},
        {"SIGNAL", {{"ACTIVE", -1}, {"COLOR", 255}, {"TRANSPARENT", 0}, {"COLOR_UP", 255}, {"COLOR_DOWN", 0xFF0000}, {"LABEL_VISIBLE", -1}}},
        {"VOLUME", {{"ACTIVE", -1}, {"COLOR", 0x8000}, {"TRANSPARENT", 0}, {"COLOR_UP", 255}, {"COLOR_DOWN", 0xFF0000}}},
        {"LINE", {{"ACTIVE", -1}, {"COLOR", 255}, {"TRANSPARENT", 0}, {"LINEWIDTH", 1}, {"LINESTYLE", 0}, {"COLOR_UP", 255},
                  {"COLOR_DOWN", 0xFF0000}, {"COLOR_CENTER", 0xFFFF}, {"BLINK", 0}, {"COLOR_TARGET", 0x1FFFFFFF},
                  {"COLOR_INVERT", 0x1FFFFFFF}}},
        {"LINEEX", {{"ACTIVE", -1}, {"COLOR", 255}, {"TRANSPARENT", 0}, {"LINEWIDTH", 1}, {"LINESTYLE", 0}, {"COLOR_UP", 255},
                    {"COLOR_DOWN", 0xFF0000}, {"COLOR_CENTER", 0xFFFF}}},
        {"CANDLE", {{"ACTIVE", -1}, {"COLOR", 255}, {"TRANSPARENT", 0}, {"COLOR_UP", 255}, {"COLOR_DOWN", 0xFF0000},
                    {"EFFECT_COLOR_UP", 0xFF80FF}, {"EFFECT_COLOR_DOWN", 0}, {"EFFECT_TIME", 10}, {"EFFECT_KEEP", 30}}},
        {"AREA", {{"ACTIVE", -1}, {"COLOR", 0xFFFF}, {"TRANSPARENT", 0}, {"COLOR_UP", 255}, {"COLOR_DOWN", 0xFF0000}}},
        {"UDAREA", {{"ACTIVE", -1}, {"COLOR", 0xFFFF}, {"TRANSPARENT", 0}, {"COLOR_UP", 255}, {"COLOR_DOWN", 0xFF0000}}},
        {"UPDOWN", {{"ACTIVE", -1}, {"COLOR", 0xFFFF}, {"TRANSPARENT", 0}, {"COLOR_UP", 255}, {"COLOR_DOWN", 0xFF0000}}},
        {"POINT", {{"ACTIVE", -1}, {"COLOR", 255}, {"TRANSPARENT", 0}, {"LINEWIDTH", 1}}},
        {"HIGHLOW", {{"ACTIVE", -1}, {"COLOR", 255}, {"TRANSPARENT", 0}}},
        {"line", {{"ACTIVE", -1}, {"COLOR", 255}, {"TRANSPARENT", 0}}},  // kinds compare exactly
    };
    for (const auto& row : table) {
        // A new collection for each row keeps the plots of earlier kinds out of the comparison.
        TSetupChartPlots plots;
        TSetupChartPlot* p = plots.AddPlot("P", row.kind);
        EXPECT_EQ(p->Period(), 1);
        EXPECT_EQ(p->LegendType(), TLegendType(ltTitle));
        const TSetupChartVars* v = p->PlotVars();
        // This has to stop the test, since the loop below uses the same index on the expected list
        // and would run past its end.
        ASSERT_EQ(v->Count(), int(row.vars.size())) << row.kind;
        for (int i = 0; i < v->Count(); ++i) {
            // Compared by position, so a changed order of registration fails even when the same
            // settings are present.
            EXPECT_EQ(v->Items(i)->Name(), row.vars[size_t(i)].first) << row.kind;
            EXPECT_EQ(v->Items(i)->AsInteger(), row.vars[size_t(i)].second) << row.kind << " " << row.vars[size_t(i)].first;
            EXPECT_TRUE(v->Items(i)->DefaultValue().IsEmpty());
        }
    }
}

// Changing the kind discards the settings and builds those of the new kind: the five of VOLUME
// become the eleven of LINE, and COLOR goes from 0x8000 to 255.
TEST(SetupPlot, KindChangeRebuildsAndSetPlotVar)
{
    TSetupChartPlots plots;
    TSetupChartPlot* p = plots.AddPlot("VOL", "VOLUME");
    // Both the plot name and the setting name are found regardless of case.
    EXPECT_EQ(plots.GetPlotVarInt(u"vol", u"color"), 0x8000);
    p->SetSeriesName("LINE");
    EXPECT_EQ(p->PlotVars()->Count(), 11);
    EXPECT_EQ(plots.GetPlotVarInt(u"VOL", u"COLOR"), 255);
    // SetPlotVar returns true only when plot and setting both exist. It does not create a setting,
    // which the Find for EFFECT_TIME below confirms.
    EXPECT_TRUE(plots.SetPlotVar(u"VOL", u"COLOR", 0xFF0000));
    EXPECT_EQ(plots.GetPlotVarInt(u"VOL", u"COLOR"), 0xFF0000);
    EXPECT_FALSE(plots.SetPlotVar(u"VOL", u"EFFECT_TIME", 5));  // not a setting of a line
    EXPECT_FALSE(plots.SetPlotVar(u"NONE", u"COLOR", 5));
    EXPECT_EQ(p->PlotVars()->Find(u"EFFECT_TIME"), nullptr);
    // An unknown plot reads as 0, the same as a setting that holds 0, so this getter cannot be
    // used to test for existence.
    EXPECT_EQ(plots.GetPlotVarInt(u"NONE", u"COLOR"), 0);
    EXPECT_EQ(plots.AddPlot("VOL", "AREA")->Name(), "VOL");  // no check for the name
    EXPECT_EQ(plots.Count(), 2);

    TSetupChartPlots copy;
    p->SetActive(true);
    p->SetLegendType(ltStrategy | ltMode);
    copy.Assign(&plots);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_TRUE(copy.Items(0)->Active());
    EXPECT_EQ(copy.Items(0)->LegendType(), ltStrategy | ltMode);
    // Both plots in the copy are called VOL. The answer 0xFF0000 comes from the first one, as the
    // second is an AREA whose colour is 0xFFFF: a lookup by name stops at the first match.
    EXPECT_EQ(copy.GetPlotVarInt(u"VOL", u"COLOR"), 0xFF0000);
}

// The legend flags are stored as one key per flag, ahead of the plot's own settings in the
// section.
TEST(SetupPlot, LegendKeysRoundTrip)
{
    TMemIniFile ini{QString()};
    TSetupChartPlots plots;
    TSetupChartPlot* p = plots.AddPlot("P", "LINE");
    p->SetLegendType(ltStrategy | ltTitle | ltColorValue);
    p->PlotVars()->Find(u"LINEWIDTH")->SetValue(3);
    p->Save(ini, "S_PLOT_0");
    EXPECT_EQ(ini.ReadSection("S_PLOT_0").mid(0, 6),
              QStringList({"LTSTRATEGY", "LTTITLE", "LTMODE", "LTVALUE", "LTCOLORVALUE", "ACTIVE"}));
    // A flag that is off is written as 0 and not left out, which lets a load clear a flag that was
    // on.
    EXPECT_EQ(Text(ini, "S_PLOT_0", "LTMODE"), "0");
    EXPECT_EQ(Text(ini, "S_PLOT_0", "LTCOLORVALUE"), "1");

    TSetupChartPlot* q = plots.AddPlot("Q", "LINE");
    q->Load(ini, "S_PLOT_0");
    // A new plot has ltTitle alone, so the other two flags can only have come from the section.
    EXPECT_EQ(q->LegendType(), ltStrategy | ltTitle | ltColorValue);
    EXPECT_EQ(q->PlotVars()->Find(u"LINEWIDTH")->AsInteger(), 3);
    // a section without legend keys keeps the flags
    q->SetLegendType(ltMode);
    q->Load(ini, "EMPTY");
    EXPECT_EQ(q->LegendType(), TLegendType(ltMode));
}

// Every numeric setting of every kind of plot is a whole number as the chart
// writes it, whatever type code its registration gave it (255 a byte, 0xFFFF
// a word): a point in it ("2.55" for 255) or a '-' where the value is never
// below 0 is told and the setting keeps its value. Colours may be below 0
// (system colours).
TEST(SetupPlot, NumericSettingsReadAsWholeNumbersWhateverTheirTypeCode)
{
    // A leading minus is refused for these names. The remaining numeric settings are colours and
    // accept it.
    const QStringList neverBelowZero = {"LINEWIDTH", "LINESTYLE", "TRANSPARENT", "EFFECT_TIME", "EFFECT_KEEP"};
    int tried = 0;
    // By the table of defaults above, SIGNAL has the same settings as SELLBUY, and UDAREA and
    // UPDOWN the same as AREA, so trying one of each covers the others.
    for (const char* kind : {"SELLBUY", "VOLUME", "LINE", "LINEEX", "CANDLE", "AREA", "POINT"}) {
        TSetupChartPlots plots;
        TSetupChartPlot* plot = plots.AddPlot("P", kind);
        TSetupChartVars* settings = plot->PlotVars();
        for (int i = 0; i < settings->Count(); ++i) {
            TSetupChartVar* v = settings->Items(i);
            if (v->ValueType() == TSetupValue::varBoolean)
                continue;
            const bool count = neverBelowZero.contains(v->Name());
            const struct {
                // For a refused text the value column plays no part; the test then expects what
                // the setting held before.
                const char* text;
                bool taken;
                int value;
            } forms[] = {
                {"2.55", false, 0}, {"7.0", false, 0}, {"1e2", false, 0}, {"-1", !count, -1}, {"70", true, 70},
                {"-16777201", !count, -16777201}, {"16711680", true, 16711680},
            };
            for (const auto& f : forms) {
                SCOPED_TRACE(QStringLiteral("%1 %2=%3").arg(kind, v->Name(), f.text).toStdString());
                ++tried;
                // Read anew for every form, because an accepted one stays in the setting.
                // LINEWIDTH takes 70 from the fifth form, so when -16777201 is refused next, 70 is
                // what must remain.
                const int before = v->AsInteger();
                TMemIniFile ini{QString()};
                ini.WriteString("S", v->Name(), f.text);
                // Load is not handed the report. It is created beforehand, and whatever Load
                // refuses shows up in it.
                TSetupLoadReport report;
                plot->Load(ini, "S");
                EXPECT_EQ(report.Whole(), f.taken) << report.Text().toStdString();
                EXPECT_EQ(v->AsInteger(), f.taken ? f.value : before);
                if (!f.taken) {
                    // The report has to quote the key together with the refused text, so that a
                    // reader can find the entry in the file.
                    EXPECT_TRUE(report.Text().contains(QStringLiteral("%1=%2").arg(v->Name(), f.text)));
                }
                // Saving to a second ini shows that the setting is written as plain digits: the
                // accepted text again, or the number that was kept.
                TMemIniFile saved{QString()};
                v->Save(saved, "S");
                EXPECT_EQ(Text(saved, "S", v->Name()), f.taken ? QString::fromLatin1(f.text) : QString::number(before));
            }
        }
    }
    // Guards against loops that pass because they tried nothing. The seven kinds have 48 settings
    // with seven forms each, so 336 is the upper limit before the booleans are skipped.
    EXPECT_GT(tried, 150);
}

// Compares the written file byte for byte: section and key names in the code page and not in
// UTF-8, CR LF line ends, the order of the keys, and an empty line after the section.
TEST(SetupBaseLine, GoldenSectionInTheCodePage)
{
    test::TempHome home;
    const QString file = home.file("base.INF");
    {
        TMemIniFile ini(file);
        TSetupChartBaseLines bases;
        TSetupChartBaseLine* b = bases.AddBaseLine(0, QString::fromUtf16(u"기준"));
        b->SetWidth(1);
        // The value-visible flag is what ends up under _BASE_VISIBLE, hence the 1 for LOW and the
        // 0 for the other line.
        bases.AddBaseLine(-1.5, "LOW")->SetValueVisible(true);
        bases.Save(ini, QString::fromUtf16(u"가격 지표"));
        // The entries stay in memory until UpdateFile, and without a written file the comparison
        // below would mean nothing.
        ASSERT_TRUE(ini.UpdateFile());
    }
    const QByteArray expected =
        "[\xb0\xa1\xb0\xdd \xc1\xf6\xc7\xa5]\r\n"
        "\xb1\xe2\xc1\xd8_BASE_VISIBLE=0\r\n"
        "\xb1\xe2\xc1\xd8_BASE_VALUE=0\r\n"
        "\xb1\xe2\xc1\xd8_BASE_COLOR=0\r\n"
        "\xb1\xe2\xc1\xd8_BASE_INVERT_COLOR=0\r\n"
        "\xb1\xe2\xc1\xd8_BASE_STYLE=0\r\n"
        "\xb1\xe2\xc1\xd8_BASE_WIDTH=1\r\n"
        "LOW_BASE_VISIBLE=1\r\n"
        "LOW_BASE_VALUE=-1.5\r\n"
        "LOW_BASE_COLOR=0\r\n"
        "LOW_BASE_INVERT_COLOR=0\r\n"
        "LOW_BASE_STYLE=0\r\n"
        "LOW_BASE_WIDTH=0\r\n"
        "\r\n";
    EXPECT_EQ(home.read("base.INF"), expected);
}

// Only colour, value and width have keys here, and the width does not convert. Each remaining
// field shows its own rule for an absent key: style keeps its value, while the inverted colour
// follows the colour.
TEST(SetupBaseLine, LoadRules)
{
    TMemIniFile ini{QString()};
    ini.WriteString("S", "L_BASE_COLOR", "255");
    ini.WriteString("S", "L_BASE_VALUE", "70");
    ini.WriteString("S", "L_BASE_WIDTH", "wide");
    TSetupChartBaseLines bases;
    TSetupChartBaseLine* b = bases.AddBaseLine(30, "L");
    b->SetWidth(2);
    b->SetStyle(1);
    // Unlike both 0 and 255, so the check below can tell a kept value from one taken from the
    // colour.
    b->SetInvertColor(0x123456);
    b->Load(ini, "S");
    EXPECT_EQ(b->Color(), 255);
    EXPECT_EQ(b->InvertColor(), 255);  // defaults to the colour just read
    EXPECT_EQ(b->Value(), 70);
    EXPECT_EQ(b->UserValue(), 30);     // the user level stays
    EXPECT_EQ(b->Width(), 2);          // does not convert: kept
    EXPECT_EQ(b->Style(), 1);
    EXPECT_EQ(bases.Find(u"l"), b);

    // A base line can exist without a collection and still be the target of Assign.
    TSetupChartBaseLine c;
    // Switched on in the source first; otherwise a false in the copy would prove nothing.
    b->SetBlink(true);
    c.Assign(b);
    EXPECT_EQ(c.Name(), "L");
    EXPECT_EQ(c.Value(), 70);
    EXPECT_EQ(c.UserValue(), 30);
    EXPECT_FALSE(c.Blink());  // the blink flag is not copied
}
