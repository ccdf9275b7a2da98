/*
 * Reads pasteboard text through one shared extension context, guarded by a process-wide supported
 * flag. The flag is tested first: while it is off, the constructor opens nothing and paste()
 * returns none instead of throwing.
 */
#include "ane/ANEUIPasteboard.h"

#include "platform/system/ExtensionContext.h"

#include <memory>

namespace tolmaren::ane {

using platform::ExtensionContext;
using platform::ExtensionError;

namespace {
struct State {
    bool supported = true;
    std::unique_ptr<ExtensionContext> context;
};
State &state()
{
    static State s;
    return s;
}
} // namespace

ANEUIPasteboard::ANEUIPasteboard(QObject *parent)
    : QObject(parent)
{
    if (!isSuppported())
        return;
    State &s = state();
    if (!s.context)
        s.context = ExtensionContext::createExtensionContext(QString::fromLatin1(EXTENSION_ID));
    // Runs for every supported instance, even when the context was already open; a null context
    // from the opening above surfaces here as ExtensionError.
    paste();
}

bool ANEUIPasteboard::isSuppported()
{
    return state().supported;
}

std::optional<QString> ANEUIPasteboard::paste()
{
    if (!isSuppported())
        return std::nullopt;
    State &s = state();
    if (!s.context)
        throw ExtensionError("pasteboard extension is not open");
    const QVariant answer = s.context->call(QStringLiteral("paste"));
    // An empty string still counts as text; an answer of another type gives none.
    if (answer.typeId() != QMetaType::QString)
        return std::nullopt;
    return answer.toString();
}

void ANEUIPasteboard::setSupported(bool supported)
{
    state().supported = supported;
}

void ANEUIPasteboard::resetForTests()
{
    state().context.reset();
}

} // namespace tolmaren::ane
