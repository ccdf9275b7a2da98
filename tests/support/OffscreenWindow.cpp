#include "support/OffscreenWindow.h"

#include <QQuickItem>
#include <QTest>

#include <cstdlib>

namespace tolmaren::test {

OffscreenWindow::OffscreenWindow(int width, int height)
    : m_window(std::make_unique<QQuickWindow>())
{
    m_window->setColor(Qt::black);
    m_window->resize(width, height);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("test window was not exposed");
}

OffscreenWindow::~OffscreenWindow()
{
    // The software renderer keeps the textures of pictures shown in a window
    // past the window unless the scene graph lets them go first: items gone
    // by now are released and one more frame frees their textures.
    if (m_window->isExposed()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_window->releaseResources();
        m_window->grabWindow();
    }
}

QQuickItem *OffscreenWindow::root() const
{
    return m_window->contentItem();
}

void OffscreenWindow::add(QQuickItem *item)
{
    item->setParentItem(m_window->contentItem());
}

QImage OffscreenWindow::grab()
{
    return m_window->grabWindow();
}

QColor OffscreenWindow::pixel(int x, int y)
{
    const QImage img = grab();
    return img.isNull() ? QColor() : img.pixelColor(x, y);
}

bool OffscreenWindow::pixelIs(int x, int y, const QColor &expected, int tolerance)
{
    const QColor c = pixel(x, y);
    return c.isValid() && std::abs(c.red() - expected.red()) <= tolerance
        && std::abs(c.green() - expected.green()) <= tolerance && std::abs(c.blue() - expected.blue()) <= tolerance;
}

} // namespace tolmaren::test
