#pragma once
// Image point series: a picture at every point instead of a figure, stretched
// to the pointer size (drawn at its own size when the two agree), transparent
// when ImageTransparent is set; a handler may give each point its own picture.
// The chart package's mark series derive from it and draw their own stacks of
// pictures in DrawValue. User-interface thread only.

#include "platform/chart/ChartPointSeries.h"

#include <QImage>

namespace kivo {

class ChartImagePointSeries : public ChartPointSeries {
public:
    using GetImageHandler = std::function<void(ChartImagePointSeries* sender, int index, QImage& image)>;

    explicit ChartImagePointSeries(QObject* owner = nullptr);

    QImage& ImagePoint() { return image_; }
    void SetImagePoint(const QImage& image);
    bool ImageTransparent() const { return transparent_; }
    void SetImageTransparent(bool value);
    void SetOnGetImage(GetImageHandler handler) { onGetImage_ = std::move(handler); }
    const GetImageHandler& OnGetImage() const { return onGetImage_; }

protected:
    void DrawValue(int index) override;

private:
    QImage image_;
    bool transparent_ = false;
    GetImageHandler onGetImage_;
};

}  // namespace kivo
