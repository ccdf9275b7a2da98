#pragma once

#include <QObject>
#include <QString>

namespace tolmaren::player::utils {

// What the playlist loader needs of the error pop-up: a titled window with
// one line of text over the application, not modal and centred, closed by
// its OK button. The pop-up layer owns it; the loader holds it weakly and
// never deletes it, so that a pop-up outlives the loader that opened it and
// OK still closes it.
class IErrorPopUp : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Shows the window with these texts; an open window takes the new texts.
    virtual void show(const QString &title, const QString &message) = 0;
    // Removes the window.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

signals:
    // The user closed the window (OK); it is removed by then.
    void closed();
};

} // namespace tolmaren::player::utils
