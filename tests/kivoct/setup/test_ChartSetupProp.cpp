/*
 * Checks the chart settings object, from the values it holds at creation, through its setters and
 * limits, to its save file and its effect on a chart. Tests build it through the fixture's make(),
 * change it by setters or by a hand-written INF file, and then read the object, the file bytes or
 * a ChartWidget. One table of keys drives both the round-trip test and the test of defaults, so a
 * new main setting has to be added there. Load returning false does not mean that nothing was
 * taken: several tests expect false and then find the new values in place.
 */
#include "kivoct/util/ChartClock.h"
#include "kivoct/setup/UKivoChartSetupBand.h"
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartWidget.h"
#include "platform/vcl/IniFiles.h"
#include "platform/win32/CodePage.h"
#include "tests/kivoct/support/support_FakeClasses.h"
#include "tests/support/TempHome.h"
#include "tests/support/Utf16Text.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include <sys/resource.h>

using namespace kivo;

namespace {

using kivo::test::U;

// Plays the pane on screen for the inversion test, which flips the member directly and expects
// IsInvert to follow. Q_OBJECT in a .cpp needs the moc output included at the end of the same
// file; without that include the class has no meta-object code to link.
class PaneStub : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Inverted MEMBER inverted)
public:
    bool inverted = false;
};

// Section headers of a file, in file order.
QStringList Headers(const QByteArray& bytes)
{
    // The bytes are read as Latin-1 because that maps each byte to one character, so CP949 text in
    // the file cannot upset the match. The optional \r admits CRLF line ends and stays out of the
    // captured name.
    QStringList r;
    const QRegularExpression header(QStringLiteral("^\\[(.*)\\]\\r?$"), QRegularExpression::MultilineOption);
    for (auto it = header.globalMatch(QString::fromLatin1(bytes)); it.hasNext();)
        r.append(it.next().captured(1));
    return r;
}

// gtest constructs the fixture anew for each test. The registry belongs to the fixture and goes to
// the objects as a raw pointer; objects made in a test body are destroyed before it, since fixture
// members outlive the body.
class Props : public ::testing::Test {
protected:
    std::unique_ptr<TChartSetupProp> make(ChartWidget* chart = nullptr)
    {
        return std::make_unique<TChartSetupProp>(chart, nullptr, registry.get());
    }

    std::unique_ptr<TFunctionClassRegistry> registry = test::MakeFakeRegistry();
    test::TempHome home;
};

// One [PROP_MAIN] property: a value unlike both defaults, and a reader.
struct MainKey {
    // Values are read back as text so that flags, numbers and strings can be compared in one loop;
    // the key is the name written in the file.
    const char* key;
    std::function<void(TChartSetupProp&)> set;
    std::function<QString(const TChartSetupProp&)> get;
};

// The order matters: the test of defaults pairs this list by index with its own table, so a row
// added here needs one at the same place there. PERIOD and STEP read FilePeriod and FileStep
// because a load leaves the file's values there and does not touch Period and Step.
std::vector<MainKey> MainKeys()
{
    // Flags print as 1 or 0, the form the table of defaults uses. The getters below capture these
    // two helpers by copy; a reference would dangle once the function returns and the list lives
    // on.
    auto b = [](bool v) { return QString::number(int(v)); };
    auto n = [](int v) { return QString::number(v); };
    return {
        {"CANDLE_SKIP", [](auto& p) { p.SetCandleSkip(false); }, [=](auto& p) { return b(p.CandleSkip()); }},
        {"CANDLE_FRONT", [](auto& p) { p.SetCandleFront(false); }, [=](auto& p) { return b(p.CandleFront()); }},
        {"CANDLE_HIGHLOW", [](auto& p) { p.SetCandleHighLow(true); }, [=](auto& p) { return b(p.CandleHighLow()); }},
        {"RIGHT_MARGIN", [](auto& p) { p.SetRightMargin(37); }, [=](auto& p) { return n(p.RightMargin()); }},
        {"VERTLINE_VISIBLE", [](auto& p) { p.SetVertLineVisible(true); }, [=](auto& p) { return b(p.VertLineVisible()); }},
        {"HORZLINE_VISIBLE", [](auto& p) { p.SetHorzLineVisible(false); }, [=](auto& p) { return b(p.HorzLineVisible()); }},
        {"DATELINE_VISIBLE", [](auto& p) { p.SetDateLineVisible(false); }, [=](auto& p) { return b(p.DateLineVisible()); }},
        {"VERTLINE_STYLE", [](auto& p) { p.SetVertLineStyle(3); }, [=](auto& p) { return n(p.VertLineStyle()); }},
        {"HORZLINE_STYLE", [](auto& p) { p.SetHorzLineStyle(4); }, [=](auto& p) { return n(p.HorzLineStyle()); }},
        {"DATELINE_STYLE", [](auto& p) { p.SetDateLineStyle(2); }, [=](auto& p) { return n(p.DateLineStyle()); }},
        {"VERTLINE_COLOR", [](auto& p) { p.SetVertLineColor(0x123456); }, [=](auto& p) { return n(p.VertLineColor()); }},
        {"HORZLINE_COLOR", [](auto& p) { p.SetHorzLineColor(0x654321); }, [=](auto& p) { return n(p.HorzLineColor()); }},
        {"DATELINE_COLOR", [](auto& p) { p.SetDateLineColor(0x0000FF); }, [=](auto& p) { return n(p.DateLineColor()); }},
        {"BACK_COLOR", [](auto& p) { p.SetBackColor(0x202020); }, [=](auto& p) { return n(p.BackColor()); }},
        {"LEFT_LABLE", [](auto& p) { p.SetLeftLable(false); }, [=](auto& p) { return b(p.LeftLable()); }},
        {"RIGHT_LABLE", [](auto& p) { p.SetRightLable(false); }, [=](auto& p) { return b(p.RightLable()); }},
        {"ADJUST_STOCK", [](auto& p) { p.SetAdjustStock(false); }, [=](auto& p) { return b(p.AdjustStock()); }},
        {"ALARM_CHECK1", [](auto& p) { p.SetAlarmCheck(1, true); }, [=](auto& p) { return b(p.AlarmCheck(1)); }},
        {"ALARM_CHECK2", [](auto& p) { p.SetAlarmCheck(2, true); }, [=](auto& p) { return b(p.AlarmCheck(2)); }},
        {"ALARM_CHECK3", [](auto& p) { p.SetAlarmCheck(3, true); }, [=](auto& p) { return b(p.AlarmCheck(3)); }},
        {"ALARM_TIME1", [](auto& p) { p.SetAlarmTime(1, "101500"); }, [](auto& p) { return p.AlarmTime(1); }},
        {"ALARM_TIME2", [](auto& p) { p.SetAlarmTime(2, "113000"); }, [](auto& p) { return p.AlarmTime(2); }},
        {"ALARM_TIME3", [](auto& p) { p.SetAlarmTime(3, "150500"); }, [](auto& p) { return p.AlarmTime(3); }},
        {"ALARM_TITLE1", [](auto& p) { p.SetAlarmTitle(1, U(u"점심")); }, [](auto& p) { return p.AlarmTitle(1); }},
        {"ALARM_TITLE2", [](auto& p) { p.SetAlarmTitle(2, "B"); }, [](auto& p) { return p.AlarmTitle(2); }},
        {"ALARM_TITLE3", [](auto& p) { p.SetAlarmTitle(3, U(u"동시호가")); }, [](auto& p) { return p.AlarmTitle(3); }},
        {"FIRST_ADD", [](auto& p) { p.SetFirstAdd(false); }, [=](auto& p) { return b(p.FirstAdd()); }},
        {"MARKET", [](auto& p) { p.SetMarket("2"); }, [](auto& p) { return p.Market(); }},
        {"CATEGORY", [](auto& p) { p.SetCategory(U(u"선물")); }, [](auto& p) { return p.Category(); }},
        {"CODE", [](auto& p) { p.SetCode("101V6"); }, [](auto& p) { return p.Code(); }},
        {"PERIOD", [](auto& p) { p.SetPeriod(5); }, [=](auto& p) { return n(p.FilePeriod()); }},
        {"STEP", [](auto& p) { p.SetStep(30); }, [=](auto& p) { return n(p.FileStep()); }},
    };
}

}  // namespace

