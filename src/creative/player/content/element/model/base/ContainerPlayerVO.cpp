/*
 * Reads a container's child elements together with its own record and writes them back as a list.
 * The constructor runs the field table, whose read step passes the `children` value to
 * assignContainerFromVO; that calls createFromVO for each entry, which may build further
 * containers, so building recurses down the record tree. Writing recurses the same way through
 * toVO of the children.
 */
#include "creative/player/content/element/model/base/ContainerPlayerVO.h"

#include "creative/player/content/element/model/base/RecordDepthError.h"
#include "creative/player/content/element/model/base/RecordFields.h"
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

// The class name comes in as an argument because a virtual call made during this constructor would
// not reach a derived class's override. It is stored before the body reads the children, whose
// error log needs it.
ContainerPlayerVO::ContainerPlayerVO(const QJsonValue &record, const QString &className)
    : ContentPlayerVO(record), m_className(className)
{
    fields().read(*this, record);
}

void ContainerPlayerVO::assignContainerFromVO(const QJsonValue &list)
{
    // Only a list holds children; any other value gives none.
    if (!ValueReadings::isTrue(list) || !list.isArray())
        return;
    for (const QJsonValue &child : list.toArray()) {
        // The try block covers a single child: if the second of three records fails, `children`
        // holds the first and the third, in that order.
        try {
            children.append(createFromVO(child));
        } catch (const RecordDepthError &) {
            // Handlers are tried in order, so this one stands before the general one, which would
            // turn too deep nesting into a single dropped child.
            throw;
        } catch (const std::exception &) {
            logger()->error(log::LogSource::named(m_className, -1), QStringLiteral("assignContainerFromVO"),
                            QStringLiteral("error creating child element from data, childType=") + childType(child));
        }
    }
}

QJsonObject ContainerPlayerVO::toVO(QJsonObject target) const
{
    return fields().write(*this, ContentPlayerVO::toVO(target));
}

// The children are written unless the target asks for a shallow copy or
// there are none.
const RecordFields<ContainerPlayerVO> &ContainerPlayerVO::fields()
{
    static const RecordFields<ContainerPlayerVO> table{
        {[](ContainerPlayerVO &vo, const QJsonObject &record) {
             vo.assignContainerFromVO(record.value(QStringLiteral("children")));
         },
         [](const ContainerPlayerVO &vo, QJsonObject &target) {
             // An early return leaves a `children` value already in the target as it was. The flag
             // is not handed down, since child->toVO() starts from a new object.
             if (ValueReadings::isTrue(target.value(QStringLiteral("shallowCopy"))) || vo.children.isEmpty())
                 return;
             QJsonArray list;
             for (const CreativePlayerVOPtr &child : vo.children)
                 list.append(child->toVO());
             target.insert(QStringLiteral("children"), list);
         }},
    };
    return table;
}

} // namespace tolmaren::creative::player::content::element::model::base
