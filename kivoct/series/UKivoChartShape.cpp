#include "kivoct/series/UKivoChartShape.h"

#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartWidget.h"

namespace kivo {

TChartShapeEx::TChartShapeEx(QObject* AOwner) : ChartShapeSeries(AOwner) {}

void TChartShapeEx::DrawValue(int ValueIndex)
{
    ChartCanvas* c = Canvas();
    if (!c || ValueIndex != 0 || Count() != 2 || !ParentChart()) return;
    const QRect r = AdjustedRectangle();
    if (!r.intersects(ParentChart()->ChartRect())) return;
    const bool blend = Transparency() > 0;
    if (blend) c->BeginBlending(Transparency());
    if (int(Style()) == 6) DrawShape(*c, r);
    else DrawBmp(r);
    DrawText(*c, r);
    if (blend) c->EndBlending();
}

void TChartShapeEx::DrawBmp(const QRect& R)
{
    ChartCanvas* c = Canvas();
    if (!c) return;
    const QImage* bmp = &Bmp;
    int margin = Margin;
    if (UpDown > 0) {
        bmp = &UpBmp;
        margin = MarginUp;
    } else if (UpDown < 0) {
        bmp = &DownBmp;
        margin = MarginDown;
    }
    if (bmp->isNull()) return;
    c->StretchDraw(R.translated(0, margin), *bmp);
}

}  // namespace kivo
