/*
 * Extends the shared button with two icon URLs that QML can bind to, while clicks, focus and skin
 * states stay with the base class.
 */
#pragma once

#include "components/ButtonBase.h"

#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tolmaren::components {

// The player's push button, drawn by CustomButtonSkin.
class CustomButton : public tolmaren::components::ButtonBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl iconSource READ iconSource WRITE setIconSource NOTIFY iconSourceChanged)
    Q_PROPERTY(QUrl iconOverSource READ iconOverSource WRITE setIconOverSource NOTIFY iconOverSourceChanged)
public:
    explicit CustomButton(QQuickItem *parent = nullptr);

    QUrl iconSource() const { return m_iconSource; }
    void setIconSource(const QUrl &url);
    QUrl iconOverSource() const { return m_iconOverSource; }
    void setIconOverSource(const QUrl &url);

signals:
    void iconSourceChanged();
    void iconOverSourceChanged();

private:
    // Both start empty and change only through their setters, so bindings hear of each new value.
    QUrl m_iconSource;
    QUrl m_iconOverSource;
};

} // namespace tolmaren::components
