#pragma once

#include "platform/video/VideoFrameConverter.h"

#include <QImage>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QVideoFrame>

namespace tolmaren::platform::video {

// Draws video pictures with Qt Quick's software renderer: each new picture
// is converted on the processor straight to the size it covers on screen
// and painted once from there, with no texture between. The picture is
// converted when it is drawn, so pictures that come faster than frames are
// skipped, and a redraw of the same picture (a fade) only paints it again.
class SoftwareVideoNode : public QSGRenderNode
{
public:
    explicit SoftwareVideoNode(QQuickWindow *window);

    // A new picture to draw; marks the node for drawing.
    void setFrame(const QVideoFrame &frame);
    void setRect(const QRectF &rect);
    void setSmooth(bool smooth) { m_smooth = smooth; }

    void render(const RenderState *state) override;
    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return m_rect; }

private:
    // The window outlives the nodes of its scene.
    QQuickWindow *m_window;
    VideoFrameConverter m_converter;
    QVideoFrame m_frame;
    bool m_frameNew = false;
    QImage m_picture;
    QRectF m_rect;
    bool m_smooth = true;
};

} // namespace tolmaren::platform::video
