// Pictures of the setup dialogs and of every plot page, rendered offscreen
// with the Korean font, for a person to look at (png/setup_*.png in the build
// folder). The checks only make sure something was drawn.

#include "support_Dialogs.h"

#include "kivoct/chart/UKivoChart.h"
#include "kivoct/dialogs/UKivoSetupEasterEgg.h"
#include "kivoct/dialogs/UKivoSetupPlot.h"
#include "kivoct/dialogs/UKivoSetupStrategy.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

using namespace kivo;

namespace {

// Swaps the application font for as long as the object lives. The destructor puts the old font
// back, so a test that leaves early through an ASSERT restores it too. Declare it before the
// widgets of a test, so that they are destroyed while the Korean font is still set.
class KoreanFont {
public:
    // The old font is read in the initializer list, before the body replaces it; read afterwards,
    // it would be NanumGothic itself and the destructor would restore nothing.
    KoreanFont() : old_(QApplication::font()) { QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 9)); }
    ~KoreanFont() { QApplication::setFont(old_); }

private:
    QFont old_;
};

// Draws w at its present size into an image, checks that there is enough dark in it and writes
// setup_<name>.png. The caller sizes and shows the widget first, and picks a new name for each
// picture, as an equal name overwrites the file.
void SavePicture(QWidget* w, const QString& name)
{
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // DrawChildren brings in the controls; without it the picture would hold little more than the
    // bare window background.
    w->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    int ink = 0;
    // Looks at every second pixel in both directions, so a 320 x 360 page gives 160 x 180 = 28800
    // samples. Each one darker than half lightness adds 1, and more than 50 are needed, which an
    // empty white image cannot reach.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            ink += QColor(image.pixel(x, y)).lightness() < 128;
    EXPECT_GT(ink, 50) << name.toStdString();
    const QString dir = QStringLiteral(KIVO_PNG_DIR);
    // QImage::save does not create folders, so the path is made first; mkpath also succeeds when
    // the folder is already there.
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + QStringLiteral("/setup_") + name + QStringLiteral(".png"))) << name.toStdString();
}

}  // namespace

TEST(SetupDialogPngs, StrategyDialogOnEachTab)
{
    // Checked before anything is drawn, because Qt silently falls back to another font when the
    // family is missing and the pictures would then show the wrong glyphs.
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("NanumGothic")));
    KoreanFont font;
    kivo::test::IndicatorFixture f;
    kivo::test::AddBoxModes(f.Item);
    f.Item.SetMode(1);
    TfrmSetupStrategy dlg;
    dlg.SetSetupItem(&f.Item);
    dlg.show();
    dlg.grdVars->setCurrentIndex(dlg.mdVars->index(0, 1));
    SavePicture(&dlg, QStringLiteral("strategy_vars"));
    dlg.pgcSetup->setCurrentWidget(dlg.tabPlots);
    SavePicture(&dlg, QStringLiteral("strategy_plots"));
    dlg.pgcSetup->setCurrentWidget(dlg.tabBases);
    // Making the second row current loads that base line into the controls beside the grid, so the
    // picture shows them filled in.
    dlg.grdBases->setCurrentIndex(dlg.mdBases->index(1, 0));
    SavePicture(&dlg, QStringLiteral("strategy_bases"));
    dlg.pgcSetup->setCurrentWidget(dlg.tabMode);
    SavePicture(&dlg, QStringLiteral("strategy_modes"));

    // An item with a name and a type but no variables, plots or modes: the picture shows how the
    // dialog looks when its grids have nothing to list.
    TSetupChartItem empty;
    empty.SetStrategy(QStringLiteral("3중2필"));
    empty.SetChartType(ctSignal);
    TfrmSetupStrategy signal;
    signal.SetSetupItem(&empty);
    signal.show();
    SavePicture(&signal, QStringLiteral("strategy_signal_empty"));
}

TEST(SetupDialogPngs, EachPlotPage)
{
    KoreanFont font;
    // These are the kinds CreatePage has a page for. A kind without one gives null and would stop
    // the loop at the ASSERT below.
    for (const char* series : {"LINE", "AREA", "VOLUME", "UPDOWN", "CANDLE", "POINT"}) {
        TSetupChartPlots plots;
        TSetupChartPlot* plot = plots.AddPlot(QStringLiteral("차트"), QString::fromLatin1(series));
        plot->SetLegendType(ltStrategy | ltTitle | ltColorValue);
        // The page gets no parent here, so the unique_ptr has to free it. It is declared after
        // plots and therefore goes first, while the plot it points to still exists.
        std::unique_ptr<TfrmSetupPlot> page(TfrmSetupPlot::CreatePage(plot->SeriesName()));
        ASSERT_NE(page, nullptr);
        page->SetPlot(plot);
        page->SetPlotVars(plot->PlotVars());
        // No dialog lays this page out, so it gets a fixed size before it is shown; SavePicture
        // takes the image size from it.
        page->resize(320, 360);
        page->show();
        SavePicture(page.get(), QStringLiteral("page_") + QString::fromLatin1(series).toLower());
    }
}

TEST(SetupDialogPngs, SeparatorDialog)
{
    KoreanFont font;
    // The chart is declared before the dialog, so the dialog that refers to it is destroyed first.
    TKivoChart chart;
    TfrmSetupEasterEgg dlg;
    dlg.SetChart(&chart);
    dlg.show();
    SavePicture(&dlg, QStringLiteral("separator"));
}