TEST_F(Props, CreationBuildsSevenPeriodsWithTheirMovingAverages)
{
    // The clock is fixed before make(), so the date is the same whether it is read at creation or
    // on the call to Today(). The added 0.75 is 18:00 of that day, and the expected text 20240307
    // shows that the time of day does not leak into it.
    ChartClockOverride fixed([] {
        TDateTime d = 0;
        TryEncodeDate(2024, 3, 7, d);
        return d + 0.75;
    });
    auto prop = make();
    EXPECT_EQ(prop->Today(), "20240307");
    EXPECT_FALSE(prop->CloseButton().isNull());
    ASSERT_EQ(prop->Count(), 7);
    // Periods are numbered from 1, and each item must carry its own number and pass it on to its
    // bands. GetBands(p) has to return the very list the item owns, not a second one.
    for (int p = 1; p <= 7; ++p) {
        TChartSetupPropItem* item = prop->GetProp(p);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Period(), p);
        EXPECT_EQ(item->SetupBands()->Period(), p);
        EXPECT_EQ(prop->GetBands(p), item->SetupBands());
        EXPECT_EQ(item->MaxCount(), 800);
        EXPECT_EQ(item->ViewCount(), 200);
        EXPECT_EQ(item->ViewDefault(), 0);
        ASSERT_EQ(item->CandleMA()->Count(), 20);
        ASSERT_EQ(item->VolumeMA()->Count(), 10);
    }
    for (int p : {0, 8, -1})
        EXPECT_EQ(prop->GetProp(p), nullptr) << p;
    // GetItem counts from 0, unlike GetProp, so with seven items index 7 is already past the end.
    EXPECT_EQ(prop->GetItem(7), nullptr);
    TChartSetupPropItem* week = prop->GetProp(2);
    TSetupChartItem* ma7 = week->CandleMA()->GetItem(7);
    EXPECT_EQ(ma7->Strategy(), "MA7");
    EXPECT_EQ(ma7->Period(), 2);
    EXPECT_EQ(ma7->BandIndex(), -1);
    // The section name is the strategy, the period and the index in the list: item 7 of period 2
    // gives MA7_2_7. The period in the name keeps the same average of two periods from sharing a
    // section.
    EXPECT_EQ(ma7->DespSection(), "MA7_2_7");
    EXPECT_EQ(ma7->FuncClass(), registry->FindClass(u"TMovAvgFunction"));
    EXPECT_EQ(ma7->Plots()->Count(), 1);  // the second registration added nothing
    EXPECT_EQ(week->VolumeMA()->GetItem(9)->DespSection(), "VMA9_2_9");
    EXPECT_EQ(week->VolumeMA()->GetItem(9)->FuncClass(), registry->FindClass(u"TVolMovAvgFunction"));
    EXPECT_EQ(prop->CurrentProp(), prop->GetProp(1));
    prop->SetPeriod(6);
    EXPECT_EQ(prop->CurrentBands(), prop->GetBands(6));
    // SetPeriod accepts a number without an item. CurrentProp is then null, so callers must check
    // it, and IsInvert has to answer false in that state.
    prop->SetPeriod(9);
    EXPECT_EQ(prop->CurrentProp(), nullptr);
    EXPECT_FALSE(prop->IsInvert());
}

