/*
 * Holds one horizontal price line in a chart shape and reads its position back from that shape, so
 * no second copy can drift from what is drawn. The constructor leaves the shape inactive, Bind
 * attaches it to a chart, and Place sets the coordinates and turns it on. Reach and Describe
 * depend on Shown, while the coordinate getters check only the point count.
 */
#include "kivoct/house/UKivoHouseLevel.h"

#include "kivoct/indicators/UKivoFuncObject.h"
#include "platform/chart/ChartShapeSeries.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace kivo {

THouseLevel::THouseLevel(QObject* Owner, TColor Colour, TEnds Ends)
    : FShape(new ChartShapeSeries(Owner)), FColor(Colour)
{
    FShape->SetStyle(ChartShapeStyle::HorizLine);
    FShape->SetSeriesColor(Colour);
    // Assigning the pen replaces all of it, so FlatEnds has to be set afterwards.
    FShape->Pen() = ChartPen(Colour, 1, psDot);
    FShape->Pen().FlatEnds = Ends == TEnds::Flat;
    FShape->SetActive(false);
}

THouseLevel::~THouseLevel()
{
    delete FShape;
}

void THouseLevel::Bind(ChartSeries* Series)
{
    if (Series && Series->ParentChart()) {
        FShape->SetParentChart(Series->ParentChart());
        FShape->SetVertAxis(Series->GetVertAxis());
        FShape->SetBeforeDrawValues(Series->BeforeDrawValues());
        FShape->SetAfterDrawValues(Series->AfterDrawValues());
    }
    FShape->Pen().Width = 2;
    FShape->SetTransparent(true);
    FShape->SetXYStyle(ChartShapeXYStyle::AxisValues);
}

void THouseLevel::Place(double X0, double X1, double Level)
{
    FShape->SetX0(X0);
    FShape->SetX1(X1);
    FShape->SetY0(Level);
    FShape->SetY1(Level);
    FShape->SetActive(true);
}

void THouseLevel::Hide()
{
    // The coordinates stay, so X0, X1 and Level still give the last place while hidden.
    FShape->SetActive(false);
}

bool THouseLevel::Shown() const
{
    return FShape->Active() && FShape->Count() >= 2;
}

double THouseLevel::X0() const
{
    // 0.0 is also a valid bar position; only Shown tells whether a level is there.
    return FShape->Count() >= 2 ? FShape->X0() : 0.0;
}

double THouseLevel::X1() const
{
    return FShape->Count() >= 2 ? FShape->X1() : 0.0;
}

double THouseLevel::Level() const
{
    return FShape->Count() >= 2 ? FShape->Y0() : 0.0;
}

QRect THouseLevel::Rect() const
{
    return FShape->AdjustedRectangle();
}

void THouseLevel::Reach(int Left, int Right, std::vector<TCornerReach>& Reach) const
{
    if (!Shown() || !FShape->ParentChart())
        return;
    // Its pen is 2 pixels wide: a pixel over its row.
    const QRect line = Rect();
    // Both edges count: for columns 100..200, a line over 50..100 is added whole, one over 50..99
    // is not.
    if (line.right() >= Left && line.left() <= Right)
        Reach.push_back({line.left(), line.right(), Level(), 1});
}

QString THouseLevel::Describe(const QString& Name) const
{
    if (!Shown())
        return Name + QStringLiteral(" hidden");
    // 17 significant digits let each double be read back exactly.
    return QStringLiteral("%1 %2 .. %3 at %4")
        .arg(Name)
        .arg(X0(), 0, 'g', 17)
        .arg(X1(), 0, 'g', 17)
        .arg(Level(), 0, 'g', 17);
}

QString LevelText(double Value, int Decimals)
{
    // Formatted straight into text: a separator outside ASCII (a narrow
    // no-break space, a typographic apostrophe) went through code-page bytes
    // read back as Latin-1 and came out garbled.
    if (!std::isfinite(Value))
        return QString();
    QLocale locale;
    // Clearing this option keeps the grouping even where the default locale omits it.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::NumberOptions(QLocale::OmitGroupSeparator));
    return locale.toString(Value, 'f', std::clamp(Decimals, 0, 18));
}

}  // namespace kivo
