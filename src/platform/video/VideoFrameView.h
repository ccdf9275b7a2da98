#pragma once

#include <QQuickItem>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

namespace tolmaren::platform::video {

// Shows the pictures of its video sink over its whole size, under every
// renderer, Qt Quick's software renderer too, where Qt 6.4's VideoOutput
// draws black. Under the software renderer a picture is converted to RGB on
// the processor and painted (SoftwareVideoNode); on a GPU it is converted
// there and drawn as a plain texture. A picture is converted when a frame
// is drawn; pictures that come faster than frames are skipped.
class VideoFrameView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVideoSink *videoSink READ videoSink CONSTANT)
public:
    explicit VideoFrameView(QQuickItem *parent = nullptr);
    ~VideoFrameView() override;

    QVideoSink *videoSink() const { return m_sink; }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void releaseResources() override;

private:
    void onFrame(const QVideoFrame &frame);
    QSGNode *updateSoftwareNode(QSGNode *old);
    QSGNode *updateTextureNode(QSGNode *old);

    QVideoSink *m_sink = nullptr;
    QVideoFrame m_frame;
    bool m_frameDirty = false;
};

} // namespace tolmaren::platform::video
