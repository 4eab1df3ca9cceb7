/*
 * Checks how the catalogue of chart functions and signals is built from a class registry, edited,
 * saved to an INF file and loaded back, and how the registry itself answers. A setup holds one
 * pair of lists (charts, signals) under period 0 and a further pair for each period 1 to 7. The
 * tests change items in the period groups, save, and compare a second setup that learns of the
 * change from the file alone. Failing saves and cut files are provoked through permissions, a file
 * size limit and truncation, and must leave the earlier bytes readable. Process-wide state
 * (current folder, size limit, signal handling) is put back within the test that changes it.
 */
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "kivoct/setup/UKivoFunctionClass.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/win32/CodePage.h"
#include "tests/kivoct/support/support_FakeClasses.h"
#include "tests/support/TempHome.h"
#include "tests/support/Utf16Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kivo;

namespace {

using kivo::test::U;

// Reduces a list to its strategy names in list order, so that one QStringList comparison checks
// count, names and order together.
QStringList Strategies(const TSetupChartItems* list)
{
    QStringList r;
    for (int i = 0; i < list->Count(); ++i)
        r.append(list->GetItem(i)->Strategy());
    return r;
}

// Gives each test a registry of its own filled with the fake classes. As a fixture member it
// outlives the setups in the test bodies, which hold a plain pointer to it.
class Catalogue : public ::testing::Test {
protected:
    std::unique_ptr<TFunctionClassRegistry> registry = test::MakeFakeRegistry();
};

}  // namespace

TEST_F(Catalogue, OrderTableHoldsNinetyNineClasses)
{
    // An entry whose type is not ctSignal counts as a chart, so the two totals cover the whole
    // table: 76 + 23 = 99.
    int charts = 0, signalList = 0;
    for (const TCatalogueEntry& e : CatalogueOrder)
        (e.ChartType == ctSignal ? signalList : charts)++;
    EXPECT_EQ(charts, 76);
    EXPECT_EQ(signalList, 23);
    EXPECT_EQ(QStringView(CatalogueOrder[46].ClassName), u"TMovAvgFunction");
    EXPECT_EQ(CatalogueOrder[14].Multiplier, 100000);
    EXPECT_TRUE(CatalogueOrder[3].SingleLegend);
    EXPECT_FALSE(CatalogueOrder[11].Single);
}

TEST_F(Catalogue, ConstructionRegistersEveryClassInOrder)
{
    TKivoChartSetup setup(nullptr, registry.get());
    const QStringList charts = Strategies(setup.ChartSetup());
    const QStringList signalList = Strategies(setup.SignalSetup());
    ASSERT_EQ(charts.size(), 76);
    ASSERT_EQ(signalList.size(), 23);
    EXPECT_EQ(charts.mid(0, 3), QStringList({U(u"더블차트"), U(u"신호등"), U(u"동방향")}));
    EXPECT_EQ(signalList.mid(0, 3), QStringList({U(u"음포선"), U(u"대천정"), U(u"3중2필")}));
    EXPECT_EQ(charts.last(), U(u"추세선"));
    EXPECT_EQ(signalList.last(), U(u"큰매도"));
    // Items of the setup's own lists carry period 0; the numbered periods belong to the groups
    // checked below.
    EXPECT_EQ(setup.ChartSetup()->GetItem(0)->Period(), 0);

    // Group numbers start at 1 and end at 7. A number just outside on either side gives null
    // instead of a neighbouring group, so callers have to check the result.
    EXPECT_EQ(setup.GetSetupGroup(0), nullptr);
    EXPECT_EQ(setup.GetSetupGroup(8), nullptr);
    for (int p = 1; p <= 7; ++p) {
        TSetupChartGroup* g = setup.GetSetupGroup(p);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->Period(), p);
        EXPECT_EQ(Strategies(g->ChartSetup()), charts);
        EXPECT_EQ(Strategies(g->SignalSetup()), signalList);
        // each slot registered afresh with its period
        TSetupChartItem* ma = g->Find(ctChart, "MA");
        ASSERT_NE(ma, nullptr);
        EXPECT_EQ(ma->Period(), p);
        // The expected default depends on the period: period 1 gives 6, period 7 gives 12. An item
        // shared between groups, or registered once and copied without its period, would show the
        // same number everywhere and fail here.
        EXPECT_EQ(ma->Vars()->Find(U(u"기간"))->AsInteger(), 5 + p);
        EXPECT_EQ(ma->FuncClass(), registry->FindClass(u"TMovAvgFunction"));
        // Find looks in the list of the given type only, so a strategy name is found under
        // ctSignal or ctChart according to how its class registered it.
        EXPECT_EQ(g->Find(ctSignal, "MA"), nullptr);
        EXPECT_NE(g->Find(ctSignal, "MBC"), nullptr);
    }
    EXPECT_EQ(setup.GetSetupGroup(1)->ChartSetup()->Name(), "CHART");
    EXPECT_EQ(setup.GetSetupGroup(1)->SignalSetup()->Name(), "SIGNAL");
}

