#pragma once

#include <QObject>
#include <QPointer>
#include <QDateTime>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace tolmaren::platform {

// The one source of time of the application. Every timer, timeout and frame
// callback is armed here. In real mode it is driven by a Qt timer; in virtual
// mode time stands still until a test calls advance().
class Scheduler : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void()>;
    using Id = quint64;

    enum class Mode { Real, Virtual };

    static Scheduler &instance();

    // Switches the one scheduler to virtual time (tests) or back to real time.
    // Every pending callback is dropped.
    static void useVirtualTime(const QDateTime &start = QDateTime());
    static void useRealTime();

    Mode mode() const { return m_mode; }

    // Monotonic milliseconds since the scheduler started.
    qint64 now() const;
    // Current local date and time.
    QDateTime currentDateTime() const;

    // Runs cb once, delayMs after now. A callback bound to a context object
    // is dropped when that object dies. Callbacks due at the same moment run
    // in the order they were armed; one armed while a callback runs never
    // runs inside it.
    Id schedule(qint64 delayMs, Callback cb, const QObject *context = nullptr);
    void cancel(Id id);
    bool isPending(Id id) const;
    int pendingCount() const { return int(m_entries.size()); }

    // Virtual time only: moves time forward by ms, running everything due on
    // the way, each at its own moment.
    void advance(qint64 ms);
    // Virtual time only: runs what is due now without moving time.
    void runDue();
    // Virtual time only: moves time forward by ms and runs nothing, as a
    // thread busy that long (drawing a frame) would; what fell due meanwhile
    // runs late, at the next runDue() or advance().
    void stall(qint64 ms);
    // Virtual time only: sets the wall clock (the monotonic clock goes on).
    void setVirtualDateTime(const QDateTime &dt);

signals:
    // Pending callbacks were dropped by a switch of time source.
    void cleared();

private:
    explicit Scheduler(QObject *parent = nullptr);
    void reset(Mode mode, const QDateTime &start);
    void rearm();
    void drain(qint64 until);

    struct Key {
        qint64 due;
        Id seq;
        bool operator<(const Key &o) const { return due != o.due ? due < o.due : seq < o.seq; }
    };
    struct Entry {
        Callback cb;
        QPointer<const QObject> context;
        bool bound = false;
    };

    Mode m_mode = Mode::Real;
    std::map<Key, Entry> m_entries;
    std::map<Id, Key> m_index;
    Id m_nextId = 1;
    qint64 m_virtualNow = 0;
    qint64 m_virtualEpochOffset = 0; // ms since epoch at virtual now == 0
    qint64 m_realStart = 0;
    QTimer *m_timer = nullptr;
    bool m_draining = false;
};

} // namespace tolmaren::platform
