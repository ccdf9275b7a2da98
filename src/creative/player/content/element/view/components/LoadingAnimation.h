#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tolmaren::creative::player::content::element::view::components {

// The loading animation: a ring of spokes, 150 × 150, whose bright spoke
// walks round while the animation is shown. It steps on the stage's frame
// ticker, so it costs nothing while hidden.
class LoadingAnimation : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    static constexpr int SIZE = 150;
    static constexpr int SPOKES = 12;
    static constexpr int FRAMES_PER_STEP = 5;

    explicit LoadingAnimation(QQuickItem *parent = nullptr);
    ~LoadingAnimation() override;

    // The spoke that shines now, 0 to SPOKES - 1.
    int step() const { return m_step; }
    bool running() const { return bool(m_frames); }

    void paint(QPainter *painter) override;

signals:
    void stepChanged();
    void runningChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void updateRunning();
    void onFrame();

    QMetaObject::Connection m_frames;
    int m_step = 0;
    qint64 m_frameCount = 0;
};

} // namespace tolmaren::creative::player::content::element::view::components
