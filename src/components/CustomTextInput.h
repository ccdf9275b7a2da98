#pragma once

#include "platform/ui/SkinnableComponent.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tolmaren::components {

// The player's single-line text input, drawn by CustomTextInputSkin. Its
// editable part is the skin's textDisplay; a user edit announces change(),
// text set from code does not. The text is plain, never markup.
class CustomTextInput : public tolmaren::platform::SkinnableComponent
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString prompt READ prompt WRITE setPrompt NOTIFY promptChanged)
    Q_PROPERTY(bool isError READ isError WRITE setIsError NOTIFY isErrorChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString errorString READ errorString WRITE setErrorString NOTIFY errorStringChanged)
    Q_PROPERTY(QString currentSkinState READ currentSkinState WRITE setCurrentSkinState NOTIFY currentSkinStateChanged)
public:
    explicit CustomTextInput(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString prompt() const { return m_prompt; }
    void setPrompt(const QString &prompt);
    bool isError() const { return m_isError; }
    void setIsError(bool on);
    QString errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString &message);
    // A validation error text given to the input. It moves to errorMessage
    // and this stays empty, so no error tip or highlight is ever drawn.
    QString errorString() const { return QString(); }
    void setErrorString(const QString &text);
    // Overrides the computed skin state while non-empty.
    QString currentSkinState() const { return m_currentSkinState; }
    void setCurrentSkinState(const QString &state);

    // Gives the keyboard focus to the editable part.
    Q_INVOKABLE void takeFocus();
    bool hasTextFocus() const;

    // The skin's editor reports each edit of the user's with the text it
    // shows; the editor's own text changes from setText() are not edits.
    Q_INVOKABLE void displayEdited(const QString &shown);

signals:
    void textChanged();
    void promptChanged();
    void isErrorChanged();
    void errorMessageChanged();
    void errorStringChanged();
    void currentSkinStateChanged();
    // A user edit.
    void change();
    // A press on the input, and a release over it.
    void touchBegin();
    void touchEnd();
    // A right click on the input.
    void contextMenu();
    // The paste keys in the input: the owner decides what is pasted.
    void paste();

protected:
    void partAdded(const QString &name, QObject *instance) override;
    void partRemoved(const QString &name, QObject *instance) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    bool childMouseEventFilter(QQuickItem *item, QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString computedSkinState() const;
    void invalidateSkinState();

    QString m_text;
    QString m_prompt;
    bool m_isError = false;
    QString m_errorMessage;
    QString m_currentSkinState;
    QPointer<QQuickItem> m_textDisplay;
};

} // namespace tolmaren::components
