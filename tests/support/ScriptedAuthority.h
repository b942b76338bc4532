#pragma once

#include "core/Authority.h"

#include <QList>
#include <functional>

namespace nimbrel::test {

// An authority whose answers a test scripts, recording every call it gets.
class ScriptedAuthority : public Authority
{
public:
    struct Request
    {
        AuthorizationRef ref;
        QByteArray right;
        quint32 flags = 0;
        bool operator==(const Request &) const = default;
    };

    // What create() answers: statusSuccess gives a new reference, anything else that status.
    qint32 createStatus = statusSuccess;
    // Answers for the coming requests, first one first; once used up, every request gets defaultAnswer.
    QList<qint32> answers;
    qint32 defaultAnswer = statusSuccess;
    // Runs inside each request, while the "prompt" would be up.
    std::function<void()> duringRequest;

    std::expected<AuthorizationRef, qint32> create(quint32 flags) override;
    qint32 copyRights(AuthorizationRef ref, const QByteArray &right, quint32 flags) override;
    void free(AuthorizationRef ref, quint32 flags) override;

    int requestCount() const { return int(m_requests.size()); }
    const QList<Request> &requests() const { return m_requests; }
    const QList<AuthorizationRef> &created() const { return m_created; }
    const QList<AuthorizationRef> &freed() const { return m_freed; }
    const QList<quint32> &createFlags() const { return m_createFlags; }

private:
    QList<Request> m_requests;
    QList<AuthorizationRef> m_created;
    QList<AuthorizationRef> m_freed;
    QList<quint32> m_createFlags;
};

} // namespace nimbrel::test
