#pragma once

#include "platform/ui/SkinnableComponent.h"

#include <QtQml/qqmlregistration.h>

namespace tolmaren::creative::player::content::element::view::components {

// What a game element shows when its game cannot be made: the failure's
// message and a short line of context, as plain text, in the panels' size.
class ErrorScreen : public tolmaren::platform::SkinnableComponent
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the game element")
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
public:
    static constexpr int WIDTH = 973;
    static constexpr int HEIGHT = 566;
    static inline const QString CONTEXT = QStringLiteral("This game cannot be played on this screen.");

    explicit ErrorScreen(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

signals:
    void textChanged();

private:
    QString m_text;
};

} // namespace tolmaren::creative::player::content::element::view::components
