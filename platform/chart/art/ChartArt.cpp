// Draws the chart package's pictures into PNG files: the pane close button,
// the signal marks, the drawing tool's arrows, the stamps, the dragon and the
// diver, and the six drawing cursors. Our own artwork, drawn with plain
// figures (no fonts) so the output does not depend on the machine. Run by
// hand when the artwork changes; its output in this folder is committed.
//
//   kivo_chart_art platform/chart/art

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Exact colours: the marks series recolour pixels of exactly these values.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kYellow(255, 214, 0);
const QColor kGreen(0, 128, 0);
const QColor kGray(128, 128, 128);

QString g_dir;
int g_failures = 0;

void Save(const QString& name, const QImage& image) {
    const QString path = g_dir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++g_failures;
    }
}

// A bitmap on white (the transparent colour of the chart's pictures).
void Bitmap(const QString& name, int w, int h, const std::function<void(QPainter&)>& draw) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kWhite);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    draw(p);
    p.end();
    Save(name, image);
}

// A cursor picture on a transparent background.
void Cursor(const QString& name, const std::function<void(QPainter&)>& draw) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    draw(p);
    p.end();
    Save(name, image);
}

void Fill(QPainter& p, const QPolygon& poly, const QColor& c) {
    p.setPen(c);
    p.setBrush(c);
    p.drawPolygon(poly);
}

// An arrow in a w x h box pointing up (or down), shaft width s.
QPolygon UpArrow(int w, int h, int s, int head) {
    const int m = w / 2;
    return QPolygon({QPoint(m, 0), QPoint(w - 1, head), QPoint(m + s / 2, head), QPoint(m + s / 2, h - 1),
                     QPoint(m - s / 2, h - 1), QPoint(m - s / 2, head), QPoint(0, head)});
}

QPolygon Flip(const QPolygon& poly, int h) {
    QPolygon out;
    for (const QPoint& pt : poly) out << QPoint(pt.x(), h - 1 - pt.y());
    return out;
}

QPolygon Transposed(const QPolygon& poly) {
    QPolygon out;
    for (const QPoint& pt : poly) out << QPoint(pt.y(), pt.x());
    return out;
}

