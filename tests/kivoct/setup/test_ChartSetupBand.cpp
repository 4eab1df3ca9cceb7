/*
 * Tests the layout of one chart period: an ordered list of panes that split the chart's height
 * from 0 to 100 and hold copies of catalogue items. The fixture builds a catalogue from fake
 * classes, and the tests add its items to panes, then size, search, reorder and remove the panes.
 * Save writes a layout as nested INI sections, BAND1 for the period, BAND1_0 for a pane and
 * BAND1_0_0 for an entry in it; Load reads them back and looks up the strategies in the catalogue
 * group. A layout therefore needs its period and group set before it loads, since the period names
 * the sections and the group supplies the items.
 */
#include "kivoct/setup/UKivoChartSetupBand.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/vcl/IniFiles.h"
#include "platform/win32/CodePage.h"
#include "tests/kivoct/support/support_FakeClasses.h"
#include "tests/support/TempHome.h"
#include "tests/support/Utf16Text.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kivo;

namespace {

using kivo::test::U;

// A pane on screen as the band sees it: published extents and axis inversion.
class FakePane : public QObject {
    Q_OBJECT
    Q_PROPERTY(double VertStart MEMBER start)
    Q_PROPERTY(double VertEnd MEMBER end)
    Q_PROPERTY(bool Inverted MEMBER inverted)
public:
    // Both extents start outside the 0 to 100 range, so a value written through the property
    // cannot be confused with the initial one.
    double start = -1;
    double end = -1;
    bool inverted = false;
};

// A catalogue of fakes and the layout of period 1 over its group.
class Layout : public ::testing::Test {
protected:
    // The period and the group must agree: period 1 gives the BAND1 section names, and group()
    // returns the catalogue group of the same period.
    void SetUp() override { bands.SetPeriod(1), bands.SetSetupGroup(group()); }

    TSetupChartGroup* group() const { return setup.GetSetupGroup(1); }
    // Returns the catalogue's own item, not a copy, or null when the group has no such strategy.
    // Tests hand it to a pane's Add, which makes the copy.
    TSetupChartItem* catalogue(TChartType type, const char* strategy) const
    {
        return group()->Find(type, QString::fromUtf8(strategy));
    }
    // A TMemIniFile over the given file text (UTF-8 here, CP949 on disk).
    std::unique_ptr<TMemIniFile> iniOf(const QByteArray& utf8)
    {
        // Converting to the ANSI code page first matters for the Korean strategy names; plain
        // UTF-8 bytes would not match what the reader expects on disk. A second call overwrites
        // the same file.
        home.write("layout.INF", ToAnsi(QString::fromUtf8(utf8)));
        return std::make_unique<TMemIniFile>(home.file("layout.INF"));
    }
    // Start and end of the panes from top to bottom, so a whole layout can be compared in one
    // expectation.
    static std::vector<std::pair<double, double>> extents(const TChartSetupBands& b)
    {
        std::vector<std::pair<double, double>> r;
        for (int i = 0; i < b.Count(); ++i)
            r.emplace_back(b[i]->VertStart(), b[i]->VertEnd());
        return r;
    }

    // Declaration order matters here: members are destroyed in reverse, so the layout goes before
    // the catalogue it points into, and the catalogue goes before the registry it was given.
    std::unique_ptr<TFunctionClassRegistry> registry = test::MakeFakeRegistry();
    TKivoChartSetup setup{nullptr, registry.get()};
    TChartSetupBands bands;
    test::TempHome home;
};

using Extents = std::vector<std::pair<double, double>>;

}  // namespace

