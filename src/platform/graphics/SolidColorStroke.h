#pragma once

#include "platform/graphics/SameNumber.h"

#include <QString>
#include <QtGlobal>

namespace tolmaren::platform::graphics {

// A solid line of one colour.
struct SolidColorStroke
{
    static constexpr const char *ROUND = "round";

    quint32 color = 0; // 0xRRGGBB
    double alpha = 1;
    double weight = 1; // line width
    QString caps = QString::fromLatin1(ROUND);   // "round", "square" or "none"
    QString joints = QString::fromLatin1(ROUND); // "round", "miter" or "bevel"

    friend bool operator==(const SolidColorStroke &a, const SolidColorStroke &b)
    {
        return a.color == b.color && sameNumber(a.alpha, b.alpha) && sameNumber(a.weight, b.weight) && a.caps == b.caps
            && a.joints == b.joints;
    }
};

} // namespace tolmaren::platform::graphics
