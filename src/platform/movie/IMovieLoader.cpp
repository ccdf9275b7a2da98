/*
 * Ties the loader interface to MovieLoader, the one place here naming it.
 */
#include "platform/movie/IMovieLoader.h"

#include "platform/movie/MovieLoader.h"

namespace tolmaren::platform::movie {

IMovieLoader *IMovieLoader::create(QObject *parent)
{
    return new MovieLoader(parent);
}

} // namespace tolmaren::platform::movie
