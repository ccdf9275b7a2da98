#pragma once

#include "platform/ui/SkinnableComponent.h"

#include <QtQml/qqmlregistration.h>

namespace tolmaren::components {

// What the custom button and check box share: a label, pointer and Space
// key handling, the clicked() signal and the skin states "up", "over",
// "down" and "disabled". A press counts as a click when released over the
// control.
class ButtonBase : public tolmaren::platform::SkinnableComponent
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)
    Q_PROPERTY(bool pressed READ pressed NOTIFY pressedChanged)
public:
    explicit ButtonBase(QQuickItem *parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString &label);
    bool hovered() const { return m_hovered; }
    bool pressed() const { return m_pressed; }

    // A click as the user makes it (tests and keyboard use it too).
    Q_INVOKABLE void click();

signals:
    void labelChanged();
    void hoveredChanged();
    void pressedChanged();
    void clicked();

protected:
    // The state the skin should show now.
    virtual QString currentSkinState() const;
    // Runs before clicked() is announced.
    virtual void buttonClicked() {}
    void invalidateSkinState();

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void setPressed(bool pressed, bool inside);
    void setHovered(bool hovered);

    QString m_label;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_pressInside = false;
};

} // namespace tolmaren::components
