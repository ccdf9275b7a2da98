#include "creative/player/content/element/model/base/ContainerPlayerVO.h"

#include "creative/player/content/element/model/base/RecordDepthError.h"
#include "creative/player/content/element/model/base/RecordValues.h"
#include "log/Logger.h"
#include "utils/ValueReadings.h"

#include <QJsonArray>

namespace tolmaren::creative::player::content::element::model::base {

using utils::ValueReadings;

namespace {
const std::shared_ptr<log::ILogger> &logger()
{
    static const std::shared_ptr<log::ILogger> l = log::Logger::getLogger(
        QStringLiteral("tolmaren::creative::player::content::element::model::base::ContainerPlayerVO"));
    return l;
}

QString childType(const QJsonValue &child)
{
    const QJsonValue type = child.toObject().value(QStringLiteral("objectType"));
    return type.isString() ? type.toString() : QStringLiteral("unknown");
}
} // namespace

ContainerPlayerVO::ContainerPlayerVO(const QJsonValue &record) : ContainerPlayerVO(record, QUALIFIED_NAME) {}

ContainerPlayerVO::ContainerPlayerVO(const QJsonValue &record, const QString &className)
    : ContentPlayerVO(record), m_className(className)
{
    assignContainerFromVO(record);
}

void ContainerPlayerVO::assignContainerFromVO(const QJsonValue &record)
{
    if (!RecordValues::hasRecord(record))
        return;
    const QJsonValue list = RecordValues::keysOf(record).value(QStringLiteral("children"));
    // Only a list holds children; any other value gives none.
    if (!ValueReadings::isTrue(list) || !list.isArray())
        return;
    for (const QJsonValue &child : list.toArray()) {
        try {
            children.append(createFromVO(child));
        } catch (const RecordDepthError &) {
            throw;
        } catch (const std::exception &) {
            logger()->error(log::LogSource::named(m_className, -1), QStringLiteral("assignContainerFromVO"),
                            QStringLiteral("error creating child element from data, childType=") + childType(child));
        }
    }
}

QJsonObject ContainerPlayerVO::toVO(QJsonObject target) const
{
    target = ContentPlayerVO::toVO(target);
    if (!ValueReadings::isTrue(target.value(QStringLiteral("shallowCopy"))) && !children.isEmpty()) {
        QJsonArray list;
        for (const CreativePlayerVOPtr &child : children)
            list.append(child->toVO());
        target.insert(QStringLiteral("children"), list);
    }
    return target;
}

} // namespace tolmaren::creative::player::content::element::model::base
