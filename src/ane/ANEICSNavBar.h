#pragma once

#include <QObject>
#include <QString>

namespace tolmaren::ane {

// Wrapper of the Android navigation-bar extension. One context serves the
// whole run; the instance that opened it relays its status notifications.
class ANEICSNavBar : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *EXTENSION_ID = "com.tolmaren.ane.icsnavbar";

    // Opens the run's context when none is open yet; a failed opening is
    // tried again by the next instance.
    explicit ANEICSNavBar(QObject *parent = nullptr);
    ~ANEICSNavBar() override;

    static bool isSupported() { return true; }
    // Each throws platform::ExtensionError when the context is not open or
    // the call fails.
    static void initAutoHide();
    static void hideNavBar();
    static void lowProfile();

    // Tests: forgets the run's context.
    static void resetForTests();

signals:
    void status(const QString &code, const QString &level);

private:
    static void callFunction(const char *name);
};

} // namespace tolmaren::ane