// The height is cut into whole-number shares, three for the price pane and one for any other pane.
// The last pane ends at 100 whatever the rounding leaves over.
TEST_F(Layout, ResetSizeGivesThePricePaneThreeSharesAndTheLastPaneTheRest)
{
    struct Case {
        int panes;
        // Position of the price pane, or -1 when the layout has none and the panes count alike.
        int candlePos;
        Extents expected;
    };
    // Three panes with the price pane at 0 make 3 + 1 + 1 = 5 shares of 20, hence 60, 20 and 20.
    // Without a price pane the share is 100 / 3 = 33, and the last pane takes 34. A single pane
    // fills the chart either way.
    const Case cases[] = {
        {1, -1, {{0, 100}}},
        {1, 0, {{0, 100}}},
        {4, -1, {{0, 25}, {25, 50}, {50, 75}, {75, 100}}},
        {3, 0, {{0, 60}, {60, 80}, {80, 100}}},
        {3, 1, {{0, 20}, {20, 80}, {80, 100}}},
        {3, -1, {{0, 33}, {33, 66}, {66, 100}}},
    };
    for (const Case& c : cases) {
        TChartSetupBands b;
        for (int i = 0; i < c.panes; ++i)
            b.Add(false);
        // Set after the panes are added and before sizing, because ResetSize reads the position to
        // decide which pane gets three shares.
        b.SetCandlePos(c.candlePos);
        b.ResetSize();
        EXPECT_EQ(extents(b), c.expected) << c.panes << " panes, price pane at " << c.candlePos;
    }
    TChartSetupBands empty;
    empty.ResetSize();  // nothing to size
    EXPECT_EQ(empty.Count(), 0);
}

TEST_F(Layout, FirstAddInsertsAtTheTopAndMovesEveryPositionDown)
{
    TChartSetupBand* price = bands.Add(false);
    price->Add(catalogue(ctChart, "MA"));
    TChartSetupBand* volume = bands.Add(false);
    bands.SetCandlePos(0);
    bands.SetVolumePos(1);

    // Inserting at the top shifts the price pane from 0 to 1 and the volume pane from 1 to 2. The
    // stored positions must shift with them, or Find(csCandle) would return the new empty pane.
    TChartSetupBand* top = bands.Add(true);
    EXPECT_EQ(bands[0], top);
    EXPECT_EQ(bands[1], price);
    EXPECT_EQ(bands[2], volume);
    EXPECT_EQ(top->BandIndex(), 0);
    EXPECT_EQ(price->BandIndex(), 1);
    // Items carry the pane's index too, so renumbering a pane has to reach the items inside it.
    EXPECT_EQ(price->ChartSetup()->GetItem(0)->BandIndex(), 1);
    EXPECT_EQ(bands.CandlePos(), 1);
    EXPECT_EQ(bands.VolumePos(), 2);
    EXPECT_EQ(bands.Find(csCandle), price);

    TChartSetupBands none;
    none.Add(true);
    EXPECT_EQ(none.CandlePos(), -1);  // a missing pane stays missing
    EXPECT_EQ(none.VolumePos(), -1);

    // Appending at the end moves no existing pane, so the price position stays at 1.
    TChartSetupBand* last = bands.Add(false);
    EXPECT_EQ(last->BandIndex(), 3);
    EXPECT_EQ(bands.CandlePos(), 1);
}

// A pane keeps signals and indicators in two separate lists, and the type of the catalogue item
// decides which list receives the copy. Both lists count from 0, so the two items here each sit at
// index 0 of their own list.
TEST_F(Layout, AddCopiesTheCatalogueItemIntoThePane)
{
    TChartSetupBand* pane = bands.Add(false);
    bands.Add(true);  // the pane moves to position 1
    TSetupChartItem* sig = pane->Add(catalogue(ctSignal, "MBC"));
    TSetupChartItem* macd = pane->Add(catalogue(ctChart, "MACD"));
    ASSERT_NE(sig, nullptr);
    ASSERT_NE(macd, nullptr);
    EXPECT_EQ(pane->SignalSetup()->GetItem(0), sig);
    EXPECT_EQ(pane->ChartSetup()->GetItem(0), macd);
    // The pane must hold its own object, otherwise changing settings in one chart would change the
    // catalogue.
    EXPECT_NE(macd, catalogue(ctChart, "MACD"));
    EXPECT_EQ(macd->SetupBand(), pane);
    EXPECT_EQ(macd->Period(), 1);
    // The pane was pushed down to position 1 before the item was added, so the copy takes the
    // pane's current index, not the one it was created with.
    EXPECT_EQ(macd->BandIndex(), 1);
    EXPECT_EQ(sig->BandType(), csCandle);
    EXPECT_EQ(macd->Vars()->Count(), catalogue(ctChart, "MACD")->Vars()->Count());

    // Not in the group: refused, nothing added.
    TSetupChartItem stranger;
    stranger.SetStrategy("NOPE");
    EXPECT_EQ(pane->Add(&stranger), nullptr);
    EXPECT_EQ(pane->ChartSetup()->Count(), 1);
}

