/*
 * Offers the line styles as icons painted once in the constructor, where the entry's index is the
 * style number. A user's pick updates style_ and is signalled only when it differs from it.
 */
#include "platform/widgets/LineStyleCombo.h"

#include <QPainter>
#include <QPixmap>

namespace kivo {

Qt::PenStyle LineStyleCombo::PenStyle(int style)
{
    switch (style) {
    case 1: return Qt::DotLine;
    case 2: return Qt::DashLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

LineStyleCombo::LineStyleCombo(QWidget* parent) : QComboBox(parent)
{
    const QSize size(60, 12);
    setIconSize(size);
    for (int i = 0; i < StyleCount; ++i) {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(QPen(Qt::black, 1, PenStyle(i)));
        p.drawLine(2, size.height() / 2, size.width() - 3, size.height() / 2);
        // The painter must let go of the pixmap before the icon takes it.
        p.end();
        addItem(QIcon(pm), QString());
    }
    setCurrentIndex(0);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index == style_)
            return;
        style_ = index;
        emit StyleChanged(index);
    });
}

void LineStyleCombo::SetStyle(int value)
{
    // The number is kept as given: 9 selects no entry, yet Style() still returns 9.
    style_ = value;
    setCurrentIndex(value >= 0 && value < StyleCount ? value : -1);
}

}  // namespace kivo
