// The room of the panes' value labels and of the price label, measured at
// pixels on whole charts of the package's own catalogue (price pane with
// averages, volume, MACD): every label shows all its characters on both
// sides for prices of one to seven digits, futures with two decimals, volumes
// of thousands and millions and a fall of a third, from 480 x 300 up, the
// left ticks level with the right ones at the values' rows; and the
// cross-hair's value and date boxes, which read back as the value inside the
// chart at every size with either font; no value label shows in part under
// the price label, in the README's picture (the demo's chart) either.
// KIVO_SCREENS=<folder> keeps the pictures for a look.

#include "kivoct/chart/UKivoChart.h"
#include "kivoct/chart/UKivoChartBar.h"
#include "kivoct/chart/UKivoChartCursor.h"
#include "kivoct/chart/UKivoChartDraw.h"
#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/indicators/UKivoFuncCandle.h"
#include "kivoct/indicators/UKivoFuncLabels.h"
#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/quote/UKivoQuoteList.h"
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "kivoct/setup/UKivoSetupChart.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartSeries.h"
#include "hxclient/demo/DemoChart.h"
#include "tests/comproc/SimBroker.h"
#include "tests/support/TraderFont.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace kivo {
namespace {

const QString kRoomKey = QStringLiteral("1.S.000100");

struct TRoomCase {
    const char* Name;
    double Low, High;  // the price's swing
    int Float;         // decimals
    double Volume;     // the largest volume
    bool Fall;         // the last bar falls by a third
};

const TRoomCase kRoomCases[] = {
    {"one digit", 2, 9, 0, 900, false},
    {"five digits", 41000, 78000, 0, 85000, false},
    {"six digits after a fall", 479000, 807000, 0, 4500000, true},
    {"seven digits, volume in millions", 1200000, 9800000, 0, 300000000, true},
    {"futures with two decimals", 310.05, 352.8, 2, 85000000, false},
};

const QSize kRoomSizes[] = {{480, 300}, {600, 360}, {1100, 650}};

bool RoomInk(QRgb Pixel, QRgb Back)
{
    return std::abs(qRed(Pixel) - qRed(Back)) + std::abs(qGreen(Pixel) - qGreen(Back)) +
               std::abs(qBlue(Pixel) - qBlue(Back)) > 120;
}

// The first and last columns of Area with ink on Back; rows inked across
// most of Area (separators, ticks) are left out. {-1, -1} when none.
std::pair<int, int> InkColumns(const QImage& Image, QRect Area, QRgb Back, int SkipRow = -1)
{
    Area = Area.intersected(Image.rect());
    int first = -1, last = -1;
    for (int y = Area.top(); y <= Area.bottom(); ++y) {
        if (y == SkipRow) continue;
        int n = 0, a = -1, b = -1;
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (RoomInk(Image.pixel(x, y), Back)) {
                ++n;
                if (a < 0) a = x;
                b = x;
            }
        if (n == 0 || n * 10 > Area.width() * 8) continue;
        first = first < 0 ? a : std::min(first, a);
        last = std::max(last, b);
    }
    return {first, last};
}

// The ink of Area on Back cut to its bounding box, one byte a pixel: a text
// drawn in the same font on the same colour gives the same picture wherever
// it stands. Null when Area holds no ink.
QImage InkOf(const QImage& Image, QRect Area, QRgb Back)
{
    Area = Area.intersected(Image.rect());
    QRect ink;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (RoomInk(Image.pixel(x, y), Back)) ink |= QRect(x, y, 1, 1);
    if (ink.isEmpty()) return QImage();
    QImage out(ink.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            out.setPixel(x, y, RoomInk(Image.pixel(ink.left() + x, ink.top() + y), Back) ? 0xFFFFFFFF : 0xFF000000);
    return out;
}

// The ink of Text written alone in Font and Colour on Back.
QImage TextInk(const QString& Text, const QFont& Font, QRgb Colour, QRgb Back)
{
    const QFontMetrics fm(Font);
    QImage probe(fm.horizontalAdvance(Text) + 40, fm.height() + 20, QImage::Format_RGB32);
    probe.fill(Back);
    {
        QPainter p(&probe);
        p.setFont(Font);
        p.setPen(QColor(Colour));
        p.drawText(20, 10 + fm.ascent(), Text);
    }
    return InkOf(probe, probe.rect(), Back);
}

// Columns the ink of Text takes written alone in Font.
int InkWidth(const QString& Text, const QFont& Font)
{
    QImage probe(400, 60, QImage::Format_RGB32);
    probe.fill(Qt::white);
    {
        QPainter p(&probe);
        p.setFont(Font);
        p.setPen(Qt::black);
        p.drawText(100, 40, Text);
    }
    const auto [a, b] = InkColumns(probe, probe.rect(), qRgb(255, 255, 255));
    return a < 0 ? 0 : b - a + 1;
}

// With KIVO_SCREENS=<folder>, Image is kept there for a look.
void Keep(const QImage& Image, const QString& Kind, const TRoomCase& Case, QSize Size)
{
    const QByteArray folder = qgetenv("KIVO_SCREENS");
    if (!folder.isEmpty())
        Image.save(QDir(QString::fromLocal8Bit(folder))
                       .filePath(QStringLiteral("%1_%2_%3.png")
                                     .arg(Kind, QString::fromLatin1(Case.Name).replace(u' ', u'_').remove(u','))
                                     .arg(Size.width())));
}

struct TRoomChart {
    TKivoChartSetup Setup{nullptr};
    TKivoChartQuote Quote;
    QSlider Slider;
    QScrollBar Scroll;
    TKivoChart Chart;
    TSubChartItem* Price = nullptr;
    TQuoteValue* Store = nullptr;

    explicit TRoomChart(const TRoomCase& Case, QSize Size)
    {
        TQuoteValue* store = Store = Quote.Add(kRoomKey, 1, 0);
        store->Group()->SetFloat(Case.Float);
        const double scale = std::pow(10.0, Case.Float);
        const auto price = [scale](double v) { return std::round(v * scale) / scale; };
        const int n = 160;
        QDate d(2024, 1, 2);
        for (int i = 0; i < n; ++i) {
            while (d.dayOfWeek() > 5) d = d.addDays(1);
            // A swing from Low to High and back, with bars of a few percent.
            const double mid = (Case.Low + Case.High) / 2, half = (Case.High - Case.Low) / 2;
            const double base = mid + half * 0.92 * std::sin(i / 17.0);
            double c = price(base + half * 0.04 * std::sin(i * 1.7));
            const double o = price(base + half * 0.04 * std::cos(i * 1.3));
            if (Case.Fall && i == n - 1) c = price(store->Close()->GetValue(i - 1) * 0.651);
            const double v = std::round(Case.Volume * (0.35 + 0.3 * std::sin(i / 5.0) + (i % 40 == 7 ? 0.35 : 0)));
            store->AddOHLC(d.toString(QStringLiteral("yyyyMMdd")), QStringLiteral("00000000"), o,
                           std::max(o, c) + half * 0.03, std::max(Case.Low * 0.5, std::min(o, c) - half * 0.03), c,
                           v, 0, 0);
            d = d.addDays(1);
        }
        store->Group()->SetPrePrice(store->Close()->GetValue(n - 2));
        Chart.resize(Size);
        Chart.Prop()->SetIndexKey(kRoomKey);
        Chart.Prop()->SetPeriod(1);
        Chart.Prop()->SetFirstAdd(false);
        Chart.SetQuote(&Quote);
        Chart.SetSetup(&Setup);
        Chart.SetValue(store);
        Chart.ChartBar()->SetTrack(&Slider);
        Chart.ChartBar()->SetScrol(&Scroll);
        Chart.Loaded();
        Chart.Prop()->CurrentProp()->SetViewDefault(125);
        Price = Chart.Add(ctChart, QStringLiteral("가격"));
        for (int period : {5, 20, 60})
            if (TSubChartItem* ma = Chart.Add(ctChart, QStringLiteral("MA")))
                ma->SetupItem()->SetVar(QStringLiteral("PERIOD"), period);
        Chart.Add(ctChart, QStringLiteral("거래량"));
        Chart.Add(ctChart, QStringLiteral("MACD"));
        Chart.ChartUpdate(kRoomKey, 1, 0, {});
    }
};

TEST(ChartLabelRoom, EveryValueLabelAndThePriceLabelShowWholeWithTheTicksAtTheValues)
{
    for (const TRoomCase& c : kRoomCases) {
        for (const QSize size : kRoomSizes) {
            SCOPED_TRACE(std::string(c.Name) + " at " + std::to_string(size.width()) + "x" +
                         std::to_string(size.height()));
            TRoomChart room(c, size);
            ASSERT_NE(room.Price, nullptr);
            TKivoChart& chart = room.Chart;
            const QImage image = chart.RenderToImage();
            Keep(image, QStringLiteral("label_room"), c, size);
            const QRgb white = image.pixel(chart.ChartRect().center());
            const int w = chart.ChartWidth();
            const int plotRight = chart.ChartRect().right();

            // The price label's rows: price, change and percent.
            auto* candle = dynamic_cast<TCandleFunction*>(room.Price->Func());
            ASSERT_NE(candle, nullptr);
            ChartAxis* priceAxis = candle->ParentSeries()->GetVertAxis();
            const std::vector<QRect> rows =
                PriceLabelRows(plotRight, w - 1, priceAxis->CalcPosValue(room.Store->Close()->GetValue(159)),
                               priceAxis->IStartPos(), priceAxis->IEndPos());
            const QStringList texts = candle->PriceTexts();
            if (c.Fall) EXPECT_EQ(texts[2].left(5), QStringLiteral("(-34.")) << texts[2].toStdString();
            QFont priceFont = chart.Font().Font;
            priceFont.setPointSize(8);
            for (size_t i = 0; i < rows.size(); ++i) {
                if (texts[int(i)].isEmpty()) continue;
                SCOPED_TRACE(texts[int(i)].toStdString());
                const QRect& r = rows[i];
                // Inside the price pane: below it the next pane's close button covers it.
                EXPECT_LE(r.bottom(), priceAxis->IEndPos());
                const auto [a, b] = InkColumns(image, r, image.pixel(r.center().x(), r.top()));
                ASSERT_GE(a, 0);
                EXPECT_GT(a, r.left());
                EXPECT_LT(b, r.right());
                EXPECT_GE(b - a + 2, InkWidth(texts[int(i)], priceFont));
            }

            // The value labels of every pane, left and right.
            TChartGroup* group = chart.ChartGroup();
            ASSERT_GE(group->Count(), 3);
            int labels = 0;
            for (int p = 0; p < group->Count(); ++p) {
                ChartAxis* axis = group->GetItem(p)->RightAxis();
                const int th = QFontMetrics(axis->LabelsFont().Font, &image).height();
                const int lo = std::min(axis->IStartPos(), axis->IEndPos());
                const int hi = std::max(axis->IStartPos(), axis->IEndPos());
                for (const double v : axis->LabelValues()) {
                    const int at = axis->CalcPosValue(v);
                    const int y = at - th / 2;
                    if (at < lo || at > hi || y <= axis->IStartPos() - 10 || y >= axis->IEndPos() - 30) continue;
                    const QString text =
                        TChartDraw::VertLabelText(ChartAxis::LabelText(v), axis->MinimumOffset() == 5, c.Float,
                                                  chart.ChartDraw()->PaneUnit(axis))
                            .trimmed();
                    SCOPED_TRACE(text.toStdString());
                    const int ink = InkWidth(text, axis->LabelsFont().Font);
                    const QRect band(0, y, w, th);
                    ++labels;
                    // Left: inside the margin, clear of the chart's left edge;
                    // its tick at the value's row, as the right axis' tick.
                    EXPECT_TRUE(RoomInk(image.pixel(chart.MarginLeft() - 3, at), white));
                    const auto [la, lb] = InkColumns(image, QRect(0, y, chart.MarginLeft(), th), white, at);
                    ASSERT_GE(la, 0);
                    EXPECT_GT(la, 0);
                    EXPECT_GE(lb - la + 2, ink);
                    // Right: where the price label and the close button leave it free.
                    bool covered = y < axis->IStartPos() + 20;
                    for (const QRect& r : rows) covered = covered || r.intersects(band);
                    if (covered) continue;
                    const auto [ra, rb] = InkColumns(image, QRect(plotRight + 1, y, w - plotRight - 1, th), white, at);
                    ASSERT_GE(ra, 0);
                    EXPECT_LT(rb, w - 1);
                    EXPECT_GE(rb - ra + 2, ink);
                }
            }
            EXPECT_GE(labels, 3);
        }
    }
}

// Prices of four to seven digits and index futures with two decimals.
const TRoomCase kCursorCases[] = {
    {"four digits", 2900, 3400, 0, 900000, false},
    {"five digits after a fall", 41000, 78000, 0, 85000, true},
    {"six digits", 700000, 830000, 0, 4500000, false},
    {"seven digits", 1100000, 1300000, 0, 300000000, false},
    {"index futures", 310.05, 352.8, 2, 85000000, false},
};

const QSize kCursorSizes[] = {{1100, 650}, {800, 500}, {600, 360}, {480, 300}};

// Each line of a cross-hair box, written in Font, shows Lines whole inside
// the box, and the box lies inside the chart.
void ExpectBoxReads(const QImage& Frame, const QRect& Box, const QStringList& Lines, const QFont& Font, QRgb Ink,
                    QRgb Back)
{
    EXPECT_TRUE(Frame.rect().contains(Box)) << Box.x() << "," << Box.y() << " " << Box.width() << "x" << Box.height();
    const int th = QFontMetrics(Font).height();
    for (int i = 0; i < int(Lines.size()); ++i) {
        SCOPED_TRACE(Lines[i].toStdString());
        const QRect band(Box.left() + 1, Box.top() + 1 + i * th, Box.width() - 2, th);
        const QImage drawn = InkOf(Frame, band, Back), alone = TextInk(Lines[i], Font, Ink, Back);
        EXPECT_TRUE(drawn == alone) << "ink of " << drawn.width() << "x" << drawn.height() << " in the box, "
                                    << alone.width() << "x" << alone.height() << " alone";
    }
}

TEST(ChartLabelRoom, CrossHairBoxesReadTheWholeValueInsideTheChart)
{
    for (const bool trader : {false, true}) {
        std::optional<test::TraderFont> font;
        if (trader) font.emplace();
        for (const TRoomCase& c : kCursorCases) {
            for (const QSize size : kCursorSizes) {
                SCOPED_TRACE(std::string(c.Name) + " at " + std::to_string(size.width()) + "x" +
                             std::to_string(size.height()) + (trader ? ", NanumGothic 9" : ", default font"));
                TRoomChart room(c, size);
                TKivoChart& chart = room.Chart;
                chart.RenderToImage();
                TChartCursor* cursor = chart.Cursor();
                ASSERT_NE(cursor, nullptr);
                const QRgb ink = ChartCanvas::ToQColor(chart.Prop()->CrossLabelFontColor()).rgb();
                const QRgb back = ChartCanvas::ToQColor(chart.Prop()->CrossLabelColor()).rgb();
                TChartGroup* group = chart.ChartGroup();
                ChartAxis* top = group->GetItem(0)->RightAxis();
                ChartAxis* bottom = group->GetItem(group->Count() - 1)->RightAxis();
                const int last = room.Store->Count() - 1;
                auto barX = [&](int Bar) { return chart.BottomAxis()->CalcPosValue(Bar); };
                // The price pane's top five bars before the last, its middle
                // early in the view, the bottom pane's foot on the last bar.
                const QPoint points[] = {{barX(last - 5), top->IStartPos()},
                                         {barX(last - 100), (top->IStartPos() + top->IEndPos()) / 2},
                                         {barX(last), bottom->IEndPos()}};
                QTest::mousePress(&chart, Qt::LeftButton, {}, points[0]);
                for (int k = 0; k < 3; ++k) {
                    const QPoint p = points[k];
                    SCOPED_TRACE("at " + std::to_string(p.x()) + "," + std::to_string(p.y()));
                    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(chart.mapToGlobal(p)), Qt::NoButton,
                                     Qt::LeftButton, {});
                    QApplication::sendEvent(&chart, &move);
                    const QStringList lines = cursor->ValueLabelText().split(QChar(13));
                    ASSERT_FALSE(lines.isEmpty());
                    // The host still reads the value padded to ten characters.
                    EXPECT_EQ(lines[0].size(), std::max<qsizetype>(10, lines[0].trimmed().size()));
                    QStringList value = lines;
                    value[0] = value[0].trimmed();
                    ExpectBoxReads(chart.Frame(), cursor->OldLeft(), value, chart.LeftAxis()->LabelsFont().Font, ink,
                                   back);
                    ExpectBoxReads(chart.Frame(), cursor->OldRight(), value, chart.RightAxis()->LabelsFont().Font,
                                   ink, back);
                    ExpectBoxReads(chart.Frame(), cursor->OldBottom(), {cursor->DateLabelText()},
                                   chart.BottomAxis()->LabelsFont().Font, ink, back);
                    Keep(chart.Frame(), QStringLiteral("cross%1%2").arg(k).arg(trader ? "_nanum" : ""), c, size);
                }
                QTest::mouseRelease(&chart, Qt::LeftButton, {}, points[2]);
            }
        }
    }
}

// Ink in the margin's columns of Rows (the price label's) on the two pixel
// rows against their top and bottom edge: a value label the rows cover in
// part shows half a number there (a whole one may stand against them too).
// Rows outside the pane (Top to Bottom) and rows inked across most of the
// margin (a grid line) are left out.
int InkAgainstPriceLabel(const QImage& Image, const std::vector<QRect>& Rows, QRgb Back, int Top, int Bottom)
{
    int n = 0;
    const int left = Rows.front().left(), right = Image.width() - 2;
    const int top = Rows.front().top(), bottom = Rows.back().bottom();
    for (const int y : {top - 2, top - 1, bottom + 1, bottom + 2}) {
        int row = 0;
        for (int x = left; x <= right && y >= Top && y <= Bottom; ++x)
            row += RoomInk(Image.pixel(x, y), Back);
        n += row * 10 > (right - left + 1) * 8 ? 0 : row;
    }
    return n;
}

// The first and last rows any letter of Text written in Font touches,
// from the top of its line.
std::pair<int, int> TextRows(const QString& Text, const QFont& Font, const QPaintDevice* Device)
{
    const QFontMetrics fm(Font, Device);
    QImage probe(fm.horizontalAdvance(Text) + 40, fm.height() + 20, QImage::Format_RGB32);
    probe.fill(Qt::white);
    {
        QPainter p(&probe);
        p.setFont(Font);
        p.setPen(Qt::black);
        p.drawText(20, 10 + fm.ascent(), Text);
    }
    int first = -1, last = -1;
    for (int y = 0; y < probe.height(); ++y)
        for (int x = 0; x < probe.width(); ++x)
            if (probe.pixel(x, y) != qRgb(255, 255, 255)) {
                first = first < 0 ? y - 10 : first;
                last = y - 10;
            }
    return {first, last};
}

// Each right value label of the price pane shows whole or not at all beside
// the price label's rows, and whole where its letters stand clear of them:
// a label whose box met the rows by a row was left out with its letters
// clear of them.
TEST(ChartLabelRoom, NoValueLabelShowsPartlyUnderThePriceLabel)
{
    for (const bool trader : {false, true}) {
        std::optional<test::TraderFont> font;
        if (trader) font.emplace();
        for (const TRoomCase& c : kCursorCases)
            for (const QSize size : kCursorSizes) {
                SCOPED_TRACE(std::string(c.Name) + " at " + std::to_string(size.width()) + "x" +
                             std::to_string(size.height()) + (trader ? ", NanumGothic 9" : ", default font"));
                TRoomChart room(c, size);
                TKivoChart& chart = room.Chart;
                const QImage image = chart.RenderToImage();
                Keep(image, QStringLiteral("price_label%1").arg(trader ? "_nanum" : ""), c, size);
                auto* candle = dynamic_cast<TCandleFunction*>(room.Price->Func());
                ASSERT_NE(candle, nullptr);
                const std::vector<QRect> rows = candle->PriceRows();
                ASSERT_EQ(rows.size(), 3u);
                ChartAxis* axis = candle->ParentSeries()->GetVertAxis();
                const QRgb back = ChartCanvas::ToQColor(chart.BackColor()).rgb();
                QImage beside = image;
                const QRect block(QPoint(0, rows.front().top()), QPoint(beside.width() - 1, rows.back().bottom()));
                QPainter(&beside).fillRect(block, QColor(back));
                const QFont labels = axis->LabelsFont().Font;
                const QRgb ink = ChartCanvas::ToQColor(axis->LabelsFont().Color).rgb();
                const int th = QFontMetrics(labels, &image).height();
                const int lo = std::min(axis->IStartPos(), axis->IEndPos());
                const int hi = std::max(axis->IStartPos(), axis->IEndPos());
                int whole = 0;
                for (const double v : axis->LabelValues()) {
                    const int at = axis->CalcPosValue(v), y = at - th / 2;
                    // In the pane, clear of its close button.
                    if (at < lo || at > hi || y < axis->IStartPos() + 20 || y >= axis->IEndPos() - 30) continue;
                    const QString text = TChartDraw::VertLabelText(ChartAxis::LabelText(v), axis->MinimumOffset() == 5,
                                                                   c.Float, chart.ChartDraw()->PaneUnit(axis))
                                             .trimmed();
                    const auto [first, last] = TextRows(text, labels, &image);
                    // Between the axis' ticks and the chart's frame.
                    const QRect band(QPoint(axis->PosAxis() + axis->TickLength() + 2, y + first),
                                     QPoint(image.width() - 2, y + last));
                    const QImage shown = InkOf(beside, band, back), alone = TextInk(text, labels, ink, back);
                    if (band.bottom() < rows.front().top() || band.top() > rows.back().bottom()) {
                        EXPECT_TRUE(shown == alone) << text.toStdString() << " at " << y << " clear of the rows "
                                                    << rows.front().top() << ".." << rows.back().bottom();
                        whole += shown == alone;
                    } else {
                        EXPECT_TRUE(shown.isNull() || shown == alone)
                            << text.toStdString() << " in part by the rows " << rows.front().top() << ".."
                            << rows.back().bottom();
                    }
                }
                EXPECT_GE(whole, 1);
            }
    }
}

// The README's picture (kivo_demo_chart.png): the demo's chart of the
// simulated broker's 250 daily bars, drawn as kivo_demo draws it.
TEST(ChartLabelRoom, TheReadmePictureShowsNoHalfNumberUnderThePriceLabel)
{
    const std::string body = sim::DemoDailyBars(250);
    demo::DemoBars bars;
    // A count of 4 digits, then records of date 8, open, high, low, close 8 each, volume 10.
    for (size_t at = 4; at + 50 <= body.size(); at += 50) {
        const auto field = [&](size_t Off, size_t Len) { return QString::fromStdString(body.substr(at + Off, Len)); };
        bars.Date << field(0, 8);
        bars.Open << field(8, 8);
        bars.High << field(16, 8);
        bars.Low << field(24, 8);
        bars.Close << field(32, 8);
        bars.Volume << field(40, 10);
    }
    ASSERT_EQ(bars.Date.size(), 250);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kivo_demo_chart.png"));
    QString why;
    ASSERT_TRUE(demo::WriteChartPng(bars, path, 1000, 760, &why)) << why.toStdString();
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(1000, 760));
    if (const QByteArray folder = qgetenv("KIVO_SCREENS"); !folder.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("kivo_demo_chart.png")));
    // The price label's first row, filled in the change's colour against the right edge.
    const int x = image.width() - 3;
    int top = -1;
    for (int y = 0; y + 14 < image.height() && top < 0; ++y) {
        const QRgb p = image.pixel(x, y);
        const bool fill = p == qRgb(255, 0, 0) || p == qRgb(0, 0, 255);
        if (fill && image.pixel(x, y + 13) == p && image.pixel(x, y + 14) != p)
            top = y;
    }
    ASSERT_GE(top, 0);
    int left = x;
    while (left > 0 && image.pixel(left - 1, top) == image.pixel(x, top)) --left;
    const std::vector<QRect> rows = {QRect(QPoint(left, top), QPoint(image.width() - 1, top + 14 * 3 - 1))};
    EXPECT_EQ(InkAgainstPriceLabel(image, rows, qRgb(255, 255, 255), 0, image.height() - 1), 0)
        << "rows " << top << ".." << top + 41;
}

}  // namespace
}  // namespace kivo
