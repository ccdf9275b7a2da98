#pragma once

#include "webapis/core/IApiFactory.h"

#include <QString>

#include <memory>

namespace tolmaren::webapis::core {

// Hands out the factory of a web API by its name.
class ApiFactoryProvider
{
public:
    ApiFactoryProvider() = delete;

    static inline const QString YAHOO_API = QStringLiteral("yahoo");

    // A new factory for a known name (exact, case counts), else none.
    static std::unique_ptr<IApiFactory> getAPIFactory(const QString &name);
};

} // namespace tolmaren::webapis::core
