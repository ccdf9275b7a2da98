#pragma once

#include "creative/player/content/element/model/base/PlayerDataVO.h"

#include <QStringList>

#include <optional>

namespace tolmaren::creative::player::content::element::model::facebook {

// The album settings of the social-album element.
class FacebookAlbumData : public base::PlayerDataVO
{
public:
    static inline const QString ALBUM_TYPE_PAGE = QStringLiteral("albumsPage");
    static inline const QString ALBUM_TYPE_PERSONAL = QStringLiteral("albumsPersonal");
    static inline const QString DEFAULT_ORDER_BY = QStringLiteral("modified desc");
    static constexpr qint32 DEFAULT_ITEM_DURATION = 10;
    static constexpr qint32 MIN_ITEM_DURATION = 3;
    static constexpr qint32 DEFAULT_LIMIT = 25;

    // Throws a RecordError when `albumIds` is given but is not a list.
    explicit FacebookAlbumData(const QJsonValue &record = QJsonValue());

    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    // Seconds a photo stays on screen, at least 3.
    qint32 itemDuration() const;
    void setItemDuration(qint32 seconds) { m_itemDuration = seconds; }

    // None when the record gave none; members that read as no text are left out.
    std::optional<QStringList> albumIds = QStringList();
    qint32 limit = DEFAULT_LIMIT;
    QString orderBy = DEFAULT_ORDER_BY;
    QString albumType = ALBUM_TYPE_PAGE;

private:
    static const base::RecordFields<FacebookAlbumData> &fields();

    qint32 m_itemDuration = DEFAULT_ITEM_DURATION;
};

} // namespace tolmaren::creative::player::content::element::model::facebook