void Smile(QPainter& p, int size, const QColor& face, int mood) {
    p.setPen(kBlack);
    p.setBrush(face);
    p.drawEllipse(0, 0, size - 1, size - 1);
    p.setBrush(kBlack);
    const int e = std::max(1, size / 8);
    p.drawRect(size * 3 / 10, size * 3 / 10, e, e);
    p.drawRect(size * 6 / 10, size * 3 / 10, e, e);
    p.setBrush(Qt::NoBrush);
    const QRect mouth(size / 4, size / 3, size / 2, size / 3);
    if (mood > 0) p.drawArc(mouth, 200 * 16, 140 * 16);       // smiling
    else if (mood < 0) p.drawArc(mouth.translated(0, size / 4), 20 * 16, 140 * 16);  // frowning
    else p.drawLine(size / 3, size * 2 / 3, size * 2 / 3, size * 2 / 3);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    g_dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(g_dir);

    // Pane close button: a grey box with a cross.
    Bitmap(QStringLiteral("CLOSE"), 13, 13, [](QPainter& p) {
        p.setPen(kGray);
        p.setBrush(QColor(224, 224, 224));
        p.drawRect(1, 0, 11, 11);  // the bottom-left pixel stays white
        p.setPen(QPen(kBlack, 2));
        p.drawLine(4, 3, 9, 8);
        p.drawLine(9, 3, 4, 8);
    });

    // Signal marks: buy arrows point up in pure red, sell arrows down in pure blue.
    Bitmap(QStringLiteral("BUY1_ARROW"), 17, 17, [](QPainter& p) { Fill(p, UpArrow(17, 17, 5, 8), kRed); });
    Bitmap(QStringLiteral("SELL1_ARROW"), 17, 17, [](QPainter& p) { Fill(p, Flip(UpArrow(17, 17, 5, 8), 17), kBlue); });
    Bitmap(QStringLiteral("BUY2_ARROW"), 17, 17, [](QPainter& p) {
        // The bottom-left pixel stays white: it is the transparent colour.
        Fill(p, QPolygon({QPoint(8, 0), QPoint(15, 7), QPoint(1, 7)}), kRed);
        Fill(p, QPolygon({QPoint(8, 7), QPoint(15, 15), QPoint(1, 15)}), kRed);
    });
    Bitmap(QStringLiteral("SELL2_ARROW"), 17, 17, [](QPainter& p) {
        Fill(p, QPolygon({QPoint(8, 16), QPoint(15, 9), QPoint(1, 9)}), kBlue);
        Fill(p, QPolygon({QPoint(8, 9), QPoint(15, 1), QPoint(1, 1)}), kBlue);
    });
    Bitmap(QStringLiteral("BUY3_ARROW"), 24, 24, [](QPainter& p) {
        Fill(p, UpArrow(24, 24, 8, 11), kRed);
        p.setPen(kYellow);
        p.drawLine(12, 4, 12, 20);
    });
    Bitmap(QStringLiteral("SELL3_ARROW"), 24, 24, [](QPainter& p) {
        Fill(p, Flip(UpArrow(24, 24, 8, 11), 24), kBlue);
        p.setPen(kYellow);
        p.drawLine(12, 3, 12, 19);
    });

    // Exit marks, 20 wide: a stop hand for the loss cut, an apple, a shield.
    Bitmap(QStringLiteral("SELL_LOSSCUT"), 20, 31, [](QPainter& p) {
        p.setPen(kBlack);
        p.setBrush(QColor(255, 200, 150));
        p.drawRect(4, 10, 12, 12);
        for (int f = 0; f < 4; ++f) p.drawRect(4 + f * 3, 2, 2, 9);
        p.drawRect(0, 14, 4, 3);
        Fill(p, QPolygon({QPoint(10, 30), QPoint(16, 24), QPoint(4, 24)}), kBlue);
    });
    Bitmap(QStringLiteral("SELL_APPLE"), 20, 33, [](QPainter& p) {
        p.setPen(kGreen);
        p.drawLine(10, 1, 10, 6);
        p.setBrush(kGreen);
        p.drawEllipse(11, 1, 5, 3);
        p.setPen(QColor(200, 0, 0));
        p.setBrush(QColor(200, 0, 0));
        p.drawEllipse(1, 6, 18, 17);
        Fill(p, QPolygon({QPoint(10, 32), QPoint(16, 26), QPoint(4, 26)}), kBlue);
    });
    Bitmap(QStringLiteral("SELL_INSURANCE"), 20, 34, [](QPainter& p) {
        Fill(p, QPolygon({QPoint(1, 1), QPoint(18, 1), QPoint(18, 12), QPoint(10, 23), QPoint(1, 12)}), kGreen);
        p.setPen(QPen(kWhite, 2));
        p.drawLine(9, 5, 9, 16);
        p.drawLine(4, 9, 14, 9);
        Fill(p, QPolygon({QPoint(10, 33), QPoint(16, 27), QPoint(4, 27)}), kBlue);
    });

    // Smiles on the price pane's signal series.
    Bitmap(QStringLiteral("SMILE1"), 15, 15, [](QPainter& p) { Smile(p, 15, kYellow, 1); });
    Bitmap(QStringLiteral("SMILE2"), 15, 15, [](QPainter& p) { Smile(p, 15, QColor(255, 160, 160), 1); });
    Bitmap(QStringLiteral("SMILE3"), 15, 15, [](QPainter& p) { Smile(p, 15, QColor(160, 190, 255), -1); });
    Bitmap(QStringLiteral("BIGSMILE1"), 26, 26, [](QPainter& p) { Smile(p, 26, kYellow, 1); });
    Bitmap(QStringLiteral("BIGSMILE2"), 27, 27, [](QPainter& p) { Smile(p, 27, QColor(255, 160, 160), 1); });
    Bitmap(QStringLiteral("BIGSMILE3"), 27, 27, [](QPainter& p) { Smile(p, 27, QColor(160, 190, 255), -1); });

    // The drawing tool's arrow marks: 10 x 11 upright, 11 x 10 sideways.
    const QPolygon up = UpArrow(10, 11, 2, 4);
    Bitmap(QStringLiteral("UP_ARROW"), 10, 11, [&](QPainter& p) { Fill(p, up, kRed); });
    Bitmap(QStringLiteral("DOWN_ARROW"), 10, 11, [&](QPainter& p) { Fill(p, Flip(up, 11), kBlue); });
    Bitmap(QStringLiteral("LEFT_ARROW"), 11, 10, [&](QPainter& p) { Fill(p, Transposed(up), kBlack); });
    Bitmap(QStringLiteral("RIGHT_ARROW"), 11, 10, [&](QPainter& p) {
        QPolygon r;
        for (const QPoint& pt : Transposed(up)) r << QPoint(10 - pt.x(), pt.y());
        Fill(p, r, kBlack);
    });

    // Stamps: a pass stamp (red double ring with a tick) and a fail stamp
    // (blue double ring with a cross).
    auto stamp = [](QPainter& p, const QColor& c, bool pass) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, 3));
        p.drawEllipse(2, 2, 59, 59);
        p.setPen(QPen(c, 1));
        p.drawEllipse(8, 8, 47, 47);
        p.setPen(QPen(c, 5));
        if (pass) {
            p.drawLine(18, 32, 28, 43);
            p.drawLine(28, 43, 46, 20);
        } else {
            p.drawLine(20, 20, 43, 43);
            p.drawLine(43, 20, 20, 43);
        }
    };
    Bitmap(QStringLiteral("STAMP_SUCC"), 64, 64, [&](QPainter& p) { stamp(p, kRed, true); });
    Bitmap(QStringLiteral("STAMP_FAIL"), 64, 64, [&](QPainter& p) { stamp(p, kBlue, false); });

    // A dragon rising (red body climbing to the upper right) and a diver
    // going down (blue figure head first, with bubbles).
    Bitmap(QStringLiteral("DRAGON_UP"), 48, 48, [](QPainter& p) {
        p.setPen(QPen(kRed, 5));
        QPolygon body({QPoint(4, 44), QPoint(12, 34), QPoint(20, 38), QPoint(28, 26), QPoint(34, 28), QPoint(38, 14)});
        p.drawPolyline(body);
        Fill(p, QPolygon({QPoint(32, 12), QPoint(46, 2), QPoint(44, 16)}), kRed);
        p.setPen(kYellow);
        p.drawPoint(42, 8);
    });
    Bitmap(QStringLiteral("DIVER_DOWN"), 48, 48, [](QPainter& p) {
        p.setPen(QPen(kBlue, 4));
        p.drawLine(24, 6, 24, 30);
        p.drawLine(24, 10, 14, 2);
        p.drawLine(24, 10, 34, 2);
        p.setBrush(kBlue);
        p.drawEllipse(19, 30, 10, 10);
        p.setPen(kBlue);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(6, 18, 4, 4);
        p.drawEllipse(8, 8, 3, 3);
        Fill(p, QPolygon({QPoint(24, 47), QPoint(30, 42), QPoint(18, 42)}), kBlue);
    });

    // Cursors, 32 x 32 with the hot spot at the pen's or the arrow's tip
    // (ChartCursors::HotSpot holds the same points).
    auto pen = [](QPainter& p, const QColor& body) {
        QPolygon shaft({QPoint(2, 29), QPoint(5, 22), QPoint(24, 3), QPoint(28, 7), QPoint(9, 26)});
        p.setPen(kBlack);
        p.setBrush(body);
        p.drawPolygon(shaft);
        p.setBrush(kBlack);
        p.drawPolygon(QPolygon({QPoint(2, 29), QPoint(4, 24), QPoint(7, 27)}));
    };
    Cursor(QStringLiteral("CUR_PEN0"), [&](QPainter& p) { pen(p, kWhite); });
    Cursor(QStringLiteral("CUR_PEN1"), [&](QPainter& p) { pen(p, kYellow); });
    const QPolygon cursorUp = UpArrow(31, 31, 7, 12).translated(0, 1);
    auto arrow = [](QPainter& p, const QPolygon& poly) {
        p.setPen(kBlack);
        p.setBrush(kWhite);
        p.drawPolygon(poly);
    };
    Cursor(QStringLiteral("CUR_UP"), [&](QPainter& p) { arrow(p, cursorUp); });
    Cursor(QStringLiteral("CUR_DOWN"), [&](QPainter& p) { arrow(p, Flip(cursorUp, 32)); });
    Cursor(QStringLiteral("CUR_LEFT"), [&](QPainter& p) { arrow(p, Transposed(cursorUp)); });
    Cursor(QStringLiteral("CUR_RIGHT"), [&](QPainter& p) {
        QPolygon r;
        for (const QPoint& pt : Transposed(cursorUp)) r << QPoint(31 - pt.x(), pt.y());
        arrow(p, r);
    });
    return g_failures == 0 ? 0 : 1;
}
