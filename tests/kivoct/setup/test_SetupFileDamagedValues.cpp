// One damaged byte in a value of a setup file the chart saved (the chart's
// layout, the catalogue): 'Q', '=', '[', a line feed or 0xFF at the first and
// the last byte of chosen values and at their line ends, and at a number's
// ends a blank, a tab, a NUL or its digit with one bit flipped. The load either
// reports the file (false, a reason, the copy kept aside), or took every value
// as it was, or took the damaged value as written: a text still of its kind,
// which no load can tell from a text the user wrote (as a digit for another).

#include "kivoct/setup/SetupIni.h"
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
#include <span>
#include <string>
#include <string_view>
#include <vector>

using namespace kivo;
using namespace std::literals;

namespace {

struct DamagedValueCase {
    QString what;  // the line, the byte and what it was made
    QByteArray bytes;
    qsizetype line = 0;    // the damaged line, counting lines ended by LF
    bool lineEnd = false;  // the damage is, or makes, a line end
};

// The damages tried at each place of a value's line, each kind where it does
// most: a line feed cuts a value short at its last byte and breaks the line
// end at the CR, a letter lengthens a value there. A blank, a tab or a NUL at
// a number's end, or a digit there with one bit flipped (0x30-0x39 to
// 0x10-0x19), cuts the number short.
struct DamagedValuePlace {
    int from;  // 0 the value's first byte, 1 its last, 2 the CR, 3 the LF
    std::string_view damage;
    std::string_view numberDamage;  // at a number's byte, with its digit flipped
};
const DamagedValuePlace kDamagedValuePlaces[] = {
    {0, "=", " \t\0"sv}, {1, "Q\n\xFF", " \t\0"sv}, {2, "Q\n", ""}, {3, "[", ""},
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
            static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?(e[+-][0-9]+)?$"));
            const bool isNumber = number.match(QString::fromLatin1(whole.mid(value, end - value))).hasMatch();
            for (const DamagedValuePlace& p : kDamagedValuePlaces) {
                const qsizetype k = places[p.from];
                if (p.from < 2 && k >= end)
                    continue;  // an empty value: its line end is tried
                std::string damages(p.damage);
                if (isNumber && !p.numberDamage.empty()) {
                    damages += p.numberDamage;
                    if (whole[k] >= '0' && whole[k] <= '9')
                        damages += char(whole[k] ^ 0x20);
                }
                for (const char* d = damages.data(); d != damages.data() + damages.size(); ++d) {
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

// A number of a saved file given another text: the load either reports it
// (false, a reason naming key and text, the copy kept aside), or takes it
// and a save writes it back as it was given.
struct NumberFormCase {
    const char* section;
    const char* key;
    const char* text;
    bool taken;  // a form the chart writes
};

// Load loads the file into a fresh object and, when it loaded whole, saves it as Again.
void ExpectNumberForms(const test::TempHome& home, const QByteArray& whole, std::span<const NumberFormCase> cases,
                       const std::function<bool(const QString&, QString*, const QString&)>& Load)
{
    const QString file = home.file(QStringLiteral("damaged.INF"));
    const QString again = home.file(QStringLiteral("again.INF"));
    for (const NumberFormCase& c : cases) {
        const QString line = QStringLiteral("%1=%2").arg(QString::fromUtf8(c.key), QString::fromUtf8(c.text));
        SCOPED_TRACE(QStringLiteral("[%1] %2").arg(QString::fromUtf8(c.section), line).toStdString());
        const qsizetype head = whole.indexOf("[" + QByteArray(c.section) + "]\r\n");
        ASSERT_GE(head, 0);
        const qsizetype at = whole.indexOf("\r\n" + ToAnsi(QString::fromUtf8(c.key)) + "=", head) + 2;
        ASSERT_GE(at, 2);
        QByteArray bytes = whole;
        bytes.replace(at, bytes.indexOf("\r\n", at) - at, ToAnsi(line));
        home.write(QStringLiteral("damaged.INF"), bytes);
        QString why;
        const bool loaded = Load(file, &why, again);
        EXPECT_EQ(loaded, c.taken) << why.toStdString();
        if (loaded) {
            EXPECT_TRUE(DamagedValuesRead(again).contains("\r\n" + ToAnsi(line) + "\r\n"));
            continue;
        }
        EXPECT_TRUE(why.contains(SetupShownText(line))) << why.toStdString();
        EXPECT_TRUE(why.contains(file + QStringLiteral(".damaged"))) << why.toStdString();
        EXPECT_EQ(DamagedValuesRead(file + QStringLiteral(".damaged")), bytes);
        QFile::remove(file + QStringLiteral(".damaged"));
    }
}

// The fake of that row of the order with, beside its period "기간" (a whole
// number), a parameter registered with decimals ("간격" 0.3, as a house
// indicator's gap).
void RegisterWithAGap(TFunctionClassRegistry& registry, int row)
{
    TFunctionClassRegistry* r = &registry;
    registry.Register(
        QString::fromUtf16(CatalogueOrder[size_t(row)].ClassName),
        [](QObject* owner) -> QObject* { return new test::FakeFunction(owner); },
        [r, row](TSetupChartItem* item) { test::FakeRegClass(r, row, item); },
        [row](TSetupChartItem* item) {
            test::FakeRegSetup(row, item);
            item->AddVar(QStringLiteral("간격"), 0.3);
        });
}

// A few fakes keep the files small: the price function (a plot of lines, a
// parameter, modes), a signal (its trade settings) and an indicator with a
// pane of its own (a base line), and for the catalogue the moving average.
class SetupDamagedValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::RegisterFakeRows(registry, {41, 49});
        RegisterWithAGap(registry, 9);
    }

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
        prop.SetIndexKey(QStringLiteral("1.F.101W9000"));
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
        "^(?:\\[PROP_1\\] (VIEW_CNT|MAX_CNT)|\\[BAND1_0\\] VERT_END|\\[BAND1_0_1\\] (ACTIVE|기간|PLOT_COUNT)"
        "|\\[BAND1_0_1_PLOT_0\\] (SERIES|COLOR|TRANSPARENT|LINEWIDTH|LINESTYLE|COLOR_CENTER)"
        "|\\[BAND1_0_0\\] SIGNAL_LOSS_RATE"
        "|\\[BAND1_1_0\\] 기준_BASE_VALUE|\\[PROP_MAIN\\] (ALARM_TIME1|ALARM_TITLE[12]|MARKET|CATEGORY|CODE))$"));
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
        "|\\[1MA_PLOT_0\\] (NAME|SERIES|COLOR|TRANSPARENT|LINEWIDTH|COLOR_UP)|\\[1MA_VAR_0\\] (NAME|VALUE))$"));
    DamagedValuesExpectNone(SweepDamagedValues(
        home, home.read(QStringLiteral("whole.INF")), pick, fresh,
        [&](const QString& f, QString* why) { return loaded->Load(f, why); },
        [&](const QString& f) { return loaded->Save(f); }));
}

