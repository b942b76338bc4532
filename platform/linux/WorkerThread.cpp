#include "platform/linux/WorkerThread.h"

namespace nimbrel {

WorkerThread::WorkerThread(const QString &name, std::unique_ptr<QObject> worker) : m_worker(worker.release())
{
    m_thread.setObjectName(name);
    m_worker->moveToThread(&m_thread);
    // Emitted in the thread once its event loop has ended; the thread then destroys what is deleted later, before
    // it ends: sockets and timers go in the thread that made them.
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

WorkerThread::~WorkerThread()
{
    m_thread.quit();
    m_thread.wait();
}

} // namespace nimbrel
