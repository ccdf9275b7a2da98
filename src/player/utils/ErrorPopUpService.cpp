/*
 * Makes pop-ups through the installed factory and falls back to a windowless one, parented to the
 * application object, when no factory is set or it returns null.
 */
#include "player/utils/ErrorPopUpService.h"

#include "player/utils/IErrorPopUp.h"

#include <QCoreApplication>

namespace tolmaren::player::utils {

namespace {

// A pop-up without a window, for a run without a pop-up layer.
class HeadlessErrorPopUp : public IErrorPopUp
{
public:
    using IErrorPopUp::IErrorPopUp;

    void show(const QString &, const QString &) override { m_open = true; }
    void close() override
    {
        m_open = false;
        // Deletion waits for the event loop, so code still running in a call on the pop-up keeps a
        // live object.
        deleteLater();
    }
    bool isOpen() const override { return m_open; }

private:
    bool m_open = false;
};

ErrorPopUpService::Factory &factory()
{
    static ErrorPopUpService::Factory f;
    return f;
}

} // namespace

void ErrorPopUpService::setFactory(Factory f)
{
    factory() = std::move(f);
}

IErrorPopUp *ErrorPopUpService::create()
{
    if (factory()) {
        if (IErrorPopUp *popUp = factory()())
            return popUp;
    }
    return new HeadlessErrorPopUp(QCoreApplication::instance());
}

} // namespace tolmaren::player::utils