// A number is what the chart writes: its digits, a '-' where the value may
// be below 0, a point where it may have decimals. '$' (read as hexadecimal),
// '+', a point first or last, a '-' before a count: each is reported. So is
// an instrument's market that is no whole number, and a category or code with
// a byte no instrument's key has (a blank, a control byte, a punctuation mark).
TEST_F(SetupDamagedValues, InTheLayoutValuesInFormsTheChartNeverWritesAreReported)
{
    TKivoChartSetup setup(nullptr, &registry);
    SaveLayout(setup);
    const NumberFormCase cases[] = {
        {"PROP_1", "VIEW_CNT", "$20", false},
        {"PROP_1", "VIEW_CNT", "+5", false},
        {"PROP_1", "VIEW_CNT", "-3", false},
        {"PROP_1", "VIEW_CNT", "0x20", false},
        {"PROP_1", "MAX_CNT", "8e2", false},
        {"PROP_MAIN", "BACK_COLOR", "$6711680", false},
        {"PROP_MAIN", "RIGHT_MARGIN", "-5", false},
        {"BAND1_0", "VERT_END", "70.5", false},
        {"BAND1_0_1", "ACTIVE", "-1", false},
        {"BAND1_0_0", "SIGNAL_LOSS_RATE", "-2.5", false},
        {"BAND1_0_0", "SIGNAL_LOSS_RATE", ".5", false},
        {"BAND1_1_0", "기준_BASE_VALUE", ".4", false},
        {"BAND1_1_0", "기준_BASE_VALUE", "4.", false},
        {"BAND1_1_0", "기준_BASE_VALUE", "+4", false},
        {"BAND1_1_0", "기준_BASE_VALUE", "--4", false},
        {"BAND1_0_1", "기간", "-26", false},  // a period
        {"BAND1_0_1", "기간", "2.6", false},  // a period is whole: no point, no exponent, an int
        {"BAND1_0_1", "기간", "26.5", false},
        {"BAND1_0_1", "기간", "6.0", false},
        {"BAND1_0_1", "기간", "2e1", false},
        {"BAND1_0_1", "기간", "260000000000", false},
        {"BAND1_0_1", "기간", "2147483648", false},
        // A plot's settings are whole, whatever type code registered them.
        {"BAND1_0_1_PLOT_0", "COLOR", "2.55", false},
        {"BAND1_0_1_PLOT_0", "TRANSPARENT", "7.0", false},
        {"BAND1_0_1_PLOT_0", "TRANSPARENT", "-70", false},
        {"BAND1_0_1_PLOT_0", "LINEWIDTH", "-1", false},
        {"BAND1_0_1_PLOT_0", "LINESTYLE", "-2", false},
        {"BAND1_0_1_PLOT_0", "COLOR_CENTER", "6553.5", false},
        {"BAND1_0_1_PLOT_0", "COLOR_UP", "2e2", false},
        {"PROP_MAIN", "MARKET", "$1", false},
        {"PROP_MAIN", "MARKET", "+1", false},
        {"PROP_MAIN", "MARKET", "1.", false},
        {"PROP_MAIN", "MARKET", "0x1", false},
        {"PROP_MAIN", "MARKET", "-1", false},
        {"PROP_MAIN", "MARKET", "1 ", false},
        {"PROP_MAIN", "MARKET", "\x7f", false},
        {"PROP_MAIN", "MARKET", "F", false},
        {"PROP_MAIN", "CATEGORY", "F.", false},
        {"PROP_MAIN", "CATEGORY", "$F", false},
        {"PROP_MAIN", "CATEGORY", "\x7f", false},
        {"PROP_MAIN", "CATEGORY", " F", false},
        {"PROP_MAIN", "CODE", "00593.", false},
        {"PROP_MAIN", "CODE", "101W9000 ", false},
        {"PROP_MAIN", "CODE", "\t101W9000", false},
        {"PROP_MAIN", "CODE", "101W$000", false},
        {"PROP_MAIN", "CODE", "101W9000\x7f", false},
        {"PROP_MAIN", "CODE", "1+1", false},
        {"PROP_MAIN", "CODE", "101W가000", false},  // a byte made a lead byte: a Hangul syllable
        // Forms the chart writes.
        {"PROP_1", "VIEW_CNT", "0", true},
        {"PROP_MAIN", "MARKET", "2", true},
        {"PROP_MAIN", "MARKET", "", true},  // no instrument yet
        {"PROP_MAIN", "CATEGORY", "", true},  // "2..001"
        {"PROP_MAIN", "CATEGORY", "선물", true},
        {"PROP_MAIN", "CODE", "005930", true},
        {"PROP_MAIN", "CODE", "101WC000", true},
        {"PROP_MAIN", "CODE", "", true},
        {"PROP_MAIN", "BACK_COLOR", "-16777201", true},  // a system colour
        {"BAND1_0_0", "SIGNAL_LOSS_RATE", "0.25", true},
        {"BAND1_1_0", "기준_BASE_VALUE", "-3", true},
        {"BAND1_1_0", "기준_BASE_VALUE", "0.4", true},
        {"BAND1_1_0", "기준_BASE_VALUE", "1e+20", true},
        {"BAND1_1_0", "기준_BASE_VALUE", "-2.5e-07", true},
        {"BAND1_0_1_PLOT_0", "COLOR", "16711680", true},
        {"BAND1_0_1_PLOT_0", "COLOR_UP", "-16777201", true},  // a system colour
        {"BAND1_0_1_PLOT_0", "TRANSPARENT", "70", true},
        {"BAND1_0_1", "기간", "26", true},
        {"BAND1_0_1", "기간", "2147483647", true},
        {"BAND1_0_1", "간격", "0.45", true},  // registered with decimals
        {"BAND1_0_1", "간격", "-0.5", true},
        {"BAND1_0_1", "간격", "1e-05", true},
        {"BAND1_0_1", "간격", "26.5", true},
    };
    ExpectNumberForms(home, home.read(QStringLiteral("whole.INF")), cases,
                      [&](const QString& f, QString* why, const QString& again) {
                          TChartSetupProp loaded(nullptr, nullptr, &registry);
                          loaded.SetSetup(&setup);
                          return loaded.Load(f, why) && loaded.Save(again);
                      });
}

