#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace nimbrel::test {

// A FIFO at a path, and a thread that frees any reader that opened it and waits there for a writer: it keeps
// trying to open the FIFO for writing without waiting (which succeeds only while a reader has it open) and closes
// it again at once, so that such a reader reads an empty file instead of hanging the test. opened() says whether
// anyone opened the FIFO for reading.
class FifoReaderRelease
{
public:
    explicit FifoReaderRelease(const QString &path) : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0644) == 0;
        if (m_made)
            m_thread = std::thread([this] { release(); });
    }
    ~FifoReaderRelease()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    FifoReaderRelease(const FifoReaderRelease &) = delete;
    FifoReaderRelease &operator=(const FifoReaderRelease &) = delete;

    bool made() const { return m_made; }
    bool opened() const { return m_opened; }

private:
    void release()
    {
        while (!m_stop) {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_opened = false;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

} // namespace nimbrel::test
