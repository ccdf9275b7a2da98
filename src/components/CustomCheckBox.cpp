/*
 * Adds a selected flag to the shared button: click() reaches buttonClicked(), which toggles the
 * flag, and the skin state's name follows it.
 */
#include "components/CustomCheckBox.h"

namespace tolmaren::components {

CustomCheckBox::CustomCheckBox(QQuickItem *parent)
    : ButtonBase(parent)
{
    setSkinPath(QStringLiteral("components/CustomCheckBoxSkin.qml"));
}

void CustomCheckBox::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    invalidateSkinState();
    emit selectedChanged();
}

QString CustomCheckBox::currentSkinState() const
{
    const QString base = ButtonBase::currentSkinState();
    // A selected box held down gives "downAndSelected".
    return m_selected ? base + QStringLiteral("AndSelected") : base;
}

void CustomCheckBox::buttonClicked()
{
    setSelected(!m_selected);
    // Comes after the toggle, so listeners read the new value.
    emit change();
}

} // namespace tolmaren::components
