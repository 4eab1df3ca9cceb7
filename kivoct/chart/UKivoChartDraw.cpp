#include "kivoct/chart/UKivoChartDraw.h"

#include "kivoct/quote/UKivoQuoteChart.h"
#include "kivoct/chart/UKivoChart.h"
#include "kivoct/chart/UKivoChartGroup.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/setup/UKivoChartSetupProp.h"
#include "kivoct/indicators/UKivoFuncCandle.h"
#include "kivoct/indicators/UKivoFuncObject.h"
#include "kivoct/script/UKivoScriptPlot.h"
#include "kivoct/series/UKivoMarkSeries.h"
#include "platform/chart/ChartAnnotationTool.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartBarSeries.h"
#include "platform/chart/ChartCandleSeries.h"
#include "platform/chart/ChartCanvas.h"
#include "platform/chart/ChartVolumeSeries.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kivo {

TChartDraw::TChartDraw(TKivoChart* AOwner) : QObject(nullptr), FOwner(AOwner)
{
    if (!AOwner) return;
    QPointer<TChartDraw> self(this);
    AOwner->BottomAxis()->SetOnDrawLabel([self](ChartAxis* s, int& x, int& y, int& z, QString& t, bool& d) {
        if (self) self->HorizAxisDrawLabel(s, x, y, z, t, d);
    });
    AOwner->SetOnBeforeDraw([self](ChartWidget*) {
        if (self) self->ChartBeforeDraw();
    });
    AOwner->SetOnAfterDraw([self](ChartWidget*) {
        if (self) self->ChartAfterDraw();
    });
}

TChartDraw::~TChartDraw()
{
    if (TKivoChart* chart = FOwner.data()) {
        chart->SetOnBeforeDraw(nullptr);
        chart->SetOnAfterDraw(nullptr);
        chart->BottomAxis()->SetOnDrawLabel(nullptr);
    }
}

void TChartDraw::ChartAfterDraw()
{
    TKivoChart* chart = FOwner.data();
    ChartCanvas* canvas = chart ? chart->Canvas() : nullptr;
    if (!canvas) return;
    canvas->UnClipRectangle();
    const QRect clip = canvas->ClipRect();
    if (chart->QuoteValue()) DrawLegend();
    // The frame copy: what the chart drew, for those that paint over it later.
    if (QImage* target = canvas->TargetImage()) {
        const QRect r = QRect(0, 0, clip.right() + 1, clip.bottom() + 1).intersected(target->rect());
        // Into the bitmap's own buffer when the size holds: a frame-sized
        // allocation per paint costs more than the copy.
        if (FChartBmp.size() != r.size() || FChartBmp.format() != target->format())
            FChartBmp = QImage(r.size(), target->format());
        const int bpp = target->depth() / 8;
        const qsizetype rowBytes = qsizetype(r.width()) * bpp;
        uchar* dst = FChartBmp.bits();
        const qsizetype dstLine = FChartBmp.bytesPerLine();
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(dst + y * dstLine, target->constScanLine(r.top() + y) + qsizetype(r.left()) * bpp, size_t(rowBytes));
    } else {
        FChartBmp = QImage(clip.right() + 1, clip.bottom() + 1, QImage::Format_RGB32);
    }
}

void TChartDraw::ChartBeforeDraw()
{
    TKivoChart* chart = FOwner.data();
    ChartCanvas* canvas = chart ? chart->Canvas() : nullptr;
    TChartSetupProp* prop = chart ? chart->Prop() : nullptr;
    if (!canvas || !prop) return;
    // A fixed 55 pixels cut the first digit of a six-digit price on the left
    // and both ends of a price label's "(-34.90%)" on the right: each side
    // takes the room of its widest text instead (the axes are placed after
    // this handler). The vertical placing does not depend on the margins.
    const ChartFont savedFont = canvas->Font();
    const int labels = LabelRoom(*canvas);
    const int left = prop->LeftLable() ? labels : 0;
    const int right = prop->RightLable() ? std::max(labels, PriceRoom(*canvas)) : 0;
    canvas->SetFont(savedFont);
    // The right labels keep their place against the chart's right edge.
    const int labelsSize = right > 0 ? right : TChartSetupProp::LabelMargin;
    if (TChartGroup* group = FChartGroup.data())
        for (int i = 0; i < group->Count(); ++i)
            if (ChartAxis* axis = group->GetItem(i)->RightAxis()) axis->SetLabelsSize(labelsSize);
    if (left != chart->MarginLeft() || right != chart->MarginRight()) {
        chart->SetMarginLeft(left);
        chart->SetMarginRight(right);
        ChangeSize();  // the bar width follows the plotting width
    }
    // A pane whose room above its values was fitted to other pixels (a
    // resize, a font, these margins) kept the room of the size before.
    if (TChartGroup* group = FChartGroup.data())
        for (int i = 0; i < group->Count(); ++i)
            group->GetItem(i)->FitToPixels();
}

