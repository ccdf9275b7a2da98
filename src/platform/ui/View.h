#pragma once

#include "platform/ui/SkinnableComponent.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tolmaren::platform {

class ViewNavigator;

// One entry of the application's view menu.
struct ViewMenuItem {
    QString label;
    std::function<void()> trigger;
};

// A screen of the application, shown one at a time by the ViewNavigator. The
// navigator makes a view each time it shows it, hands it its data object,
// announces activation and deactivation and destroys it when it leaves.
class View : public tolmaren::platform::SkinnableComponent
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit View(QQuickItem *parent = nullptr);

    QVariant data() const { return m_data; }
    void setData(const QVariant &data) { m_data = data; }
    ViewNavigator *navigator() const { return m_navigator; }
    bool isActive() const { return m_active; }

    // The items the application's view menu lists while this view is shown.
    virtual QList<ViewMenuItem> viewMenuItems() const { return {}; }

signals:
    void viewActivate();
    void viewDeactivate();
    // The back key was pressed while the view is shown; the navigator's own
    // handling (back to the previous view) follows.
    void backKey();

private:
    friend class ViewNavigator;
    void setNavigator(ViewNavigator *navigator) { m_navigator = navigator; }
    void setActive(bool active);

    QVariant m_data;
    ViewNavigator *m_navigator = nullptr;
    bool m_active = false;
};

} // namespace tolmaren::platform
