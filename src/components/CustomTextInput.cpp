/*
 * Keeps the text, prompt and skin state of an input whose editing happens in the skin's
 * textDisplay part. Text travels both ways: setText() announces textChanged() for the skin to
 * follow, and displayEdited() brings the user's edits back and adds change(). Mouse and touch
 * events of child items are watched in childMouseEventFilter(). Paste keys are caught by an event
 * filter that partAdded() puts on the editor and partRemoved() takes off.
 */
#include "components/CustomTextInput.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QTouchEvent>

namespace tolmaren::components {

CustomTextInput::CustomTextInput(QQuickItem *parent)
    : SkinnableComponent(parent)
{
    setSkinPath(QStringLiteral("components/CustomTextInputSkin.qml"));
    addSkinPart(QStringLiteral("textDisplay"));
    addSkinPart(QStringLiteral("promptDisplay"));
    setActiveFocusOnTab(true);
    // Presses go to the editor; the input only watches them.
    setFiltersChildMouseEvents(true);
}

void CustomTextInput::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    invalidateSkinState();
    emit textChanged();
}

void CustomTextInput::setPrompt(const QString &prompt)
{
    if (prompt == m_prompt)
        return;
    m_prompt = prompt;
    invalidateSkinState();
    emit promptChanged();
}

void CustomTextInput::setIsError(bool on)
{
    if (on == m_isError)
        return;
    m_isError = on;
    emit isErrorChanged();
}

void CustomTextInput::setErrorMessage(const QString &message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

void CustomTextInput::setErrorString(const QString &text)
{
    // errorString() stays empty throughout, so only errorMessageChanged() can result from this
    // call.
    setErrorMessage(text);
}

void CustomTextInput::setCurrentSkinState(const QString &state)
{
    if (state == m_currentSkinState)
        return;
    m_currentSkinState = state;
    invalidateSkinState();
    emit currentSkinStateChanged();
}

void CustomTextInput::takeFocus()
{
    // Without a text part the input itself takes the focus; hasTextFocus() makes the same choice.
    if (m_textDisplay)
        m_textDisplay->forceActiveFocus(Qt::OtherFocusReason);
    else
        forceActiveFocus(Qt::OtherFocusReason);
}

bool CustomTextInput::hasTextFocus() const
{
    return m_textDisplay ? m_textDisplay->hasActiveFocus() : hasActiveFocus();
}

QString CustomTextInput::computedSkinState() const
{
    QString state = isEnabled() ? QStringLiteral("normal") : QStringLiteral("disabled");
    // A disabled input with a prompt and no text gives "disabledWithPrompt"; the first character
    // typed drops the suffix.
    if (!m_prompt.isEmpty() && m_text.isEmpty())
        state += QStringLiteral("WithPrompt");
    return state;
}

void CustomTextInput::invalidateSkinState()
{
    setSkinState(m_currentSkinState.isEmpty() ? computedSkinState() : m_currentSkinState);
}

void CustomTextInput::partAdded(const QString &name, QObject *instance)
{
    if (name != QLatin1String("textDisplay"))
        return;
    // A part that is not a QQuickItem leaves the pointer null, and focus then stays on the input
    // itself.
    m_textDisplay = qobject_cast<QQuickItem *>(instance);
    if (m_textDisplay)
        m_textDisplay->installEventFilter(this);
}

void CustomTextInput::partRemoved(const QString &name, QObject *instance)
{
    // Only the current part is let go, so the removal of an older instance cannot clear its
    // successor.
    if (name == QLatin1String("textDisplay") && instance == m_textDisplay.data()) {
        disconnect(instance, nullptr, this, nullptr);
        instance->removeEventFilter(this);
        m_textDisplay = nullptr;
    }
}

void CustomTextInput::itemChange(ItemChange change, const ItemChangeData &data)
{
    SkinnableComponent::itemChange(change, data);
    // Focus that lands on the input, by Tab for example, is handed on to the editor, since that is
    // where keys are typed.
    if (change == ItemEnabledHasChanged)
        invalidateSkinState();
    else if (change == ItemActiveFocusHasChanged && data.boolValue && m_textDisplay)
        m_textDisplay->forceActiveFocus(Qt::OtherFocusReason);
}

bool CustomTextInput::childMouseEventFilter(QQuickItem *item, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A right press is consumed here, without touchBegin(); other presses return false and
        // carry on to the editor.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            emit contextMenu();
            return true;
        }
        emit touchBegin();
        break;
    case QEvent::TouchBegin:
        emit touchBegin();
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd: {
        // Mouse and touch events share the QPointerEvent base, so one cast serves both. The
        // position is in the child's coordinates and must be mapped to this input before
        // contains(); a release outside emits nothing.
        auto *pointer = static_cast<QPointerEvent *>(event);
        if (pointer->pointCount() > 0
            && contains(mapFromItem(item, pointer->point(0).position())))
            emit touchEnd();
        break;
    }
    default:
        break;
    }
    return false;
}

bool CustomTextInput::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the key press from the editor, which would otherwise insert the
    // clipboard text itself.
    if (watched == m_textDisplay.data() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
        emit paste();
        return true;
    }
    return SkinnableComponent::eventFilter(watched, event);
}

void CustomTextInput::displayEdited(const QString &shown)
{
    // The text is stored before either signal, so handlers read the new value. When it already
    // matches, textChanged() is left out but change() still goes out.
    if (shown != m_text) {
        m_text = shown;
        invalidateSkinState();
        emit textChanged();
    }
    emit change();
}

} // namespace tolmaren::components
