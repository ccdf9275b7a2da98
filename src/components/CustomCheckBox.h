#pragma once

#include "components/ButtonBase.h"
#include <QtQml/qqmlregistration.h>

namespace tolmaren::components {

// The player's check box, drawn by CustomCheckBoxSkin. A click toggles
// `selected` and announces change(); setting `selected` from code does not.
class CustomCheckBox : public tolmaren::components::ButtonBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
public:
    explicit CustomCheckBox(QQuickItem *parent = nullptr);

    bool selected() const { return m_selected; }
    void setSelected(bool selected);

signals:
    void selectedChanged();
    void change();

protected:
    QString currentSkinState() const override;
    void buttonClicked() override;

private:
    bool m_selected = false;
};

} // namespace tolmaren::components
