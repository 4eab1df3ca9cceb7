// The chart's setup file as the host meets it: Load and Save on real files
// in a temporary folder, whole and damaged (cut, a broken byte, a value that
// is no number), and what the host gets back.

#include "support_ChartFixture.h"

#include "platform/win32/CodePage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kivo {
namespace {

using test::ChartFixture;
using test::kPrice;

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The strategies of the current period's panes, pane by pane.
QStringList Panes(ChartFixture& fx)
{
    QStringList out;
    TChartSetupBands* bands = fx.bands();
    for (int i = 0; bands && i < bands->Count(); ++i) {
        QStringList names;
        TSetupChartItems* list = bands->GetItem(i)->ChartSetup();
        for (int j = 0; j < list->Count(); ++j) names << list->GetItem(j)->Strategy();
        out << names.join(u'+');
    }
    return out;
}

// A chart of three panes and its own background colour, saved to chart.INF.
struct SavedLayout {
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("chart.INF"));
    QByteArray bytes;
    QStringList panes;

    SavedLayout()
    {
        ChartFixture fx;
        fx.add(kPrice);
        fx.add(QStringLiteral("거래량"));
        fx.add(QStringLiteral("심리선"));
        fx.chart->Prop()->SetBackColor(0x00EEDDCC);
        QString why;
        EXPECT_TRUE(fx.chart->Save(file, &why)) << why.toStdString();
        EXPECT_TRUE(why.isEmpty());
        bytes = ReadAll(file);
        panes = Panes(fx);
    }
};

TEST(ChartSetupFile, WholeFileLoadsAndSays)
{
    SavedLayout saved;
    ASSERT_EQ(saved.panes, (QStringList{kPrice, QStringLiteral("거래량"), QStringLiteral("심리선")}));
    ChartFixture fx;
    QString why = QStringLiteral("x");
    EXPECT_TRUE(fx.chart->Load(saved.file, &why));
    EXPECT_EQ(why, QStringLiteral("x"));  // what the host holds stays
    EXPECT_EQ(Panes(fx), saved.panes);
    EXPECT_EQ(fx.chart->Prop()->BackColor(), TColor(0x00EEDDCC));
    EXPECT_EQ(QDir(saved.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("chart.INF")});
    // No file: nothing changes, and that is no failure.
    EXPECT_TRUE(fx.chart->Load(saved.dir.filePath(QStringLiteral("none.INF")), &why));
}

TEST(ChartSetupFile, DamagedFileIsReportedAndKeptAside)
{
    const struct {
        const char* what;
        std::function<QByteArray(const QByteArray&)> damage;
        const char* named;  // in the report
    } cases[] = {
        {"cut in the middle", [](const QByteArray& b) { return b.left(b.size() / 2); }, "PROP_MAIN"},
        {"cut inside its last line", [](const QByteArray& b) { return b.left(b.size() - 5); }, "line"},
        {"a broken byte in a pane's name",
         [](const QByteArray& b) {
             QByteArray d = b;
             const qsizetype at = d.indexOf("STRATEGY=" + ToAnsi(u"심리선"));
             if (at >= 0) d[at + 9] = char(0xFF);
             return d;
         },
         "BAND1_2_0"},
        {"a colour that is no number",
         [](const QByteArray& b) {
             QByteArray d = b;
             return d.replace("BACK_COLOR=15654348", "BACK_COLOR=1565x348");
         },
         "BACK_COLOR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SavedLayout saved;
        const QByteArray damaged = c.damage(saved.bytes);
        ASSERT_NE(damaged, saved.bytes);
        WriteAll(saved.file, damaged);

        ChartFixture fx;
        QString why;
        EXPECT_FALSE(fx.chart->Load(saved.file, &why));
        EXPECT_TRUE(why.contains(QString::fromLatin1(c.named))) << why.toStdString();
        const QString aside = saved.file + QStringLiteral(".damaged");
        EXPECT_TRUE(why.contains(aside)) << why.toStdString();
        EXPECT_EQ(ReadAll(aside), damaged);
        // The next save writes what the chart holds; the damaged file stays aside.
        EXPECT_TRUE(fx.chart->Save(saved.file, &why)) << why.toStdString();
        EXPECT_EQ(ReadAll(aside), damaged);
        // Loading the same damaged file again keeps no second copy.
        WriteAll(saved.file, damaged);
        EXPECT_FALSE(fx.chart->Load(saved.file, &why));
        EXPECT_FALSE(QFile::exists(aside + QStringLiteral("1")));
    }
}

// The host loads the catalogue and the layout into one text: a layout that
// loads whole leaves the catalogue's reason there, a damaged one adds its own.
TEST(ChartSetupFile, LoadAddsItsReasonToTheCataloguesInOneText)
{
    SavedLayout saved;
    ChartFixture fx;
    const QString catalogue = saved.dir.filePath(QStringLiteral("setup.INF"));
    ASSERT_TRUE(fx.setup.Save(catalogue));
    const QByteArray whole = ReadAll(catalogue);
    WriteAll(catalogue, whole.left(whole.size() / 2));
    QString why;
    ASSERT_FALSE(fx.setup.Load(catalogue, &why));
    const QString catalogueWhy = why;
    ASSERT_TRUE(catalogueWhy.contains(catalogue + QStringLiteral(".damaged"))) << why.toStdString();

    EXPECT_TRUE(fx.chart->Load(saved.file, &why));
    EXPECT_EQ(why, catalogueWhy);

    WriteAll(saved.file, saved.bytes.left(saved.bytes.size() / 2));
    EXPECT_FALSE(fx.chart->Load(saved.file, &why));
    EXPECT_TRUE(why.startsWith(catalogueWhy + u'\n')) << why.toStdString();
    EXPECT_TRUE(why.contains(saved.file + QStringLiteral(".damaged"))) << why.toStdString();
}

TEST(ChartSetupFile, DamagedFileThatCannotBeKeptAsideIsNotWrittenOver)
{
    SavedLayout saved;
    const QByteArray damaged = saved.bytes.left(saved.bytes.size() / 2);
    WriteAll(saved.file, damaged);
    // Every name a copy could take is taken by other files.
    WriteAll(saved.file + QStringLiteral(".damaged"), "other");
    for (int n = 1; n <= 9; ++n) WriteAll(saved.file + QStringLiteral(".damaged%1").arg(n), "other");
    ChartFixture fx;
    QString why;
    EXPECT_FALSE(fx.chart->Load(saved.file, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("not kept aside"))) << why.toStdString();
    EXPECT_FALSE(fx.chart->Save(saved.file, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(ReadAll(saved.file), damaged) << "the damaged file is not written over";
    const QString other = saved.dir.filePath(QStringLiteral("other.INF"));
    EXPECT_TRUE(fx.chart->Save(other, &why)) << why.toStdString();
    // Once the host has moved the file away, the chart saves there again.
    ASSERT_TRUE(QFile::rename(saved.file, saved.file + QStringLiteral(".moved")));
    EXPECT_TRUE(fx.chart->Save(saved.file, &why)) << why.toStdString();
}

TEST(ChartSetupFile, SaveThatCannotWriteSaysSo)
{
    ChartFixture fx;
    QTemporaryDir dir;
    QString why;
    EXPECT_FALSE(fx.chart->Save(dir.filePath(QStringLiteral("no/such/folder/chart.INF")), &why));
    EXPECT_FALSE(why.isEmpty());
}

}  // namespace
}  // namespace kivo
