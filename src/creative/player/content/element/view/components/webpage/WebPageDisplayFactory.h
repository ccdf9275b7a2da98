#pragma once

#include <QString>

#include <functional>

namespace tolmaren::creative::player::content::element::view::components::webpage {

class IWebPageDisplay;

// Picks the display a web page is shown through: the embedded HTML engine
// where it exists, else the native web view, else the placeholder. The
// setting FORCE_SETTING ("html", "stage" or "stub") picks one whatever the
// build has (tests, and screens where the engine misbehaves).
class WebPageDisplayFactory
{
public:
    static inline const QString FORCE_SETTING = QStringLiteral("webPage/display");
    static inline const QString STUB_MESSAGE = QStringLiteral("Web page is not supported on this platform");

    static IWebPageDisplay *createDisplay();

    // The capability tests, replaceable by tests; a test that throws counts
    // as not supported.
    using Capability = std::function<bool()>;
    static void setCapabilities(Capability htmlEngine, Capability nativeView);
};

} // namespace tolmaren::creative::player::content::element::view::components::webpage
