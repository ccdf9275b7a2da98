#pragma once

#include "platform/ui/SkinnableComponent.h"

#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tolmaren::player::branding {

// The logo of the views: the maker's sign (state "defaultBrand"), whose tap
// opens the maker's home page in the browser, or the neutral picture of the
// brandless build (state "brandless"), whose tap does nothing. The skin
// makes a state's content the first time the state is entered.
class PlayerLogo : public tolmaren::platform::SkinnableComponent
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl brandlessLogo READ brandlessLogo CONSTANT)
public:
    static constexpr const char *STATE_DEFAULT_BRAND = "defaultBrand";
    static constexpr const char *STATE_BRANDLESS = "brandless";
    // Settings key of the maker's home-page address.
    static constexpr const char *HOME_PAGE_KEY = "branding/homePageUrl";
    static constexpr const char *DEFAULT_HOME_PAGE = "https://www.tolmaren.com/";

    explicit PlayerLogo(QQuickItem *parent = nullptr);

    QUrl brandlessLogo() const;
    static QUrl homePageUrl();

    // The default logo's tap.
    Q_INVOKABLE void openHomePage();

private:
    void followBranding();
};

} // namespace tolmaren::player::branding