int TChartDraw::LabelRoom(ChartCanvas& Canvas) const
{
    int room = TChartSetupProp::LabelMargin;
    const TKivoChart* chart = FOwner.data();
    const TChartGroup* group = FChartGroup.data();
    const TQuoteValue* store = chart ? chart->QuoteValue() : nullptr;
    if (!group || !store) return room;
    const int digits = store->Group() ? store->Group()->Float() : 0;
    for (int i = 0; i < group->Count(); ++i) {
        ChartAxis* axis = group->GetItem(i)->RightAxis();
        if (!axis || !axis->Visible() || !axis->LabelsVisible()) continue;
        Canvas.SetFont(axis->LabelsFont());
        const int lo = std::min(axis->IStartPos(), axis->IEndPos()), hi = std::max(axis->IStartPos(), axis->IEndPos());
        for (const double v : axis->LabelValues()) {
            const int p = axis->CalcPosValue(v);
            if (p < lo || p > hi) continue;
            QString text = VertLabelText(ChartAxis::LabelText(v), axis->MinimumOffset() == 5, digits, PaneUnit(axis));
            // Right-aligned: leading blanks may run past the margin, the rest may not.
            qsizetype first = 0;
            while (first < text.size() && text[first] == u' ') ++first;
            text.remove(0, first);
            room = std::max(room, Canvas.TextWidth(text) + LabelGap);
        }
    }
    return room;
}

int TChartDraw::PriceRoom(ChartCanvas& Canvas) const
{
    int room = TChartSetupProp::LabelMargin;
    const TChartGroup* group = FChartGroup.data();
    if (!group) return room;
    for (int i = 0; i < group->Count(); ++i) {
        const TSubChartGroup* subs = group->GetItem(i)->SubChart();
        for (int j = 0; j < subs->Count(); ++j) {
            const auto* candle = dynamic_cast<const TCandleFunction*>(subs->GetItem(j)->Func());
            if (!candle) continue;
            ChartFont font = Canvas.Font();
            font.Font = candle->PriceFont();
            Canvas.SetFont(font);
            for (const QString& text : candle->PriceTexts())
                room = std::max(room, Canvas.TextWidth(text) + PriceLabelInset + LabelGap);
        }
    }
    return room;
}