TEST_F(Layout, FindsRemoveAndDelete)
{
    TChartSetupBand* p0 = bands.Add(false);
    TChartSetupBand* p1 = bands.Add(false);
    TChartSetupBand* p2 = bands.Add(false);
    p0->Add(catalogue(ctSignal, "MBC"));
    TSetupChartItem* rsi = p1->Add(catalogue(ctChart, "RSI"));
    p2->Add(catalogue(ctChart, "RSI"));
    p2->Add(catalogue(ctChart, "CCI"));
    bands.SetCandlePos(0);
    // Deliberately past the three panes: a stale position has to give null from Find, not an
    // out-of-range read.
    bands.SetVolumePos(5);

    EXPECT_EQ(bands.Find(csCandle), p0);
    EXPECT_EQ(bands.Find(csVolume), nullptr);  // outside the list
    EXPECT_EQ(bands.Find(csChart), nullptr);
    EXPECT_EQ(bands.Find(catalogue(ctChart, "RSI")), p1);  // the first from the top
    EXPECT_EQ(bands.Find(catalogue(ctSignal, "MBC")), p0);
    EXPECT_EQ(bands.Find(static_cast<const TSetupChartItem*>(nullptr)), nullptr);
    EXPECT_EQ(bands.Find(ctChart, "MBC"), nullptr);  // a signal is not an indicator
    EXPECT_EQ(bands.Find(ctChart, "rsi"), nullptr);  // exact case
    EXPECT_EQ(bands.FindSetupItem(ctChart, "RSI"), rsi);
    EXPECT_EQ(bands.FindSetupItem(ctChart, "MACD"), nullptr);

    // Deletes by pointer, which takes this RSI out of p1. The search by strategy then falls
    // through to the second RSI in p2.
    bands.Delete(rsi);
    EXPECT_EQ(p1->ChartSetup()->Count(), 0);
    EXPECT_EQ(bands.Find(ctChart, "RSI"), p2);
    // Deletes by type and strategy. The CCI in the same pane stays, which leaves one item in p2.
    bands.Delete(ctChart, "RSI");
    EXPECT_EQ(p2->ChartSetup()->Count(), 1);
    bands.Delete(ctChart, "MACD");  // held by no pane: nothing
    EXPECT_EQ(p2->ChartSetup()->Count(), 1);

    // Remove detaches the pane without freeing it and clears its link to the layout. The caller
    // owns it from here on, hence the delete below.
    bands.Remove(p1);
    EXPECT_EQ(bands.Count(), 2);
    EXPECT_EQ(p2->BandIndex(), 1);
    EXPECT_EQ(p1->SetupBands(), nullptr);
    delete p1;  // taken out: freeing it leaves the layout alone
    EXPECT_EQ(bands.Count(), 2);

    delete p0;  // a freed pane leaves its layout, which renumbers
    ASSERT_EQ(bands.Count(), 1);
    EXPECT_EQ(bands[0], p2);
    // p2 has moved from 2 to 1 with the removal of p1, and now to 0 with the deletion of p0. Its
    // remaining item follows.
    EXPECT_EQ(p2->BandIndex(), 0);
    EXPECT_EQ(p2->ChartSetup()->GetItem(0)->BandIndex(), 0);
    // Indexing outside the list, at the count or below zero, gives null.
    EXPECT_EQ(bands[1], nullptr);
    EXPECT_EQ(bands[-1], nullptr);

    // Clearing also resets the price and volume positions to -1, so they cannot point at panes
    // added later.
    bands.Clear();
    EXPECT_EQ(bands.Count(), 0);
    EXPECT_EQ(bands.CandlePos(), -1);
    EXPECT_EQ(bands.VolumePos(), -1);
}

