/*
 * Turns encoded bytes into a picture on a pool thread and draws it as one scene graph texture.
 * setSource() starts a decode, its watcher calls onDecoded() back on the control's thread, and
 * that stores the image and marks the texture dirty for updatePaintNode() to upload. A held
 * m_watcher marks a decode as under way, so dropping it cancels. Decoding and painting both take
 * their rectangle from shownRect(), which keeps their sizes in step.
 */
#include "platform/ui/ImageControl.h"

#include "platform/ui/AspectFit.h"
#include "platform/ui/RendererChoice.h"

#include <QBuffer>
#include <QImageReader>
#include <QPromise>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QThreadPool>

namespace tolmaren::platform {

ImageControl::ImageControl(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

ImageControl::~ImageControl()
{
    // A decode still running finishes into a promise nobody reads.
    cancelDecode();
}

void ImageControl::setScaleMode(const QString &mode)
{
    if (mode == m_scaleMode)
        return;
    m_scaleMode = mode;
    update();
    emit scaleModeChanged();
}

QRect ImageControl::shownRect(const QSize &source, const QSizeF &box, bool stretch)
{
    // Written as negations so that a not-a-number side also gives an empty rectangle.
    if (source.isEmpty() || !(box.width() >= 1) || !(box.height() >= 1))
        return {};
    const QSize whole(qRound(box.width()), qRound(box.height()));
    if (stretch)
        return QRect(QPoint(0, 0), whole);
    const QRectF fit = AspectFit::fitToAspectRatio(box.width(), box.height(), source.width(), source.height());
    // A 400x300 source in a 200x200 box fits as 200x150 and stands at (0, 25). The lower bound
    // keeps a very thin picture at least one pixel thick.
    const QSize size(qBound(1, qRound(fit.width()), whole.width()), qBound(1, qRound(fit.height()), whole.height()));
    return QRect(QPoint((whole.width() - size.width()) / 2, (whole.height() - size.height()) / 2), size);
}

ImageControl::Decoded ImageControl::decode(const QByteArray &bytes, const QSizeF &box, bool stretch, bool scaleUp)
{
    Decoded result;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    result.sourceSize = reader.size();
    const QSize target = shownRect(result.sourceSize, box, stretch).size();
    // Pictures larger than their box are decoded at the size they are shown.
    if (!target.isEmpty() && target.width() <= result.sourceSize.width() && target.height() <= result.sourceSize.height())
        reader.setScaledSize(target);
    result.image = reader.read();
    if (result.image.isNull()) {
        result.error = reader.errorString();
        return result;
    }
    // A format that cannot tell its size beforehand leaves target empty, so its picture stays at
    // full size and only the reported size is filled in here.
    if (!result.sourceSize.isValid())
        result.sourceSize = result.image.size();
    result.image.convertTo(result.image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // Pictures the reader could not scale down, and smaller ones, are scaled here.
    const auto pixels = [](const QSize &s) { return qint64(s.width()) * s.height(); };
    const QSize held = result.image.size();
    // A 100x75 picture in a 400x400 box has a 400x300 target: it is enlarged only with scaleUp,
    // while shrinking does not depend on that flag.
    const bool down = target.width() <= held.width() && target.height() <= held.height();
    if (!target.isEmpty() && held != target && (down || (scaleUp && pixels(target) <= MAX_SCALED_UP_PIXELS)))
        result.image = result.image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return result;
}

void ImageControl::cancelDecode()
{
    if (!m_watcher)
        return;
    m_watcher->disconnect(this);
    m_watcher.reset();
}

void ImageControl::clear()
{
    cancelDecode();
    const bool hadPicture = !m_image.isNull();
    m_image = QImage();
    m_sourceSize = QSize();
    if (hadPicture)
        update();
    if (m_ready) {
        m_ready = false;
        emit readyChanged();
    }
}

void ImageControl::setSource(const QByteArray &bytes)
{
    if (m_ready) {
        m_ready = false;
        emit readyChanged();
    }
    cancelDecode();
    m_watcher = std::make_unique<QFutureWatcher<Decoded>>();
    // Connected before setFuture(), or a quick decode could finish unnoticed.
    connect(m_watcher.get(), &QFutureWatcherBase::finished, this, &ImageControl::onDecoded);

    auto promise = std::make_shared<QPromise<Decoded>>();
    m_watcher->setFuture(promise->future());
    // The job gets copies and no pointer to the control, which may be destroyed first. A later
    // resize is met by scaling at paint time, not by decoding again.
    const QSizeF box = size();
    const bool stretch = stretches();
    const bool scaleUp = RendererChoice::drawsInSoftware();
    QThreadPool::globalInstance()->start([promise, bytes, box, stretch, scaleUp] {
        promise->start();
        promise->addResult(decode(bytes, box, stretch, scaleUp));
        promise->finish();
    });
}

void ImageControl::onDecoded()
{
    // The watcher is inside its own signal: it goes from the event loop.
    QFutureWatcher<Decoded> *watcher = m_watcher.release();
    watcher->deleteLater();
    // result() needs a stored result, so a future that ended without one becomes an empty Decoded
    // and is reported as a failure.
    const Decoded result = watcher->future().resultCount() > 0 ? watcher->future().result() : Decoded{};
    if (result.image.isNull()) {
        emit failed(result.error.isEmpty() ? QStringLiteral("picture does not decode") : result.error);
        return;
    }
    m_image = result.image;
    m_sourceSize = result.sourceSize;
    m_textureDirty = true;
    update();
    m_ready = true;
    emit readyChanged();
    emit ready();
}

QRectF ImageControl::paintedRect() const
{
    if (m_image.isNull())
        return {};
    // Uses the source's size, not the held image's: a picture decoded stretched still gets its
    // true proportions after a switch to letterbox.
    return shownRect(m_sourceSize, size(), stretches());
}

// Under the threaded render loop this runs on the render thread while the UI thread waits, so the
// members are read without a lock.
QSGNode *ImageControl::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    const QRectF rect = paintedRect();
    if (m_image.isNull() || rect.isEmpty() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        // A new node has no texture yet, even when the image itself has not changed.
        m_textureDirty = true;
    }
    if (m_textureDirty) {
        node->setTexture(window()->createTextureFromImage(m_image));
        m_textureDirty = false;
    }
    node->setRect(rect);
    node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(m_image.size())));
    node->setFiltering(QSGTexture::Linear);
    return node;
}

void ImageControl::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

} // namespace tolmaren::platform
