#pragma once

#include <QTest>
#include <QWidget>

namespace nimbrel::test {

// Types the text key by key; a line feed is the Return key.
inline void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(widget, Qt::Key_Return);
        else
            QTest::keyClicks(widget, QString(c));
    }
}

// Selects everything and types over it; nothing to type clears the field.
inline void retype(QWidget *widget, const QString &text)
{
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(widget, Qt::Key_Backspace);
    else
        type(widget, text);
}

} // namespace nimbrel::test
