/*
 * Hands the newest frame of a video sink to the scene graph. onFrame() stores the frame, raises
 * m_frameDirty and asks for a repaint; updatePaintNode() then picks the software or the texture
 * path, which lowers the flag when it takes the frame. A repaint for another reason, such as a
 * resize, finds the flag down and only sets the rectangle and smoothing again.
 */
#include "platform/video/VideoFrameView.h"

#include "platform/video/SoftwareVideoNode.h"
#include "platform/video/VideoFrameConverter.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRendererInterface>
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
    if (!m_frame.isValid() || width() <= 0 || height() <= 0 || !window()) {
        delete old;
        return nullptr;
    }
    // Chosen anew on each call, since the pixel format can change between frames; each path
    // deletes an old node of the other kind.
    const bool software = window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    if (software && VideoFrameConverter::converts(m_frame.pixelFormat()))
        return updateSoftwareNode(old);
    return updateTextureNode(old);
}

QSGNode *VideoFrameView::updateSoftwareNode(QSGNode *old)
{
    auto *node = old && old->type() == QSGNode::RenderNodeType ? static_cast<SoftwareVideoNode *>(old) : nullptr;
    if (!node) {
        delete old;
        node = new SoftwareVideoNode(window());
        // A new node holds no picture yet, so it needs the current frame even when an earlier node
        // already took it.
        m_frameDirty = true;
    }
    if (std::exchange(m_frameDirty, false))
        node->setFrame(m_frame);
    node->setRect(boundingRect());
    node->setSmooth(smooth());
    return node;
}

// On a GPU the picture is converted there and drawn as a texture.
QSGNode *VideoFrameView::updateTextureNode(QSGNode *old)
{
    auto *node = old && old->type() == QSGNode::GeometryNodeType ? static_cast<QSGImageNode *>(old) : nullptr;
    if (!node) {
        delete old;
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        m_frameDirty = true;
    }
    if (m_frameDirty) {
        m_frameDirty = false;
        const QImage picture = m_frame.toImage();
        // The code below reads the node's texture, so without a picture the node goes and nothing
        // is drawn until another frame comes.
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
