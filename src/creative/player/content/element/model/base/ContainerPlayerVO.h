#pragma once

#include "creative/player/content/element/model/base/ContentPlayerVO.h"

#include <QList>

namespace tolmaren::creative::player::content::element::model::base {

// An element that holds child elements, in drawing order: the first lies at
// the back. A child record that cannot be built is logged and left out.
class ContainerPlayerVO : public ContentPlayerVO
{
public:
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model.base::ContainerPlayerVO");

    explicit ContainerPlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    void setContainerPlayerProperties() {}

    QList<CreativePlayerVOPtr> children;

protected:
    // For derived containers: the class name that their log lines carry.
    ContainerPlayerVO(const QJsonValue &record, const QString &className);

private:
    static const RecordFields<ContainerPlayerVO> &fields();

    // Builds the children of a record's `children` list and appends them to
    // `children`.
    void assignContainerFromVO(const QJsonValue &list);

    QString m_className;
};

} // namespace tolmaren::creative::player::content::element::model::base