// An empty registry leaves the function class null but must not shorten the lists, since the
// section names depend on the strategy, period and index and not on the class. The registry is
// declared first so that it outlives the object using it.
TEST_F(Props, MovingAverageListsWithoutTheirClassesStillHoldTheirItems)
{
    TFunctionClassRegistry empty;
    TChartSetupProp prop(nullptr, nullptr, &empty);
    ASSERT_EQ(prop.GetProp(1)->CandleMA()->Count(), 20);
    EXPECT_EQ(prop.GetProp(1)->CandleMA()->GetItem(19)->DespSection(), "MA19_1_19");
    EXPECT_EQ(prop.GetProp(1)->VolumeMA()->GetItem(0)->FuncClass(), nullptr);
}

TEST_F(Props, SaveThenLoadReturnsEveryMainKey)
{
    const QString file = home.file("chart.INF");
    const std::vector<MainKey> keys = MainKeys();
    auto saved = make();
    for (const MainKey& k : keys)
        k.set(*saved);
    ASSERT_TRUE(saved->Save(file));
    const QByteArray bytes = home.read("chart.INF");

    auto loaded = make();
    // Period 3 differs from the 5 in the file, which lets the check further down tell a period
    // that was kept from one that was loaded.
    loaded->SetPeriod(3);
    ASSERT_TRUE(loaded->Load(file));
    TMemIniFile inf(file);
    for (const MainKey& k : keys) {
        // Period and step come back as the file's, for the host to restore.
        const QString key = QString::fromLatin1(k.key);
        // These two getters speak of a loaded file, and the saved object has loaded none, so the
        // expected texts are the 5 and 30 that the table sets.
        const QString want = key == "PERIOD" ? "5" : key == "STEP" ? "30" : k.get(*saved);
        EXPECT_EQ(k.get(*loaded), want) << k.key;
        EXPECT_TRUE(inf.ValueExists("PROP_MAIN", k.key)) << k.key;
    }
    EXPECT_EQ(loaded->Period(), 3);  // the file's period is for the host to restore
    EXPECT_EQ(loaded->Step(), 0);
    EXPECT_EQ(loaded->IndexKey(), "");  // fields read straight: the key is not rebuilt
    // Equal counts catch the opposite gap: a key that Save writes but the table lacks would pass
    // the loop above unnoticed.
    EXPECT_EQ(inf.ReadSection("PROP_MAIN").size(), qsizetype(keys.size()));
    // The fields kept for the host alone are not in the file.
    for (const char* absent : {"SEPARATE_COLOR", "LEGEND_GAP", "CURSOR_TYPE"})
        EXPECT_FALSE(bytes.contains(absent)) << absent;
}

// A setting can have two defaults. CANDLE_SKIP is 0 in a new object but 1 when a file lacks the
// key, and ALARM_TIME1 goes from empty to 140000. Changing one default must not be taken for
// changing the other.
TEST_F(Props, MissingKeysTakeTheFileDefaultsNotTheCreationValues)
{
    home.write("chart.INF", "[PROP_MAIN]\r\nUNRELATED=1\r\n");
    // key, value at creation, value after loading the keyless file
    const std::vector<std::tuple<const char*, QString, QString>> expected = {
        {"CANDLE_SKIP", "0", "1"},         {"CANDLE_FRONT", "0", "1"},      {"CANDLE_HIGHLOW", "0", "0"},
        {"RIGHT_MARGIN", "20", "20"},      {"VERTLINE_VISIBLE", "0", "0"},  {"HORZLINE_VISIBLE", "1", "1"},
        {"DATELINE_VISIBLE", "0", "1"},    {"VERTLINE_STYLE", "1", "1"},    {"HORZLINE_STYLE", "1", "1"},
        {"DATELINE_STYLE", "0", "0"},      {"VERTLINE_COLOR", "12632256", "12632256"},
        {"HORZLINE_COLOR", "8388736", "8388736"},                           {"DATELINE_COLOR", "12632256", "12632256"},
        {"BACK_COLOR", "16777215", "16777215"},                             {"LEFT_LABLE", "1", "1"},
        {"RIGHT_LABLE", "1", "1"},         {"ADJUST_STOCK", "0", "1"},      {"ALARM_CHECK1", "0", "0"},
        {"ALARM_CHECK2", "0", "0"},        {"ALARM_CHECK3", "0", "0"},      {"ALARM_TIME1", "", "140000"},
        {"ALARM_TIME2", "", "090000"},     {"ALARM_TIME3", "", "090000"},   {"ALARM_TITLE1", "", ""},
        {"ALARM_TITLE2", "", ""},          {"ALARM_TITLE3", "", ""},        {"FIRST_ADD", "1", "1"},
        {"MARKET", "", ""},                {"CATEGORY", "", ""},            {"CODE", "", ""},
        {"PERIOD", "1", "1"},              {"STEP", "0", "0"},
    };
    // Colours are compared as decimal text: 12632256 is 0xC0C0C0, 8388736 is 0x800080 and 16777215
    // is 0xFFFFFF. The sizes are checked first because the loops index both lists with one
    // counter.
    const std::vector<MainKey> keys = MainKeys();
    ASSERT_EQ(expected.size(), keys.size());
    auto prop = make();
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys[i].get(*prop), std::get<1>(expected[i])) << std::get<0>(expected[i]) << " at creation";
    // Taken all the same, and told: the file holds a key the chart does not
    // read and lacks those it does.
    QString why;
    EXPECT_FALSE(prop->Load(home.file("chart.INF"), &why));
    EXPECT_TRUE(why.contains("UNRELATED")) << why.toStdString();
    EXPECT_TRUE(why.contains("[PROP_MAIN] RIGHT_MARGIN missing")) << why.toStdString();
    for (size_t i = 0; i < keys.size(); ++i) {
        // Stops at the first row out of step; otherwise one key's value would be compared with
        // another key's default.
        ASSERT_STREQ(keys[i].key, std::get<0>(expected[i]));
        EXPECT_EQ(keys[i].get(*prop), std::get<2>(expected[i])) << keys[i].key << " from the file";
    }
    // Period items without their sections: the file defaults too.
    for (int p = 1; p <= 7; ++p) {
        EXPECT_TRUE(prop->GetProp(p)->CandleFront());
        EXPECT_EQ(prop->GetProp(p)->MaxCount(), 800);
        EXPECT_EQ(prop->GetProp(p)->ViewCount(), 200);
        // At creation this value is 0, meaning no view to restore; a load without the section
        // turns it into 200.
        EXPECT_EQ(prop->GetProp(p)->ViewDefault(), 200);
    }
}

