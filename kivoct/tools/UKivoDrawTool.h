#pragma once
// The points of a free-hand pencil stroke, in axis values (x: bar position,
// y: value of the stroke's vertical axis). The drawing tool records them while
// the user draws and each pencil drawing keeps its own copy, so the stroke
// stays on its bars and prices when the chart scrolls or rescales.
// User-interface thread only, like the drawing tool.

#include <QPointF>

#include <vector>

namespace kivo {

class TPoints {
public:
    TPoints() = default;
    virtual ~TPoints() { TPoints::Clear(); }
    TPoints(const TPoints&) = delete;
    TPoints& operator=(const TPoints&) = delete;

    // Frees every point and empties the list.
    virtual void Clear() { FList.clear(); }
    // Index of the new point.
    int AddPoint(double X, double Y);
    // Appends a copy of every point of Points (the list is not cleared first).
    void Assign(const TPoints& Points);
    // The point, or (0, 0) for an index outside the list.
    QPointF Point(int Index) const;
    // Moves every point by By.
    void Translate(const QPointF& By);
    int Count() const { return int(FList.size()); }

private:
    std::vector<QPointF> FList;
};

}  // namespace kivo
