/*
 * Forwards navigation-bar requests by name to one extension context shared by the whole process.
 * The constructor opens that context, and the static calls all pass through callFunction(), so an
 * instance has to be constructed before they can succeed.
 */
#include "ane/ANEICSNavBar.h"

#include "platform/system/ExtensionContext.h"

#include <memory>

namespace tolmaren::ane {

using platform::ExtensionContext;
using platform::ExtensionError;

namespace {
std::unique_ptr<ExtensionContext> &context()
{
    static std::unique_ptr<ExtensionContext> c;
    return c;
}
} // namespace

ANEICSNavBar::ANEICSNavBar(QObject *parent)
    : QObject(parent)
{
    // An instance that finds the context open returns before connecting, so its own status() stays
    // silent.
    if (context())
        return;
    context() = ExtensionContext::createExtensionContext(QString::fromLatin1(EXTENSION_ID));
    // Opening may yield null; callFunction() then throws until a later instance succeeds.
    if (context())
        connect(context().get(), &ExtensionContext::status, this,
                [this](const QString &code, const QString &level) { emit status(code, level); });
}

ANEICSNavBar::~ANEICSNavBar() = default;

void ANEICSNavBar::initAutoHide() { callFunction("initAutoHide"); }
void ANEICSNavBar::hideNavBar() { callFunction("hideNavBar"); }
void ANEICSNavBar::lowProfile() { callFunction("lowProfile"); }

void ANEICSNavBar::callFunction(const char *name)
{
    if (!context())
        throw ExtensionError("navigation-bar extension is not open");
    context()->call(QString::fromLatin1(name));
}

void ANEICSNavBar::resetForTests()
{
    context().reset();
}

} // namespace tolmaren::ane