TEST_F(Catalogue, ClassesNotRegisteredAreLeftOut)
{
    // The setup takes the names from the fixed order table and skips those this registry lacks.
    // With one class registered, the chart list has one entry and the signal list none; no empty
    // places are left for the others.
    TFunctionClassRegistry partial;
    TFunctionClass ma = registry->FindClass(u"TMovAvgFunction");
    // The null arguments leave out the creating function and the parameter hook. The remaining
    // hook names the item and points it at the class entry of the full registry, which the fixture
    // keeps alive.
    partial.Register("TMovAvgFunction", nullptr, [ma](TSetupChartItem* i) { i->SetStrategy("MA"); i->SetFuncClass(ma); }, nullptr);
    TKivoChartSetup setup(nullptr, &partial);
    EXPECT_EQ(Strategies(setup.ChartSetup()), QStringList({"MA"}));
    EXPECT_EQ(setup.SignalSetup()->Count(), 0);
}

TEST_F(Catalogue, DeleteAddGroupAndClear)
{
    TKivoChartSetup setup(nullptr, registry.get());
    // One call removes the strategy from the setup's own signal list and from the seven groups, so
    // each count falls from 23 to 22 while the chart lists keep 76.
    setup.Delete(ctSignal, "MBC");
    EXPECT_EQ(setup.SignalSetup()->Count(), 22);
    for (int p = 1; p <= 7; ++p) {
        EXPECT_EQ(setup.GetSetupGroup(p)->SignalSetup()->Count(), 22);
        EXPECT_EQ(setup.GetSetupGroup(p)->ChartSetup()->Count(), 76);
    }
    setup.Delete(ctChart, "MBC");  // not an indicator: nothing
    EXPECT_EQ(setup.ChartSetup()->Count(), 76);

    // AddGroup puts a separate copy into each period group, stamped with that group's period, so
    // this local item stays the caller's. The setup's own list does not get it. The group count is
    // 23 again because MBC was deleted above: 22 + 1.
    TSetupChartItem extra;
    extra.SetStrategy("NEW");
    extra.SetChartType(ctSignal);
    extra.SetBandType(csChart);
    setup.AddGroup(&extra);
    for (int p = 1; p <= 7; ++p) {
        TSetupChartItem* copy = setup.GetSetupGroup(p)->Find(ctSignal, "NEW");
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, &extra);
        // The item was given csChart, yet the copy of a signal comes out as csCandle: the band
        // type is not carried over unchanged.
        EXPECT_EQ(copy->BandType(), csCandle);
        EXPECT_EQ(copy->Period(), p);
        EXPECT_EQ(setup.GetSetupGroup(p)->SignalSetup()->Count(), 23);
    }
    EXPECT_EQ(setup.SignalSetup()->Find("NEW"), nullptr);

    setup.SetPath("/x");
    EXPECT_EQ(setup.ChartSetup()->Path(), "/x");
    EXPECT_EQ(setup.SignalSetup()->Path(), "/x");
    // Clear empties the setup's own lists; the period groups keep their items, as the 76 charts
    // still in group 3 show.
    setup.Clear();
    EXPECT_EQ(setup.ChartSetup()->Count(), 0);
    EXPECT_EQ(setup.GetSetupGroup(3)->ChartSetup()->Count(), 76);
}

