#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tolmaren::platform::movie {

class IMovieLoader;

// Shows a movie loader's stage in the item's area: fitted and centred,
// keeping the movie's proportions, or stretched over the whole area from
// the top left. What lies outside the area is clipped.
class MovieStage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool keepAspectRatio READ keepAspectRatio WRITE setKeepAspectRatio NOTIFY keepAspectRatioChanged)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY loadedChanged)
public:
    explicit MovieStage(QQuickItem *parent = nullptr);
    ~MovieStage() override;

    IMovieLoader *loader() const { return m_loader; }

    bool keepAspectRatio() const { return m_keepAspectRatio; }
    void setKeepAspectRatio(bool keep);
    bool isLoaded() const;

    // Where the stage is drawn inside the item, in item coordinates.
    QRectF stageArea() const;

    void paint(QPainter *painter) override;

signals:
    void keepAspectRatioChanged();
    void loadedChanged();

private:
    IMovieLoader *m_loader;
    bool m_keepAspectRatio = true;
    bool m_loaded = false;
};

} // namespace tolmaren::platform::movie
