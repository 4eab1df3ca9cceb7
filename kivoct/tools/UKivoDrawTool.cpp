/*
 * Keeps a growable list of points in which indexes follow insertion order, with bounds-checked
 * reading and shifting of the whole list.
 */
#include "kivoct/tools/UKivoDrawTool.h"

namespace kivo {

int TPoints::AddPoint(double X, double Y)
{
    FList.emplace_back(X, Y);
    return int(FList.size()) - 1;
}

void TPoints::Assign(const TPoints& Points)
{
    if (&Points == this) {
        // Inserting a vector's own range into itself is undefined, so a copy is appended, doubling
        // the list.
        const std::vector<QPointF> copy = FList;
        FList.insert(FList.end(), copy.begin(), copy.end());
        return;
    }
    FList.insert(FList.end(), Points.FList.begin(), Points.FList.end());
}

QPointF TPoints::Point(int Index) const
{
    if (Index < 0 || Index >= int(FList.size())) return QPointF(0, 0);
    return FList[size_t(Index)];
}

void TPoints::Translate(const QPointF& By)
{
    for (QPointF& p : FList) p += By;
}

}  // namespace kivo
