#pragma once

#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace tolmaren::creative::player::content::element::model::facebook::graph {

// The handle of one graph request. Copies name the same request, so a caller
// tells its latest request from older ones by comparing tokens. The client
// attaches the first part of the event types and the converter of the
// decoded answer.
class FacebookRequestToken
{
public:
    // Turns the decoded answer into the result's value.
    using ResultHandler = std::function<QVariant(const QJsonValue &answer)>;

    // A token that names no request.
    FacebookRequestToken() = default;
    static FacebookRequestToken create();

    bool isNull() const { return !m_state; }
    // A serial number, unique for the run; 0 for the null token.
    quint64 id() const { return m_state ? m_state->id : 0; }

    QString facebookEventPrefix() const;
    void setFacebookEventPrefix(const QString &prefix);
    ResultHandler facebookResultHandler() const;
    void setFacebookResultHandler(ResultHandler handler);

    friend bool operator==(const FacebookRequestToken &a, const FacebookRequestToken &b)
    {
        return a.m_state == b.m_state;
    }
    friend bool operator!=(const FacebookRequestToken &a, const FacebookRequestToken &b) { return !(a == b); }

private:
    struct State {
        quint64 id = 0;
        QString eventPrefix;
        ResultHandler resultHandler;
    };
    std::shared_ptr<State> m_state;
};

} // namespace tolmaren::creative::player::content::element::model::facebook::graph

Q_DECLARE_METATYPE(tolmaren::creative::player::content::element::model::facebook::graph::FacebookRequestToken)
