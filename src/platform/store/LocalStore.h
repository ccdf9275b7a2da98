#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace tolmaren::platform {

// A named key-value store of the application, kept in the user's folder
// under the application id. A store that cannot be read gives the defaults;
// every write is flushed at once.
class LocalStore
{
public:
    static std::unique_ptr<LocalStore> getLocal(const QString &name);
    static QString pathOf(const QString &name);

    ~LocalStore();

    bool readable() const { return m_readable; }
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const;
    bool contains(const QString &key) const;
    // Writes and flushes; false when the store could not be written.
    bool setValue(const QString &key, const QVariant &value);

private:
    explicit LocalStore(const QString &path);

    std::unique_ptr<QSettings> m_settings;
    bool m_readable = true;
};

} // namespace tolmaren::platform
