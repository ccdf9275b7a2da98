/*
 * Keeps a list of discs and reports its changes through Qt's model protocol, so that attached
 * views stay in step. Rows are added and removed between the begin and end calls, and countChanged
 * follows once the size has changed. An index is a position in the list: removing disc 2 makes the
 * old disc 3 the new disc 2.
 */
#include "game/games/BoardDiscs.h"

namespace tolmaren::game::games {

BoardDiscs::BoardDiscs(QObject *parent)
    : QAbstractListModel(parent)
{
}

int BoardDiscs::append(const Disc &disc)
{
    const int index = count();
    beginInsertRows(QModelIndex(), index, index);
    m_discs.append(disc);
    endInsertRows();
    emit countChanged();
    return index;
}

void BoardDiscs::moveTo(int index, int column, double row)
{
    if (index < 0 || index >= count())
        return;
    Disc &disc = m_discs[index];
    if (disc.column == column && disc.row == row)
        return;
    disc.column = column;
    disc.row = row;
    // Names only the two roles that can have changed, so a view need not read colour and glow
    // again.
    emit dataChanged(this->index(index), this->index(index), {ColumnRole, RowRole});
}

void BoardDiscs::removeAt(int index)
{
    if (index < 0 || index >= count())
        return;
    beginRemoveRows(QModelIndex(), index, index);
    m_discs.removeAt(index);
    endRemoveRows();
    emit countChanged();
}

void BoardDiscs::clear()
{
    if (m_discs.isEmpty())
        return;
    beginResetModel();
    m_discs.clear();
    endResetModel();
    emit countChanged();
}

int BoardDiscs::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a disc, which has no children.
    return parent.isValid() ? 0 : count();
}

QVariant BoardDiscs::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Disc &disc = m_discs.at(index.row());
    switch (role) {
    case ColumnRole:
        return disc.column;
    case RowRole:
        return disc.row;
    case ColorRole:
        return disc.color;
    case GlowRole:
        return disc.glow;
    default:
        return {};
    }
}

QHash<int, QByteArray> BoardDiscs::roleNames() const
{
    return {{ColumnRole, "column"}, {RowRole, "row"}, {ColorRole, "color"}, {GlowRole, "glow"}};
}

} // namespace tolmaren::game::games
