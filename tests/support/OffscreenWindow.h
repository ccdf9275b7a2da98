#pragma once

#include <QColor>
#include <QImage>
#include <QQuickWindow>

#include <memory>

class QQuickItem;

namespace tolmaren::test {

// A shown Qt Quick window for one test, with a picture grab and pixel probes.
// Items shown in it should go before it does (declare them after it).
class OffscreenWindow
{
public:
    explicit OffscreenWindow(int width = 320, int height = 240);
    ~OffscreenWindow();

    QQuickWindow *window() const { return m_window.get(); }
    QQuickItem *root() const;
    // Puts an item on the stage, parented to the window's content item.
    void add(QQuickItem *item);

    QImage grab();
    QColor pixel(int x, int y);
    // True when the pixel is within tolerance of the colour on each channel.
    bool pixelIs(int x, int y, const QColor &expected, int tolerance = 8);

private:
    std::unique_ptr<QQuickWindow> m_window;
};

} // namespace tolmaren::test
