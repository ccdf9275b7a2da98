#pragma once

#include <QQuickItem>

namespace tolmaren::platform {

// An item transform that scales by its own factor along each axis from the
// item's top-left corner; an item's own scale is one factor for both.
class ItemScale : public QQuickTransform
{
    Q_OBJECT
public:
    explicit ItemScale(QObject *parent = nullptr);

    qreal xScale() const { return m_xScale; }
    qreal yScale() const { return m_yScale; }
    void setScale(qreal xScale, qreal yScale);

    void applyTo(QMatrix4x4 *matrix) const override;

private:
    qreal m_xScale = 1;
    qreal m_yScale = 1;
};

} // namespace tolmaren::platform
