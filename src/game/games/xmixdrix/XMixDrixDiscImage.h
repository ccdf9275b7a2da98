#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tolmaren::game::games::xmixdrix {

// A mark picture filling the item: seat 0's X or seat 1's O (a cell value
// of the board), plain or glowing. The skin gives the size and the place.
class XMixDrixDiscImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(bool glow READ glow WRITE setGlow NOTIFY changed)
public:
    explicit XMixDrixDiscImage(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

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

} // namespace tolmaren::game::games::xmixdrix
