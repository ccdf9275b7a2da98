#pragma once

#include "platform/core/Timeout.h"
#include "platform/movie/IMovieLoader.h"

#include <memory>

namespace tolmaren::platform::movie {

class MovieClip;
struct MovieData;

// Our movie runtime: reads the movie's header and tags, runs its frame
// timeline and draws its display list (shapes, pictures, texts, sprites).
// Of the movie's scripts it runs only the simple frame actions. The root
// clip starts playing at frame 1 once loaded, as a movie does.
class MovieLoader : public IMovieLoader
{
    Q_OBJECT
public:
    explicit MovieLoader(QObject *parent = nullptr);
    ~MovieLoader() override;

    void loadBytes(const QByteArray &bytes) override;
    void unload() override;

    bool isLoaded() const override { return m_clip != nullptr; }
    IMovieClip *content() const override;

    double movieWidth() const override;
    double movieHeight() const override;
    double movieFrameRate() const override;

    qint64 bytesLoaded() const override { return m_bytesLoaded; }
    qint64 bytesTotal() const override { return m_bytesTotal; }

    void render(QPainter *painter) const override;

private:
    void finishLoading();

    QByteArray m_pending;
    Timeout m_loading;
    qint64 m_bytesLoaded = 0;
    qint64 m_bytesTotal = 0;
    std::shared_ptr<const MovieData> m_movie;
    MovieClip *m_clip = nullptr;
};

} // namespace tolmaren::platform::movie