// SetItem does not replace: writing at index 1 of two panes puts the new one between them and
// pushes the old one to index 2. A pane taken from another layout leaves that layout, so it is
// never in two lists.
TEST_F(Layout, IndexedWriteInsertsInsideTheList)
{
    TChartSetupBand* a = bands.Add(false);
    TChartSetupBand* b = bands.Add(false);
    TChartSetupBands other;
    TChartSetupBand* moved = other.Add(false);
    bands.SetItem(1, moved);
    ASSERT_EQ(bands.Count(), 3);
    EXPECT_EQ(bands[0], a);
    EXPECT_EQ(bands[1], moved);
    EXPECT_EQ(bands[2], b);
    EXPECT_EQ(b->BandIndex(), 2);
    EXPECT_EQ(other.Count(), 0);
    EXPECT_EQ(moved->SetupBands(), &bands);
    // Constructed with the layout as its argument but not part of the list. As the write at index
    // 3 is ignored, the test still owns it and must free it.
    auto* spare = new TChartSetupBand(&bands);
    bands.SetItem(3, spare);  // at the end: outside the list
    EXPECT_EQ(bands.Count(), 3);
    delete spare;
    EXPECT_EQ(bands.Count(), 3);
}

// A band keeps its own extents and also passes them on to the linked pane's properties. The link
// turns null when the pane is destroyed, so later writes change just the band.
TEST_F(Layout, PaneLinkWritesExtentsAndReadsNoneOnceThePaneIsGone)
{
    TChartSetupBand* band = bands.Add(false);
    auto* pane = new FakePane;
    band->SetChartItem(pane);
    band->SetVertStart(12.5);
    band->SetVertEnd(40);
    EXPECT_EQ(pane->start, 12.5);
    EXPECT_EQ(pane->end, 40);
    EXPECT_EQ(band->ChartItem(), pane);
    delete pane;
    EXPECT_EQ(band->ChartItem(), nullptr);
    band->SetVertEnd(50);  // no pane to write to
    EXPECT_EQ(band->VertEnd(), 50);
}

TEST_F(Layout, SaveWritesSignalsFirstAndRoundsExtentsHalfToEven)
{
    TChartSetupBand* price = bands.Add(false);
    price->Add(catalogue(ctChart, "MACD"));
    price->Add(catalogue(ctSignal, "MBC"));
    price->Add(catalogue(ctChart, "RSI"));
    // Both values are exact halves and go to the even neighbour: 33.5 becomes 34 and 34.5 becomes
    // 34 as well. The lower pane starts at the same 34.5, so the saved boundary still meets
    // without a gap.
    price->SetVertStart(33.5);
    price->SetVertEnd(34.5);
    TChartSetupBand* lower = bands.Add(false);
    lower->Add(catalogue(ctChart, "CCI"));
    lower->SetVertStart(34.5);
    lower->SetVertEnd(100);

    TMemIniFile inf{QString()};
    bands.Save(inf);
    EXPECT_EQ(inf.ReadString("BAND1", "BAND_CNT", ""), "2");
    // Signals and indicators are counted together, one signal plus two indicators.
    EXPECT_EQ(inf.ReadString("BAND1_0", "SUB_CNT", ""), "3");
    EXPECT_EQ(inf.ReadString("BAND1_0", "VERT_START", ""), "34");
    EXPECT_EQ(inf.ReadString("BAND1_0", "VERT_END", ""), "34");
    EXPECT_EQ(inf.ReadString("BAND1_1", "VERT_START", ""), "34");
    EXPECT_EQ(inf.ReadString("BAND1_1", "SUB_CNT", ""), "1");
    struct Entry {
        const char* section;
        const char* type;
        const char* strategy;
        const char16_t* menu;
    };
    // The items were added as MACD, MBC, RSI. The signal MBC moves to entry 0, and the indicators
    // follow in the order they were added.
    const Entry entries[] = {
        {"BAND1_0_0", "1", "MBC", u"QDX 시스템"},
        {"BAND1_0_1", "0", "MACD", u"기본 지표"},
        {"BAND1_0_2", "0", "RSI", u"기본 지표"},
        {"BAND1_1_0", "0", "CCI", u"기본 지표"},
    };
    for (const Entry& e : entries) {
        EXPECT_EQ(inf.ReadString(e.section, "CHART_TYPE", ""), e.type) << e.section;
        EXPECT_EQ(inf.ReadString(e.section, "STRATEGY", ""), e.strategy) << e.section;
        // The type has to pick the lookup, because signals and indicators are searched separately
        // even when given by name.
        EXPECT_EQ(inf.ReadString(e.section, "SECTION", ""), catalogue(e.type[0] == '1' ? ctSignal : ctChart, e.strategy)->Section())
            << e.section;
    }
    EXPECT_FALSE(inf.SectionExists("BAND1_0_3"));
    // Sections come in the order of their first write.
    const QStringList order = inf.ReadSections();
    EXPECT_EQ(order.mid(0, 3), (QStringList{"BAND1", "BAND1_0", "BAND1_0_0"}));
}

