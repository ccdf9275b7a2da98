/*
 * Drives one error window through a guarded pointer that doubles as the open flag. show() creates
 * the window or reuses it, and both ways of closing clear the pointer first, then remove the
 * window and schedule the handle's own deletion.
 */
#include "components/popup/ErrorPopUpHandle.h"

#include "components/popup/ErrorPopUp.h"
#include "log/Logger.h"
#include "platform/ui/PopUpLayer.h"

namespace tolmaren::components::popup {

using platform::PopUpLayer;

ErrorPopUpHandle::ErrorPopUpHandle(PopUpLayer *layer)
    : IErrorPopUp(layer)
    , m_layer(layer)
{
}

ErrorPopUpHandle::~ErrorPopUpHandle() = default;

void ErrorPopUpHandle::show(const QString &title, const QString &message)
{
    if (!m_popUp) {
        if (!m_layer) {
            static const auto log = log::Logger::getLogger(QStringLiteral("tolmaren::components::popup::ErrorPopUpHandle"));
            log->error(this, QStringLiteral("show"), QStringLiteral("no pop-up layer for: ") + title + QStringLiteral(" - ") + message);
            // The handle survives this path, with isOpen() still false.
            return;
        }
        auto *popUp = new ErrorPopUp();
        m_popUp = popUp;
        connect(popUp, &ErrorPopUp::close, this, [this] {
            if (!m_popUp)
                return;
            ErrorPopUp *closing = m_popUp;
            // Cleared before removal, so closed() listeners already see isOpen() as false and a
            // repeated close signal stops at the check above.
            m_popUp = nullptr;
            if (m_layer)
                m_layer->removePopUp(closing);
            emit closed();
            // Deferred because this lambda still runs inside the handle's own connection.
            deleteLater();
        });
        // The window takes its size from its skin, which settles a frame
        // later; it stays centred meanwhile.
        const auto centre = [this] {
            if (m_layer && m_popUp)
                m_layer->centerPopUp(m_popUp);
        };
        connect(popUp, &QQuickItem::widthChanged, this, centre);
        connect(popUp, &QQuickItem::heightChanged, this, centre);
        m_layer->addPopUp(popUp);
    }
    m_popUp->setMessage(message);
    m_popUp->setTitle(title);
    if (m_layer)
        m_layer->centerPopUp(m_popUp);
}

void ErrorPopUpHandle::close()
{
    // Closing from code does not emit closed(); only the window's own close signal leads there.
    if (ErrorPopUp *popUp = m_popUp) {
        m_popUp = nullptr;
        if (m_layer)
            m_layer->removePopUp(popUp);
        else
            popUp->deleteLater();
    }
    // Reached even when no window was open, so the handle must not be kept after close().
    deleteLater();
}

} // namespace tolmaren::components::popup
