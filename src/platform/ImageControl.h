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
// changes.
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

    // The picture's own size, and where it is drawn in the control.
    QSize sourceSize() const { return m_sourceSize; }
    QRectF paintedRect() const;

    // Decodes bytes into a picture no larger than needed for the box (an
    // invalid box: full size). Safe on any thread.
    struct Decoded {
        QImage image;
        QSize sourceSize;
        QString error;
    };
    static Decoded decode(const QByteArray &bytes, const QSizeF &box, bool stretch);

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
