#pragma once
// The chart's cursor registry, by number as the chart code keeps cursors: 0
// the default arrow, negative numbers the standard shapes (hand point,
// splits, size-all, ...), and the slots 5 to 9 that the chart package fills
// with its own drawing cursors from the resources ("CUR_PEN0", "CUR_PEN1",
// "CUR_UP", "CUR_DOWN", "CUR_LEFT", "CUR_RIGHT"), each with its hot spot at
// the pen's or the arrow's tip. Application-wide, like the screen's cursor
// list it stands in for. User-interface thread only.
//
//   ChartCursors::RegisterResource(5, "CUR_PEN0");
//   chart.SetChartCursor(5);                 // the pen

#include <QCursor>
#include <QPoint>
#include <QString>

namespace kivo {

class ChartCursors {
public:
    static constexpr int FirstSlot = 5;
    static constexpr int LastSlot = 9;

    // The cursor of a number: a registered slot, a standard shape, or the
    // arrow for anything unknown (an empty slot included).
    static QCursor Cursor(int id);
    // Fills slot (5 to 9); false for other numbers.
    static bool Register(int slot, const QCursor& cursor);
    // Fills slot with the cursor picture of that resource name; false when
    // the slot or the name is unknown.
    static bool RegisterResource(int slot, const QString& name);
    static bool IsRegistered(int slot);
    // Empties every slot.
    static void Reset();

    // The cursor picture of a resource name with its hot spot (a null pixmap
    // when the name is unknown).
    static QCursor ResourceCursor(const QString& name);
    static QPoint HotSpot(const QString& name);
};

}  // namespace kivo
