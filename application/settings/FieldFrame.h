#pragma once

#include <QWidget>

namespace nimbrel {

// A bordered field: draws a rounded rectangle (SettingsLook::fieldCornerRadius) filled with the base colour and
// stroked with SettingsLook::fieldBorder, one pixel wide, and holds one frameless widget inside it, inset so that
// the widget stays within the rounded corners. The border takes the highlight colour while the field has focus.
class FieldFrame : public QWidget
{
    Q_OBJECT

public:
    explicit FieldFrame(QWidget *content, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_content;
};

} // namespace nimbrel
