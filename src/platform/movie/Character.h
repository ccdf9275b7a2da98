#pragma once

#include "platform/movie/ColorTransform.h"

#include <QPainterPath>
#include <QTransform>

class QPainter;

namespace tolmaren::platform::movie {

struct Timeline;

// A character of the movie's dictionary: something a timeline places.
// Drawing happens in the character's own coordinates (twips), with the
// painter's transform already set.
class Character
{
public:
    virtual ~Character();

    // Ratio is the place's morph position, 0..65535.
    virtual void paint(QPainter &painter, const ColorTransform &cx, int ratio) const;
    // Adds the area the character covers, mapped by transform, for masks.
    virtual void addOutline(QPainterPath &out, const QTransform &transform, int ratio) const;
    // The frames of a sprite; null for every other character.
    virtual const Timeline *timeline() const;
};

} // namespace tolmaren::platform::movie
