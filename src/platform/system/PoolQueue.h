#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QThreadPool>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tolmaren::platform {

// Runs work on the global thread pool, away from the UI thread, and hands
// each outcome to its owner's thread through the event loop, in the order
// the work was given: a later outcome that is ready first waits. Outcomes
// die with the queue (its owner) or with clear(); the work itself runs to
// its end on the pool and is thrown away. What the work throws arrives as
// the outcome's error text.
template <typename T>
class PoolQueue
{
public:
    struct Outcome {
        std::optional<T> value;
        QString error;
    };
    using Work = std::function<T()>;
    using Done = std::function<void(const Outcome &)>;

    explicit PoolQueue(QObject *owner)
        : m_owner(owner)
    {
    }
    ~PoolQueue()
    {
        *m_alive = false;
        clear();
    }
    PoolQueue(const PoolQueue &) = delete;
    PoolQueue &operator=(const PoolQueue &) = delete;

    void run(Work work, Done done)
    {
        auto promise = std::make_shared<QPromise<Outcome>>();
        auto *watcher = new QFutureWatcher<Outcome>(m_owner);
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [this] { drain(); });
        watcher->setFuture(promise->future());
        m_entries.push_back(Entry{watcher, std::move(done)});
        QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
            promise->start();
            Outcome outcome;
            try {
                outcome.value = work();
            } catch (const std::exception &e) {
                outcome.error = QString::fromUtf8(e.what());
            } catch (...) {
                outcome.error = QStringLiteral("unknown failure");
            }
            promise->addResult(std::move(outcome));
            promise->finish();
        });
    }

    int pending() const { return int(m_entries.size()); }

    void clear()
    {
        for (Entry &entry : std::exchange(m_entries, {}))
            delete entry.watcher;
    }

private:
    struct Entry {
        QFutureWatcher<Outcome> *watcher;
        Done done;
    };

    void drain()
    {
        const std::shared_ptr<bool> alive = m_alive;
        while (*alive && !m_entries.empty() && m_entries.front().watcher->isFinished()) {
            Entry entry = std::move(m_entries.front());
            m_entries.pop_front();
            const QFuture<Outcome> future = entry.watcher->future();
            const Outcome outcome = future.resultCount() > 0 ? future.result() : Outcome{std::nullopt, QStringLiteral("no result")};
            // The watcher may be inside its own signal.
            entry.watcher->deleteLater();
            // The handler may end the owner, and this queue with it.
            entry.done(outcome);
        }
    }

    QObject *m_owner;
    std::deque<Entry> m_entries;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tolmaren::platform
