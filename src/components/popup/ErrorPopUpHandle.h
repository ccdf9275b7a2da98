#pragma once

#include "components/popup/ErrorPopUp.h"
#include "player/utils/IErrorPopUp.h"

#include <QPointer>

namespace tolmaren::platform {
class PopUpLayer;
}

namespace tolmaren::components::popup {

// One error pop-up episode of an owner such as the playlist loader: show()
// opens the window on the pop-up layer (or gives the open one new texts),
// close() removes it, OK closes it. The handle belongs to the layer and
// goes when its window does, so OK still closes the window after its owner
// is gone.
class ErrorPopUpHandle : public player::utils::IErrorPopUp
{
    Q_OBJECT
public:
    explicit ErrorPopUpHandle(platform::PopUpLayer *layer);
    ~ErrorPopUpHandle() override;

    // Opens the window, not modal, when none is open; then sets its line and
    // title and centres it.
    void show(const QString &title, const QString &message) override;
    void close() override;
    bool isOpen() const override { return !m_popUp.isNull(); }
    ErrorPopUp *popUp() const { return m_popUp; }

private:
    QPointer<platform::PopUpLayer> m_layer;
    QPointer<ErrorPopUp> m_popUp;
};

} // namespace tolmaren::components::popup
