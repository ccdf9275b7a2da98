#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tolmaren::game::games::four {

// A disc picture of a seat's colour (a cell value of the board), filling the
// item; glowing, the item is the halo, and the disc takes PLAIN_SHARE of its
// width at its centre. The skin gives the size and the place.
class FourDiscImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(bool glow READ glow WRITE setGlow NOTIFY changed)
public:
    static constexpr double PLAIN_SHARE = 53.0 / 75.0;

    explicit FourDiscImage(QQuickItem *parent = nullptr);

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

} // namespace tolmaren::game::games::four
