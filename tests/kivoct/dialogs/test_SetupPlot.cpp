// The plot pages: which settings each series kind shows and saves, the legend
// flags, and the setting a plot lacks.

#include "kivoct/setup/UKivoSetupObject.h"
#include "kivoct/dialogs/UKivoSetupPlot.h"
#include "platform/widgets/ColorCombo.h"
#include "platform/widgets/LineStyleCombo.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>

using namespace kivo;

namespace {

// The setting names the page table test asks each page for. A control is noticed as shown only if
// its name is here, so a new setting needs an entry. ACTIVE is left out, as it is checked
// separately as a setting no page edits.
const QStringList kAll = {
    "COLOR",      "LINESTYLE",     "LINEWIDTH",     "TRANSPARENT",     "COLOR_UP",    "COLOR_CENTER", "COLOR_DOWN",
    "BLINK",      "COLOR_TARGET",  "COLOR_INVERT",  "EFFECT_COLOR_UP", "EFFECT_COLOR_DOWN", "EFFECT_TIME", "EFFECT_KEEP",
};

// One row of the page table: a series kind, what is removed from its settings before the page
// opens, and what the page must then be and show. PageClass carries the namespace because Qt's
// class name does.
struct PageCase {
    const char* Series;
    QStringList Removed;  // settings taken from the kind's defaults first
    const char* PageClass;
    QStringList Shown;
    QStringList Hidden;  // on the page, loaded and saved, not shown
};

// Every control of a page gets a value unlike its default; returns what the
// setting should hold after saving.
TSetupValue NewValue(QWidget* control)
{
    // The control's type decides how it is changed and which value type comes back, so the caller
    // can compare the type of the saved setting as well as its text.
    if (auto* c = qobject_cast<ColorCombo*>(control)) {
        c->SetColor(0x123456);
        return TSetupValue(0x123456);
    }
    if (auto* s = qobject_cast<LineStyleCombo*>(control)) {
        s->SetStyle(3);
        return TSetupValue(3);
    }
    if (auto* s = qobject_cast<QSpinBox*>(control)) {
        // A spin box clamps to its range, so 7 has to lie within the range of every spin box the
        // table covers; otherwise the saved value would differ from the one returned.
        s->setValue(7);
        return TSetupValue(7);
    }
    // What reaches this point has to be a check box, as it is used without a test. A page with
    // another sort of control needs its own branch above.
    auto* b = qobject_cast<QCheckBox*>(control);
    // Flipped rather than set, so that it differs from the loaded state whichever that was.
    b->setChecked(!b->isChecked());
    return TSetupValue(b->isChecked());
}

// Makes the page for the plot's series kind, fills it and shows it, as the tests below need it.
// The result is null for a kind without a page. The caller owns the page and must keep the plot
// alive as long as the page.
std::unique_ptr<TfrmSetupPlot> OpenPage(TSetupChartPlot* plot)
{
    std::unique_ptr<TfrmSetupPlot> page(TfrmSetupPlot::CreatePage(plot->SeriesName()));
    if (!page)
        return page;
    page->SetPlotName(plot->Name());
    page->SetPlot(plot);
    page->SetPlotVars(plot->PlotVars());
    page->show();
    return page;
}

}  // namespace

