#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tolmaren::game::games {

// A picture of one board cell filling the item: the seat whose piece it
// shows (a cell value of the board), plain or glowing. Each game draws its
// own pieces; the skin gives the size and the place.
class CellPicture : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(bool glow READ glow WRITE setGlow NOTIFY changed)
public:
    explicit CellPicture(QQuickItem *parent = nullptr);

    int color() const { return m_color; }
    void setColor(int color);
    bool glow() const { return m_glow; }
    void setGlow(bool on);

signals:
    void changed();

private:
    int m_color = -1;
    bool m_glow = false;
};

} // namespace tolmaren::game::games