// Separates three outcomes: no file, which counts as success and changes nothing; a key that is
// missing, where market and step keep their current values; and a number out of range, which is
// either ignored or raised to a limit.
TEST_F(Props, LoadKeepsCurrentValuesWhereTheFileSaysNothingUsable)
{
    auto prop = make();
    prop->SetMarket("1");
    prop->SetStep(15);
    prop->SetRightMargin(44);
    // 70 and 90 differ from the 200 set at creation, so a value that was kept can be told from one
    // that was reset.
    prop->GetProp(1)->SetViewCount(70);
    prop->GetProp(2)->SetViewCount(90);
    EXPECT_TRUE(prop->Load(home.file("missing.INF")));  // no file: nothing changes
    EXPECT_EQ(prop->RightMargin(), 44);
    EXPECT_EQ(prop->GetProp(1)->ViewCount(), 70);

    home.write("chart.INF", "[PROP_MAIN]\r\nRIGHT_MARGIN=-5\r\n"
                            "[PROP_1]\r\nVIEW_CNT=-1\r\n[PROP_2]\r\nVIEW_CNT=5\r\n[PROP_3]\r\nVIEW_CNT=300\r\n");
    int events = 0;
    // The handler is attached before the load because the view count setter does raise this event;
    // a load that changes three counts must stay silent.
    prop->SetOnChangeView([&](QObject*, int, int) { ++events; });
    EXPECT_FALSE(prop->Load(home.file("chart.INF")));  // keys missing: told, the rest taken
    EXPECT_EQ(prop->RightMargin(), 44);  // a negative margin is ignored
    EXPECT_EQ(prop->Market(), "1");
    // With no STEP key in the file, the step to restore falls back to the one set on the object.
    EXPECT_EQ(prop->FileStep(), 15);
    EXPECT_EQ(prop->GetProp(1)->ViewCount(), 70);  // negative: ignored
    EXPECT_EQ(prop->GetProp(2)->ViewCount(), 20);  // raised to the least view
    EXPECT_EQ(prop->GetProp(2)->ViewDefault(), 5);  // the view to restore, as saved
    EXPECT_EQ(prop->GetProp(3)->ViewCount(), 300);
    EXPECT_EQ(events, 0);
}

// Empty parts count, so two dots alone make a valid key of three empty parts, while 1.005930 has
// two parts and 1.K.0.5 has four. A refused key must leave market, category and code as they were,
// not half replaced.
TEST_F(Props, IndexKeyNeedsExactlyThreeParts)
{
    struct Case {
        const char* key;
        bool taken;
        const char* market;
        const char* category;
        const char* code;
    };
    const Case cases[] = {
        {"2..001", true, "2", "", "001"},
        {"1.K.005930", true, "1", "K", "005930"},
        {"..", true, "", "", ""},
        {"1.005930", false, "9", "X", "7"},
        {"1.K.0.5", false, "9", "X", "7"},
        {"", false, "9", "X", "7"},
    };
    for (const Case& c : cases) {
        auto prop = make();
        prop->SetMarket("9");
        prop->SetCategory("X");
        prop->SetCode("7");
        // The three setters rebuild the joined key as they go, which a load does not do.
        EXPECT_EQ(prop->IndexKey(), "9.X.7");
        prop->SetIndexKey(c.key);
        EXPECT_EQ(prop->Market(), c.market) << c.key;
        EXPECT_EQ(prop->Category(), c.category) << c.key;
        EXPECT_EQ(prop->Code(), c.code) << c.key;
        EXPECT_EQ(prop->IndexKey(), c.taken ? QString(c.key) : QString("9.X.7")) << c.key;
    }
}