TEST(SetupPlot, PageTableShowsAndSavesTheSettingsThePlotHas)
{
    const PageCase cases[] = {
        {"LINE", {}, "kivo::TfrmSetupLine",
         {"COLOR", "LINESTYLE", "LINEWIDTH", "TRANSPARENT", "COLOR_UP", "COLOR_CENTER", "COLOR_DOWN", "BLINK",
          "COLOR_TARGET", "COLOR_INVERT"},
         {}},
        {"LINE", {"BLINK", "COLOR_TARGET", "LINESTYLE"}, "kivo::TfrmSetupLine",
         {"COLOR", "LINEWIDTH", "TRANSPARENT", "COLOR_UP", "COLOR_CENTER", "COLOR_DOWN", "COLOR_INVERT"},
         {}},
        {"AREA", {}, "kivo::TfrmSetupArea", {"COLOR_UP", "COLOR", "COLOR_DOWN", "TRANSPARENT"}, {}},
        {"VOLUME", {}, "kivo::TfrmSetupVol", {"COLOR_UP", "COLOR", "COLOR_DOWN"}, {"TRANSPARENT"}},
        {"UPDOWN", {"COLOR"}, "kivo::TfrmSetupUpDown", {"COLOR_UP", "COLOR_DOWN", "TRANSPARENT"}, {}},
        {"CANDLE", {}, "kivo::TfrmSetupCandle",
         {"COLOR_UP", "COLOR_DOWN", "EFFECT_COLOR_UP", "EFFECT_COLOR_DOWN", "EFFECT_TIME", "EFFECT_KEEP"},
         {}},
        {"POINT", {}, "kivo::TfrmSetupPoint", {"COLOR", "LINEWIDTH", "TRANSPARENT"}, {}},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 without %2").arg(c.Series, c.Removed.join(',')).toStdString());
        TSetupChartPlots plots;
        TSetupChartPlot* plot = plots.AddPlot(QStringLiteral("P"), QString::fromLatin1(c.Series));
        for (const QString& r : c.Removed)
            plot->PlotVars()->Remove(r);
        // The number of settings and the ACTIVE value are noted before the page opens; a save that
        // added a missing setting would raise the count.
        const int count = plot->PlotVars()->Count();
        const bool active = plot->PlotVars()->Find(u"ACTIVE")->AsBoolean();
        // The settings were removed before this call, so the page finds them missing while it
        // loads and hides their controls.
        auto page = OpenPage(plot);
        ASSERT_NE(page, nullptr);
        EXPECT_STREQ(page->metaObject()->className(), c.PageClass);

        QStringList shown;
        for (const QString& name : kAll) {
            // Control() gives null for a setting the page has no control for, which is different
            // from a control that is there but hidden, such as TRANSPARENT on the VOLUME page.
            QWidget* control = page->Control(name);
            // isVisibleTo asks whether the control would show along with the page, so the answer
            // does not depend on the page itself being on the screen.
            if (control && control->isVisibleTo(page.get())) {
                shown << name;
                EXPECT_TRUE(page->Caption(name)->isVisibleTo(page.get()));
            }
        }
        // Both lists are sorted because kAll and the table name the settings in different orders.
        QStringList want = c.Shown;
        want.sort();
        shown.sort();
        EXPECT_EQ(shown, want);

        // NewValue changes each control and tells what should be stored. All controls are changed
        // first and saved together once, so a control that writes into another one's setting is
        // caught too.
        std::vector<std::pair<QString, TSetupValue>> expected;
        for (const QString& name : c.Shown + c.Hidden)
            expected.emplace_back(name, NewValue(page->Control(name)));
        // Controls of settings the plot lacks are changed too, and must not be saved.
        for (const QString& name : c.Removed)
            if (page->Control(name))
                NewValue(page->Control(name));
        page->Save();
        for (const auto& [name, value] : expected) {
            const TSetupChartVar* v = plot->PlotVars()->Find(name);
            ASSERT_NE(v, nullptr) << name.toStdString();
            // The type is compared as well, since a 7 stored as the text "7" would pass the
            // comparison of strings below.
            EXPECT_EQ(v->ValueType(), value.Type()) << name.toStdString();
            EXPECT_EQ(v->AsString(), value.ToString()) << name.toStdString();
        }
        // Saving must update settings in place; the count stays the same and the removed names
        // stay absent.
        EXPECT_EQ(plot->PlotVars()->Count(), count);
        for (const QString& r : c.Removed)
            EXPECT_EQ(plot->PlotVars()->Find(r), nullptr);
        EXPECT_EQ(plot->PlotVars()->Find(u"ACTIVE")->AsBoolean(), active);  // no page edits it
    }
}

TEST(SetupPlot, SeriesWithoutAPageGetNone)
{
    // Kinds without a page of their own, then "line" to show that case matters, then an empty
    // name. Callers must be ready for null in all of these.
    for (const char* series : {"LINEEX", "SELLBUY", "HIGHLOW", "UDAREA", "line", ""})
        EXPECT_EQ(TfrmSetupPlot::CreatePage(QString::fromLatin1(series)), nullptr) << series;
}

