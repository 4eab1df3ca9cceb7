#include "kivoct/series/UKivoChartShape.h"

#include "platform/chart/ChartAxis.h"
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
    if (bmp->isNull() || R.width() <= 0 || R.height() <= 0) return;
    // Moved by its margin the picture could leave the pane: it is kept inside
    // the pane's rows, and scaled smoothly to the size shown (a small picture
    // stretched pixel by pixel came out blocky).
    QRect r = R.translated(0, margin);
    if (const ChartAxis* axis = GetVertAxis(); axis && axis->IEndPos() - axis->IStartPos() > r.height()) {
        if (r.top() < axis->IStartPos()) r.moveTop(axis->IStartPos());
        if (r.bottom() > axis->IEndPos()) r.moveBottom(axis->IEndPos());
    }
    c->Draw(r.left(), r.top(), bmp->scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation), false);
}

}  // namespace kivo
