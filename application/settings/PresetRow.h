#pragma once

#include "application/settings/PresetBinding.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace nimbrel {

// The editor of one preset: its name, its servers one per line, buttons to move it and to delete it, and a
// red line under the name or the servers while they are not acceptable. Right of the name, how fast its servers
// answered in the last speed test, when there is one. Every keystroke is checked; a change
// that is valid is written through the binding and committed at once, an invalid one only shows its message.
// The servers text belongs to the row: it is filled from the preset when the row is made, and from then on shows
// exactly what the person typed (blank lines, stray blanks, invalid entries), while the preset receives the
// cleaned-up list; only servers changed elsewhere (an import) fill it again. The name field likewise keeps a name
// too long to be accepted, while the preset keeps the one it had.
// Under the servers, the encryption the preset asks for (off, when available, required), saved as soon as it is
// chosen, with a short note on what it promises while it is on and, where the system cannot carry encryption out,
// a line beside it that says so. The choice stays editable there: the preset may be used on another machine.
class PresetRow : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> commit;
        std::function<void()> moveUp;
        std::function<void()> moveDown;
        std::function<void()> remove;
    };

    // What the row shows of its preset's speed.
    struct Speed
    {
        // Measuring: figures still coming in, in a quieter tone; noAnswer in red; fastest in bold.
        enum class Look { measuring, measured, fastest, noAnswer };

        QString text;    // "12 ms"
        QString details; // its tooltip, plain text: a line per server
        Look look = Look::measured;

        bool operator==(const Speed &) const = default;
    };

    PresetRow(PresetBinding preset, Actions actions, bool canMoveUp, bool canMoveDown, QWidget *parent = nullptr);

    void setCanMoveUp(bool enabled);
    void setCanMoveDown(bool enabled);
    // Shows the preset's name and servers again should they have been changed elsewhere; servers the row wrote
    // itself leave its text as it is.
    void refresh();
    // Shows the preset's speed; none shows nothing.
    void showSpeed(const std::optional<Speed> &speed);
    // Gives the speed this width, kept while it is hidden unless it is 0, so that the rows' names end in one line.
    void setSpeedWidth(int width);
    // Whether this system carries out a preset's encryption; where it does not, a line beside the choice says so
    // while encryption is chosen.
    void setEncryptionSupported(bool supported);
    // Shows the preset as one the administrator provides: read-only, without move and delete buttons, with a lock
    // sign that says so.
    void setManaged();
    bool isManaged() const { return m_managed; }

    // The row's controls in the order Tab visits them.
    QList<QWidget *> focusOrder() const;

    QLineEdit *nameField() const { return m_name; }
    QPlainTextEdit *serversEditor() const { return m_servers; }
    QLabel *speedLabel() const { return m_speed; }
    QLabel *nameErrorLine() const { return m_nameError; }
    QLabel *serversErrorLine() const { return m_serversError; }
    QComboBox *encryptionChoice() const { return m_encryption; }
    QLabel *encryptionUnavailableLine() const { return m_encryptionUnavailable; }
    QLabel *encryptionNote() const { return m_encryptionNote; }
    QToolButton *moveUpButton() const { return m_moveUp; }
    QToolButton *moveDownButton() const { return m_moveDown; }
    QToolButton *deleteButton() const { return m_delete; }
    QLabel *lockSign() const { return m_lock; }

private:
    void nameEdited(const QString &name);
    void validateName(const QString &name, bool persist);
    void validateServers(const QString &text, bool persist);
    void encryptionChosen(int index);
    void showEncryption(DnsEncryption encryption);
    void showEncryptionLines();
    static void showMessage(QLabel &line, const std::optional<QString> &message);

    PresetBinding m_preset;
    // The name of the preset as this row last wrote or showed it.
    QString m_shownName;
    // The servers of the preset as this row last wrote or showed them.
    QStringList m_shownServers;
    Actions m_actions;
    QLineEdit *m_name;
    QLabel *m_speed;
    std::optional<Speed> m_shownSpeed;
    QToolButton *m_moveUp;
    QToolButton *m_moveDown;
    QToolButton *m_delete;
    QLabel *m_nameError;
    QPlainTextEdit *m_servers;
    QLabel *m_serversError;
    QComboBox *m_encryption;
    QLabel *m_encryptionUnavailable;
    QLabel *m_encryptionNote;
    bool m_encryptionSupported = true;
    bool m_managed = false;
    QLabel *m_lock = nullptr;
};

} // namespace nimbrel