TEST(SetupPlot, LegendFlagsShowAndSave)
{
    // Before is the plot's legend on opening, Shown the radio entry it must select, and After what
    // Save must leave when Choose and the two boxes have been set.
    struct Case {
        TLegendType Before;
        int Shown;   // radio entry
        int Choose;  // -1 keeps it
        bool Strategy, Title;  // boxes set before saving
        TLegendType After;
    };
    using E = TfrmSetupPlot::TValueEntry;
    // When several value flags are set, the page shows one: mode goes before value, and value
    // before colour value. Saving keeps just the chosen one, so mode and value together open as
    // veMode and are saved as mode alone, even with nothing clicked.
    const Case cases[] = {
        {ltMode | ltValue, E::veMode, -1, false, false, ltMode},
        {ltStrategy | ltTitle | ltMode | ltColorValue, E::veMode, E::veNone, true, true, ltStrategy | ltTitle},
        {ltValue | ltColorValue, E::veValue, -1, true, false, ltStrategy | ltValue},
        {ltColorValue | ltTitle, E::veColorValue, -1, false, true, ltTitle | ltColorValue},
        {ltTitle, E::veNone, E::veValue, false, false, ltValue},
        {ltStrategy, E::veNone, E::veColorValue, true, true, ltStrategy | ltTitle | ltColorValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Before));
        TSetupChartPlots plots;
        TSetupChartPlot* plot = plots.AddPlot(QStringLiteral("P"), QStringLiteral("AREA"));
        plot->SetLegendType(c.Before);
        auto page = OpenPage(plot);
        // What the page loaded is checked before the boxes and the radio entry are changed below.
        EXPECT_EQ(page->StrategyBox()->isChecked(), c.Before.testFlag(ltStrategy));
        EXPECT_EQ(page->TitleBox()->isChecked(), c.Before.testFlag(ltTitle));
        EXPECT_EQ(page->ValueGroup()->checkedId(), c.Shown);
        // The button ids are the TValueEntry values, so an entry can be looked up by its number;
        // -1 leaves the radio group as it was loaded.
        if (c.Choose >= 0)
            page->ValueGroup()->button(c.Choose)->click();
        page->StrategyBox()->setChecked(c.Strategy);
        page->TitleBox()->setChecked(c.Title);
        page->Save();
        EXPECT_EQ(int(plot->LegendType()), int(c.After));
    }
    TSetupChartPlots plots;
    auto page = OpenPage(plots.AddPlot(QStringLiteral("P"), QStringLiteral("LINE")));
    QStringList entries;
    // QButtonGroup lists its buttons in the order they were added, so this also fixes the order of
    // the entries on the page.
    for (QAbstractButton* b : page->ValueGroup()->buttons())
        entries << b->text();
    EXPECT_EQ(entries, (QStringList{"조건", "값", "색깔값", "없음"}));
}

TEST(SetupPlot, LineWithoutBlinkKeepsNoBlinkSetting)
{
    TSetupChartPlots plots;
    TSetupChartPlot* plot = plots.AddPlot(QStringLiteral("P"), QStringLiteral("LINE"));
    plot->PlotVars()->Remove(u"BLINK");
    auto page = OpenPage(plot);
    auto* blink = qobject_cast<QCheckBox*>(page->Control(u"BLINK"));
    // The control exists even though the setting does not; it is merely hidden. Code that reaches
    // for it by name must not take its presence as a sign that the plot has the setting.
    ASSERT_NE(blink, nullptr);
    EXPECT_FALSE(blink->isVisibleTo(page.get()));
    // Ticked although hidden: Save has to go by the settings the plot has, not by the state of the
    // control, or it would create BLINK anew.
    blink->setChecked(true);
    page->Save();
    EXPECT_EQ(plot->PlotVars()->Find(u"BLINK"), nullptr);
}

TEST(SetupPlot, ColourNotInTheListComesBackUnchanged)
{
    TSetupChartPlots plots;
    TSetupChartPlot* plot = plots.AddPlot(QStringLiteral("P"), QStringLiteral("LINE"));
    // Three values the drop-down lists do not offer: a system colour, a free colour and a line
    // style of 9. Opening and saving the page without touching it must not replace them with the
    // nearest or first entry.
    plots.SetPlotVar(u"P", u"COLOR", TSetupValue(int(clBtnFace)));
    plots.SetPlotVar(u"P", u"COLOR_UP", TSetupValue(0x10203));
    plots.SetPlotVar(u"P", u"LINESTYLE", TSetupValue(9));
    auto page = OpenPage(plot);
    page->Save();
    EXPECT_EQ(plots.GetPlotVarInt(u"P", u"COLOR"), clBtnFace);
    EXPECT_EQ(plots.GetPlotVarInt(u"P", u"COLOR_UP"), 0x10203);
    // This one was not set above, so it shows that the plot's own default of "no colour" also
    // survives a load and a save.
    EXPECT_EQ(plots.GetPlotVarInt(u"P", u"COLOR_TARGET"), clNone);
    EXPECT_EQ(plots.GetPlotVarInt(u"P", u"LINESTYLE"), 9);
}

TEST(SetupPlot, CandleTimesAreInTenthsOfASecond)
{
    TSetupChartPlots plots;
    auto page = OpenPage(plots.AddPlot(QStringLiteral("P"), QStringLiteral("CANDLE")));
    // The boxes hold tenths, so the defaults of 10 and 30 mean 1 second and 3 seconds.
    EXPECT_EQ(static_cast<QSpinBox*>(page->Control(u"EFFECT_TIME"))->value(), 10);
    EXPECT_EQ(static_cast<QSpinBox*>(page->Control(u"EFFECT_KEEP"))->value(), 30);
    EXPECT_EQ(page->Caption(u"EFFECT_TIME")->text(), QStringLiteral("깜박이주기"));
    EXPECT_NE(page->findChild<QLabel*>(), nullptr);
    int units = 0;
    // The unit labels are counted by their text: one for each of the two times, so the user can
    // see the unit next to both.
    for (QLabel* l : page->findChildren<QLabel*>())
        units += l->text() == QStringLiteral("1/10초");
    EXPECT_EQ(units, 2);
}
