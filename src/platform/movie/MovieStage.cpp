/*
 * Paints the content of a movie loader into a Qt Quick item. Three loader signals lead to one
 * refresh step, which copies isLoaded() into m_loaded, emits loadedChanged only when it differs,
 * and asks for a repaint. paint() then takes its rectangle from stageArea() and scales stage
 * pixels into it.
 */
#include "platform/movie/MovieStage.h"

#include "platform/movie/IMovieLoader.h"

#include <QPainter>

namespace tolmaren::platform::movie {

MovieStage::MovieStage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_loader(IMovieLoader::create(this))
{
    setClip(true);
    auto refresh = [this] {
        if (m_loaded != m_loader->isLoaded()) {
            m_loaded = m_loader->isLoaded();
            emit loadedChanged();
        }
        update();
    };
    connect(m_loader, &IMovieLoader::contentChanged, this, refresh);
    connect(m_loader, &IMovieLoader::complete, this, refresh);
    connect(m_loader, &IMovieLoader::failed, this, refresh);
}

MovieStage::~MovieStage() = default;

void MovieStage::setKeepAspectRatio(bool keep)
{
    if (m_keepAspectRatio == keep)
        return;
    m_keepAspectRatio = keep;
    emit keepAspectRatioChanged();
    update();
}

bool MovieStage::isLoaded() const
{
    return m_loaded;
}

QRectF MovieStage::stageArea() const
{
    const double mw = m_loader->movieWidth();
    const double mh = m_loader->movieHeight();
    if (!m_loader->isLoaded() || mw <= 0 || mh <= 0)
        return QRectF();
    if (!m_keepAspectRatio)
        return QRectF(0, 0, width(), height());
    // The smaller ratio fits both sides: a 400 x 200 movie in an 800 x 600 item gets scale 2, so
    // 800 x 400 at (0, 100).
    const double scale = qMin(width() / mw, height() / mh);
    const double w = mw * scale;
    const double h = mh * scale;
    return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

void MovieStage::paint(QPainter *painter)
{
    const QRectF area = stageArea();
    // Also keeps the divisions below from meeting a movie size of zero.
    if (area.isEmpty())
        return;
    painter->save();
    painter->setClipRect(QRectF(0, 0, width(), height()));
    // Moved before scaling, so the offset stays in item units.
    painter->translate(area.topLeft());
    painter->scale(area.width() / m_loader->movieWidth(), area.height() / m_loader->movieHeight());
    m_loader->render(painter);
    painter->restore();
}

} // namespace tolmaren::platform::movie