// Every key form a layout holds (market digits, category letters and digits,
// Hangul among them, code Latin letters and digits, any part empty) saves and
// loads back whole. A key with a part the load would refuse was written and
// the save said true, and the next load refused the file: the save refuses it
// with the load's reason and a log line, and the file on disk stays.
TEST_F(Props, AKeySavesOnlyWhenTheLayoutLoadsItBack)
{
    struct Case {
        const char* key;
        const char* refused;  // the part the load refuses; nullptr: held
    };
    const Case cases[] = {
        {"2..001", nullptr},
        {"1..005930", nullptr},
        {"1.S.005930", nullptr},
        {"1.K.005930", nullptr},
        {"1.F.101W9000", nullptr},
        {"1.F.101WC000", nullptr},
        {"1.F.101w9000", nullptr},
        {"1.F.101", nullptr},
        {"4.x.101", nullptr},
        {"2.O.201W9250", nullptr},
        {"2.선물.101W9000", nullptr},
        {"1.코스피200.101", nullptr},
        {"2.2612.101W3", nullptr},
        {"..", nullptr},
        {"1..", nullptr},
        {".F.101W9000", nullptr},
        {"선물.2612.101W3", "MARKET"},
        {"1.F.101-W9", "CODE"},
        {"1.F.101_W9", "CODE"},
        {"1.F.101 W9", "CODE"},
        {"1.S.삼성전자", "CODE"},
        {"1.F .101W9000", "CATEGORY"},
        {"1.F/.101W9000", "CATEGORY"},
        {"1 .F.101W9000", "MARKET"},
        {"+1.F.101W9000", "MARKET"},
    };
    const QString file = home.file("chart.INF");
    const QString other = home.file("other.INF");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromUtf8(c.key);
        auto prop = make();
        prop->SetIndexKey(key);
        ASSERT_EQ(prop->IndexKey(), key);  // taken as it is: the chart shows it
        if (!c.refused) {
            QString why;
            EXPECT_TRUE(prop->Save(file, &why)) << why.toStdString();
            auto loaded = make();
            EXPECT_TRUE(loaded->Load(file, &why)) << why.toStdString();
            // The key is joined here from its parts because a load fills the fields without
            // rebuilding IndexKey.
            EXPECT_EQ(QStringList({loaded->Market(), loaded->Category(), loaded->Code()}).join(u'.'), key);
            // The same text was handed to both Save and Load, so an empty result shows that
            // neither had anything to report.
            EXPECT_TRUE(why.isEmpty()) << why.toStdString();
            continue;
        }
        // What the load says of a file holding that key.
        auto writer = make();
        // Save refuses a bad key, so the bad file is made by hand: a valid key is saved and its
        // three lines are then replaced in the bytes. The line ends in the search text tie each
        // match to a whole line, and ToAnsi keeps the new parts in the file's code page. For
        // 1.F.101-W9 the first two lines stay the same and the last becomes CODE=101-W9.
        writer->SetIndexKey(QStringLiteral("1.F.101W9000"));
        ASSERT_TRUE(writer->Save(other));
        QByteArray bytes = home.read("other.INF");
        const QStringList parts = key.split(u'.');
        bytes.replace("\r\nMARKET=1\r\n", "\r\nMARKET=" + ToAnsi(parts[0]) + "\r\n");
        bytes.replace("\r\nCATEGORY=F\r\n", "\r\nCATEGORY=" + ToAnsi(parts[1]) + "\r\n");
        bytes.replace("\r\nCODE=101W9000\r\n", "\r\nCODE=" + ToAnsi(parts[2]) + "\r\n");
        home.write("other.INF", bytes);
        QString loadWhy;
        EXPECT_FALSE(make()->Load(other, &loadWhy));
        // Cuts the reason out of the load's message, from the section and key to the closing
        // bracket, with no colon inside the reason. Comparing the save's text with this capture
        // keeps the two wordings the same without fixing them here.
        const QRegularExpression reason(QStringLiteral("\\[PROP_MAIN\\] %1=[^\\n]*? is not [^:]*\\)").arg(c.refused));
        const QString said = reason.match(loadWhy).captured();
        ASSERT_FALSE(said.isEmpty()) << loadWhy.toStdString();

        // The save refuses the key with that reason, and the file it had stays.
        ASSERT_TRUE(writer->Save(file));
        const QByteArray before = home.read("chart.INF");
        // A Qt message handler is a plain function pointer, so the lambda cannot capture; a static
        // list can be named without capturing. Being static it also keeps its lines between cases,
        // hence the clear.
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
        // Text already in the string shows that Save adds its reason on a new line and does not
        // overwrite what the caller had.
        QString why = QStringLiteral("before");
        const bool saved = prop->Save(file, &why);
        // Put back straight after the one call, so that the list holds the messages of this save
        // and later output goes its usual way.
        qInstallMessageHandler(previous);
        EXPECT_FALSE(saved);
        EXPECT_TRUE(why.startsWith(QStringLiteral("before\n"))) << why.toStdString();
        EXPECT_TRUE(why.contains(said + QStringLiteral(": ") + file + QStringLiteral(" not written")))
            << why.toStdString() << "\nthe load said: " << said.toStdString();
        EXPECT_EQ(logged.filter(said).size(), 1) << logged.join(u'\n').toStdString();
        EXPECT_EQ(home.read("chart.INF"), before);
    }
    // A category of letters the file's code page lacks would come back as '?'.
    auto prop = make();
    prop->SetIndexKey(QStringLiteral("1.ไทย.101"));
    QString why;
    EXPECT_FALSE(prop->Save(file, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("[PROP_MAIN] CATEGORY=ไทย is not a category (letters and digits of CP949)")))
        << why.toStdString();
}

