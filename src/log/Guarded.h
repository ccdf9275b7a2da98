#pragma once

#include "log/ILogger.h"

#include <QString>

#include <exception>

namespace tolmaren::log {

// Runs f at a Qt boundary (a slot, a timer or reply handler): nothing it
// throws goes further than an ERROR line under the operation's name.
template<class F> void guarded(const ILogger &log, const LogSource &source, const QString &operation, F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        log.error(source, operation, QString::fromUtf8(e.what()));
    } catch (...) {
        log.error(source, operation, QStringLiteral("unknown error"));
    }
}

} // namespace tolmaren::log
