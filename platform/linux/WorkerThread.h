#pragma once

#include <QObject>
#include <QThread>
#include <memory>

namespace nimbrel {

// A thread with an event loop of its own for one object, the worker, and everything it makes: network clients
// keep their sockets there, so that an answer is read, and timed, the moment it arrives, however long the thread
// that asked is busy with other things (the settings window drawing its rows, say).
//
// The worker moves into the thread at once and is destroyed there, with whatever it owns, once the thread's
// event loop has ended; that is at the latest when this object goes, which waits for it.
class WorkerThread final
{
public:
    WorkerThread(const QString &name, std::unique_ptr<QObject> worker);
    ~WorkerThread();

    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    // Calls `work` later from the thread's event loop; never once the worker is gone.
    template <typename Work> void post(Work work)
    {
        QMetaObject::invokeMethod(m_worker, std::move(work), Qt::QueuedConnection);
    }

private:
    QThread m_thread;
    QObject *m_worker; // owned by the thread from here on
};

} // namespace nimbrel