TEST_F(Layout, LoadOfTheTwoPaneFile)
{
    auto inf = iniOf("[BAND1]\nBAND_CNT=2\n"
                     "[BAND1_0]\nSUB_CNT=1\nVERT_START=0\nVERT_END=70\n"
                     "[BAND1_0_0]\nCHART_TYPE=0\nSECTION=x\nSTRATEGY=MACD\n"
                     "[BAND1_1]\nSUB_CNT=1\nVERT_START=70\nVERT_END=100\n"
                     "[BAND1_1_0]\nCHART_TYPE=1\nSECTION=x\nSTRATEGY=MBC\n");
    bands.Load(*inf);
    ASSERT_EQ(bands.Count(), 2);
    EXPECT_EQ(extents(bands), (Extents{{0, 70}, {70, 100}}));
    ASSERT_EQ(bands[0]->ChartSetup()->Count(), 1);
    TSetupChartItem* macd = bands[0]->ChartSetup()->GetItem(0);
    EXPECT_EQ(macd->Strategy(), "MACD");
    EXPECT_EQ(macd->Section(), catalogue(ctChart, "MACD")->Section());  // the catalogue's, not the file's
    EXPECT_EQ(macd->BandIndex(), 0);
    EXPECT_EQ(macd->Period(), 1);
    ASSERT_EQ(bands[1]->SignalSetup()->Count(), 1);
    EXPECT_EQ(bands[1]->SignalSetup()->GetItem(0)->Strategy(), "MBC");
    EXPECT_EQ(bands.CandlePos(), -1);  // the chart group places them
}

// Of the four entries two survive. RSI has no type and CCI has the unknown type 7, and both are
// read as indicators; the other two find no match in the catalogue.
TEST_F(Layout, LoadSkipsWhatTheCatalogueDoesNotHold)
{
    // Missing CHART_TYPE: an indicator. Unknown strategy, or a signal name
    // under the indicator type: skipped. Missing VERT_END: 100.
    auto inf = iniOf("[BAND1]\nBAND_CNT=1\n"
                     "[BAND1_0]\nSUB_CNT=4\nVERT_START=10\n"
                     "[BAND1_0_0]\nSTRATEGY=RSI\n"
                     "[BAND1_0_1]\nCHART_TYPE=1\nSTRATEGY=지워진신호\n"
                     "[BAND1_0_2]\nCHART_TYPE=0\nSTRATEGY=MBC\n"
                     "[BAND1_0_3]\nCHART_TYPE=7\nSTRATEGY=CCI\n");
    bands.Load(*inf);
    ASSERT_EQ(bands.Count(), 1);
    EXPECT_EQ(extents(bands), (Extents{{10, 100}}));
    ASSERT_EQ(bands[0]->ChartSetup()->Count(), 2);
    EXPECT_EQ(bands[0]->ChartSetup()->GetItem(0)->Strategy(), "RSI");
    EXPECT_EQ(bands[0]->ChartSetup()->GetItem(1)->Strategy(), "CCI");
    EXPECT_EQ(bands[0]->SignalSetup()->Count(), 0);

    // Without a group every entry is skipped.
    TChartSetupBands lonely;
    lonely.SetPeriod(1);
    lonely.Load(*inf);
    // The pane itself is kept with its extents even though none of its entries could be resolved.
    ASSERT_EQ(lonely.Count(), 1);
    EXPECT_EQ(lonely[0]->ChartSetup()->Count(), 0);
}

