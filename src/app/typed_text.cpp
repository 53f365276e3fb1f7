#include "app/typed_text.h"

#include <QQuickTextDocument>
#include <QTextDocument>

QString TypedText::of(QQuickTextDocument *document)
{
    if (!document || !document->textDocument()) {
        return {};
    }
    QString text = document->textDocument()->toRawText();
    for (QChar &c : text) {
        switch (c.unicode()) {
        case 0xFDD0: // a frame's start and end: none in a plain-text field, but never shown
        case 0xFDD1:
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            c = u'\n';
            break;
        default:
            break;
        }
    }
    return text;
}
