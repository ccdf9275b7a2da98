#pragma once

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
};

} // namespace tolmaren::platform::graphics
