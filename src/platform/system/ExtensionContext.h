#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>

namespace tolmaren::platform {

class ExtensionContext;

// A failed call into a native extension.
class ExtensionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The native side of an extension, as a platform build registers it.
class INativeExtension
{
public:
    virtual ~INativeExtension() = default;
    // Runs the function of that name; throws ExtensionError when it fails.
    virtual QVariant call(const QString &function, const QVariantList &args) = 0;
};

// The bridge to native extensions: a context is opened by extension id and
// its functions are called by name. The extension reports through status().
// A build without native code registers nothing, so no context opens.
class ExtensionContext : public QObject
{
    Q_OBJECT
public:
    // Makes the native side for a new context; it may keep the context to
    // send status events through it.
    using Factory = std::function<std::unique_ptr<INativeExtension>(ExtensionContext &context)>;

    static void registerExtension(const QString &extensionId, Factory factory);
    static void unregisterExtension(const QString &extensionId);

    // A new context of the extension, or null when no such extension exists
    // or its native side cannot be made.
    static std::unique_ptr<ExtensionContext> createExtensionContext(const QString &extensionId);

    ~ExtensionContext() override;

    QString extensionId() const { return m_extensionId; }
    // Throws ExtensionError when the context is disposed or the call fails.
    QVariant call(const QString &function, const QVariantList &args = {});
    void dispose();

    // For the native side.
    void dispatchStatus(const QString &code, const QString &level);

signals:
    void status(const QString &code, const QString &level);

private:
    explicit ExtensionContext(const QString &extensionId);

    QString m_extensionId;
    std::unique_ptr<INativeExtension> m_native;
};

} // namespace tolmaren::platform