// The event follows each accepted call, not each change: setting 20 over 20 still raises it, while
// -1 is dropped without one. Small values are raised to 20, but there is no upper cap, as 5000
// stays 5000 with a maximum count of 500. The event carries the chart as sender, the maximum count
// and the stored count.
TEST_F(Props, ViewCountSetterLimitsAndEvent)
{
    ChartWidget chart;
    auto prop = make(&chart);
    std::vector<std::tuple<QObject*, int, int>> events;
    TChartSetupPropItem* item = prop->GetProp(4);
    item->SetMaxCount(500);
    item->SetViewCount(100);  // no handler: no event, no harm
    prop->SetOnChangeView([&](QObject* s, int total, int view) { events.emplace_back(s, total, view); });
    struct Case {
        int value;
        int stored;
        bool event;
    };
    const Case cases[] = {{5, 20, true}, {-1, 20, false}, {0, 20, true}, {20, 20, true}, {5000, 5000, true}};
    for (const Case& c : cases) {
        events.clear();
        item->SetViewCount(c.value);
        EXPECT_EQ(item->ViewCount(), c.stored) << c.value;
        // An assertion that ends the test is needed here, since events[0] is read next.
        ASSERT_EQ(events.size(), c.event ? 1u : 0u) << c.value;
        if (c.event) {
            EXPECT_EQ(events[0], std::make_tuple(static_cast<QObject*>(&chart), 500, c.stored));
        }
    }
}

TEST_F(Props, SaveResetsViewCountsAndWritesSectionsInOrderOfFirstWrite)
{
    TKivoChartSetup setup(nullptr, registry.get());
    auto prop = make();
    prop->SetSetup(&setup);
    // The two numbers differ on purpose. Save sets the view count back to the default view, so
    // period 3 goes from 60 to 103, and 103 is what its VIEW_CNT holds.
    for (int p = 1; p <= 7; ++p) {
        prop->GetProp(p)->SetViewDefault(100 + p);
        prop->GetProp(p)->SetViewCount(60);
    }
    TChartSetupBands* days = prop->GetBands(1);
    days->Add(false)->Add(setup.GetSetupGroup(1)->Find(ctChart, "RSI"));
    ASSERT_TRUE(prop->Save(home.file("chart.INF")));
    for (int p = 1; p <= 7; ++p)
        EXPECT_EQ(prop->GetProp(p)->ViewCount(), 100 + p);

    const QByteArray bytes = home.read("chart.INF");
    EXPECT_TRUE(bytes.contains("\r\n"));
    const QStringList headers = Headers(bytes);
    ASSERT_FALSE(headers.isEmpty());
    EXPECT_EQ(headers.first(), "PROP_1");
    EXPECT_EQ(headers.last(), "PROP_MAIN");
    // Names grow with depth: BAND1 is the list of period 1, BAND1_0 its first band, BAND1_0_0 the
    // first item in that band, and the last one that item's first plot. With PROP_1 these fill
    // places 0 to 4, so the first moving average must stand at 5.
    EXPECT_EQ(headers.mid(1, 4), (QStringList{"BAND1", "BAND1_0", "BAND1_0_0", "BAND1_0_0_PLOT_0"}));
    EXPECT_EQ(headers.indexOf("MA0_1_0"), 5);
    // Period by period: PROP_p, BANDp, then its MA and VMA items, before PROP_(p+1).
    qsizetype last = -1;
    for (int p = 1; p <= 7; ++p) {
        const QString n = QString::number(p);
        const QStringList order = {"PROP_" + n, "BAND" + n, "MA0_" + n + "_0", "MA19_" + n + "_19",
                                   "VMA0_" + n + "_0", "VMA9_" + n + "_9"};
        for (const QString& s : order) {
            // A missing header gives -1, which can never be greater than the last place, so
            // absence fails the same check as wrong order.
            const qsizetype at = headers.indexOf(s);
            EXPECT_GT(at, last) << s.toStdString();
            last = at;
        }
    }
    TMemIniFile inf(home.file("chart.INF"));
    EXPECT_EQ(inf.ReadString("PROP_3", "VIEW_CNT", ""), "103");
    EXPECT_EQ(inf.ReadSection("PROP_3"), (QStringList{"CANDLE_FRONT", "MAX_CNT", "VIEW_CNT"}));
    EXPECT_EQ(inf.ReadSection("PROP_MAIN").mid(0, 5), (QStringList{"PERIOD", "STEP", "CATEGORY", "MARKET", "CODE"}));
}

TEST_F(Props, SaveThenLoadCarriesPeriodsLayoutsAndMovingAverages)
{
    TKivoChartSetup setup(nullptr, registry.get());
    const QString file = home.file("chart.INF");
    {
        // The saving object lives in an inner scope and is gone before the load, so the file is
        // what carries the values across.
        auto prop = make();
        prop->SetSetup(&setup);
        TChartSetupPropItem* minutes = prop->GetProp(5);
        minutes->SetMaxCount(1200);
        minutes->SetViewDefault(150);
        minutes->SetCandleFront(false);
        minutes->CandleMA()->GetItem(3)->Vars()->Find(U(u"기간"))->SetValue(120);
        minutes->CandleMA()->GetItem(3)->SetActive(true);
        minutes->VolumeMA()->GetItem(1)->SetActive(true);
        TChartSetupBand* pane = minutes->SetupBands()->Add(false);
        pane->Add(setup.GetSetupGroup(5)->Find(ctChart, "MACD"));
        minutes->SetupBands()->ResetSize();
        ASSERT_TRUE(prop->Save(file));
    }
    auto prop = make();
    prop->GetBands(5)->Add(false);  // replaced by the file's layout
    prop->SetSetup(&setup);
    ASSERT_TRUE(prop->Load(file));
    TChartSetupPropItem* minutes = prop->GetProp(5);
    EXPECT_EQ(minutes->MaxCount(), 1200);
    // The view count comes back as the saved default view of 150, not as the 200 set at creation.
    EXPECT_EQ(minutes->ViewCount(), 150);
    EXPECT_FALSE(minutes->CandleFront());
    EXPECT_EQ(minutes->CandleMA()->GetItem(3)->Vars()->Find(U(u"기간"))->AsDouble(), 120);
    EXPECT_TRUE(minutes->CandleMA()->GetItem(3)->Active());
    EXPECT_FALSE(minutes->CandleMA()->GetItem(4)->Active());
    EXPECT_TRUE(minutes->VolumeMA()->GetItem(1)->Active());
    ASSERT_EQ(minutes->SetupBands()->Count(), 1);
    EXPECT_EQ(minutes->SetupBands()->GetItem(0)->ChartSetup()->GetItem(0)->Strategy(), "MACD");
    EXPECT_EQ(minutes->SetupBands()->GetItem(0)->VertEnd(), 100);
    EXPECT_EQ(prop->GetBands(1)->Count(), 0);
    // A period never shown saves no view to restore, and loads as never shown.
    EXPECT_EQ(prop->GetProp(1)->ViewDefault(), 0);
    // The saved 0 meets the same lower limit as other small counts: the count becomes 20 while the
    // default view keeps the 0.
    EXPECT_EQ(prop->GetProp(1)->ViewCount(), 20);
}

