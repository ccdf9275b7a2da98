/*
 * Builds the item a web page is drawn in and hands it back without a parent, so the caller takes
 * ownership. createDisplay reads the forcing setting first and runs the capability tests only when
 * it names none of the three kinds. The tests live in one process-wide object that setCapabilities
 * replaces, so a replacement affects only displays created afterwards.
 */
#include "creative/player/content/element/view/components/webpage/WebPageDisplayFactory.h"

#include "creative/player/content/element/view/components/webpage/WebPageHtmlLoaderDisplay.h"
#include "creative/player/content/element/view/components/webpage/WebPageStageViewDisplay.h"
#include "creative/player/content/element/view/components/webpage/WebPageStubDisplay.h"
#include "log/Logger.h"
#include "platform/core/Platform.h"
#include "platform/web/WebEngine.h"

#include <exception>

namespace tolmaren::creative::player::content::element::view::components::webpage {

namespace {
const QString QUALIFIED_NAME =
    QStringLiteral("tolmaren::creative::player::content::element::view::components::webpage::WebPageDisplayFactory");

const std::shared_ptr<log::ILogger> &logger()
{
    static const auto l = log::Logger::getLogger(QUALIFIED_NAME);
    return l;
}

log::LogSource source()
{
    return log::LogSource::named(QUALIFIED_NAME, -1);
}

struct Capabilities {
    WebPageDisplayFactory::Capability htmlEngine = [] { return platform::web::WebEngine::isAvailable(); };
    WebPageDisplayFactory::Capability nativeView = [] { return platform::web::WebEngine::isNativeViewAvailable(); };
};

// Built at the first call, so the default tests are in place whether or not setCapabilities has
// run.
Capabilities &capabilities()
{
    static Capabilities c;
    return c;
}

// An empty function counts as unsupported too: the check before the call keeps it from throwing
// std::bad_function_call.
bool supported(const WebPageDisplayFactory::Capability &test)
{
    try {
        return test && test();
    } catch (...) {
        return false;
    }
}

IWebPageDisplay *htmlDisplay()
{
    logger()->debug(source(), QStringLiteral("createDisplay"), QStringLiteral("Qt WebEngine is supported, creating WebPageHtmlLoaderDisplay"));
    return new WebPageHtmlLoaderDisplay();
}

IWebPageDisplay *stageDisplay()
{
    logger()->debug(source(), QStringLiteral("createDisplay"), QStringLiteral("Qt WebView is supported, creating WebPageStageViewDisplay"));
    return new WebPageStageViewDisplay();
}

IWebPageDisplay *stubDisplay()
{
    logger()->info(source(), QStringLiteral("createDisplay"), QStringLiteral("HTML display is not supported, creating WebPageStubDisplay"));
    auto *stub = new WebPageStubDisplay();
    if (platform::Platform::runtimeKind() == QLatin1String(platform::Platform::RUNTIME_DESKTOP))
        stub->setMessage(WebPageDisplayFactory::STUB_MESSAGE);
    else
        stub->setMessage(QStringLiteral("Web page is not supported on this device"));
    return stub;
}
} // namespace

IWebPageDisplay *WebPageDisplayFactory::createDisplay()
{
    // Trimmed and lowercased before comparing, so " HTML " still forces the engine; an unset or
    // unknown value falls through to the tests.
    const QString forced = platform::Platform::setting(FORCE_SETTING, QString()).toString().trimmed().toLower();
    if (forced == u"html")
        return htmlDisplay();
    if (forced == u"stage")
        return stageDisplay();
    if (forced == u"stub")
        return stubDisplay();
    // A forced kind has returned by now without being tested. The engine wins when both tests
    // pass, and the native test is then not run.
    if (supported(capabilities().htmlEngine))
        return htmlDisplay();
    if (supported(capabilities().nativeView))
        return stageDisplay();
    return stubDisplay();
}

void WebPageDisplayFactory::setCapabilities(Capability htmlEngine, Capability nativeView)
{
    // Both tests are replaced together; passing an empty function disables that kind rather than
    // restoring its default.
    capabilities() = Capabilities{std::move(htmlEngine), std::move(nativeView)};
}

} // namespace tolmaren::creative::player::content::element::view::components::webpage
