#include "kivoct/chart/UKivoPaneLabels.h"

#include "platform/chart/ChartCanvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <tuple>
#include <utility>

namespace kivo {

void TPaneLabels::SetRoom(const QRect& Area, int LegendBottom)
{
    FArea = Area;
    FLegendBottom = LegendBottom;
}

void TPaneLabels::Keep(const QRect& Rect)
{
    if (Rect.isEmpty())
        return;
    FKept.push_back(Rect);
    FTaken.push_back(Rect);
}

void TPaneLabels::KeepLegend(const QRect& Words)
{
    FLegend = Words;
    Keep(Words);
}

void TPaneLabels::KeepCornerWord(const QRect& Rect)
{
    if (Rect.isEmpty())
        return;
    FCornerWords.push_back(Rect);
    Keep(Rect);
}

void TPaneLabels::KeepLegendLine(const QRect& Words)
{
    if (Words.isEmpty())
        return;
    FLegendLines.push_back(Words);
    FTaken.push_back(Words);
}

bool TPaneLabels::FirstLegend(const void* Legend)
{
    if (std::find(FLegends.begin(), FLegends.end(), Legend) != FLegends.end())
        return false;
    FLegends.push_back(Legend);
    return true;
}

void TPaneLabels::KeepUnderCorner(const QRect& Rect)
{
    if (!Rect.isEmpty())
        FUnderCorner.push_back(Rect);
}

bool TPaneLabels::CornerAsked() const
{
    return std::any_of(FPending.begin(), FPending.end(), [](const TRequest& q) { return q.Corner; });
}

void TPaneLabels::AddLevel(const QRect& Line, int Away, const QStringList& Lines, TColor Colour, const ChartFont& Font,
                           std::optional<int> X, const QString& Owner)
{
    if (Lines.isEmpty())
        return;
    FLines.push_back(Line);
    TRequest& request = Pending(Lines, std::vector<TColor>(size_t(Lines.size()), Colour), Font, Owner);
    request.Line = Line;
    request.Away = Away < 0 ? -1 : 1;
    request.X = X;
}

int TPaneLabels::AddCorner(const QStringList& Lines, const std::vector<TColor>& Colours, const ChartFont& Font,
                           int Right, int Top, const QString& Owner, int Most, ChartCanvas* Canvas)
{
    if (Lines.isEmpty())
        return 0;
    std::vector<TColor> colours = Colours;
    colours.resize(size_t(Lines.size()), clBlack);
    TRequest& q = Pending(Lines, std::move(colours), Font, Owner);
    q.Corner = true;
    q.Right = Right;
    q.Top = Top;
    Measure(q, Canvas);
    // Placed when asked, the legends written: placed once the functions
    // drew, the rows were not known to the function that asked, whose
    // corner point went left past rows left out. In the order asked, where
    // the trader looks for them; the 3 pixels under them part them from the
    // next function's. Where all of them would stand over a bar or a line,
    // the first ones; further left only past texts down to the pane's
    // bottom.
    const int most = Most < 0 ? int(Lines.size()) : std::min(Most, int(Lines.size()));
    bool over = false;
    for (const bool left : {false, true})
        for (int n = most; n > 0 && !q.Placed && !(left && over); --n) {
            const QSize size(*std::max_element(q.Widths.begin(), q.Widths.begin() + n), q.Row * n);
            if ((q.Placed = PlaceCorner(q, size, left, &over)))
                q.Rows = n;
        }
    if (q.Placed)
        FTaken.push_back(q.Placed->adjusted(0, 0, 0, CornerGap));
    for (int i = q.Rows; i < q.Lines.size(); ++i)
        FLeftOut.push_back({QRect(), QRect(), q.Lines[i], q.Owner, QSize(q.Widths[size_t(i)], q.Row)});
    return q.Rows;
}

void TPaneLabels::Measure(TRequest& Request, ChartCanvas* Canvas)
{
    Request.Widths.clear();
    if (Canvas) {
        const ChartFont saved = Canvas->Font();
        Canvas->SetFont(Request.Font);
        for (const QString& line : Request.Lines)
            Request.Widths.push_back(Canvas->TextWidth(line));
        Request.Row = Canvas->TextHeight();
        Canvas->SetFont(saved);
    } else {
        const QFontMetrics metrics(Request.Font.Font);
        for (const QString& line : Request.Lines)
            Request.Widths.push_back(metrics.horizontalAdvance(line));
        Request.Row = metrics.height();
    }
    Request.Size =
        QSize(*std::max_element(Request.Widths.begin(), Request.Widths.end()), Request.Row * int(Request.Lines.size()));
}

TPaneLabels::TRequest& TPaneLabels::Pending(const QStringList& Lines, std::vector<TColor> Colours,
                                            const ChartFont& Font, const QString& Owner)
{
    TRequest& request = FPending.emplace_back();
    request.Lines = Lines;
    request.Colours = std::move(Colours);
    request.Font = Font;
    request.Owner = Owner;
    return request;
}

std::optional<QRect> TPaneLabels::PlaceCorner(const TRequest& Request, QSize Size, bool Left, bool* Over) const
{
    // Ending 5 pixels short of the right; the widest row, not the first,
    // sets the rows' start: a longer "월TC" row ran over the value axis.
    const QRect room(FArea.topLeft(), QPoint(std::min(Request.Right - 6, FArea.right()), FArea.bottom()));
    const auto covered = [&](const QRect& r) -> std::optional<QRect> {
        const QRect wide = r.adjusted(-Gap, 0, Gap, 0);
        for (const QRect& t : FTaken)
            if (wide.intersects(t))
                return t;
        return std::nullopt;
    };
    // Moved down past a text the rows covered the newest bars and the level
    // lines: what stands under their boxes' columns keeps them above it.
    const auto over = [&](const QRect& r) {
        return std::any_of(FUnderCorner.begin(), FUnderCorner.end(), [&](const QRect& u) {
            return u.left() <= r.right() + 2 && u.right() >= r.left() - 2 && u.top() <= r.bottom() + CornerGap;
        });
    };
    const auto fits = [&](const QRect& r) { return room.contains(r); };
    const int x = room.right() - Size.width() + 1, top = std::max(Request.Top, room.top());
    // Lower first, against the right where they are looked for; then further left.
    if (!Left) {
        for (int y = top; y + Size.height() - 1 <= room.bottom(); ++y) {
            const QRect r(QPoint(x, y), Size);
            if (!fits(r))
                break;
            const std::optional<QRect> t = covered(r);
            if (!t && over(r)) {
                *Over = true;
                return std::nullopt;
            }
            if (!t)
                return r;
            y = std::max(y, t->bottom());
        }
        return std::nullopt;
    }
    for (int y = top; y + Size.height() - 1 <= room.bottom(); ++y) {
        QRect r(QPoint(x, y), Size);
        for (std::optional<QRect> t = covered(r); t && fits(r); t = covered(r))
            r.moveRight(t->left() - Gap - 1);
        if (fits(r) && !covered(r) && !over(r))
            return r;
    }
    return std::nullopt;
}

std::optional<QRect> TPaneLabels::PlaceLevel(const TRequest& Request, int* Freedom) const
{
    const QRect room(QPoint(FArea.left(), std::max(FArea.top(), FLegendBottom)), FArea.bottomRight());
    const QRect& line = Request.Line;
    const int level = line.top(), w = Request.Size.width();
    // Its left edge: inside the room, and over its line for half its width at
    // least (or the whole of a shorter line): moved along the other texts it
    // stood over the line's start with other levels' lines nearer.
    const int need = std::min(w, line.width()) / 2;
    const int lowest = std::max(room.left(), line.left() - w + need);
    const int highest = std::min(room.right() - w + 1, line.right() - need + 1);
    int x = Request.X.value_or(line.left());
    if (x < line.left() || x > line.right())
        x = line.left();
    x = std::max(room.left(), std::min(x, room.right() - w));
    // On its side of the line, else on the other, up to two rows of the font
    // away, every pixel nearer tried: a place a few pixels off was clear
    // where the whole rows were not.
    const int reach = 2 * (Request.Row + 2);
    int clear = 0;
    std::optional<QRect> first;
    std::vector<std::pair<int, int>> blocked;
    for (const int side : {Request.Away, -Request.Away})
        for (int off = 0; off <= reach; ++off) {
            const int top = side < 0 ? level - 2 - Request.Size.height() - off : level + 2 + off;
            const int bottom = top + Request.Size.height() - 1;
            if (top < room.top() || bottom > room.bottom())
                break;
            // The left edges at which it would cover a text, or stand about as
            // near another level's line as its own: a trader reads a label as
            // the line nearest it. Across another line, or a row off its own
            // and right against another, it named that one.
            blocked.clear();
            const auto block = [&](int Left, int Right) { blocked.emplace_back(Left - Gap - w + 1, Right + Gap); };
            for (const QRect& t : FTaken)
                if (t.top() <= bottom && t.bottom() >= top)
                    block(t.left(), t.right());
            // A line beyond its own (its own line between them) is no matter.
            // Another line counts over the label's columns only: kept 6
            // pixels off as a text, one ending short of the label left it
            // out where its place by its own line was free.
            const int own = side < 0 ? level - bottom : top - level;
            for (const QRect& l : FLines) {
                const int y = l.top();
                if (y == level || (side < 0 ? y > level : y < level))
                    continue;
                const int near = y < top ? top - y : y > bottom ? y - bottom : 0;
                if (near <= own + Gap / 2)
                    blocked.emplace_back(l.left() - w + 1, l.right());
            }
            std::sort(blocked.begin(), blocked.end());
            // The free left edges, run by run; the first at or right of x,
            // else the last left of it.
            std::optional<int> right, left;
            int from = lowest;
            const auto run = [&](int From, int To) {
                if (From > To)
                    return;
                clear += To - From + 1;
                if (!right && To >= x)
                    right = std::max(From, x);
                if (From <= x)
                    left = std::min(To, x);
            };
            for (const auto& [a, b] : blocked) {
                run(from, std::min(a - 1, highest));
                from = std::max(from, b + 1);
            }
            run(from, highest);
            if (!first && (right || left))
                first = QRect(QPoint(right ? *right : *left, top), Request.Size);
            if (first && !Freedom)
                return first;
        }
    if (Freedom)
        *Freedom = clear;
    return first;
}

void TPaneLabels::Write(ChartCanvas& Canvas, TColor Back)
{
    if (FPending.empty())
        return;
    const ChartFont saved = Canvas.Font();
    for (TRequest& q : FPending)
        if (!q.Corner)
            Measure(q, &Canvas);
    // The corner rows as they were placed, first.
    for (const TRequest& q : FPending)
        if (q.Corner && q.Placed)
            Written(Canvas, Back, q, *q.Placed, q.Rows);
    // Then the level labels, those with the fewest clear places first and the
    // others around them, top to bottom among equals: in the order the
    // functions drew, the last one's labels found their places taken.
    std::vector<std::pair<int, size_t>> order;
    for (size_t k = 0; k < FPending.size(); ++k)
        if (!FPending[k].Corner) {
            int clear = 0;
            PlaceLevel(FPending[k], &clear);
            order.emplace_back(clear, k);
        }
    std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        const QRect& la = FPending[a.second].Line;
        const QRect& lb = FPending[b.second].Line;
        return std::tuple(a.first, la.top(), la.left()) < std::tuple(b.first, lb.top(), lb.left());
    });
    for (const auto& [clear, k] : order) {
        const TRequest& q = FPending[k];
        const std::optional<QRect> r = clear > 0 ? PlaceLevel(q, nullptr) : std::nullopt;
        // A label with no clear place stood over another or named the wrong
        // line: it is left out.
        if (!r) {
            FLeftOut.push_back({QRect(), q.Line, q.Lines.front(), q.Owner, q.Size});
            continue;
        }
        FTaken.push_back(*r);
        Written(Canvas, Back, q, *r, int(q.Lines.size()));
    }
    FPending.clear();
    Canvas.SetFont(saved);
}