// Counts in the file are claims, not facts: loading must stop where the sections end. Extents are
// forced into 0 to 100 with the end no lower than the start, and unreadable numbers fall back to 0
// and 100.
TEST_F(Layout, DamagedCountsAndExtentsStayWithinTheFile)
{
    struct Case {
        const char* name;
        QByteArray text;
        Extents expected;
    };
    // With start 80 and end 20 the end is raised to the start, giving an empty pane at 80. A start
    // of -5 becomes 0 and an end of 150 becomes 100.
    const Case cases[] = {
        {"huge counts",
         "[BAND1]\nBAND_CNT=2147483647\n[BAND1_0]\nSUB_CNT=2147483647\nVERT_END=50\n[BAND1_0_0]\nSTRATEGY=RSI\n",
         {{0, 50}}},
        {"negative count", "[BAND1]\nBAND_CNT=-3\n[BAND1_0]\nSUB_CNT=1\n", {}},
        {"extents outside the chart", "[BAND1]\nBAND_CNT=1\n[BAND1_0]\nSUB_CNT=1\nVERT_START=-5\nVERT_END=150\n",
         {{0, 100}}},
        {"end above start", "[BAND1]\nBAND_CNT=1\n[BAND1_0]\nSUB_CNT=1\nVERT_START=80\nVERT_END=20\n", {{80, 80}}},
        {"not numbers", "[BAND1]\nBAND_CNT=1\n[BAND1_0]\nSUB_CNT=1\nVERT_START=abc\nVERT_END=nan\n", {{0, 100}}},
    };
    for (const Case& c : cases) {
        bands.Clear();
        auto inf = iniOf(c.text);
        QElapsedTimer clock;
        clock.start();
        bands.Load(*inf);
        EXPECT_EQ(extents(bands), c.expected) << c.name;
        // The limit in milliseconds is generous; it catches a loop that really runs up to the
        // 2147483647 in the file.
        EXPECT_LT(clock.elapsed(), 5000) << c.name;
    }
    // The last case claims one entry but has no BAND1_0_0 section, so the pane stays empty.
    EXPECT_EQ(bands[0]->ChartSetup()->Count(), 0);
}

// An entry with SUB_CNT=0 produces no pane, so pane numbers in memory and in the file drift apart:
// BAND1_1 becomes pane 0. Items must still be read by their file number. Going by the new index
// would look for the MACD settings in BAND1_0_0, which holds CCI and no ACTIVE key.
TEST_F(Layout, PanesAfterAnEmptyEntryReadTheSectionsTheyWereSavedUnder)
{
    auto inf = iniOf("[BAND1]\nBAND_CNT=3\n"
                     "[BAND1_0]\nSUB_CNT=0\n"
                     "[BAND1_1]\nSUB_CNT=1\nVERT_START=0\nVERT_END=60\n"
                     "[BAND1_1_0]\nCHART_TYPE=0\nSTRATEGY=MACD\nACTIVE=1\nMODE=1\n"
                     "[BAND1_2]\nSUB_CNT=1\nVERT_START=60\nVERT_END=100\n"
                     "[BAND1_2_0]\nCHART_TYPE=0\nSTRATEGY=RSI\n"
                     "[BAND1_0_0]\nCHART_TYPE=0\nSTRATEGY=CCI\n");
    bands.Load(*inf);
    ASSERT_EQ(bands.Count(), 2);
    EXPECT_EQ(extents(bands), (Extents{{0, 60}, {60, 100}}));
    TSetupChartItem* macd = bands[0]->ChartSetup()->GetItem(0);
    ASSERT_NE(macd, nullptr);
    EXPECT_EQ(macd->Strategy(), "MACD");
    EXPECT_TRUE(macd->Active());  // its own settings from BAND1_1_0
    EXPECT_EQ(macd->BandIndex(), 0);
    EXPECT_EQ(bands[1]->ChartSetup()->GetItem(0)->Strategy(), "RSI");
}

