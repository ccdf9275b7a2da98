#pragma once

#include <QQmlPropertyMap>
#include <QStringList>

namespace tolmaren::utils {

// The table of user-interface message texts shared by the service's
// applications: one observable text member per key ("msg_Error" ...), so
// that QML bindings to a member follow a change of its text. The player
// shows only msg_Error, the default title of the error pop-up.
class LocaleManager : public QQmlPropertyMap
{
    Q_OBJECT
public:
    // Fails with "Only one LocaleManager instance should be instantiated"
    // once the shared table exists.
    explicit LocaleManager(QObject *parent = nullptr);

    // The shared table, made on the first read.
    static LocaleManager &instance();

    // Every key, in declaration order.
    static const QStringList &messageKeys();

    QString text(const QString &key) const;
    void setText(const QString &key, const QString &text);
    QString msg_Error() const;

    // The text unchanged.
    QString getText(const QString &text) const { return text; }

signals:
    void textChanged(const QString &key);
};

} // namespace tolmaren::utils
