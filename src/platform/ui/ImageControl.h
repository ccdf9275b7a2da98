#pragma once

#include <QByteArray>
#include <QFutureWatcher>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tolmaren::platform {

// An image control fed with downloaded bytes: it decodes them (JPEG, PNG,
// the first frame of a GIF) away from the UI thread, reports ready() or
// failed(), and shows the picture letterboxed (the largest centred box of
// its proportions) or stretched over its whole size. A still picture costs
// nothing per frame: it is one texture, redrawn only when it or the control
// changes. A picture larger than it is shown decodes at the whole pixels it
// covers; under the software renderer a smaller one is also scaled up once as
// it decodes, so that a fade blends it pixel for pixel instead of scaling it
// again at every frame (a GPU scales it for nothing).
class ImageControl : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString scaleMode READ scaleMode WRITE setScaleMode NOTIFY scaleModeChanged)
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
public:
    static constexpr const char *LETTERBOX = "letterbox";
    static constexpr const char *STRETCH = "stretch";

    explicit ImageControl(QQuickItem *parent = nullptr);
    ~ImageControl() override;

    QString scaleMode() const { return m_scaleMode; }
    // "letterbox" (the default) or "stretch"; any other text letterboxes.
    void setScaleMode(const QString &mode);

    // Decodes the bytes; the picture shown so far stays until the new one
    // is ready. A later source replaces a decode still under way.
    void setSource(const QByteArray &bytes);
    bool isReady() const { return m_ready; }
    bool isDecoding() const { return bool(m_watcher); }
    // Forgets a decode under way: it reports nothing.
    void cancelDecode();
    // Lets go of the decoded picture and any decode under way; the control
    // shows nothing until the next source is ready.
    void clear();

    // The picture's own size, the size it is held at, and where it is drawn
    // in the control.
    QSize sourceSize() const { return m_sourceSize; }
    QSize imageSize() const { return m_image.size(); }
    QRectF paintedRect() const;

    // The whole pixels of a box a picture of the source size covers: the
    // box when stretched, else its largest centred rectangle of the
    // source's proportions. Empty for an empty box or source.
    static QRect shownRect(const QSize &source, const QSizeF &box, bool stretch);
    // Pictures smaller than their box are scaled up at decode time up to
    // this many pixels (a 4K screen); beyond it they are drawn scaled.
    static constexpr qint64 MAX_SCALED_UP_PIXELS = 3840 * 2160;

    // Decodes bytes into a picture no larger than shownRect() gives for the
    // box (an invalid box: full size), and of that size when it may be
    // scaled up. Safe on any thread.
    struct Decoded {
        QImage image;
        QSize sourceSize;
        QString error;
    };
    static Decoded decode(const QByteArray &bytes, const QSizeF &box, bool stretch, bool scaleUp);

signals:
    void scaleModeChanged();
    void readyChanged();
    // The picture of the last source is decoded and shown.
    void ready();
    // The last source does not decode.
    void failed(const QString &message);

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void onDecoded();
    bool stretches() const { return m_scaleMode == QLatin1String(STRETCH); }

    QString m_scaleMode = QString::fromLatin1(LETTERBOX);
    QImage m_image;
    QSize m_sourceSize;
    bool m_ready = false;
    bool m_textureDirty = false;
    std::unique_ptr<QFutureWatcher<Decoded>> m_watcher;
};

} // namespace tolmaren::platform
