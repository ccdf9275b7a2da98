/*
 * Decides whether a picture shows a given string by drawing that string a second time and
 * comparing pixels, so no text recognition is involved. The item supplies position, size and text
 * properties, and the grab supplies the background colour. Both feed a reference item in a second
 * offscreen window. The two pictures are then compared inside the padding, and the first pixel out
 * of tolerance ends the check.
 */
#include "support/TextGrab.h"

#include "support/OffscreenWindow.h"

#include <QQuickItem>
#include <QQmlComponent>
#include <QQmlEngine>

#include <cstdlib>
#include <memory>

namespace tolmaren::test {

namespace {
bool close(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}
} // namespace

bool grabShowsText(const QImage &grab, QQuickItem *textItem, const QString &expected, int tolerance)
{
    if (!textItem || grab.isNull() || !textItem->isVisible())
        return false;
    const QPointF origin = textItem->mapToScene(QPointF(0, 0));
    // Scene coordinates are used directly as grab pixels, so the grab must be of the whole scene
    // at one pixel per unit. Sizes round up: a width of 50.2 gives 51 columns.
    const QRect area(origin.toPoint(), QSize(qCeil(textItem->width()), qCeil(textItem->height())));
    if (area.isEmpty() || !grab.rect().contains(area))
        return false;
    // Only the content box is compared: padding may hold a frame.
    const auto pad = [textItem](const char *name) { return qCeil(textItem->property(name).toReal()); };
    const QRect content = area.adjusted(pad("leftPadding"), pad("topPadding"), -pad("rightPadding"), -pad("bottomPadding"));
    if (content.isEmpty())
        return false;
    const QColor background = grab.pixelColor(content.topLeft());

    OffscreenWindow ref(area.width() + 2, area.height() + 2);
    ref.window()->setColor(background);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    const bool input = textItem->inherits("QQuickTextInput");
    // PlainText makes markup characters in the expected string draw literally.
    component.setData(input ? "import QtQuick\nTextInput {}" : "import QtQuick\nText { textFormat: Text.PlainText }", QUrl());
    std::unique_ptr<QObject> object(component.create());
    auto *text = qobject_cast<QQuickItem *>(object.get());
    if (!text)
        return false;
    for (const char *name : {"font", "color", "horizontalAlignment", "verticalAlignment", "leftPadding",
                             "rightPadding", "topPadding", "bottomPadding", "wrapMode", "elide", "clip"}) {
        const QVariant v = textItem->property(name);
        if (v.isValid())
            text->setProperty(name, v);
    }
    text->setProperty("text", expected);
    text->setSize(textItem->size());
    // Same sub-pixel phase as the original, so glyphs rasterise alike.
    text->setPosition(origin - QPointF(area.topLeft()));
    ref.add(text);
    const QImage drawn = ref.grab();

    // Counts reference pixels that stand out from the background. Without it, text drawn in the
    // background colour would pass as shown.
    int inked = 0;
    for (int y = content.top(); y <= content.bottom(); ++y)
        for (int x = content.left(); x <= content.right(); ++x) {
            const QColor want = drawn.pixelColor(x - area.x(), y - area.y());
            if (!close(grab.pixelColor(x, y), want, tolerance))
                return false;
            if (!close(want, background, tolerance))
                ++inked;
        }
    // An empty expectation matches an empty box; otherwise ink must show.
    return expected.trimmed().isEmpty() || inked > 0;
}

} // namespace tolmaren::test
