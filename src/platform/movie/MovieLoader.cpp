/*
 * Holds one movie and its clip, which are loaded and dropped together. loadBytes() unloads first
 * and leaves the parsing to a zero timeout, so results arrive by signal after the call returns.
 * finishLoading() then parses, creates and starts the clip, and emits progress, contentChanged and
 * complete in that order. A refused movie ends in failed() with no clip set.
 */
#include "platform/movie/MovieLoader.h"

#include "log/Logger.h"
#include "platform/movie/MovieClip.h"
#include "platform/movie/MovieParser.h"

#include <QPainter>
#include <QPointer>

#include <exception>

namespace tolmaren::platform::movie {

namespace {
const std::shared_ptr<log::ILogger> &logger()
{
    static const auto log = log::Logger::getLogger(QStringLiteral("tolmaren::platform::movie::MovieLoader"));
    return log;
}
} // namespace

MovieLoader::MovieLoader(QObject *parent)
    : IMovieLoader(parent)
{
}

MovieLoader::~MovieLoader()
{
    m_loading.cancel();
}

void MovieLoader::loadBytes(const QByteArray &bytes)
{
    // Also cancels a load still waiting, so of two calls in a row only the second is parsed.
    unload();
    m_pending = bytes;
    m_bytesTotal = bytes.size();
    m_loading = Timeout::after(0, [this] {
        // A listener may throw, or delete the loader and then throw.
        QPointer<MovieLoader> self(this);
        try {
            finishLoading();
        } catch (const std::exception &e) {
            // self is null here if a listener deleted the loader, so the log gets no dangling
            // pointer.
            logger()->error(self.data(), QStringLiteral("loadBytes"), QString::fromUtf8(e.what()));
        } catch (...) {
            logger()->error(self.data(), QStringLiteral("loadBytes"), QStringLiteral("unknown error"));
        }
    }, this);
}

void MovieLoader::unload()
{
    m_loading.cancel();
    m_pending.clear();
    m_bytesLoaded = 0;
    m_bytesTotal = 0;
    m_movie.reset();
    if (m_clip) {
        delete m_clip;
        // Cleared before the signal, so listeners already see isLoaded() as false. Without a clip
        // there is no signal.
        m_clip = nullptr;
        emit contentChanged();
    }
}

IMovieClip *MovieLoader::content() const
{
    return m_clip;
}

double MovieLoader::movieWidth() const
{
    return m_movie ? m_movie->width() : 0;
}

double MovieLoader::movieHeight() const
{
    return m_movie ? m_movie->height() : 0;
}

double MovieLoader::movieFrameRate() const
{
    return m_movie ? m_movie->frameRate : 0;
}

void MovieLoader::render(QPainter *painter) const
{
    if (!m_clip)
        return;
    m_clip->paint(*painter);
}

void MovieLoader::finishLoading()
{
    // The local array keeps the bytes alive while the parser views them, and leaves m_pending free
    // for a load begun by a listener.
    const QByteArray bytes = std::exchange(m_pending, QByteArray());
    std::shared_ptr<const MovieData> movie;
    try {
        movie = std::make_shared<const MovieData>(MovieParser::parse(bytes));
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        logger()->debug(this, QStringLiteral("loadBytes"), QStringLiteral("movie refused: ") + text);
        // Nothing may touch the loader after this, as a listener may have deleted it or begun
        // another load.
        emit failed(text);
        return;
    }
    for (const QString &warning : movie->warnings)
        logger()->warn(this, QStringLiteral("loadBytes"), warning);
    // Movie, byte count and clip are in place before start(), which can already emit
    // contentChanged through the connection below.
    m_movie = movie;
    m_bytesLoaded = bytes.size();
    m_clip = new MovieClip(movie, this);
    connect(m_clip, &MovieClip::displayChanged, this, &IMovieLoader::contentChanged);
    if (logger()->isDebug())
        logger()->debug(this, QStringLiteral("loadBytes"),
                        QStringLiteral("movie loaded: version %1, %2 x %3, %4 frames at %5 fps")
                            .arg(movie->version)
                            .arg(movie->width())
                            .arg(movie->height())
                            .arg(movie->totalFrames)
                            .arg(movie->frameRate));
    m_clip->start();
    // A listener may unload or delete the loader in any of these.
    QPointer<MovieLoader> self(this);
    // Kept only for comparison: a different m_clip after a signal means this content was unloaded,
    // and the remaining signals are dropped.
    const MovieClip *clip = m_clip;
    emit progress(m_bytesLoaded, m_bytesTotal);
    if (!self || m_clip != clip)
        return;
    emit contentChanged();
    if (!self || m_clip != clip)
        return;
    emit complete();
}

} // namespace tolmaren::platform::movie
