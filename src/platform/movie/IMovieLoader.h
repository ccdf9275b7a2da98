#pragma once

#include <QByteArray>
#include <QObject>

class QPainter;

namespace tolmaren::platform::movie {

class IMovieClip;

// Runs an animated movie from its bytes. The result comes later through the
// event loop, never inside loadBytes(): progress() and complete(), or
// failed() with a text. A fuller runtime replaces ours behind this
// interface (see create()).
class IMovieLoader : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~IMovieLoader() override = default;

    // The application's movie runtime.
    static IMovieLoader *create(QObject *parent = nullptr);

    // Drops what was loaded or loading and starts loading bytes.
    virtual void loadBytes(const QByteArray &bytes) = 0;
    // Drops what was loaded or loading; nothing is reported for it.
    virtual void unload() = 0;

    virtual bool isLoaded() const = 0;
    // The root clip once loaded, else null; owned by the loader.
    virtual IMovieClip *content() const = 0;

    // Of the loaded movie (0 before): its authored stage size in pixels and
    // its own frame rate.
    virtual double movieWidth() const = 0;
    virtual double movieHeight() const = 0;
    virtual double movieFrameRate() const = 0;

    virtual qint64 bytesLoaded() const = 0;
    virtual qint64 bytesTotal() const = 0;

    // Draws the movie's stage at its current frame, in stage pixels from
    // (0, 0) to (movieWidth, movieHeight). Draws nothing before loading.
    virtual void render(QPainter *painter) const = 0;

signals:
    void progress(qint64 bytesLoaded, qint64 bytesTotal);
    void complete();
    void failed(const QString &text);
    // Something on the stage changed: redraw.
    void contentChanged();
};

} // namespace tolmaren::platform::movie
