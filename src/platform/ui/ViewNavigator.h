#pragma once

#include "platform/ui/SkinnableComponent.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewMenu.h"

#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <functional>
#include <vector>

namespace tolmaren::platform {

// Shows one view at a time and keeps the history of pushed views; its skin
// is a Qt Quick StackView. Only the shown view exists: pushing destroys the
// one it covers, popping makes the one below anew with its data object. A
// push or pop asked for while a change is under way (by a view's creation or
// activation handlers) runs right after it; one asked for before the
// navigator stands in a scene runs when it does. Its views reach the
// application's view menu through it.
class ViewNavigator : public tolmaren::platform::SkinnableComponent
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
public:
    using ViewFactory = std::function<View *()>;

    explicit ViewNavigator(QQuickItem *parent = nullptr);
    ~ViewNavigator() override;

    void pushView(ViewFactory factory, const QVariant &data = QVariant());
    template<class V> void pushView(const QVariant &data = QVariant())
    {
        pushView([] { return new V(); }, data);
    }
    // Leaves the first view in place.
    void popView();
    // The back key: tells the shown view, then pops when there is a view
    // to return to.
    bool backKeyPressed();

    View *activeView() const { return m_active; }
    int length() const { return int(m_history.size()); }

    ViewMenu *viewMenu() const { return m_viewMenu; }
    void setViewMenu(ViewMenu *menu) { m_viewMenu = menu; }

signals:
    void viewChanged();

private:
    struct Entry {
        ViewFactory factory;
        QVariant data;
    };
    struct Action {
        bool push;
        Entry entry;
    };

    void onCreationComplete() override;
    void run(Action action);
    void runPending();
    void show(const Entry &entry);

    std::vector<Entry> m_history;
    std::deque<Action> m_pending;
    QPointer<View> m_active;
    QPointer<ViewMenu> m_viewMenu;
    bool m_busy = false;
};

} // namespace tolmaren::platform