TEST_F(Layout, SaveThenLoadKeepsPanesItemsAndTheirSettings)
{
    TChartSetupBand* price = bands.Add(false);
    TSetupChartItem* sig = price->Add(catalogue(ctSignal, "MBC"));
    TSetupChartItem* ma = price->Add(catalogue(ctChart, "MA"));
    TChartSetupBand* lower = bands.Add(false);
    TSetupChartItem* rsi = lower->Add(catalogue(ctChart, "RSI"));
    bands.SetCandlePos(0);
    // Two panes with the price pane first make 3 + 1 = 4 shares of 25, so the boundary expected
    // after loading is 75.
    bands.ResetSize();
    // Settings are changed on the copies after Add, so values that come back from the file cannot
    // have come from a fresh copy of the catalogue item unless they equal its defaults.
    rsi->SetActive(true);
    rsi->Vars()->Find(U(u"기간"))->SetValue(14);
    ma->Vars()->Find(U(u"기간"))->SetValue(60);
    (void)sig;

    TMemIniFile inf{QString()};
    bands.Save(inf);
    // A separate layout is loaded so that nothing left in the first one can satisfy the checks. It
    // shares the catalogue group, which Load needs to recreate the items.
    TChartSetupBands loaded;
    loaded.SetPeriod(1);
    loaded.SetSetupGroup(group());
    loaded.Load(inf);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(extents(loaded), (Extents{{0, 75}, {75, 100}}));
    EXPECT_EQ(loaded[0]->SignalSetup()->GetItem(0)->Strategy(), "MBC");
    EXPECT_EQ(loaded[0]->ChartSetup()->GetItem(0)->Vars()->Find(U(u"기간"))->AsDouble(), 60);
    TSetupChartItem* back = loaded[1]->ChartSetup()->GetItem(0);
    EXPECT_TRUE(back->Active());
    EXPECT_EQ(back->Vars()->Find(U(u"기간"))->AsDouble(), 14);
    EXPECT_EQ(back->SetupBand(), loaded[1]);
}

// Both items are at index 0 of their own list, so naming sections by that index would put both
// under BAND1_0_0 and one would overwrite the other. Saving numbers the entries across both lists
// instead, signal 0 and indicator 1.
TEST_F(Layout, ASignalAndAnIndicatorAtTheSamePositionKeepTheirOwnSettings)
{
    TChartSetupBand* price = bands.Add(false);
    TSetupChartItem* sig = price->Add(catalogue(ctSignal, "MBC"));
    TSetupChartItem* ma = price->Add(catalogue(ctChart, "MA"));
    // Tag and active state differ between the two items, so settings that were swapped or shared
    // would show up in the checks after loading.
    sig->SetTag(5);
    sig->SetActive(false);
    ma->SetTag(9);
    ma->SetActive(true);
    TMemIniFile inf{QString()};
    bands.Save(inf);
    // Each item's settings lie in its own entry's section.
    EXPECT_EQ(inf.ReadString("BAND1_0_0", "TAG", QString()), "5");
    EXPECT_EQ(inf.ReadString("BAND1_0_1", "TAG", QString()), "9");

    TChartSetupBands loaded;
    loaded.SetPeriod(1);
    loaded.SetSetupGroup(group());
    loaded.Load(inf);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded[0]->SignalSetup()->GetItem(0)->Tag(), 5);
    EXPECT_FALSE(loaded[0]->SignalSetup()->GetItem(0)->Active());
    EXPECT_EQ(loaded[0]->ChartSetup()->GetItem(0)->Tag(), 9);
    EXPECT_TRUE(loaded[0]->ChartSetup()->GetItem(0)->Active());
    // Outside a save or load the item names its section by its own position.
    EXPECT_EQ(loaded[0]->ChartSetup()->GetItem(0)->DespSection(), "BAND1_0_0");
}

#include "test_ChartSetupBand.moc"