TEST_F(Catalogue, SaveAndLoadCarryTheSettings)
{
    test::TempHome home;
    const QString file = home.file("catalogue.INF");
    {
        // The inner scope destroys this setup before the load, so what the second one knows can
        // only come from the file.
        TKivoChartSetup setup(nullptr, registry.get());
        TSetupChartGroup* week = setup.GetSetupGroup(2);
        TSetupChartItem* ma = week->Find(ctChart, "MA");
        ma->Vars()->Find(U(u"기간"))->SetValue(60);
        ma->SetActive(true);
        week->Find(ctSignal, "MBC")->Plots()->Items(0)->PlotVars()->Find(u"COLOR_UP")->SetValue(0x00FF00);
        // No chart type is set and no registered class stands behind this item. It lands among the
        // charts, which makes 76 + 1 = 77 there and leaves the signals at 23.
        TSetupChartItem user;
        user.SetStrategy(U(u"내지표"));
        user.SetSection(U(u"사용자"));
        user.AddVar("X", 4);
        setup.AddGroup(&user);
        ASSERT_TRUE(setup.Save(file));
    }
    const QByteArray first = home.read("catalogue.INF");
    ASSERT_FALSE(first.isEmpty());
    // The period number is the prefix of the section name, and the file is ANSI with CR LF line
    // ends, hence the comparison on converted bytes.
    EXPECT_TRUE(first.contains(ToAnsi(u"[2CHART]\r\nCOUNT=77\r\n")));
    EXPECT_TRUE(first.contains(ToAnsi(u"[2SIGNAL]\r\nCOUNT=23\r\n")));

    TKivoChartSetup loaded(nullptr, registry.get());
    ASSERT_TRUE(loaded.Load(file));
    for (int p = 1; p <= 7; ++p) {
        EXPECT_EQ(loaded.GetSetupGroup(p)->ChartSetup()->Count(), 77) << p;  // registered ones merged, the user's appended
        EXPECT_EQ(loaded.GetSetupGroup(p)->SignalSetup()->Count(), 23) << p;
    }
    TSetupChartGroup* week = loaded.GetSetupGroup(2);
    TSetupChartItem* ma = week->Find(ctChart, "MA");
    EXPECT_EQ(ma->Vars()->Find(U(u"기간"))->AsInteger(), 60);
    EXPECT_TRUE(ma->Active());
    EXPECT_EQ(ma->FuncClass(), registry->FindClass(u"TMovAvgFunction"));
    EXPECT_EQ(week->Find(ctSignal, "MBC")->Plots()->GetPlotVarInt(u"MBC", u"COLOR_UP"), 0x00FF00);
    // Only period 2 was edited to 60. Period 1 must still show its registered default, 5 + 1 = 6,
    // or values have leaked between groups.
    EXPECT_EQ(loaded.GetSetupGroup(1)->Find(ctChart, "MA")->Vars()->Find(U(u"기간"))->AsInteger(), 6);
    EXPECT_EQ(week->Find(ctChart, U(u"내지표"))->Vars()->Find(u"X")->AsInteger(), 4);

    // load, save, load: the same bytes each time
    const QString again = home.file("again.INF");
    ASSERT_TRUE(loaded.Save(again));
    EXPECT_EQ(home.read("again.INF"), first);
    TKivoChartSetup third(nullptr, registry.get());
    ASSERT_TRUE(third.Load(again));
    // Loading twice into one object must merge the user's item with the copy already there. If it
    // were appended again, the saved COUNT would be 78 and the bytes would differ.
    ASSERT_TRUE(third.Load(again));
    ASSERT_TRUE(third.Save(again));
    EXPECT_EQ(home.read("again.INF"), first);
}

TEST_F(Catalogue, DefaultFileAndMissingFile)
{
    test::TempHome home;
    const QString old = QDir::currentPath();
    // The default file name is resolved against the current folder, so the test moves into the
    // temporary home. The folder is process-wide, which is why it is put back before the remaining
    // checks.
    ASSERT_TRUE(QDir::setCurrent(home.path()));
    TKivoChartSetup setup(nullptr, registry.get());
    EXPECT_EQ(TKivoChartSetup::DefaultFileName(), QDir(home.path()).filePath(U(u"기본설정.INF")));
    setup.GetSetupGroup(1)->Find(ctChart, "MA")->SetActive(true);
    EXPECT_TRUE(setup.Save());
    EXPECT_TRUE(QFileInfo::exists(QDir(home.path()).filePath(U(u"기본설정.INF"))));
    TKivoChartSetup other(nullptr, registry.get());
    EXPECT_TRUE(other.Load());
    EXPECT_TRUE(other.GetSetupGroup(1)->Find(ctChart, "MA")->Active());
    QDir::setCurrent(old);

    TKivoChartSetup fresh(nullptr, registry.get());
    // A missing file is not an error: the load returns true and the registered defaults stay as
    // they are.
    EXPECT_TRUE(fresh.Load(home.file("missing.INF")));
    EXPECT_EQ(fresh.GetSetupGroup(1)->ChartSetup()->Count(), 76);
    EXPECT_FALSE(fresh.GetSetupGroup(1)->Find(ctChart, "MA")->Active());
    EXPECT_FALSE(fresh.Load(home.path()));  // a folder is no catalogue file
}