void TChartDraw::DrawLegend()
{
    TKivoChart* chart = FOwner.data();
    TChartGroup* group = FChartGroup.data();
    ChartCanvas* canvas = chart ? chart->Canvas() : nullptr;
    if (!chart || !group || !canvas) return;
    const QImage closeBmp = chart->Prop() ? chart->Prop()->CloseButton() : QImage();
    FPaneLabels.clear();
    // The functions keep pointers to their pane's placement while they draw.
    FPaneLabels.reserve(size_t(group->Count()));
    FDrawingLegends = true;
    for (int i = 0; i < group->Count(); ++i) {
        TChartItem* pane = group->GetItem(i);
        ChartAxis* axis = pane->RightAxis();
        if (!axis) continue;
        TPaneLabels& labels = FPaneLabels.emplace_back(axis);
        if (ChartAnnotationTool* button = pane->CloseButton()) {
            const int left = chart->ChartWidth() - button->Shape().Width() - 1;
            const int top = axis->IStartPos() + 1;
            button->Shape().SetLeft(left);
            button->Shape().SetTop(top);
            if (!closeBmp.isNull()) canvas->Draw(left, top, closeBmp, true);
        }
        const int top = axis->IStartPos() + LegendTop;
        const int bottom = axis->IEndPos() - 15;
        const int left = chart->MarginLeft() + 3;
        const int right = chart->BottomAxis()->IEndPos();
        QPoint topLeft(left, top);
        QPoint bottomLeft(left, top);
        QPoint rightTop(right, top);
        QPoint rightBottom(right, bottom);
        // The texts' room: their boxes reach 2 pixels either side.
        const int legendBottom = LegendBottom(axis);
        labels.SetRoom(QRect(QPoint(chart->BottomAxis()->IStartPos() + 2, top), QPoint(right - 2, axis->IEndPos())),
                       legendBottom);
        TSubChartGroup* subs = pane->SubChart();
        // The bars and lines the corner rows stand above, where they are
        // seen: the rows take their places as their functions draw.
        bool corner = false;
        for (int j = 0; j < subs->Count() && !corner; ++j)
            if (auto* f = dynamic_cast<TObjectFunction*>(subs->GetItem(j)->Func()))
                corner = f->CornerRowCount() > 0;
        if (corner) {
            std::vector<TCornerReach> reach;
            for (int j = 0; j < subs->Count(); ++j)
                if (auto* f = dynamic_cast<TObjectFunction*>(subs->GetItem(j)->Func()))
                    f->CornerReach(chart->BottomAxis()->IStartPos(), right, reach);
            for (const TCornerReach& r : reach) {
                const int y = axis->CalcPosValue(r.Value);
                if (y >= axis->IStartPos() && y <= axis->IEndPos())
                    labels.KeepUnderCorner(QRect(QPoint(r.Left, std::max(axis->IStartPos(), y - r.Rise)),
                                                 QPoint(r.Right, axis->IEndPos())));
            }
        }
        // The words the functions hold at the corner take their places
        // first: written after the legend, the direction word landed on it
        // at a narrow pane. The legend lines keep off them.
        int words = right;
        for (int j = 0; j < subs->Count(); ++j)
            if (auto* f = dynamic_cast<TObjectFunction*>(subs->GetItem(j)->Func()))
                if (const QRect word = f->CornerWord(top, words); !word.isEmpty()) {
                    labels.KeepCornerWord(word);
                    words = word.left();
                }
        // The legends first, in the functions' order, then what the
        // functions draw: written function by function, a legend after the
        // average's rows met them or went under them, and the rows were
        // placed only once all had drawn, unknown to the function.
        for (int j = 0; j < subs->Count(); ++j)
            if (auto* f = dynamic_cast<TInterFunction*>(subs->GetItem(j)->Func()))
                if (TPlotList* plots = f->PlotList())
                    plots->DrawLegend(top, bottom, left, right, topLeft, bottomLeft, rightTop, rightBottom);
        for (int j = 0; j < subs->Count(); ++j)
            if (auto* f = dynamic_cast<TObjectFunction*>(subs->GetItem(j)->Func())) {
                f->Draw(top, bottom, left, right, topLeft, bottomLeft, rightTop, rightBottom);
                if (auto* candle = dynamic_cast<TCandleFunction*>(f))
                    for (const TCandleFunction::TPriceLabel& price : candle->MaxMinLabels())
                        labels.Keep(price.Area());
            }
        if (topLeft.x() > left)
            labels.KeepLegend(QRect(QPoint(left, top), QPoint(topLeft.x() - 1, legendBottom - 1)));
        topLeft.setX(left);
        bottomLeft.setX(left);
        rightTop.setX(right);
        rightBottom.setX(right);
        for (int j = subs->Count() - 1; j >= 0; --j)
            if (auto* f = dynamic_cast<TObjectFunction*>(subs->GetItem(j)->Func()))
                f->DrawReverse(top, bottom, left, right, topLeft, bottomLeft, rightTop, rightBottom);
        // The legend texts along the bottom, from either end.
        const int rowBottom = bottom + canvas->TextHeight() - 1;
        if (bottomLeft.x() > left)
            labels.Keep(QRect(QPoint(left, bottom), QPoint(bottomLeft.x() - 1, rowBottom)));
        if (rightBottom.x() < right)
            labels.Keep(QRect(QPoint(rightBottom.x(), bottom), QPoint(right, rowBottom)));
        labels.Write(*canvas, chart->BackColor());
    }
    FDrawingLegends = false;
}

void TChartDraw::SeriesBeforeDraw(ChartSeries* Sender)
{
    TKivoChart* chart = FOwner.data();
    ChartCanvas* canvas = chart ? chart->Canvas() : nullptr;
    if (!Sender || !canvas || !chart->CanClip()) return;
    const ChartAxis* h = Sender->GetHorizAxis();
    const ChartAxis* v = Sender->GetVertAxis();
    if (!h || !v) return;
    const int left = h->IStartPos();
    const int right = h->IEndPos() - chart->BottomAxis()->MaximumOffset();
    // Marks stay off the legend row, whose words are drawn over the chart.
    const int top = dynamic_cast<TMarkSeries*>(Sender) ? LegendBottom(v) : v->IStartPos();
    canvas->ClipRectangle(QRect(QPoint(left, top), QPoint(right, v->IEndPos())));
}

TChartDraw::TPaneLabels* TChartDraw::PaneLabels(const ChartAxis* Axis)
{
    for (TPaneLabels& labels : FPaneLabels)
        if (Axis && labels.Axis() == Axis)
            return &labels;
    return nullptr;
}

