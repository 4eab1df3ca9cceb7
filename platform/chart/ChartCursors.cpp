/*
 * Turns cursor numbers into QCursor objects. Numbers from FirstSlot to LastSlot read a shared
 * table that Register and RegisterResource fill, and other numbers map to Qt's standard shapes.
 * Resource cursors are built from a picture and a hot spot, and a null pixmap signals failure
 * along that path.
 */
#include "platform/chart/ChartCursors.h"

#include "platform/chart/ChartResources.h"
#include "platform/chart/ChartTypes.h"

#include <QPixmap>

#include <array>
#include <optional>

namespace kivo {

namespace {

// Five optional entries for slots 5 to 9, indexed by slot - FirstSlot, so slot 7 is entry 2. An
// entry without a value means the slot is empty. The table is created on first use.
std::array<std::optional<QCursor>, ChartCursors::LastSlot - ChartCursors::FirstSlot + 1>& Slots() {
    static std::array<std::optional<QCursor>, ChartCursors::LastSlot - ChartCursors::FirstSlot + 1> table;
    return table;
}

Qt::CursorShape StandardShape(int id) {
    switch (id) {
        case crArrow: return Qt::ArrowCursor;
        case crCross: return Qt::CrossCursor;
        case crIBeam: return Qt::IBeamCursor;
        // Qt names the diagonals by their slant: BDiag runs from bottom left to top right, FDiag
        // from top left to bottom right.
        case crSizeNESW: return Qt::SizeBDiagCursor;
        case crSizeNS: return Qt::SizeVerCursor;
        case crSizeNWSE: return Qt::SizeFDiagCursor;
        case crSizeWE: return Qt::SizeHorCursor;
        case crUpArrow: return Qt::UpArrowCursor;
        case crHourGlass: return Qt::WaitCursor;
        case crHSplit: return Qt::SplitHCursor;
        case crVSplit: return Qt::SplitVCursor;
        case crNo: return Qt::ForbiddenCursor;
        case crHandPoint: return Qt::PointingHandCursor;
        case crSizeAll: return Qt::SizeAllCursor;
        default: return Qt::ArrowCursor;
    }
}

}  // namespace

QCursor ChartCursors::Cursor(int id) {
    if (id >= FirstSlot && id <= LastSlot) {
        const auto& slot = Slots()[size_t(id - FirstSlot)];
        // An empty slot gives the arrow, so callers needn't check IsRegistered first.
        return slot ? *slot : QCursor(Qt::ArrowCursor);
    }
    return QCursor(StandardShape(id));
}

bool ChartCursors::Register(int slot, const QCursor& cursor) {
    if (slot < FirstSlot || slot > LastSlot) return false;
    Slots()[size_t(slot - FirstSlot)] = cursor;
    return true;
}

bool ChartCursors::RegisterResource(int slot, const QString& name) {
    if (slot < FirstSlot || slot > LastSlot) return false;
    const QCursor c = ResourceCursor(name);
    // ResourceCursor returns a default cursor, which has no pixmap, for an unknown name or missing
    // picture. Returning here leaves the slot's previous cursor in place.
    if (c.pixmap().isNull()) return false;
    return Register(slot, c);
}

bool ChartCursors::IsRegistered(int slot) {
    return slot >= FirstSlot && slot <= LastSlot && Slots()[size_t(slot - FirstSlot)].has_value();
}

void ChartCursors::Reset() {
    for (auto& s : Slots()) s.reset();
}

QPoint ChartCursors::HotSpot(const QString& name) {
    // The tips as art/ChartArt.cpp draws them on 32 x 32 pictures.
    if (name == QLatin1String("CUR_PEN0") || name == QLatin1String("CUR_PEN1")) return QPoint(2, 29);
    if (name == QLatin1String("CUR_UP")) return QPoint(15, 1);
    if (name == QLatin1String("CUR_DOWN")) return QPoint(15, 30);
    if (name == QLatin1String("CUR_LEFT")) return QPoint(1, 15);
    if (name == QLatin1String("CUR_RIGHT")) return QPoint(30, 15);
    // For a negative hot spot QCursor uses the centre of the pixmap, so other names get a centred
    // one.
    return QPoint(-1, -1);
}

QCursor ChartCursors::ResourceCursor(const QString& name) {
    if (!ChartResources::CursorNames().contains(name)) return QCursor();
    const QImage image = ChartResources::Picture(name);
    if (image.isNull()) return QCursor();
    const QPoint hot = HotSpot(name);
    return QCursor(QPixmap::fromImage(image), hot.x(), hot.y());
}

}  // namespace kivo
