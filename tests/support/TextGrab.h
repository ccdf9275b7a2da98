#pragma once

#include <QImage>
#include <QString>

class QQuickItem;

namespace tolmaren::test {

// True when the grab shows `expected` where the Text item stands: the item's
// area of the grab matches a Text of the same font, colour, alignment and
// padding drawn with `expected` on the colour found at the area's top-left
// corner. Meant for text on a plain background, offscreen (software).
bool grabShowsText(const QImage &grab, QQuickItem *textItem, const QString &expected, int tolerance = 24);

} // namespace tolmaren::test