TChartDraw::TPaneLabels* TChartDraw::PaneLabelsOf(const ChartSeries* Series)
{
    auto* chart = Series ? dynamic_cast<TKivoChart*>(Series->ParentChart()) : nullptr;
    TChartDraw* draw = chart ? chart->ChartDraw() : nullptr;
    return draw && draw->FDrawingLegends ? draw->PaneLabels(Series->GetVertAxis()) : nullptr;
}

int TChartDraw::LegendBottom(const ChartAxis* Axis) const
{
    const TKivoChart* chart = FOwner.data();
    const QFont font = chart && chart->Prop() ? chart->Prop()->LegendFont().Font : QFont();
    return Axis->IStartPos() + LegendTop + QFontMetrics(font).height();
}

void TChartDraw::SeriesAfterDraw(ChartSeries*)
{
    TKivoChart* chart = FOwner.data();
    ChartCanvas* canvas = chart ? chart->Canvas() : nullptr;
    if (!canvas) return;
    // Back to the plotting area the chart drew the series in.
    canvas->ClipRectangle(chart->ChartRect());
}

int TChartDraw::BarWidth(int Width, int Left, int Right, int n, const ChartAxis* Bottom)
{
    if (n <= 0) return 0;
    const int w = (Width - Right - Left - n) / n;
    // Sized for the bars alone, the bars of a short history (a listing's
    // first days) were wider than their places on the axis, which keeps half
    // a bar left of the first and a bar right of the last: a body ran over
    // the next, and the first was cut at the plot's edge, off its wick.
    const double span = Bottom ? Bottom->Maximum() - Bottom->Minimum() : 0;
    if (!(span > 0)) return w;
    const int pixels = Width - Right - Left - 1 - Bottom->MinimumOffset() - Bottom->MaximumOffset();
    return std::min(w, int(std::floor(pixels / span)));
}

void TChartDraw::ChangeSize()
{
    TKivoChart* chart = FOwner.data();
    if (!chart) return;
    const ChartAxis* bottom = chart->BottomAxis();
    const int n = int(std::nearbyint(bottom->Maximum() - bottom->Minimum()));
    if (n <= 0) return;
    const int w = BarWidth(chart->ChartWidth(), chart->MarginLeft(), chart->MarginRight(), n, bottom);
    chart->SetTag(w);
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        ChartSeries* s = chart->Series(i);
        if (!s->Active()) continue;
        if (auto* candle = dynamic_cast<ChartCandleSeries*>(s))
            candle->SetCandleWidth(w - 1);
        else if (dynamic_cast<ChartVolumeSeries*>(s))
            s->Pen().Width = w;
        else if (auto* bar = dynamic_cast<ChartBarSeries*>(s))
            bar->SetCustomBarWidth(w);
    }
}

QString TChartDraw::AlarmLabelText(const QString& Title, const QString& Time)
{
    if (!Title.isEmpty()) return Title;
    return Time.mid(0, 2) + u':' + Time.mid(2, 2);
}

void TChartDraw::HorizAxisDrawLabel(ChartAxis*, int& X, int& Y, int&, QString& Text, bool&)
{
    TKivoChart* chart = FOwner.data();
    ChartCanvas* canvas = chart ? chart->Canvas() : nullptr;
    if (!chart || !chart->QuoteValue()) return;
    TChartSetupProp* prop = chart->Prop();
    if (!prop) return;
    const int top = chart->LeftAxis()->IStartPos();
    for (int n = 1; n <= 3; ++n) {
        if (Text != QStringLiteral("경보%1").arg(n)) continue;
        if (canvas) {
            canvas->SetPen(ChartPen(clBlack, 2, psSolid));
            canvas->MoveTo(X, Y);
            canvas->LineTo(X, top);
        }
        Text = AlarmLabelText(prop->AlarmTitle(n), prop->AlarmTime(n));
        break;
    }
    if (prop->DateLineVisible() && canvas) {
        canvas->SetPen(ChartPen(prop->DateLineColor(), 1, prop->DateLineStyle()));
        canvas->MoveTo(X, Y);
        canvas->LineTo(X, top);
        canvas->SetPenStyle(psClear);
    }
}

