// One broken byte in the name of a section or key of a saved setup file (the
// chart's layout, the catalogue): the load either reports the file and keeps
// it aside, or took it whole, so that a save writes the same bytes back.

#include "kivoct/setup/UKivoChartSetupBand.h"
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/win32/CodePage.h"
#include "tests/kivoct/support/support_FakeClasses.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kivo;

namespace {

struct BrokenNameCase {
    QString what;  // the line and how it was broken
    QByteArray bytes;
};

// For each line of the sections that Pick takes (by name): the last byte of a
// section's or key's name made '!', and each key line commented out.
std::vector<BrokenNameCase> BrokenNamesMake(const QByteArray& whole, const QRegularExpression& pick)
{
    std::vector<BrokenNameCase> out;
    QByteArray section;
    qsizetype at = 0;
    while (at < whole.size()) {
        qsizetype end = whole.indexOf('\n', at);
        if (end < 0)
            end = whole.size();
        const QByteArray line = whole.mid(at, end - at).trimmed();
        if (line.startsWith('['))
            section = line.mid(1, line.indexOf(']') - 1);
        if (!line.isEmpty() && pick.match(FromAnsi(section)).hasMatch()) {
            const QString shown = FromAnsi(line);
            const qsizetype nameEnd = line.startsWith('[') ? line.indexOf(']') : line.indexOf('=');
            if (nameEnd > 1 || (nameEnd == 1 && !line.startsWith('['))) {
                QByteArray b = whole;
                b[at + nameEnd - 1] = '!';
                out.push_back({shown + QStringLiteral(": the name's last byte"), b});
            }
            if (!line.startsWith('[')) {
                QByteArray b = whole;
                b[at] = ';';
                out.push_back({shown + QStringLiteral(": commented out"), b});
            }
        }
        at = end + 1;
    }
    return out;
}

QByteArray BrokenNamesRead(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first line of A that differs from B's, empty when they are the same.
QString BrokenNamesFirstOtherLine(const QByteArray& a, const QByteArray& b)
{
    const QList<QByteArray> la = a.split('\n');
    const QList<QByteArray> lb = b.split('\n');
    for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const QByteArray x = la.value(i), y = lb.value(i);
        if (x != y)
            return QStringLiteral("line %1: %2 against %3").arg(i + 1).arg(FromAnsi(x.trimmed()), FromAnsi(y.trimmed()));
    }
    return QString();
}

// Loads each broken file with Load and, when it says the file loaded whole,
// saves it with Save; checks the outcome. Returns how many were reported.
int SweepBrokenNames(const test::TempHome& home, const QByteArray& saved, const QRegularExpression& pick,
                     const std::function<bool(const QString&, QString*)>& Load,
                     const std::function<bool(const QString&)>& Save)
{
    const QString file = home.file(QStringLiteral("broken.INF"));
    const QString aside = file + QStringLiteral(".damaged");
    const QString again = home.file(QStringLiteral("again.INF"));
    // The file as a load and a save leave it (a save may store what a load evens out).
    home.write(QStringLiteral("broken.INF"), saved);
    EXPECT_TRUE(Load(file, nullptr));
    EXPECT_TRUE(Save(again));
    const QByteArray whole = BrokenNamesRead(again);
    int reported = 0;
    const std::vector<BrokenNameCase> cases = BrokenNamesMake(whole, pick);
    EXPECT_GT(cases.size(), 10u);
    for (const BrokenNameCase& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        home.write(QStringLiteral("broken.INF"), c.bytes);
        QString why;
        if (Load(file, &why)) {
            EXPECT_TRUE(why.isEmpty());
            EXPECT_TRUE(Save(again));
            EXPECT_EQ(BrokenNamesFirstOtherLine(BrokenNamesRead(again), whole).toStdString(), "")
                << "loaded as whole, yet something else was taken";
            continue;
        }
        ++reported;
        EXPECT_TRUE(why.contains(aside)) << why.toStdString();
        EXPECT_EQ(BrokenNamesRead(aside), c.bytes);
        QFile::remove(aside);
    }
    return reported;
}

class SetupBrokenNames : public ::testing::Test {
protected:
    std::unique_ptr<TFunctionClassRegistry> registry = test::MakeFakeRegistry();
    test::TempHome home;
};

}  // namespace

TEST_F(SetupBrokenNames, InTheDayLayoutAreReportedOrChangeNothing)
{
    TKivoChartSetup setup(nullptr, registry.get());
    TChartSetupProp prop(nullptr, nullptr, registry.get());
    prop.SetSetup(&setup);
    TChartSetupPropItem* day = prop.GetProp(1);
    TSetupChartItems* functions = setup.GetSetupGroup(1)->List(ctChart);
    TChartSetupBand* price = day->SetupBands()->Add(false);
    for (int k = 0; k < 3; ++k)
        price->Add(functions->GetItem(k));
    price->Add(setup.GetSetupGroup(1)->List(ctSignal)->GetItem(0));
    day->SetupBands()->Add(false)->Add(functions->GetItem(3));
    day->SetupBands()->ResetSize();
    day->CandleMA()->GetItem(0)->SetActive(true);
    prop.SetBackColor(0x00EEDDCC);
    ASSERT_TRUE(prop.Save(home.file(QStringLiteral("whole.INF"))));
    const QByteArray whole = home.read(QStringLiteral("whole.INF"));

    TChartSetupProp loaded(nullptr, nullptr, registry.get());
    loaded.SetSetup(&setup);
    ASSERT_TRUE(loaded.Load(home.file(QStringLiteral("whole.INF"))));
    ASSERT_EQ(loaded.GetBands(1)->Count(), 2);
    // The day's layout: its pane count, the first pane and its first function.
    const QRegularExpression pick(QStringLiteral("^(BAND1|BAND1_0|BAND1_0_0)$"));
    const int reported = SweepBrokenNames(
        home, whole, pick, [&](const QString& f, QString* why) { return loaded.Load(f, why); },
        [&](const QString& f) { return loaded.Save(f); });
    EXPECT_GT(reported, 0);
}

TEST_F(SetupBrokenNames, InTheCatalogueAreReportedOrChangeNothing)
{
    TKivoChartSetup setup(nullptr, registry.get());
    TSetupChartItem* item = setup.GetSetupGroup(2)->List(ctChart)->GetItem(0);
    item->SetActive(true);
    ASSERT_TRUE(setup.Save(home.file(QStringLiteral("whole.INF"))));
    const QByteArray whole = home.read(QStringLiteral("whole.INF"));

    TKivoChartSetup loaded(nullptr, registry.get());
    ASSERT_TRUE(loaded.Load(home.file(QStringLiteral("whole.INF"))));
    // The list of period 2 and its first function's own section.
    const QString first = QRegularExpression::escape(QStringLiteral("2") + item->Strategy());
    const QRegularExpression pick(QStringLiteral("^(2CHART|%1)$").arg(first));
    const int reported = SweepBrokenNames(
        home, whole, pick, [&](const QString& f, QString* why) { return loaded.Load(f, why); },
        [&](const QString& f) { return loaded.Save(f); });
    EXPECT_GT(reported, 0);
}
