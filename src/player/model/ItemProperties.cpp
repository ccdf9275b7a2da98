/*
 * Keeps a properties string and a map parsed from it: the map is built when first asked for and
 * then kept, while setProperty() works on a copy of the map and writes both back.
 */
#include "player/model/ItemProperties.h"

#include <QStringList>

namespace tolmaren::player::model {

namespace {
// A text that stays non-null when it is empty.
QString text(QStringView view)
{
    QString s = view.toString();
    if (s.isNull())
        s = QStringLiteral("");
    return s;
}
} // namespace

ItemProperties::ItemProperties(const QString &propertiesData)
    : m_propertiesData(propertiesData)
{
}

QString ItemProperties::getProperty(const QString &name) const
{
    if (m_propertiesData.isNull())
        return QString();
    return map().value(name);
}

void ItemProperties::setProperty(const QString &name, const QString &value)
{
    Map entries = map();
    if (value.isNull())
        entries.remove(name);
    else
        entries.insert(name, value);

    if (entries.isEmpty()) {
        m_propertiesData = QString();
        m_map.reset();
        return;
    }
    // The map is sorted by name, so the string is reordered: setting c to 3 in b=1,a=2 gives
    // a=2,b=1,c=3.
    QStringList pairs;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        pairs.append(it.key() + QLatin1Char('=') + it.value());
    m_propertiesData = pairs.join(QLatin1Char(','));
    m_map = std::move(entries);
}

void ItemProperties::setPropertiesData(const QString &data)
{
    m_propertiesData = data;
    m_map.reset();
}

const ItemProperties::Map &ItemProperties::map() const
{
    if (!m_map) {
        Map entries;
        // Splitting an empty string yields one empty piece, which would enter a property with an
        // empty name.
        if (!m_propertiesData.isEmpty()) {
            for (QStringView piece : QStringView(m_propertiesData).split(QLatin1Char(','))) {
                const auto parts = piece.split(QLatin1Char('='));
                // Parts after the second are dropped: a=1=2 gives a the value 1.
                entries.insert(text(parts.at(0)), parts.size() > 1 ? text(parts.at(1)) : QString());
            }
        }
        m_map = std::move(entries);
    }
    return *m_map;
}

} // namespace tolmaren::player::model
