#pragma once

#include "application/Alert.h"

namespace nimbrel {

// Shows each alert as a modal QMessageBox, raised over other windows.
class MessageBoxPresenter final : public AlertPresenter
{
public:
    int present(const Alert &alert) override;
};

} // namespace nimbrel
