#pragma once

#include <QApplication>
#include <QList>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <optional>

namespace nimbrel {

// The rows of a list in the settings window, each kept by its key: a key that stays keeps its row, and with it
// whatever was typed into it, wherever the key moves; a new key gets a new row; the row of a key that went is taken
// away. A row is one or more widgets that stand one after another at the top of a vertical layout (a preset's
// editor and the divider under it); the layout may hold more after them (a stretch).
template <typename Key, typename Row> class KeyedRowList
{
public:
    struct Entry
    {
        Key key;
        Row row;
    };
    // The widgets of a row, in the order they stand in the layout.
    using Widgets = std::function<QList<QWidget *>(const Row &)>;
    using Make = std::function<Row(const Key &)>;
    using Refresh = std::function<void(const Key &, const Row &)>;

    KeyedRowList(QVBoxLayout &layout, Widgets widgets) : m_layout(layout), m_widgets(std::move(widgets)) {}

    // The rows in the order of their keys.
    const QList<Entry> &entries() const { return m_entries; }

    // Shows a row for each key, in the order of the keys (a key that repeats gets a row for each time). The row
    // of a key already shown is kept, that of a new key comes from `make`; `refresh` then sees each of them in
    // order, before they are placed. The rows of keys that went are hidden at once and deleted later, since one
    // of them may be handling a click right now; when one of them held the keyboard focus, the place it had in
    // the list comes back, for the caller to pass the focus on.
    std::optional<qsizetype> update(const QList<Key> &keys, const Make &make, const Refresh &refresh)
    {
        QList<Entry> previous = m_entries;
        QList<Entry> current;
        for (const Key &key : keys) {
            const auto found =
                std::find_if(previous.begin(), previous.end(), [&key](const Entry &entry) { return entry.key == key; });
            Entry entry{key, {}};
            if (found != previous.end()) {
                entry.row = found->row;
                previous.erase(found);
            } else {
                entry.row = make(key);
            }
            refresh(entry.key, entry.row);
            current.append(entry);
        }

        const QWidget *focus = QApplication::focusWidget();
        std::optional<qsizetype> focusPlace;
        for (const Entry &gone : std::as_const(previous)) {
            const QList<QWidget *> widgets = m_widgets(gone.row);
            if (focus && std::ranges::any_of(widgets, [focus](QWidget *widget) { return widget->isAncestorOf(focus); }))
                focusPlace = placeOf(widgets.constFirst());
            for (QWidget *widget : widgets) {
                m_layout.removeWidget(widget);
                widget->hide();
                widget->deleteLater();
            }
        }

        for (qsizetype i = 0; i < current.size(); ++i) {
            const QList<QWidget *> widgets = m_widgets(current.at(i).row);
            const qsizetype first = i * widgets.size();
            bool placed = true;
            for (qsizetype k = 0; k < widgets.size(); ++k)
                placed = placed && m_layout.indexOf(widgets.at(k)) == first + k;
            if (placed)
                continue;
            for (QWidget *widget : widgets)
                m_layout.removeWidget(widget);
            for (qsizetype k = 0; k < widgets.size(); ++k)
                m_layout.insertWidget(int(first + k), widgets.at(k));
            // Shown now rather than when the layout gets round to it, so that a new row can take the focus at once.
            for (QWidget *widget : widgets)
                widget->show();
        }
        m_entries = current;
        return focusPlace;
    }

private:
    // Where the row whose first widget this is stands in the list.
    qsizetype placeOf(const QWidget *first) const
    {
        return std::find_if(m_entries.cbegin(), m_entries.cend(),
                            [&](const Entry &entry) { return m_widgets(entry.row).constFirst() == first; }) -
               m_entries.cbegin();
    }

    QVBoxLayout &m_layout;
    Widgets m_widgets;
    QList<Entry> m_entries;
};

} // namespace nimbrel
