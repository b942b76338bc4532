#include "application/settings/PresetRow.h"

#include "application/settings/FieldFrame.h"
#include "application/settings/PresetInput.h"
#include "application/settings/SettingsLook.h"
#include "application/shared/EncryptionTexts.h"
#include "core/PresetRules.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace nimbrel {

namespace {

constexpr int serversEditorHeight = 56;

constexpr DnsEncryption encryptionChoices[] = {DnsEncryption::none, DnsEncryption::whenAvailable,
                                               DnsEncryption::required};

// A button that shows only a picture: its name is both its tooltip and what a screen reader says.
QToolButton *imageButton(const QIcon &icon, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

PresetRow::PresetRow(PresetBinding preset, Actions actions, bool canMoveUp, bool canMoveDown, QWidget *parent)
    : QWidget(parent), m_preset(std::move(preset)), m_actions(std::move(actions))
{
    const QPalette colours = palette();
    m_name = new QLineEdit(this);
    m_name->setPlaceholderText(tr("Name"));
    m_name->setAccessibleName(tr("Name"));
    m_speed = new QLabel(this);
    m_speed->setTextFormat(Qt::PlainText);
    m_speed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_speed->hide();
    m_moveUp = imageButton(SettingsLook::icon({QStringLiteral("go-up-symbolic"), QStringLiteral("go-up")},
                                              QStringLiteral("chevron-up"), colours),
                           tr("Move earlier in the menu"), this);
    m_moveDown = imageButton(SettingsLook::icon({QStringLiteral("go-down-symbolic"), QStringLiteral("go-down")},
                                                QStringLiteral("chevron-down"), colours),
                             tr("Move later in the menu"), this);
    m_delete = imageButton(SettingsLook::icon({QStringLiteral("user-trash-symbolic"), QStringLiteral("edit-delete")},
                                              QStringLiteral("trash"), colours),
                           tr("Delete preset"), this);

    m_nameError = new QLabel(this);
    SettingsLook::makeErrorLine(*m_nameError);

    m_servers = new QPlainTextEdit;
    m_servers->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_servers->setFrameShape(QFrame::NoFrame);
    m_servers->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_servers->setTabChangesFocus(true);
    // Three lines fit the fixed height without a scroll bar.
    m_servers->document()->setDocumentMargin(2);
    // A server's TLS name follows its address after '#'.
    m_servers->setPlaceholderText(tr("Servers, one per line, e.g. 1.1.1.1 or 1.1.1.1#cloudflare-dns.com"));
    m_servers->setAccessibleName(tr("Servers, one per line"));
    auto *serversField = new FieldFrame(m_servers, this);
    serversField->setFixedHeight(serversEditorHeight);

    m_serversError = new QLabel(this);
    SettingsLook::makeErrorLine(*m_serversError);

    m_encryption = new QComboBox(this);
    for (const DnsEncryption choice : encryptionChoices)
        m_encryption->addItem(EncryptionTexts::modeName(choice), int(choice));
    m_encryption->setAccessibleName(tr("Encryption (DNS over TLS)"));
    m_encryption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *encryptionLabel = new QLabel(tr("Encryption (DNS over TLS):"), this);
    encryptionLabel->setBuddy(m_encryption);
    m_encryptionUnavailable = new QLabel(EncryptionTexts::unavailable(), this);
    SettingsLook::makeSecondaryLine(*m_encryptionUnavailable);
    m_encryptionUnavailable->setWordWrap(true);
    m_encryptionUnavailable->hide();
    m_encryptionNote =
        new QLabel(tr("\"%1\" never falls back to plaintext. The server's identity is checked only where "
                      "systemd-resolved's own DNSOverTLS setting is \"yes\".")
                       .arg(EncryptionTexts::modeName(DnsEncryption::required)),
                   this);
    SettingsLook::makeSecondaryLine(*m_encryptionNote);
    m_encryptionNote->setWordWrap(true);
    m_encryptionNote->hide();

    // The lock sign of a preset the administrator provides.
    m_lock = new QLabel(QStringLiteral("\U0001F512"), this);
    m_lock->setToolTip(tr("Provided by your administrator"));
    m_lock->setAccessibleName(tr("Provided by your administrator"));
    m_lock->hide();
    auto *header = new QHBoxLayout;
    header->addWidget(m_lock);
    header->addWidget(m_name, 1);
    header->addWidget(m_speed);
    header->addWidget(m_moveUp);
    header->addWidget(m_moveDown);
    header->addWidget(m_delete);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(4);
    layout->addLayout(header);
    layout->addWidget(m_nameError);
    layout->addWidget(serversField);
    layout->addWidget(m_serversError);
    auto *encryption = new QHBoxLayout;
    encryption->addWidget(encryptionLabel);
    encryption->addWidget(m_encryption);
    encryption->addWidget(m_encryptionUnavailable, 1);
    layout->addLayout(encryption);
    layout->addWidget(m_encryptionNote);

    setCanMoveUp(canMoveUp);
    setCanMoveDown(canMoveDown);
    connect(m_moveUp, &QToolButton::clicked, this, [this] { m_actions.moveUp(); });
    connect(m_moveDown, &QToolButton::clicked, this, [this] { m_actions.moveDown(); });
    connect(m_delete, &QToolButton::clicked, this, [this] { m_actions.remove(); });
    connect(m_name, &QLineEdit::textEdited, this, &PresetRow::nameEdited);
    connect(m_name, &QLineEdit::returnPressed, this, [this] {
        if (m_preset.get())
            validateName(m_name->text(), true);
    });
    connect(m_servers, &QPlainTextEdit::textChanged, this, [this] { validateServers(m_servers->toPlainText(), true); });
    connect(m_encryption, &QComboBox::currentIndexChanged, this, &PresetRow::encryptionChosen);

    // Filling the editor is a change of its text like any other: entries stored with stray blanks are saved
    // trimmed right away, while a stored list that reads back the same is not written.
    const auto current = m_preset.get();
    if (!current)
        return;
    m_shownName = current->name;
    m_name->setText(current->name);
    m_shownServers = current->servers;
    m_servers->setPlainText(current->servers.join(u'\n'));
    showEncryption(current->encryption);
    validateName(current->name, false);
    validateServers(m_servers->toPlainText(), false);
}

void PresetRow::setCanMoveUp(bool enabled)
{
    m_moveUp->setEnabled(enabled);
}

void PresetRow::setCanMoveDown(bool enabled)
{
    m_moveDown->setEnabled(enabled);
}

QList<QWidget *> PresetRow::focusOrder() const
{
    return {m_name, m_moveUp, m_moveDown, m_delete, m_servers, m_encryption};
}

void PresetRow::refresh()
{
    const auto current = m_preset.get();
    if (current && current->name != m_shownName) {
        m_shownName = current->name;
        m_name->setText(current->name);
        validateName(current->name, false);
    }
    if (current && current->servers != m_shownServers) {
        m_shownServers = current->servers;
        m_servers->setPlainText(current->servers.join(u'\n'));
    }
    if (current)
        showEncryption(current->encryption);
}

void PresetRow::showSpeed(const std::optional<Speed> &speed)
{
    if (speed == m_shownSpeed)
        return;
    m_shownSpeed = speed;
    m_speed->setVisible(speed.has_value());
    if (!speed) {
        m_speed->clear();
        return;
    }
    QPalette colours = palette();
    if (speed->look == Speed::Look::measuring)
        colours.setColor(QPalette::WindowText, colours.color(QPalette::PlaceholderText));
    else if (speed->look == Speed::Look::noAnswer)
        colours.setColor(QPalette::WindowText, SettingsLook::errorText(colours));
    m_speed->setPalette(colours);
    QFont font = this->font();
    font.setBold(speed->look == Speed::Look::fastest);
    m_speed->setFont(font);
    m_speed->setText(speed->text);
    // Tooltips take markup; the servers, from the settings file, are shown as they are written.
    m_speed->setToolTip(QStringLiteral("<p style='white-space:pre'>%1</p>").arg(speed->details.toHtmlEscaped()));
    m_speed->setAccessibleName(tr("Speed: %1").arg(speed->text));
}

void PresetRow::setSpeedWidth(int width)
{
    // While a test's figures show, the column keeps its width in rows without a figure too, so the names line up.
    QSizePolicy policy = m_speed->sizePolicy();
    policy.setRetainSizeWhenHidden(width > 0);
    m_speed->setSizePolicy(policy);
    m_speed->setFixedWidth(width);
}

void PresetRow::setManaged()
{
    m_managed = true;
    m_name->setReadOnly(true);
    m_servers->setReadOnly(true);
    m_encryption->setEnabled(false);
    m_moveUp->hide();
    m_moveDown->hide();
    m_delete->hide();
    m_lock->show();
    const QString provided = tr("Provided by your administrator");
    setToolTip(provided);
    m_name->setToolTip(provided);
}

void PresetRow::setEncryptionSupported(bool supported)
{
    m_encryptionSupported = supported;
    showEncryptionLines();
}

void PresetRow::showEncryption(DnsEncryption encryption)
{
    // Choosing the index the preset already has writes nothing (encryptionChosen compares).
    m_encryption->setCurrentIndex(m_encryption->findData(int(encryption)));
    showEncryptionLines();
}

void PresetRow::showEncryptionLines()
{
    // Only while encryption is chosen: with it off, neither line has anything to say about the preset.
    const bool on = DnsEncryption(m_encryption->currentData().toInt()) != DnsEncryption::none;
    m_encryptionNote->setVisible(on);
    m_encryptionUnavailable->setVisible(on && !m_encryptionSupported);
}

void PresetRow::encryptionChosen(int index)
{
    const DnsEncryption chosen = DnsEncryption(m_encryption->itemData(index).toInt());
    showEncryptionLines();
    auto current = m_preset.get();
    if (!current || current->encryption == chosen)
        return;
    current->encryption = chosen;
    m_preset.set(*current);
    m_actions.commit();
}

void PresetRow::nameEdited(const QString &name)
{
    auto current = m_preset.get();
    if (!current)
        return;
    // A name longer than allowed stays in the field with its message and never reaches the preset, so that no
    // save can take it along; a blank one does, and saving keeps the name it had.
    if (!PresetRules::isNameTooLong(name)) {
        current->name = name;
        m_shownName = name;
        m_preset.set(*current);
    }
    validateName(name, true);
}

void PresetRow::validateName(const QString &name, bool persist)
{
    const auto error = PresetInput::nameError(name);
    showMessage(*m_nameError, error);
    if (!error && persist)
        m_actions.commit();
}

void PresetRow::validateServers(const QString &text, bool persist)
{
    const auto servers = PresetInput::servers(text);
    if (!servers) {
        showMessage(*m_serversError, servers.error());
        return;
    }
    showMessage(*m_serversError, std::nullopt);
    if (!persist)
        return;
    m_shownServers = *servers;
    auto current = m_preset.get();
    if (!current || current->servers == *servers)
        return;
    current->servers = *servers;
    m_preset.set(*current);
    m_actions.commit();
}

void PresetRow::showMessage(QLabel &line, const std::optional<QString> &message)
{
    line.setText(message.value_or(QString()));
    line.setVisible(message.has_value());
}

} // namespace nimbrel