TEST_F(Props, SaveOverAnExistingFileLeavesNoneOfItsSections)
{
    // Covers three kinds of leftover: a section Save does not know, a foreign key inside a section
    // it writes, and an old value for a key it writes. Merging into the existing file would keep
    // the first two.
    home.write("chart.INF", "[OLD]\r\nKEY=1\r\n[PROP_MAIN]\r\nOLD_KEY=2\r\n[BAND1]\r\nBAND_CNT=9\r\n");
    auto prop = make();
    ASSERT_TRUE(prop->Save(home.file("chart.INF")));
    const QByteArray bytes = home.read("chart.INF");
    EXPECT_FALSE(bytes.contains("[OLD]"));
    EXPECT_FALSE(bytes.contains("OLD_KEY"));
    EXPECT_FALSE(bytes.contains("BAND_CNT=9"));
    EXPECT_TRUE(bytes.contains("BAND_CNT=0"));
}

TEST_F(Props, KoreanValuesRoundTripByteForByteInCp949)
{
    // "가나" in CP949, and a Hangul syllable outside EUC-KR ("똠", CP949 extension 0x8C63).
    const QByteArray title = QByteArray::fromHex("b0a1b3aa");
    const QByteArray extended = QByteArray::fromHex("8c63");
    home.write("chart.INF", "[PROP_MAIN]\r\nALARM_TITLE1=" + title + "\r\nCATEGORY=" + extended + "\r\n");
    auto prop = make();
    EXPECT_FALSE(prop->Load(home.file("chart.INF")));  // the other keys are missing: told, these taken
    EXPECT_EQ(prop->AlarmTitle(1), U(u"가나"));
    EXPECT_EQ(prop->Category(), U(u"똠"));
    ASSERT_TRUE(prop->Save(home.file("again.INF")));
    const QByteArray bytes = home.read("again.INF");
    EXPECT_TRUE(bytes.contains("ALARM_TITLE1=" + title + "\r\n"));
    EXPECT_TRUE(bytes.contains("CATEGORY=" + extended + "\r\n"));
}

TEST_F(Props, FailedSaveKeepsTheOldFileAndSaysSo)
{
    const QString file = home.file("chart.INF");
    auto prop = make();
    ASSERT_TRUE(prop->Save(file));
    const QByteArray before = home.read("chart.INF");
    // The file must be well above the 4096-byte limit set below, or the save would fit and not
    // fail.
    ASSERT_GT(before.size(), 8192);
    // A changed value makes a completed save visible; with equal settings the old and new files
    // could not be told apart.
    prop->SetBackColor(0x0F0F0F);
    // A file size limit stands in for a full disk; it binds the superuser too.
    struct sigaction ignore = {}, old = {};
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets the
    // write fail with an error that Save can report.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &old);
    struct rlimit saved = {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit limit = saved;
    // Just the soft limit is lowered. The hard limit stays, because a process without privileges
    // could not raise it again afterwards.
    limit.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The limit binds the whole process, so the result is kept and checked after the limit and the
    // signal handling are back; a failing check in between might itself need to write.
    const bool ok = prop->Save(file);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(home.read("chart.INF"), before);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{"chart.INF"});  // no leftovers

    // A folder in place of the file: refused, reported.
    ASSERT_TRUE(QDir(home.path()).mkdir("folder.INF"));
    EXPECT_FALSE(prop->Save(home.file("folder.INF")));
    EXPECT_FALSE(prop->Load(home.file("folder.INF")));
}

TEST_F(Props, DefaultFileIsInTheCurrentFolder)
{
    // The current folder belongs to the whole process and is put back at the end. The checks after
    // the change do not leave the test early, so that last line is reached.
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home.path()));
    auto prop = make();
    prop->SetCode("005930");
    EXPECT_TRUE(prop->Save());
    EXPECT_TRUE(QFileInfo::exists(QDir(home.path()).filePath(U(u"기본설정.INF"))));
    auto other = make();
    EXPECT_TRUE(other->Load(QString()));
    EXPECT_EQ(other->Code(), "005930");
    QDir::setCurrent(old);
}

