#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <vector>

class QQmlEngine;

namespace tolmaren::platform {

// A behaviour item whose look is a QML skin of the app's module. The class
// names its skin and its parts (found in the skin by objectName, required or
// optional) and drives the skin's named states through skinState. The skin is
// made with the application's one engine when the item first joins a scene
// (for an item declared in QML: once its declaration is complete).
// A skin that fails to load or lacks a required part is reported through
// skinFailed() and the log; the item stays usable without it.
class SkinnableComponent : public QQuickItem
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString skinState READ skinState WRITE setSkinState NOTIFY skinStateChanged)
    Q_PROPERTY(QQuickItem *skin READ skin NOTIFY skinChanged)
public:
    static constexpr const char *STATE_NORMAL = "normal";
    static constexpr const char *STATE_LOADING = "loading";
    static constexpr const char *STATE_ERROR = "error";
    static constexpr const char *STATE_DISABLED = "disabled";

    // The application's one QML engine. It must have "qrc:/" on its import
    // path; the application and the tests set it before any skin is made.
    static void setEngine(QQmlEngine *engine);
    static QQmlEngine *engine();
    // Address of a QML file of the module by its path under src/.
    static QUrl moduleUrl(const QString &pathUnderSrc);

    explicit SkinnableComponent(QQuickItem *parent = nullptr);
    ~SkinnableComponent() override;

    QUrl skinSource() const { return m_skinSource; }
    QQuickItem *skin() const { return m_skin; }
    // Why the skin is missing or incomplete; empty when all is well.
    QString skinError() const { return m_skinError; }

    QString skinState() const { return m_skinState; }
    void setSkinState(const QString &state);

    // The part of that name found in the skin, or null.
    QObject *part(const QString &name) const;
    template<class T> T *partAs(const QString &name) const { return qobject_cast<T *>(part(name)); }
    // The names of the declared parts, required and optional.
    QStringList partNames() const;

    // Makes the skin now if it has none and an engine is set; true when the
    // skin exists afterwards. Joining a scene calls it.
    bool createSkin();
    // Looks for the declared parts again, for skins that make or drop parts
    // after creation; runs the added and removed hooks for what changed.
    void findSkinParts();

signals:
    void skinStateChanged();
    void skinChanged();
    void skinFailed(const QString &message);
    // The skin has been made and its parts found (once).
    void creationComplete();

protected:
    // Both are meant for the subclass's constructor.
    void setSkinPath(const QString &pathUnderSrc);
    void setSkinSource(const QUrl &url) { m_skinSource = url; }
    void addSkinPart(const QString &name, bool required = false);

    virtual void partAdded(const QString &name, QObject *instance);
    virtual void partRemoved(const QString &name, QObject *instance);
    // Runs once, after the skin has been made and its parts found.
    virtual void onCreationComplete();

    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    struct Part {
        QString name;
        bool required = false;
        QPointer<QObject> instance;
        QMetaObject::Connection destroyed;
    };

    void fail(const QString &message);
    void applySkinState();
    bool skinHasState(const QString &state) const;
    QObject *findInSkin(const QString &name) const;
    void dropPart(Part &p);
    void followSkinSize();

    QUrl m_skinSource;
    QPointer<QQuickItem> m_skin;
    QString m_skinState = QString::fromLatin1(STATE_NORMAL);
    QString m_skinError;
    std::vector<Part> m_parts;
    bool m_creating = false;
    bool m_completed = false;
    bool m_destroying = false;
};

} // namespace tolmaren::platform
