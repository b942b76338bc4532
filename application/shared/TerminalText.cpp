#include "application/shared/TerminalText.h"

#include <QChar>

namespace nimbrel::TerminalText {

namespace {

QString hex(char32_t code, int digits)
{
    return QString::number(code, 16).toUpper().rightJustified(digits, u'0');
}

// Characters that draw nothing of their own yet act on the terminal or on the text around them.
bool hidden(char32_t code)
{
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString visible(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text.at(i).unicode();
        // A whole surrogate pair is one character; a lone half is shown as the code unit it is.
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        switch (code) {
        case u'\\':
            shown += QStringLiteral("\\\\");
            continue;
        case 0x1B:
            shown += QStringLiteral("\\e");
            continue;
        case u'\n':
            shown += QStringLiteral("\\n");
            continue;
        case u'\t':
            shown += QStringLiteral("\\t");
            continue;
        case u'\r':
            shown += QStringLiteral("\\r");
            continue;
        default:
            break;
        }
        if (!hidden(code))
            shown += QStringView(QChar::fromUcs4(code));
        else if (code < 0x100)
            shown += QStringLiteral("\\x") + hex(code, 2);
        else if (code <= 0xFFFF)
            shown += QStringLiteral("\\u") + hex(code, 4);
        else
            shown += QStringLiteral("\\U") + hex(code, 8);
    }
    return shown;
}

} // namespace nimbrel::TerminalText
