/*
 * Paints video frames through the QPainter of Qt Quick's software renderer. The setters store
 * their value and mark the node dirty; render() converts the stored frame if it is new or its size
 * on screen has changed, keeps the result and paints it.
 */
#include "platform/video/SoftwareVideoNode.h"

#include <QPainter>
#include <QSGRendererInterface>

#include <cmath>

namespace tolmaren::platform::video {

SoftwareVideoNode::SoftwareVideoNode(QQuickWindow *window)
    : m_window(window)
{
}

void SoftwareVideoNode::setFrame(const QVideoFrame &frame)
{
    m_frame = frame;
    m_frameNew = true;
    markDirty(QSGNode::DirtyMaterial);
}

void SoftwareVideoNode::setRect(const QRectF &rect)
{
    if (rect == m_rect)
        return;
    m_rect = rect;
    markDirty(QSGNode::DirtyGeometry);
}

void SoftwareVideoNode::render(const RenderState *state)
{
    if (!m_window || m_rect.isEmpty())
        return;
    auto *painter = static_cast<QPainter *>(
        m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
    if (!painter)
        return;
    const QTransform transform = matrix()->toTransform();
    // Turned or sheared: the painter draws the picture at the node's size.
    const bool axisAligned = transform.type() <= QTransform::TxScale;
    const QRectF onScreen = transform.mapRect(m_rect);
    // A 640x360 rectangle under a scale of 1.5 asks for a 960x540 picture, which is then drawn
    // pixel for pixel.
    const QSize size = axisAligned ? QSize(int(std::lround(onScreen.width())), int(std::lround(onScreen.height())))
                                   : m_rect.size().toSize();
    if (size.isEmpty())
        return;
    // A failed conversion leaves m_picture null; its empty size differs from the wanted one, so
    // the next render tries again even without a new frame.
    if (m_frameNew || m_picture.size() != size) {
        // The picture drawn last is let go first, so that its buffer is
        // written in place.
        QImage picture = std::exchange(m_picture, QImage());
        if (m_converter.convert(m_frame, size, picture))
            m_picture = std::move(picture);
        m_frameNew = false;
    }
    if (m_picture.isNull())
        return;
    const QRegion *clip = state->clipRegion();
    if (clip && !clip->isEmpty())
        painter->setClipRegion(*clip, Qt::ReplaceClip);
    painter->setOpacity(inheritedOpacity());
    if (axisAligned) {
        // onScreen already holds the mapped position, so the transform must not apply twice; whole
        // pixel positions keep the picture from being resampled.
        painter->setTransform(QTransform());
        painter->drawImage(QPointF(std::round(onScreen.x()), std::round(onScreen.y())), m_picture);
    } else {
        painter->setTransform(transform);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, m_smooth);
        painter->drawImage(m_rect, m_picture);
    }
}

} // namespace tolmaren::platform::video
