/*
 * Keeps the newest frame of the video sink and paints it as a texture. onFrame() stores the frame,
 * raises m_frameDirty and asks for a repaint; updatePaintNode() then converts the frame and
 * uploads it. A repaint without a new frame reuses the texture.
 */
#include "platform/video/VideoFrameView.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QVideoSink>

namespace tolmaren::platform::video {

VideoFrameView::VideoFrameView(QQuickItem *parent)
    : QQuickItem(parent)
    , m_sink(new QVideoSink(this))
{
    setFlag(ItemHasContents, true);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &VideoFrameView::onFrame);
}

VideoFrameView::~VideoFrameView() = default;

void VideoFrameView::onFrame(const QVideoFrame &frame)
{
    m_frame = frame;
    m_frameDirty = true;
    update();
}

QSGNode *VideoFrameView::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (!m_frame.isValid() || width() <= 0 || height() <= 0 || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        // Owning, the node deletes the old texture when it gets the next one.
        node->setOwnsTexture(true);
        // A new node has no texture, and texture() is dereferenced below, so the upload is forced
        // even when the frame was already shown.
        m_frameDirty = true;
    }
    if (m_frameDirty) {
        m_frameDirty = false;
        const QImage picture = m_frame.toImage();
        if (picture.isNull()) {
            delete node;
            return nullptr;
        }
        node->setTexture(window()->createTextureFromImage(picture));
    }
    node->setRect(boundingRect());
    node->setSourceRect(QRectF(QPointF(0, 0), node->texture()->textureSize()));
    node->setFiltering(smooth() ? QSGTexture::Linear : QSGTexture::Nearest);
    return node;
}

void VideoFrameView::releaseResources()
{
    // The node and its texture go with the window; the next frame makes new ones.
    m_frameDirty = true;
}

} // namespace tolmaren::platform::video
