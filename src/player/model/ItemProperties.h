#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace tolmaren::player::model {

// The parsed form of an item properties string: name=value pairs separated
// by ",". Nothing is trimmed; a later pair replaces an earlier one of the
// same name. A null QString stands for a null text throughout, so "a=" gives
// a an empty value and "a" gives it none.
class ItemProperties
{
public:
    explicit ItemProperties(const QString &propertiesData = QString());

    // The value of the named property; null when the string is null, the
    // name is absent or its pair has no "=".
    QString getProperty(const QString &name) const;
    // Sets the property, or removes it for a null value, then rewrites the
    // string; a string left without pairs becomes null.
    void setProperty(const QString &name, const QString &value);

    const QString &propertiesData() const { return m_propertiesData; }
    void setPropertiesData(const QString &data);

private:
    using Map = QMap<QString, QString>;

    const Map &map() const;

    QString m_propertiesData;
    // Built from the string on first need, dropped whenever it is set.
    mutable std::optional<Map> m_map;
};

} // namespace tolmaren::player::model