TEST_F(Props, UpdatePropAppliesTheDisplaySettingsToTheChart)
{
    ChartWidget chart;
    auto prop = make(&chart);
    prop->SetHorzLineStyle(2);
    prop->SetHorzLineColor(0x00FF00);
    prop->SetHorzLineVisible(false);
    prop->SetBackColor(0x101010);
    prop->SetLeftLable(false);
    prop->UpdateProp();
    // 20 is the right margin a new object starts with; it reaches the axis through UpdateProp. The
    // label switches work as margins: off gives 0, on gives 55.
    EXPECT_EQ(chart.BottomAxis()->MaximumOffset(), 20);
    EXPECT_EQ(chart.BottomAxis()->GridPen().Style, 2);
    EXPECT_EQ(chart.BottomAxis()->GridPen().Color, 0x00FF00);
    EXPECT_FALSE(chart.BottomAxis()->GridPen().Visible);
    EXPECT_EQ(chart.Color(), 0x101010);
    EXPECT_EQ(chart.MarginLeft(), 0);
    EXPECT_EQ(chart.MarginRight(), 55);

    // The right margin reaches the axis at once; negative and unchanged values are ignored.
    prop->SetRightMargin(33);
    EXPECT_EQ(chart.BottomAxis()->MaximumOffset(), 33);
    // The 1 is a marker set behind the object's back. If setting 33 again wrote to the axis, the
    // marker would be gone.
    chart.BottomAxis()->SetMaximumOffset(1);
    prop->SetRightMargin(33);
    EXPECT_EQ(chart.BottomAxis()->MaximumOffset(), 1);
    prop->SetRightMargin(-4);
    EXPECT_EQ(prop->RightMargin(), 33);

    // A load ends with UpdateProp.
    home.write("chart.INF", "[PROP_MAIN]\r\nBACK_COLOR=255\r\nRIGHT_LABLE=0\r\n");
    EXPECT_FALSE(prop->Load(home.file("chart.INF")));  // the other keys are missing: told, these taken
    EXPECT_EQ(chart.Color(), 255);
    EXPECT_EQ(chart.MarginRight(), 0);
    // LEFT_LABLE is not in the file, so it takes the file default of 1 and replaces the false set
    // earlier, which brings the left margin back to 55.
    EXPECT_EQ(chart.MarginLeft(), 55);
}

TEST_F(Props, SetupGroupsReachEveryPeriodAndPane)
{
    TKivoChartSetup setup(nullptr, registry.get());
    auto prop = make();
    // The pane is added before the setup is given, so SetSetup has to reach panes that already
    // exist, and passing null must clear them again.
    TChartSetupBand* pane = prop->GetBands(3)->Add(false);
    prop->SetSetup(&setup);
    for (int p = 1; p <= 7; ++p) {
        EXPECT_EQ(prop->GetProp(p)->SetupGroup(), setup.GetSetupGroup(p));
        EXPECT_EQ(prop->GetBands(p)->SetupGroup(), setup.GetSetupGroup(p));
    }
    EXPECT_EQ(pane->SetupGroup(), setup.GetSetupGroup(3));
    prop->SetSetup(nullptr);
    EXPECT_EQ(prop->GetProp(3)->SetupGroup(), nullptr);
    EXPECT_EQ(pane->SetupGroup(), nullptr);
}

TEST_F(Props, BandClearResizeAndInversion)
{
    auto prop = make();
    prop->SetPeriod(2);
    TChartSetupBands* bands = prop->CurrentBands();
    TChartSetupBand* price = bands->Add(false);
    bands->Add(false);
    bands->SetCandlePos(0);
    // With two panes and the candles in the first, the resize ends the price pane at 75.
    prop->BandResize();
    EXPECT_EQ(price->VertEnd(), 75);
    EXPECT_FALSE(prop->IsInvert());  // no pane on screen
    // The stub is destroyed before prop, but by then BandClear(2) has removed the band that was
    // given it.
    PaneStub pane;
    price->SetChartItem(&pane);
    EXPECT_FALSE(prop->IsInvert());
    pane.inverted = true;
    EXPECT_TRUE(prop->IsInvert());
    prop->BandClear(9);  // no such period
    EXPECT_EQ(bands->Count(), 2);
    prop->BandClear(2);
    EXPECT_EQ(bands->Count(), 0);
    EXPECT_FALSE(prop->IsInvert());
}

TEST_F(Props, PublishedSettingsAreReachedByName)
{
    auto prop = make();
    EXPECT_TRUE(prop->setProperty("AlarmTitle2", U(u"장마감")));
    EXPECT_EQ(prop->AlarmTitle(2), U(u"장마감"));
    // A true result says that the property exists and the value fits its type, not that the setter
    // kept it; the margin stays at 20.
    EXPECT_TRUE(prop->setProperty("RightMargin", -3));  // through the setter: ignored
    EXPECT_EQ(prop->property("RightMargin").toInt(), 20);
    EXPECT_EQ(prop->property("SeparateColor").toInt(), 0xAFAFAF);
    EXPECT_FALSE(prop->property("CloseButton").value<QImage>().isNull());
    EXPECT_FALSE(prop->property("IndexKey").isValid());  // public, not published
}

// SetItem inserts and does not replace: seven items become eight and the rest move up. GetProp
// goes by position and not by the item's own number, so GetProp(2) now returns the item of period
// 1.
TEST_F(Props, IndexedWriteInsertsAnItem)
{
    auto prop = make();
    auto* extra = new TChartSetupPropItem(prop.get());
    extra->SetPeriod(3);
    prop->SetItem(0, extra);
    EXPECT_EQ(prop->Count(), 8);
    EXPECT_EQ(prop->GetItem(0), extra);
    EXPECT_EQ(prop->GetProp(2)->Period(), 1);
    auto* outside = new TChartSetupPropItem(prop.get());
    // With eight items the last valid index is 7, so 8 does not append. The refused item still
    // belongs to the caller, which is why the test deletes it and does not delete the inserted
    // one.
    prop->SetItem(8, outside);  // outside the list: not taken
    EXPECT_EQ(prop->Count(), 8);
    delete outside;
}

#include "test_ChartSetupProp.moc"