TEST_F(SetupDamagedValues, InTheCatalogueNumbersInFormsTheChartNeverWritesAreReported)
{
    RegisterWithAGap(registry, 46);
    TKivoChartSetup setup(nullptr, &registry);
    ASSERT_TRUE(setup.Save(home.file(QStringLiteral("whole.INF"))));
    const NumberFormCase cases[] = {
        {"1MA_VAR_0", "VALUE", ".4", false},
        {"1MA_VAR_0", "VALUE", "$14", false},
        {"1MA_VAR_0", "VALUE", "+5", false},
        {"1CHART", "COUNT", "-3", false},
        {"1MA", "ACTIVE", "+1", false},
        {"1MA_PLOT_0", "COLOR", "2.55", false},
        {"1MA_PLOT_0", "TRANSPARENT", "7.0", false},
        {"1MA_PLOT_0", "LINEWIDTH", "-2", false},
        {"1MA_PLOT_0", "COLOR", "65535", true},
        {"1MA_VAR_0", "VALUE", "-3", false},  // a period: registered as a whole number of 0 or more
        {"1MA_VAR_0", "VALUE", "0.4", false},  // so no point, no exponent, an int
        {"1MA_VAR_0", "VALUE", "2.6", false},
        {"1MA_VAR_0", "VALUE", "6.0", false},
        {"1MA_VAR_0", "VALUE", "2e1", false},
        {"1MA_VAR_0", "VALUE", "260000000000", false},
        {"1MA_VAR_0", "VALUE", "20", true},
        {"1MA_VAR_1", "VALUE", "0.4", true},  // "간격": registered with decimals
        {"1MA_VAR_1", "VALUE", "-0.5", true},
        {"1MA_VAR_1", "VALUE", "1e-05", true},
    };
    ExpectNumberForms(home, home.read(QStringLiteral("whole.INF")), cases,
                      [&](const QString& f, QString* why, const QString& again) {
                          TKivoChartSetup loaded(nullptr, &registry);
                          return loaded.Load(f, why) && loaded.Save(again);
                      });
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
