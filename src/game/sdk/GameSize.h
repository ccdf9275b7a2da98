/*
 * Holds a width and height that can be built at compile time and never change through its methods;
 * neither number is checked.
 */
#pragma once

#include <QtGlobal>

namespace tolmaren::game::sdk {

// A panel's size in pixels.
class GameSize
{
public:
    constexpr GameSize(qint32 width, qint32 height) : m_width(width), m_height(height) {}
    constexpr qint32 width() const { return m_width; }
    constexpr qint32 height() const { return m_height; }

private:
    qint32 m_width;
    qint32 m_height;
};

} // namespace tolmaren::game::sdk
