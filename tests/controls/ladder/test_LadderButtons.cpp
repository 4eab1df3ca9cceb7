// Which cells make one button, asked of the input and of the painting, in
// every ladder, layout and width: two cells of the summary and tail rows take
// presses as one (a double click across a line inside a button acts once)
// exactly when they lie in one painted block; the look of every cell spans
// the block the grid draws without lines inside; and a press on a cell shows
// its whole button sunken, and no other cell.

#include "controls/ladder/UKivoSpeed2OrderGrid.h"
#include "controls/ladder/UKivoSpeed3OrderGrid.h"
#include "controls/ladder/UKivoSpeed4OrderGrid.h"
#include "controls/ladder/UKivoSpeedGrid.h"
#include "controls/ladder/UKivoSpeedOrderGrid.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace kivo;
using namespace kivo::ladder;

namespace {

using MakeLadder = std::function<std::unique_ptr<TLadderGridBase>()>;

// A ladder in a layout, its summary row shown and 20 price rows.
template <class G, class Style>
MakeLadder Make(Style style)
{
    return [style] {
        auto g = std::make_unique<G>();
        g->SetColumStyle(style);
        if constexpr (requires { g->SetTot5Hoga(true); })
            g->SetTot5Hoga(true);
        g->SetHogaCount(20);
        return std::unique_ptr<TLadderGridBase>(std::move(g));
    };
}

const struct {
    const char* name;
    MakeLadder make;
} kLayouts[] = {
    {"quantity_9", Make<TKivoSpeed2OrderGrid>(cs9Colum)},
    {"quantity_7", Make<TKivoSpeed2OrderGrid>(cs7Colum)},
    {"exchange_11", Make<TKivoSpeed4OrderGrid>(cs9Colum)},
    {"exchange_9", Make<TKivoSpeed4OrderGrid>(cs7Colum)},
    {"market_5", Make<TKivoSpeed3OrderGrid>(TKivoSpeed3OrderGrid::cs5Colum)},
    {"market_7", Make<TKivoSpeed3OrderGrid>(TKivoSpeed3OrderGrid::cs7Colum)},
    {"match_5", Make<TKivoSpeedOrderGrid>(TKivoSpeedOrderGrid::cs5Colum)},
    {"match_7", Make<TKivoSpeedOrderGrid>(TKivoSpeedOrderGrid::cs7Colum)},
    {"raw_5", Make<UKivoSpeedGrid::TKivoSpeedGrid>(UKivoSpeedGrid::cs5Colum)},
    {"raw_7", Make<UKivoSpeedGrid::TKivoSpeedGrid>(UKivoSpeedGrid::cs7Colum)},
};

// The block the grid draws a cell in: its joined block, or the cell alone.
QRect Block(const CellGrid& g, int c, int r)
{
    const QRect joined = g.JoinedRect(c, r);
    return joined.isEmpty() ? g.CellRect(c, r) : joined;
}

bool Sunken(const TCellPaint& s)
{
    return s.EdgeSides != 0 && s.Edge == TEdgeKind::Sunken;
}

std::string At(int c, int r)
{
    return "(" + std::to_string(c) + ", " + std::to_string(r) + ")";
}

}  // namespace

TEST(LadderButtons, OneButtonByTheInputIsOneBlockByThePainting)
{
    for (const auto& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        const std::unique_ptr<TLadderGridBase> g = layout.make();
        g->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(g.get()));
        std::vector<int> buttonRows;
        for (int r : {g->SummaryRow(), g->TailerRow()})
            if (r >= 0)
                buttonRows.push_back(r);
        ASSERT_FALSE(buttonRows.empty());
        // The pressed look is checked on a price row too: a press there is on no button.
        std::vector<int> pressRows = buttonRows;
        pressRows.push_back(g->RowOfIndex(3));
        const int cols = g->ColCount();
        for (int width : {260, 380, 540, 700}) {
            SCOPED_TRACE(width);
            g->resize(width, 600);
            for (int r = 0; r < g->RowCount(); ++r)
                for (int c = 0; c < cols; ++c)
                    EXPECT_EQ(g->CellSpec(c, r).Rect, Block(*g, c, r)) << "look of " << At(c, r);
            for (int r1 : buttonRows)
                for (int c1 = 0; c1 < cols; ++c1)
                    for (int r2 : buttonRows)
                        for (int c2 = 0; c2 < cols; ++c2)
                            EXPECT_EQ(g->OneTarget(c1, r1, c2, r2), Block(*g, c1, r1).contains(g->CellRect(c2, r2)))
                                << At(c1, r1) << " and " << At(c2, r2);
            for (int pr : pressRows)
                for (int pc = 0; pc < cols; ++pc) {
                    const QPoint at = g->CellRect(pc, pr).center();
                    QTest::mousePress(g->windowHandle(), Qt::LeftButton, {}, at);
                    const bool pressed = g->Core().FPushCol == pc && g->Core().FPushRow == pr;
                    for (int r : pressRows)
                        for (int c = 0; c < cols; ++c)
                            EXPECT_EQ(Sunken(g->CellSpec(c, r)), pressed && g->OneTarget(c, r, pc, pr))
                                << At(c, r) << " while " << At(pc, pr) << " is pressed";
                    QTest::mouseRelease(g->windowHandle(), Qt::LeftButton, {}, at);
                }
        }
    }
}
