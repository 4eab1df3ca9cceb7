#include "platform/widgets/ColorCombo.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace kivo {

namespace {

struct NamedColor {
    TColor value;
    const char16_t* name;
};

// The sixteen basic colours and "none", in the order of the usual colour lists.
constexpr NamedColor kColors[] = {
    {clBlack, u"검정"},  {clMaroon, u"밤색"},   {clGreen, u"녹색"},    {clOlive, u"올리브"},
    {clNavy, u"남색"},   {clPurple, u"보라"},   {clTeal, u"청록"},     {clGray, u"회색"},
    {clSilver, u"은색"}, {clRed, u"빨강"},      {clLime, u"라임"},     {clYellow, u"노랑"},
    {clBlue, u"파랑"},   {clFuchsia, u"자홍"},  {clAqua, u"하늘"},     {clWhite, u"흰색"},
    {clNone, u"없음"},
};
constexpr int kNamedCount = int(sizeof(kColors) / sizeof(kColors[0]));

QIcon Swatch(TColor value)
{
    QPixmap pm(24, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    const QColor fill = ColorToQColor(value);
    if (!fill.isValid()) {  // none, or the default colour: no colour of its own
        p.setBrush(Qt::white);
        p.drawRect(0, 0, 23, 11);
        p.drawLine(0, 11, 23, 0);
    } else {
        p.setBrush(fill);
        p.drawRect(0, 0, 23, 11);
    }
    return QIcon(pm);
}

// A colour the list does not name, as a user reads it: red, green and blue
// ("#FF8000"), not the stored $00BBGGRR.
QString ValueName(TColor value)
{
    if (value == clDefault)
        return QString::fromUtf16(u"기본");
    const QColor c = ColorToQColor(value);
    return c.isValid() ? c.name(QColor::HexRgb).toUpper()
                       : QStringLiteral("$%1").arg(quint32(value), 8, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

ColorCombo::ColorCombo(QWidget* parent) : QComboBox(parent)
{
    for (const NamedColor& c : kColors)
        addItem(Swatch(c.value), QString::fromUtf16(c.name), QVariant(qint32(c.value)));
    addItem(QString::fromUtf16(u"기타..."));
    setCurrentIndex(0);
    connect(this, &QComboBox::activated, this, &ColorCombo::Picked);
}

int ColorCombo::IndexOf(TColor value) const
{
    for (int i = 0; i < count(); ++i) {
        const QVariant d = itemData(i);
        if (d.isValid() && d.toInt() == value)
            return i;
    }
    return -1;
}

int ColorCombo::AddCustom(TColor value)
{
    // One custom entry, just before "기타...", replaced by the next custom colour.
    if (customIndex_ < 0) {
        customIndex_ = kNamedCount;
        insertItem(customIndex_, QString(), QVariant());
    }
    setItemIcon(customIndex_, Swatch(value));
    setItemText(customIndex_, ValueName(value));
    setItemData(customIndex_, QVariant(qint32(value)));
    return customIndex_;
}

void ColorCombo::SetColor(TColor value)
{
    color_ = value;
    int i = IndexOf(value);
    if (i < 0)
        i = AddCustom(value);
    setting_ = true;
    setCurrentIndex(i);
    setting_ = false;
}

void ColorCombo::Picked(int index)
{
    if (setting_)
        return;
    const QVariant d = itemData(index);
    if (!d.isValid()) {  // "기타...": ask the colour dialog, keep the colour on cancel
        const QColor start = color_ == clNone ? QColor(Qt::white) : ColorToQColor(color_);
        const QColor picked = QColorDialog::getColor(start, this);
        if (!picked.isValid()) {
            SetColor(color_);
            return;
        }
        const TColor value = QColorToColor(picked);
        SetColor(value);
        emit ColorChanged(value);
        return;
    }
    const TColor value = d.toInt();
    if (value == color_)
        return;
    color_ = value;
    emit ColorChanged(value);
}

}  // namespace kivo
