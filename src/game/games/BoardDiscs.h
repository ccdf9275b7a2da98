#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace tolmaren::game::games {

// The discs on a game board, in the order they came, for the skin to draw:
// each with its column and row (a fraction while it falls), its colour (a
// cell value of the game's board) and whether it glows. Where a cell stands
// on the screen is the skin's business.
class BoardDiscs : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a game panel's board")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { ColumnRole = Qt::UserRole + 1, RowRole, ColorRole, GlowRole };
    struct Disc {
        int column = 0;
        double row = 0;
        int color = 0;
        bool glow = false;
    };

    explicit BoardDiscs(QObject *parent = nullptr);

    int count() const { return int(m_discs.size()); }
    Disc at(int index) const { return m_discs.value(index); }
    const QList<Disc> &discs() const { return m_discs; }

    // Adds a disc; its index.
    int append(const Disc &disc);
    void moveTo(int index, int column, double row);
    void removeAt(int index);
    void clear();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<Disc> m_discs;
};

} // namespace tolmaren::game::games
