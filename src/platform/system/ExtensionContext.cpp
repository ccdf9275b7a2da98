/*
 * Opens contexts for native extensions from factories kept in a process-wide table by extension
 * id. The factory builds the native side, call() forwards to it, and dispatchStatus() carries its
 * reports back as a signal. The table holds factories alone, so removing one leaves open contexts
 * working.
 */
#include "platform/system/ExtensionContext.h"

#include <QHash>

namespace tolmaren::platform {

namespace {
QHash<QString, ExtensionContext::Factory> &registry()
{
    static QHash<QString, ExtensionContext::Factory> r;
    return r;
}
} // namespace

void ExtensionContext::registerExtension(const QString &extensionId, Factory factory)
{
    registry().insert(extensionId, std::move(factory));
}

void ExtensionContext::unregisterExtension(const QString &extensionId)
{
    registry().remove(extensionId);
}

std::unique_ptr<ExtensionContext> ExtensionContext::createExtensionContext(const QString &extensionId)
{
    const auto it = registry().constFind(extensionId);
    if (it == registry().constEnd() || !*it)
        return nullptr;
    std::unique_ptr<ExtensionContext> context(new ExtensionContext(extensionId));
    try {
        // The factory may keep this reference: the context is already on the heap, so its address
        // stays the same when ownership passes to the caller.
        context->m_native = (*it)(*context);
    } catch (const std::exception &) {
        return nullptr;
    }
    if (!context->m_native)
        return nullptr;
    return context;
}

ExtensionContext::ExtensionContext(const QString &extensionId)
    : m_extensionId(extensionId)
{
}

ExtensionContext::~ExtensionContext() = default;

QVariant ExtensionContext::call(const QString &function, const QVariantList &args)
{
    if (!m_native)
        throw ExtensionError("extension context " + m_extensionId.toStdString() + " is disposed");
    return m_native->call(function, args);
}

void ExtensionContext::dispose()
{
    // The context itself stays; call() throws from here on, and a second dispose() does nothing.
    m_native.reset();
}

void ExtensionContext::dispatchStatus(const QString &code, const QString &level)
{
    emit status(code, level);
}

} // namespace tolmaren::platform
