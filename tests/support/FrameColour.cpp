/*
 * Classifies a video frame by its centre pixel, with margins that accept shades near pure red or
 * blue: (200, 40, 40) is Red, (150, 0, 0) is Other.
 */
#include "support/FrameColour.h"

#include <QColor>
#include <QImage>
#include <QVideoFrame>

namespace tolmaren::test {

FrameColour frameColour(const QVideoFrame &frame)
{
    const QImage image = QVideoFrame(frame).toImage();
    // A frame that cannot be turned into an image ends here.
    if (image.isNull())
        return FrameColour::None;
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    if (c.red() > 180 && c.green() < 80 && c.blue() < 80)
        return FrameColour::Red;
    if (c.blue() > 180 && c.red() < 80 && c.green() < 80)
        return FrameColour::Blue;
    return FrameColour::Other;
}

} // namespace tolmaren::test