TEST_F(Catalogue, FailedSaveKeepsTheOldFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    test::TempHome home;
    const QString dir = home.file("locked");
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString file = dir + QStringLiteral("/catalogue.INF");
    TKivoChartSetup setup(nullptr, registry.get());
    ASSERT_TRUE(setup.Save(file));
    const QByteArray before = home.read("locked/catalogue.INF");
    ::chmod(QFile::encodeName(dir).constData(), 0500);
    // The folder can now be read and entered but not written, while the file's own permissions are
    // unchanged. Save is therefore expected to fail on making a new entry in the folder, before
    // the old file is touched.
    setup.GetSetupGroup(1)->Find(ctChart, "MA")->SetActive(true);
    EXPECT_FALSE(setup.Save(file));
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    EXPECT_EQ(home.read("locked/catalogue.INF"), before);
}

TEST_F(Catalogue, SaveThatRunsOutOfSpaceKeepsTheOldFile)
{
    test::TempHome home;
    const QString file = home.file("catalogue.INF");
    TKivoChartSetup setup(nullptr, registry.get());
    ASSERT_TRUE(setup.Save(file));
    const QByteArray before = home.read("catalogue.INF");
    // The old file has to be well above the 4096 byte limit set below, otherwise the new one might
    // fit and the save would succeed.
    ASSERT_GT(before.size(), 8192);
    // A file size limit stands in for a full disk; it binds the superuser too.
    struct sigaction ignore = {}, old = {};
    // By default SIGXFSZ ends the process. When it is ignored, the write past the limit fails with
    // an error that Save can report.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &old);
    struct rlimit limit = {}, saved = {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    limit = saved;
    // Only the soft limit is lowered. The hard limit stays as read, so an ordinary user may raise
    // the soft one again afterwards.
    limit.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    setup.GetSetupGroup(1)->Find(ctChart, "MA")->SetActive(true);
    // The result is kept and judged after the limit and the signal handler are restored, because
    // the limit would also bind files the test framework writes.
    const bool ok = setup.Save(file);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(home.read("catalogue.INF"), before);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList({"catalogue.INF"}));  // no stray temporary file
}

TEST_F(Catalogue, FailedSaveIntoAMissingFolderReportsIt)
{
    test::TempHome home;
    TKivoChartSetup setup(nullptr, registry.get());
    QString why;
    // Save does not create missing folders; it returns false and its reason names the file.
    EXPECT_FALSE(setup.Save(home.file("no/such/folder/catalogue.INF"), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("catalogue.INF"))) << why.toStdString();
}

// One text carries the reasons of both files (the host saves the layout and
// the catalogue with it): each failed save adds its reason on a line of its
// own, and a save that succeeds leaves what the text holds.
TEST_F(Catalogue, SavesAddTheirReasonsToOneText)
{
    test::TempHome home;
    TKivoChartSetup setup(nullptr, registry.get());
    TChartSetupProp prop(nullptr, nullptr, registry.get());
    // The layout object keeps using this setup, which is declared before it and so is destroyed
    // after it.
    prop.SetSetup(&setup);
    const QString layout = home.file("no/such/folder/CHART.INF");
    const QString catalogue = home.file("missing/SETUP.INF");
    QString why;
    EXPECT_FALSE(prop.Save(layout, &why));
    const QString first = why;
    EXPECT_TRUE(first.contains(layout)) << first.toStdString();
    EXPECT_TRUE(setup.Save(home.file("SETUP.INF"), &why));
    EXPECT_EQ(why, first);
    EXPECT_FALSE(setup.Save(catalogue, &why));
    ASSERT_TRUE(why.startsWith(first + u'\n')) << why.toStdString();
    EXPECT_TRUE(why.sliced(first.size() + 1).contains(catalogue)) << why.toStdString();
    // Skipping the first reason and its line feed leaves the second reason alone; it must hold no
    // further line feed, so that one line stands for one failure.
    EXPECT_FALSE(why.sliced(first.size() + 1).contains(u'\n')) << why.toStdString();
}

