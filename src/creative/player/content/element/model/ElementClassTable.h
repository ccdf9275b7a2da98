#pragma once

#include "creative/player/content/element/model/base/CreativePlayerVO.h"

#include <QStringList>

namespace tolmaren::creative::player::content::element::model {

// The closed table of element data classes by qualified class name, which
// the dispatch of `CreativePlayerVO::createFromVO` consults.
class ElementClassTable
{
public:
    using Factory = base::CreativePlayerVOPtr (*)(const QJsonValue &record);

    ElementClassTable() = delete;

    // The class registered under the qualified name, or none.
    static Factory find(const QString &qualifiedName);
    static QStringList qualifiedNames();
};

} // namespace tolmaren::creative::player::content::element::model
