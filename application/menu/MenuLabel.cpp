#include "application/menu/MenuLabel.h"

namespace nimbrel::MenuLabel {

QString forQMenu(const QString &title)
{
    return QString(title).replace(u'&', QStringLiteral("&&"));
}

QString forPanel(const QString &text)
{
    QString panel;
    panel.reserve(text.size() + 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (c == u'&' && i + 1 < text.size()) {
            c = text.at(++i);
            // "&&" is one '&'; '&' before another character marks it as the access key.
            if (c != u'&')
                panel += u'_';
        }
        if (c == u'_')
            panel += u'_';
        panel += c;
    }
    return panel;
}

} // namespace nimbrel::MenuLabel
