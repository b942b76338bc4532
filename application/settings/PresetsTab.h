#pragma once

#include <QList>
#include <QUuid>
#include <QWidget>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace nimbrel {

class PresetRow;
class SettingsModel;

// The "DNS Servers" tab: one editable row per preset, each followed by a divider, in a scrolling list, and an
// "Add Preset" button under it. A row belongs to its preset: it is made when the preset first shows, follows it
// when it moves, and keeps what the person typed until the preset is deleted.
class PresetsTab : public QWidget
{
    Q_OBJECT

public:
    explicit PresetsTab(SettingsModel &model, QWidget *parent = nullptr);

    // The rows in the order of the presets.
    QList<PresetRow *> rows() const;
    QPushButton *addButton() const { return m_add; }

private:
    struct Entry
    {
        QUuid id;
        qsizetype occurrence = 0; // which preset of this id, should a hand-edited file repeat one
        PresetRow *row = nullptr;
        QWidget *divider = nullptr;
    };

    void refresh();
    void refreshOnce();
    Entry makeEntry(const QUuid &id, qsizetype occurrence);
    void addPreset();

    SettingsModel &m_model;
    QScrollArea *m_scroll;
    QVBoxLayout *m_list;
    QPushButton *m_add;
    QList<Entry> m_entries;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
};

} // namespace nimbrel
