#include "controls/code/PickerPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kivo {

namespace {

// One axis: from the control's far edge p, flipped back over the control when
// it would pass the area's end, then kept inside the area.
int PlaceAxis(int p, int pickerSize, int controlSize, int areaStart, int areaSize)
{
    const int areaEnd = areaStart + areaSize;
    int v = p;
    if (v + pickerSize > areaEnd)
        v = p - pickerSize - controlSize;
    // The flip alone may still leave the area (a control near both edges, a
    // screen that does not start at 0): the picker is kept on the screen.
    if (v + pickerSize > areaEnd)
        v = areaEnd - pickerSize;
    return std::max(v, areaStart);
}

}  // namespace

QPoint PickerPlace(const QRect& control, const QSize& picker, const QRect& area)
{
    const QPoint p(control.x() + control.width(), control.y() + control.height());
    return {PlaceAxis(p.x(), picker.width(), control.width(), area.x(), area.width()),
            PlaceAxis(p.y(), picker.height(), control.height(), area.y(), area.height())};
}

void PlacePicker(QWidget* picker, const QWidget* control)
{
    if (!picker || !control)
        return;
    const QRect onScreen(control->mapToGlobal(QPoint(0, 0)), control->size());
    QScreen* screen = control->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), picker->size());
    picker->move(PickerPlace(onScreen, picker->frameGeometry().size(), area));
}

}  // namespace kivo
