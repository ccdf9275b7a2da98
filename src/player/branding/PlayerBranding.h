#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tolmaren::player::branding {

// The branding of the build: the product label the views show and whether
// the neutral logo replaces the maker's. Made on first use.
class PlayerBranding : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the one branding of the application")
    Q_PROPERTY(bool isBrandless READ isBrandless WRITE setIsBrandless NOTIFY isBrandlessChanged)
    Q_PROPERTY(QString mainLabel READ mainLabel WRITE setMainLabel NOTIFY mainLabelChanged)
    Q_PROPERTY(QUrl brandlessLogo READ brandlessLogo CONSTANT)
public:
    static constexpr const char *DEFAULT_LABEL = "Tolmaren";
    static constexpr const char *BRANDLESS_LABEL = "signage";

    static PlayerBranding &instance();

    bool isBrandless() const { return m_isBrandless; }
    // On also sets mainLabel to "signage"; off changes nothing else.
    void setIsBrandless(bool on);
    QString mainLabel() const { return m_mainLabel; }
    void setMainLabel(const QString &label);
    QUrl brandlessLogo() const;
    // The windows' icon: the application's icon, or the neutral logo of the
    // brandless build.
    QIcon windowIcon() const;

    // Tests: back to the defaults.
    void resetForTests();

signals:
    void isBrandlessChanged();
    void mainLabelChanged();

private:
    PlayerBranding();

    bool m_isBrandless = false;
    QString m_mainLabel = QString::fromLatin1(DEFAULT_LABEL);
};

} // namespace tolmaren::player::branding