void TPaneLabels::Written(ChartCanvas& Canvas, TColor Back, const TRequest& Request, const QRect& Rect, int Rows)
{
    Canvas.SetFont(Request.Font);
    for (int i = 0; i < Rows; ++i) {
        const int y = Rect.top() + i * Request.Row;
        WriteLines(Canvas, Rect.left(), y, {Request.Lines[i]}, Request.Colours[size_t(i)], Back);
        if (Request.Corner) {
            const QSize size(Canvas.TextWidth(Request.Lines[i]), Request.Row);
            FLabels.push_back({QRect(QPoint(Rect.left(), y), size), QRect(), Request.Lines[i], Request.Owner, size});
        }
    }
    if (!Request.Corner)
        FLabels.push_back({Rect, Request.Line, Request.Lines.front(), Request.Owner, Rect.size()});
}

void WriteLines(ChartCanvas& Canvas, int X, int Y, const QStringList& Lines, TColor Colour, TColor Back)
{
    const TColor saved = Canvas.Font().Color;
    Canvas.SetFontColor(Colour);
    const int h = Canvas.TextHeight();
    for (const QString& line : Lines) {
        WriteOnBack(Canvas, X, Y, line, ChartTextAlign::Left, Back);
        Y += h;
    }
    Canvas.SetFontColor(saved);
}

void WriteOnBack(ChartCanvas& Canvas, int X, int Y, const QString& Text, ChartTextAlign Align, TColor Back)
{
    if (Text.isEmpty())
        return;
    // Over the traffic light or the candles the letters of a label in the
    // candles' own red or blue were lost: a box of the pane's background
    // goes under them first.
    const int w = Canvas.TextWidth(Text);
    const int left = Align == ChartTextAlign::Center ? X - w / 2 : Align == ChartTextAlign::Right ? X - w : X;
    QColor box = ChartCanvas::ToQColor(Back);
    box.setAlpha(204);
    QPainter& painter = Canvas.Painter();
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(QRect(left - 2, Y, w + 4, Canvas.TextHeight()), box);
    painter.setCompositionMode(mode);
    Canvas.TextOut(X, Y, Text, Align);
}

}  // namespace kivo
