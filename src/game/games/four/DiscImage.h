#pragma once

#include <QQuickPaintedItem>

namespace tolmaren::game::games::four {

// A disc picture: 53 x 53, or 75 x 75 glowing with its centre kept. While it
// glows, a position given (disc x or y, column, row) is that of the plain
// disc, and the picture stands 11 px left of and above it.
class DiscImage : public QQuickPaintedItem
{
    Q_OBJECT
public:
    static constexpr int GLOW_OFFSET = 11;

    explicit DiscImage(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    // Keeps the colour (a cell value), turns the glow off and shows the
    // colour's disc.
    void setColor(int color);
    int color() const { return m_color; }
    bool hasPicture() const { return m_hasColor; }
    void setGlow(bool on);
    bool glow() const { return m_glow; }
    void setDiscX(double x);
    void setDiscY(double y);
    void setCol(int col);
    void setRow(int row);

private:
    int m_color = 0;
    bool m_hasColor = false;
    bool m_glow = false;
};

} // namespace tolmaren::game::games::four