QString TChartDraw::VertLabelText(const QString& Text, bool PaneAxis, int Digits, double Unit)
{
    QString s = Text;
    s.remove(u',');
    bool ok = false;
    double x = s.trimmed().toDouble(&ok);
    if (!ok) x = 0;
    // The values of a pane whose legends take off a multiplier carry it: the
    // axis said "500M" where the legend said "(5,165)". It shows the legend's
    // numbers instead.
    if (Unit > 0 && Unit != 1) {
        x /= Unit;
        s = ChartAxis::LabelText(x);
        s.remove(u',');
    }
    // The sign stays: a net sell shown as its magnitude reads as a buy.
    const double a = std::fabs(x);
    if (a >= 90000000.0) return QString::asprintf("%.0f", x / 1000000.0) + QStringLiteral("M  ");
    if (a > 900000.0 && a < 90000000.0) return QString::asprintf("%.0f", x / 1000.0) + QStringLiteral("K  ");
    if (PaneAxis) return s.rightJustified(10, u' ') + QStringLiteral("  ");
    return QString::asprintf("%.*f", Digits, x) + QStringLiteral("  ");
}

void TChartDraw::VertAxisDrawLabel(ChartAxis* Sender, int& X, int& Y, int&, QString& Text, bool& DrawLabel)
{
    TKivoChart* chart = FOwner.data();
    TQuoteValue* store = chart ? chart->QuoteValue() : nullptr;
    if (!store || !Sender) return;
    TChartSetupProp* prop = chart->Prop();
    DrawLabel = true;
    const int digits = store->Group() ? store->Group()->Float() : 0;
    Text = VertLabelText(Text, Sender->MinimumOffset() == 5, digits, PaneUnit(Sender));
    ChartCanvas* canvas = chart->Canvas();
    if (!prop || !canvas) return;
    // The left labels end at the plotting area's edge, as wide as their room.
    const int edge = chart->MarginLeft();
    canvas->SetFont(Sender->LabelsFont());
    if (prop->LeftLable()) {
        // Y is the label's top: the tick goes to its middle, the value's row,
        // level with the right axis' tick (21 below Y, it marked no value).
        const int at = Y + canvas->TextHeight() / 2;
        const ChartPen saved = canvas->Pen();
        canvas->SetPen(ChartPen(clBlack, 1, psSolid));
        canvas->MoveTo(edge, at);
        canvas->LineTo(edge - 5, at);
        canvas->SetPen(saved);
    }
    // The text is written here, and not near the pane's edges, where it
    // would run into the next pane.
    DrawLabel = false;
    if (Y > Sender->IStartPos() - 10 && Y < Sender->IEndPos() - 30) {
        if (prop->LeftLable()) canvas->TextOut(edge, Y, Text, ChartTextAlign::Right);
        // Its letters, not its whole box: a box reaching a row into the
        // price label's lost numbers whose letters stood clear of it.
        const QFontMetrics metrics = canvas->Painter().fontMetrics();
        const QRect ink =
            metrics.tightBoundingRect(Text).translated(X - metrics.horizontalAdvance(Text), Y + metrics.ascent());
        if (prop->RightLable() && !UnderPriceLabel(Sender, ink))
            canvas->TextOut(X, Y, Text, ChartTextAlign::Right);
    }
}

bool TChartDraw::UnderPriceLabel(const ChartAxis* Axis, const QRect& Label) const
{
    const TChartGroup* group = FChartGroup.data();
    if (!group) return false;
    for (int i = 0; i < group->Count(); ++i) {
        const TChartItem* pane = group->GetItem(i);
        if (pane->RightAxis() != Axis) continue;
        const TSubChartGroup* subs = pane->SubChart();
        for (int j = 0; j < subs->Count(); ++j)
            if (const auto* candle = dynamic_cast<const TCandleFunction*>(subs->GetItem(j)->Func()))
                for (const QRect& row : candle->PriceRows())
                    if (row.intersects(Label)) return true;
    }
    return false;
}

double TChartDraw::PaneUnit(const ChartAxis* Axis) const
{
    const TChartGroup* group = FChartGroup.data();
    if (!group || !Axis) return 1;
    for (int i = 0; i < group->Count(); ++i) {
        const TChartItem* pane = group->GetItem(i);
        if (pane->RightAxis() != Axis) continue;
        // The legend takes off a multiplier above 0, and nothing else.
        double unit = 0;
        const TSubChartGroup* subs = pane->SubChart();
        for (int j = 0; j < subs->Count(); ++j) {
            const TSetupChartItem* item = subs->GetItem(j)->SetupItem();
            if (!item) continue;
            const double m = item->Multiplier() > 0 ? item->Multiplier() : 1;
            if (unit != 0 && m != unit) return 1;  // legends of two units: the values as they are
            unit = m;
        }
        return unit > 0 ? unit : 1;
    }
    return 1;
}

ChartPointerStyle TChartDraw::CandleGetPointerStyle(ChartPointSeries* Sender, int ValueIndex)
{
    if (Sender) Sender->PointerPen().Color = Sender->ValueColor(ValueIndex);
    return ChartPointerStyle::Rectangle;
}

}  // namespace kivo
