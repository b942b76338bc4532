#pragma once

#include "application/shared/Alert.h"

#include <memory>

class QMessageBox;

namespace nimbrel {

// Shows each alert as a modal QMessageBox, raised over other windows.
class MessageBoxPresenter final : public AlertPresenter
{
public:
    int present(const Alert &alert) override;

    // The box for an alert, not yet shown. Its texts are plain text whatever they hold: messages carry
    // NetworkManager errors, feed contents and names from the settings file, and none of them may turn into
    // markup or a link.
    static std::unique_ptr<QMessageBox> makeBox(const Alert &alert);
};

} // namespace nimbrel
