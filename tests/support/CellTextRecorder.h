#pragma once
// Takes every cell text drawn while it lives (DrawCellText's probe) and checks
// that each number among them was drawn whole and inside its rectangle, or as
// the mark; the probe in place before comes back at the end. Also the width
// of the ink a text left in a picture, to hold against the text drawn alone.

#include "platform/widgets/CellText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <vector>

namespace kivo::celltest {

struct DrawnCellText {
    QRect rect;
    QString asked;
    TCellText drawn;
};

class CellTextRecorder {
public:
    CellTextRecorder()
    {
        old = SetCellTextProbe([this](const QRect& r, const QString& asked, const TCellText& drawn) {
            texts.push_back({r, asked, drawn});
        });
    }
    ~CellTextRecorder() { SetCellTextProbe(old); }
    CellTextRecorder(const CellTextRecorder&) = delete;
    CellTextRecorder& operator=(const CellTextRecorder&) = delete;

    // The texts drawn that asked for this one.
    std::vector<DrawnCellText> Asked(const QString& text) const
    {
        std::vector<DrawnCellText> out;
        for (const DrawnCellText& d : texts)
            if (d.asked == text)
                out.push_back(d);
        return out;
    }

    std::vector<DrawnCellText> texts;

private:
    TCellTextProbe old;
};

inline bool IsMark(const QString& s)
{
    return !s.isEmpty() && s.count(u'#') == s.size();
}

// A font's size in points, or pixels for a font sized in pixels; the font
// at another such size; the step between the sizes a text is fitted in.
inline double SizeOf(const QFont& f)
{
    return f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize();
}
inline QFont Sized(QFont f, double size)
{
    if (f.pointSizeF() > 0)
        f.setPointSizeF(size);
    else
        f.setPixelSize(int(size));
    return f;
}
inline double SizeStep(const QFont& f)
{
    return f.pointSizeF() > 0 ? 0.5 : 1.0;
}

// A number drawn whole: the text asked for, inside the rectangle in the font
// drawn, in no less than least points (or as many pixels); or the mark.
inline ::testing::AssertionResult HoldsWholeOrMark(const DrawnCellText& d, double least = 6.0)
{
    if (IsMark(d.drawn.Text) && !d.drawn.Whole)
        return ::testing::AssertionSuccess();
    if (d.drawn.Text != d.asked || !d.drawn.Whole)
        return ::testing::AssertionFailure() << "\"" << d.asked.toStdString() << "\" drawn as \""
                                             << d.drawn.Text.toStdString() << "\"";
    const double width = QFontMetricsF(d.drawn.Font).horizontalAdvance(d.drawn.Text);
    if (width > d.rect.width())
        return ::testing::AssertionFailure() << "\"" << d.asked.toStdString() << "\" needs " << width
                                             << " px in a cell of " << d.rect.width() << " px";
    // A font sized in pixels: 4/3 pixels to the point (96 dots per inch).
    const bool pixels = d.drawn.Font.pointSizeF() <= 0;
    const double size = pixels ? d.drawn.Font.pixelSize() : d.drawn.Font.pointSizeF();
    if (size < (pixels ? least * 4 / 3 : least) - 1e-9)
        return ::testing::AssertionFailure() << "\"" << d.asked.toStdString() << "\" in " << size
                                             << (pixels ? " px" : " pt");
    return ::testing::AssertionSuccess();
}

// The columns of r that hold ink: a pixel away from its row's background (the
// colour most of the row has; the cells' fills change only from row to row).
inline int InkWidth(const QImage& img, const QRect& r)
{
    int first = -1, last = -1;
    std::vector<QRgb> background;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        std::map<QRgb, int> counts;
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[img.pixel(x, y)];
        background.push_back(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                 return a.second < b.second;
                             })->first);
    }
    for (int x = r.left(); x <= r.right(); ++x) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QRgb a = img.pixel(x, y), b = background[size_t(y - r.top())];
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 120) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// The ink width of the text drawn alone, black on white, in its font.
inline int AloneInkWidth(const TCellText& t)
{
    QImage img(400, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setFont(t.Font);
        p.setPen(Qt::black);
        p.drawText(QRect(10, 0, 380, 40), Qt::AlignLeft | Qt::AlignVCenter, t.Text);
    }
    return InkWidth(img, img.rect());
}

// The rows a text drawn alone inks, unclipped, black on white, placed in its
// rectangle as a cell aligning it by align places it: those of any ink and
// those of dark ink.
struct InkRows {
    int top = INT_MAX, bottom = INT_MIN;
    std::vector<int> dark;
};
inline InkRows AloneInkRows(const DrawnCellText& d, Qt::Alignment align)
{
    // Rows around the rectangle only; moved by whole pixels, the text inks alike.
    const int margin = 24, y0 = d.rect.top() - margin;
    QImage img(d.rect.right() + margin, d.rect.height() + 2 * margin, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setFont(d.drawn.Font);
        p.setPen(Qt::black);
        p.drawText(d.rect.translated(0, -y0), int(align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip),
                   d.drawn.Text);
    }
    InkRows ink;
    for (int y = 0; y < img.height(); ++y) {
        int darkest = 255;
        for (int x = 0; x < img.width(); ++x)
            darkest = std::min(darkest, qGray(img.pixel(x, y)));
        if (darkest < 255 - 20) {
            ink.top = std::min(ink.top, y + y0);
            ink.bottom = std::max(ink.bottom, y + y0);
        }
        if (darkest < 128)
            ink.dark.push_back(y + y0);
    }
    return ink;
}

}  // namespace kivo::celltest