TEST_F(Catalogue, DamagedFileIsReportedKeptAsideAndAddsNoNamelessItem)
{
    const struct {
        const char* what;
        double keep;  // share of the file kept
        const char* named;
    } cases[] = {{"cut in the middle", 0.5, "missing"}, {"cut near its end", 0.98, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempHome home;
        const QString file = home.file("catalogue.INF");
        {
            TKivoChartSetup setup(nullptr, registry.get());
            setup.GetSetupGroup(7)->Find(ctChart, "MA")->SetActive(true);
            ASSERT_TRUE(setup.Save(file));
        }
        const QByteArray whole = home.read("catalogue.INF");
        // The product is rounded down to whole bytes: half of a 10001 byte file keeps 5000. The
        // cut may thus fall inside a line, a name or a value.
        const QByteArray cut = whole.left(qsizetype(whole.size() * c.keep));
        home.write("catalogue.INF", cut);

        TKivoChartSetup loaded(nullptr, registry.get());
        QString why;
        EXPECT_FALSE(loaded.Load(file, &why));
        EXPECT_TRUE(why.contains(QString::fromLatin1(c.named))) << why.toStdString();
        // The copy set aside has to match the damaged input byte for byte, so nothing of it is
        // lost when the next save replaces the file.
        EXPECT_EQ(home.read("catalogue.INF.damaged"), cut);
        for (int p = 1; p <= 7; ++p)
            for (TChartType type : {ctChart, ctSignal}) {
                const TSetupChartItems* list = loaded.GetSetupGroup(p)->List(type);
                // Entries the cut file no longer holds stay as registered, so the counts are the
                // full 76 and 23 even though the load returned false.
                EXPECT_EQ(list->Count(), type == ctChart ? 76 : 23) << p;
                for (int i = 0; i < list->Count(); ++i) {
                    EXPECT_FALSE(list->GetItem(i)->Strategy().isEmpty()) << p << " " << i;
                    EXPECT_NE(list->GetItem(i)->FuncClass(), nullptr) << p << " " << i;
                }
            }
        // The next save writes the whole catalogue; the damaged file stays aside.
        ASSERT_TRUE(loaded.Save(file, &why)) << why.toStdString();
        EXPECT_EQ(home.read("catalogue.INF.damaged"), cut);
        TKivoChartSetup again(nullptr, registry.get());
        EXPECT_TRUE(again.Load(file, &why)) << why.toStdString();
    }
}

namespace {

// The least a class needs for RegisterFunctionClass here: a constructor taking the owner, a static
// hook that names the item and one that adds its parameters.
class TTinyFunction : public QObject {
public:
    explicit TTinyFunction(QObject* ownerSeries) : QObject(ownerSeries) {}
    static void RegClass(TSetupChartItem* item) { item->SetStrategy("TINY"); }
    static void RegSetup(TSetupChartItem* item) { item->AddVar("N", 3); }
};

}  // namespace

TEST(FunctionClass, RegistryFindsCreatesAndRegisters)
{
    TFunctionClassRegistry registry;
    TFunctionClass tiny = RegisterFunctionClass<TTinyFunction>("TTinyFunction", registry);
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tiny->ClassName(), "TTinyFunction");
    EXPECT_EQ(registry.FindClass(u"TTinyFunction"), tiny);
    // Class names are compared with case, so the lower-case spelling finds nothing.
    EXPECT_EQ(registry.FindClass(u"ttinyfunction"), nullptr);
    EXPECT_EQ(RegisterFunctionClass<TTinyFunction>("TTinyFunction", registry), tiny);  // first entry kept
    EXPECT_EQ(registry.Count(), 1);
    EXPECT_EQ(registry.Item(0), tiny);
    // With one entry the last valid index is 0; an index past the end gives null.
    EXPECT_EQ(registry.Item(1), nullptr);

    QObject series;
    // The owner is passed on as the QObject parent, so the created function is destroyed with the
    // series and must not be deleted separately.
    QObject* f = tiny->Create(&series);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->parent(), &series);  // the owner series owns it

    TSetupChartItems list(nullptr, ctChart, 1);
    // Add runs both hooks on the new item: the first supplies the strategy name, the second the
    // parameter N with its default 3.
    TSetupChartItem* item = list.Add(tiny);
    EXPECT_EQ(item->Strategy(), "TINY");
    EXPECT_EQ(item->Vars()->Find(u"N")->AsInteger(), 3);

    // A class may be registered without creator or hooks. Create then returns null, while Add
    // still yields an item, so callers of Create have to expect null.
    TFunctionClass bare = registry.Register("TBare", nullptr, nullptr, nullptr);
    EXPECT_EQ(bare->Create(&series), nullptr);
    EXPECT_NE(list.Add(bare), nullptr);
}
