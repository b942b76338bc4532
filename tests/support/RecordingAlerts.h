#pragma once

#include "application/shared/Alert.h"

#include <QList>

namespace nimbrel::test {

// Records every alert instead of showing it, and answers with the scripted button indexes in turn (-1, closed
// without a choice, once none is left).
class RecordingAlerts final : public AlertPresenter
{
public:
    QList<Alert> shown;
    QList<int> answers;

    int present(const Alert &alert) override
    {
        shown.append(alert);
        return answers.isEmpty() ? -1 : answers.takeFirst();
    }
};

} // namespace nimbrel::test
