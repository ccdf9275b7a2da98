#pragma once

#include <QQuickPaintedItem>

namespace tolmaren::game::games::xmixdrix {

// A mark picture, 148 x 153: seat 0's X or seat 1's O, plain or glowing
// (glowing keeps its size and place).
class DiscImage : public QQuickPaintedItem
{
    Q_OBJECT
public:
    explicit DiscImage(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    // Keeps the mark, turns the glow off and shows the mark.
    void setColor(int color);
    int color() const { return m_color; }
    bool hasPicture() const { return m_hasColor; }
    void setGlow(bool on);
    bool glow() const { return m_glow; }
    void setCol(int col);
    void setRow(int row);

private:
    int m_color = 0;
    bool m_hasColor = false;
    bool m_glow = false;
};

} // namespace tolmaren::game::games::xmixdrix
