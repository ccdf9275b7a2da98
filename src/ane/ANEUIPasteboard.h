#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace tolmaren::ane {

// Wrapper of the iOS pasteboard extension. One context serves the whole run;
// the first instance opens it. Sends no notifications.
class ANEUIPasteboard : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *EXTENSION_ID = "com.tolmaren.ane.uipasteboard.ANEUIPasteboard";

    // Opens the run's context when none is open yet, then asks for the
    // pasteboard once and drops the answer. Throws when that call fails.
    explicit ANEUIPasteboard(QObject *parent = nullptr);

    // Whether this build carries the extension.
    static bool isSuppported();
    // The pasteboard's text, or none when it holds no text. Throws
    // platform::ExtensionError when the context is not open or the call fails.
    static std::optional<QString> paste();

    // The build variant: with the extension (the default) or without it.
    static void setSupported(bool supported);
    // Tests: forgets the run's context.
    static void resetForTests();
};

} // namespace tolmaren::ane
