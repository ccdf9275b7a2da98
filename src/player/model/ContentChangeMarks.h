#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace tolmaren::player::model {

// The content-changed marks of all content creatives, kept together in the
// file cache as one map from creative key to mark. The map is read at its
// first use in a cache folder and written after marks change: once for all
// the changes of one turn of the event loop (a change check's marks, a
// download's cleared mark), on a pool thread. A key the map does not hold
// is looked up once in the form earlier versions stored, one entry per
// creative under the key followed by ".contentChanged".
// Used on the application's thread only.
class ContentChangeMarks : public QObject
{
    Q_OBJECT
public:
    static inline const QString STORE_KEY = QStringLiteral("contentChangeMarks");
    static inline const QString OLD_SUFFIX = QStringLiteral(".contentChanged");
    // Keys held at most; past it, the keys whose mark is clear go first
    // (a clear mark reads as no mark).
    static constexpr qsizetype MAX_MARKS = 40000;

    static ContentChangeMarks &instance();

    // The mark stored for the creative; false when none is, or the file
    // cache is off.
    bool mark(const QString &creativeKey);
    // Stores the mark; nothing with the file cache off.
    void setMark(const QString &creativeKey, bool value);
    // Stores the map again when a set mark is held and the cache has lost it.
    void keepStored();
    // Writes the changes not written yet and waits until they are.
    void flush();

private:
    ContentChangeMarks();

    // The map of the current cache folder, read on first need.
    void useCurrentFolder();
    // The mark stored in the older form, one entry a creative.
    bool oldMark(const QString &creativeKey);
    void bound();
    void storeSoon();
    void store();
    void onStored(bool stored, quint64 generation);

    QString m_folder;
    QHash<QString, bool> m_marks;
    // The names of the cache's files when an old entry was first looked
    // for: entries of the older form are no longer made, so a key whose
    // entry is not among them has none.
    std::optional<QSet<QString>> m_oldEntries;
    quint64 m_generation = 0;
    bool m_dirty = false;
    bool m_storeQueued = false;
    bool m_writing = false;
};

} // namespace tolmaren::player::model
