/*
 * Declares the rolling-text record whose entries are part of the record itself, on top of the
 * format held by its base class. Entries come in through the constructor or the setter and go out
 * through toVO().
 */
#pragma once

#include "creative/player/content/element/model/base/CollectionData.h"
#include "creative/player/content/element/model/rollingtext/RollingTextBasePlayerVO.h"
#include "creative/player/content/element/model/rollingtext/TextEntryPlayerVO.h"

namespace tolmaren::creative::player::content::element::model::rollingtext {

using TextEntries = base::CollectionData<TextEntryPlayerVO>;

// Rolling text with fixed entries, from the record key `textEntries`.
class RollingTextPlayerVO : public RollingTextBasePlayerVO
{
public:
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model.rollingtext::RollingTextPlayerVO");

    explicit RollingTextPlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    // The reference points into this record, so it is valid only as long as the record lives and
    // shows later changes made by the setter.
    const TextEntries &text() const { return m_text; }
    void setRollingTextProperties(const TextEntries &entries) { m_text = entries; }

private:
    TextEntries m_text;
    static const base::RecordFields<RollingTextPlayerVO> &fields();
};

} // namespace tolmaren::creative::player::content::element::model::rollingtext
