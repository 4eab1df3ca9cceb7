// One damaged byte in a value of a setup file the chart saved (the chart's
// layout, the catalogue): 'Q', '=', '[', a line feed or 0xFF at the first and
// the last byte of chosen values and at their line ends. The load either
// reports the file (false, a reason, the copy kept aside), or took every value
// as it was, or took the damaged value as written: a text still of its kind,
// which no load can tell from a text the user wrote (as a digit for another).

#include "kivoct/setup/SetupLoadReport.h"
#include "kivoct/setup/UKivoChartSetupBand.h"
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/setup/UKivoSetupObject.h"
#include "kivoct/setup/UKivoSetupTrade.h"
#include "platform/vcl/IniFiles.h"
#include "platform/win32/CodePage.h"
#include "tests/kivoct/support/support_FakeClasses.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace kivo;

namespace {

struct DamagedValueCase {
    QString what;  // the line, the byte and what it was made
    QByteArray bytes;
    qsizetype line = 0;    // the damaged line, counting lines ended by LF
    bool lineEnd = false;  // the damage is, or makes, a line end
};

// The damages tried at each place of a value's line, each kind where it does
// most: a line feed cuts a value short at its last byte and breaks the line
// end at the CR, a letter lengthens a value there.
struct DamagedValuePlace {
    int from;  // 0 the value's first byte, 1 its last, 2 the CR, 3 the LF
    const char* damage;
};
const DamagedValuePlace kDamagedValuePlaces[] = {
    {0, "="}, {1, "Q\n\xFF"}, {2, "Q\n"}, {3, "["},
};

// For each key line whose "[section] key" Pick matches: its value's first and
// last byte and its CR and LF, each made every damage of its place that differs.
std::vector<DamagedValueCase> DamagedValuesMake(const QByteArray& whole, const QRegularExpression& pick)
{
    std::vector<DamagedValueCase> out;
    QByteArray section;
    qsizetype at = 0;
    qsizetype line = 0;
    while (at < whole.size()) {
        qsizetype end = whole.indexOf("\r\n", at);
        if (end < 0)
            break;
        const QByteArray text = whole.mid(at, end - at);
        const qsizetype eq = text.indexOf('=');
        if (text.startsWith('[')) {
            section = text.mid(1, text.indexOf(']') - 1);
        } else if (eq > 0 && pick.match(QStringLiteral("[%1] %2").arg(FromAnsi(section), FromAnsi(text.left(eq))))
                                 .hasMatch()) {
            const qsizetype value = at + eq + 1;
            const qsizetype places[] = {value, std::max(value, end - 1), end, end + 1};
            for (const DamagedValuePlace& p : kDamagedValuePlaces) {
                const qsizetype k = places[p.from];
                if (p.from < 2 && k >= end)
                    continue;  // an empty value: its line end is tried
                for (const char* d = p.damage; *d; ++d) {
                    if (whole[k] == *d)
                        continue;
                    QByteArray b = whole;
                    b[k] = *d;
                    const QString shown =
                        QStringLiteral("[%1] %2: byte %3 made %4")
                            .arg(FromAnsi(section), FromAnsi(text))
                            .arg(k - at)
                            .arg(*d == '\n' ? QStringLiteral("LF") : QString::fromLatin1(QByteArray(1, *d).toHex()));
                    out.push_back({shown, b, line, *d == '\n' || k >= end});
                }
            }
        }
        at = end + 2;
        ++line;
    }
    return out;
}

QByteArray DamagedValuesRead(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Empty when the save after a whole load is right for the case: the file as
// it was, or the damaged value taken as written and nothing else changed.
QString DamagedValuesJudge(const DamagedValueCase& c, const QByteArray& whole, const QByteArray& again)
{
    if (again == whole)
        return QString();
    const QList<QByteArray> was = whole.split('\n');
    const QList<QByteArray> now = again.split('\n');
    if (was.size() != now.size())
        return QStringLiteral("saved %1 lines where the file has %2").arg(now.size()).arg(was.size());
    QStringList changed;
    for (qsizetype i = 0; i < was.size(); ++i)
        if (was[i] != now[i])
            changed << QStringLiteral("line %1 saved as %2").arg(i + 1).arg(FromAnsi(now[i].trimmed()));
    const bool asWritten = !c.lineEnd && !c.bytes.contains(char(0xFF)) && changed.size() == 1
                           && now.value(c.line) == c.bytes.split('\n').value(c.line);
    return asWritten ? QString() : changed.join(QStringLiteral("; "));
}

// Loads each damaged file and, when the load says it was whole, saves it;
// returns what went wrong, case by case. Fresh makes the loading object anew
// after a damaged load (one that took a damaged name may keep it).
QStringList SweepDamagedValues(const test::TempHome& home, const QByteArray& saved, const QRegularExpression& pick,
                               const std::function<void()>& Fresh,
                               const std::function<bool(const QString&, QString*)>& Load,
                               const std::function<bool(const QString&)>& Save)
{
    const QString file = home.file(QStringLiteral("damaged.INF"));
    const QString aside = file + QStringLiteral(".damaged");
    const QString again = home.file(QStringLiteral("again.INF"));
    // The file as a load and a save leave it.
    home.write(QStringLiteral("damaged.INF"), saved);
    EXPECT_TRUE(Load(file, nullptr));
    EXPECT_TRUE(Save(again));
    const QByteArray whole = DamagedValuesRead(again);
    const std::vector<DamagedValueCase> cases = DamagedValuesMake(whole, pick);
    EXPECT_GT(cases.size(), 60u);
    QStringList wrong;
    int reported = 0;
    for (const DamagedValueCase& c : cases) {
        home.write(QStringLiteral("damaged.INF"), c.bytes);
        QString why;
        if (Load(file, &why)) {
            EXPECT_TRUE(Save(again));
            const QByteArray now = DamagedValuesRead(again);
            const QString judged = DamagedValuesJudge(c, whole, now);
            if (!judged.isEmpty())
                wrong << c.what + QStringLiteral(": loaded as whole, yet ") + judged;
            if (now != whole)
                Fresh();
            continue;
        }
        ++reported;
        if (why.isEmpty() || !why.contains(aside) || DamagedValuesRead(aside) != c.bytes)
            wrong << c.what + QStringLiteral(": reported without its copy: ") + why;
        QFile::remove(aside);
        Fresh();
    }
    EXPECT_GT(reported, int(cases.size()) / 2);
    return wrong;
}

void DamagedValuesExpectNone(const QStringList& wrong)
{
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " damages, the first:\n"
                                 << wrong.mid(0, 40).join(u'\n').toStdString();
}

// A few fakes keep the files small: the price function (a plot of lines, a
// parameter, modes), a signal (its trade settings) and an indicator with a
// pane of its own (a base line), and for the catalogue the moving average.
class SetupDamagedValues : public ::testing::Test {
protected:
    void SetUp() override { test::RegisterFakeRows(registry, {9, 41, 49}); }

    // The day's layout, saved as whole.INF: the price function and a signal
    // in one pane, an indicator in another, and chart-wide texts.
    void SaveLayout(TKivoChartSetup& setup)
    {
        TChartSetupProp prop(nullptr, nullptr, &registry);
        prop.SetSetup(&setup);
        TChartSetupPropItem* day = prop.GetProp(1);
        TSetupChartGroup* group = setup.GetSetupGroup(1);
        TChartSetupBand* price = day->SetupBands()->Add(false);
        price->Add(group->Find(ctChart, QStringLiteral("가격")));
        price->Add(group->Find(ctSignal, QStringLiteral("MBC")))->TradeSetup().LossRate = 2.5;
        day->SetupBands()->Add(false)->Add(group->Find(ctChart, QStringLiteral("MACD")));
        day->SetupBands()->ResetSize();
        day->SetViewDefault(120);
        prop.SetAlarmTitle(1, QStringLiteral("점심"));
        prop.SetAlarmTime(1, QStringLiteral("113000"));
        prop.SetCode(QStringLiteral("101W9000"));
        ASSERT_TRUE(prop.Save(home.file(QStringLiteral("whole.INF"))));
    }

    TFunctionClassRegistry registry;
    test::TempHome home;
};

}  // namespace

TEST_F(SetupDamagedValues, InTheLayoutAreReportedOrTakenAsWritten)
{
    TKivoChartSetup setup(nullptr, &registry);
    SaveLayout(setup);

    // Each load of the layout takes every value anew: one object serves all.
    TChartSetupProp loaded(nullptr, nullptr, &registry);
    loaded.SetSetup(&setup);
    // A view count, a pane's extent, the price function's settings and its
    // plot's, the signal's trade settings, a base line, and chart-wide texts,
    // an empty one among them.
    const QRegularExpression pick(QStringLiteral(
        "^(?:\\[PROP_1\\] VIEW_CNT|\\[BAND1_0\\] VERT_END|\\[BAND1_0_1\\] (ACTIVE|기간|PLOT_COUNT)"
        "|\\[BAND1_0_1_PLOT_0\\] (SERIES|COLOR_CENTER)|\\[BAND1_0_0\\] SIGNAL_LOSS_RATE"
        "|\\[BAND1_1_0\\] 기준_BASE_VALUE|\\[PROP_MAIN\\] (ALARM_TIME1|ALARM_TITLE[12]|CODE))$"));
    DamagedValuesExpectNone(SweepDamagedValues(
        home, home.read(QStringLiteral("whole.INF")), pick, [] {},
        [&](const QString& f, QString* why) { return loaded.Load(f, why); },
        [&](const QString& f) { return loaded.Save(f); }));
}

// Values the layout writes for other readers and does not take (a plot
// count, the signal's stock flag) are damaged files all the same.
TEST_F(SetupDamagedValues, InTheLayoutsValuesForOtherReadersAreReported)
{
    TKivoChartSetup setup(nullptr, &registry);
    SaveLayout(setup);
    const QByteArray whole = home.read(QStringLiteral("whole.INF"));
    for (const QByteArray& line : {QByteArray("PLOT_COUNT=1\r\n"), QByteArray("SIGNAL_IS_STOCK=1\r\n")}) {
        SCOPED_TRACE(line.trimmed().toStdString());
        QByteArray damaged = whole;
        const qsizetype at = damaged.indexOf(line);
        ASSERT_GE(at, 0);
        damaged[at + line.size() - 3] = 'Q';
        home.write(QStringLiteral("damaged.INF"), damaged);
        TChartSetupProp loaded(nullptr, nullptr, &registry);
        loaded.SetSetup(&setup);
        QString why;
        EXPECT_FALSE(loaded.Load(home.file(QStringLiteral("damaged.INF")), &why));
        EXPECT_TRUE(why.contains(QString::fromLatin1(line.left(line.indexOf('=') + 1) + 'Q'))) << why.toStdString();
    }
}

TEST_F(SetupDamagedValues, InTheCatalogueAreReportedOrTakenAsWritten)
{
    test::RegisterFakeRows(registry, {46});
    TKivoChartSetup setup(nullptr, &registry);
    setup.GetSetupGroup(1)->Find(ctChart, QStringLiteral("MA"))->SetActive(true);
    ASSERT_TRUE(setup.Save(home.file(QStringLiteral("whole.INF"))));

    auto loaded = std::make_unique<TKivoChartSetup>(nullptr, &registry);
    auto fresh = [&] { loaded = std::make_unique<TKivoChartSetup>(nullptr, &registry); };
    // The list's count and an entry, the moving average's own section, its
    // plot's and its parameter's.
    const QRegularExpression pick(QStringLiteral(
        "^(?:\\[1CHART\\] COUNT|\\[1CHART_1\\] (SECTION|STRATEGY)|\\[1MA\\] (ACTIVE|PLOT_COUNT)"
        "|\\[1MA_PLOT_0\\] (NAME|SERIES|COLOR)|\\[1MA_VAR_0\\] (NAME|VALUE))$"));
    DamagedValuesExpectNone(SweepDamagedValues(
        home, home.read(QStringLiteral("whole.INF")), pick, fresh,
        [&](const QString& f, QString* why) { return loaded->Load(f, why); },
        [&](const QString& f) { return loaded->Save(f); }));
}

// The chart writes no number empty: a key without its value (a hand edit, a
// value cut away) is told, and the current value stays, as for any text that
// is no number.
TEST(SetupEmptyValues, AreToldAndKeepTheCurrentValue)
{
    TMemIniFile ini{QString()};
    ini.SetStrings({"[S]", "N=", "FLAG=", "L_BASE_VALUE=", "SIGNAL_DUPLICATE=", "SIGNAL_LOSS_RATE="});
    TSetupChartVars vars;
    TSetupChartBaseLines bases;
    TTradeSetup trade;
    const struct {
        const char* key;
        std::function<void()> load;
        std::function<bool()> kept;
    } cases[] = {
        {"N", [&] { vars.AddVar("N", TSetupValue::Integer(5))->Load(ini, "S"); },
         [&] { return vars.Find(u"N")->AsInteger() == 5; }},
        {"FLAG", [&] { vars.AddVar("FLAG", true)->Load(ini, "S"); }, [&] { return vars.Find(u"FLAG")->AsBoolean(); }},
        {"L_BASE_VALUE", [&] { bases.AddBaseLine(30, "L")->Load(ini, "S"); },
         [&] { return bases.Find(u"L")->Value() == 30; }},
        {"SIGNAL_DUPLICATE",
         [&] {
             trade.Duplicate = 2;
             trade.LossRate = 1.5;
             trade.Load(ini, "S");
         },
         [&] { return trade.Duplicate == 2 && trade.LossRate == 1.5; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        TSetupLoadReport report;
        c.load();
        EXPECT_TRUE(report.Text().contains(QStringLiteral("%1=").arg(QLatin1String(c.key)))) << report.Text().toStdString();
        EXPECT_TRUE(c.kept());
    }
}
