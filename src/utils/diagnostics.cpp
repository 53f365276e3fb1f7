#include "utils/diagnostics.h"

#include <QRegularExpression>

namespace {

constexpr auto kMask = "***";

// Any key naming a credential (accessToken, api_token, new_password, client_secret, Authorization...)
// or a way to reach the teacher (email, phone_number, mobile...).
#define SECRET_KEY R"([^"'\\\s:=&?,{}]*(?:token|password|passwd|secret|authorization|e[-_]?mail|phone|mobile)[^"'\\\s:=&?,{}]*)"

struct Patterns
{
    // A bearer value runs to a space, a quote or the end; a comma inside it is part of it, one before a
    // space is not, nor are the brackets that close the text around it.
    QRegularExpression bearer{QStringLiteral(R"((Bearer)\s+(?:[^\s"'\\]|\\.)+?(?=,?(?:\s|["']|\\["']|$)|[}\])]+(?:[\s,"']|$)))"),
                              QRegularExpression::CaseInsensitiveOption};
    // "key": value in JSON, double- or single-quoted; the value a string or any scalar.
    QRegularExpression quotedSecret{
        QStringLiteral(R"re((["'])()re" SECRET_KEY R"re()\1(\s*:\s*)(?:"(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*'|[^\s,}\]]+))re"),
        QRegularExpression::CaseInsensitiveOption};
    // key=value in query-like text.
    QRegularExpression pairSecret{QStringLiteral(R"re(((?:^|[\s?&;,])()re" SECRET_KEY R"re()=)[^&\s]+)re"),
                                  QRegularExpression::CaseInsensitiveOption};
};

const Patterns &patterns()
{
    // Never destroyed: the message handler may run while static objects are torn down at exit.
    static const Patterns *const instance = new Patterns;
    return *instance;
}

QtMessageHandler previousHandler = nullptr;

void maskingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (previousHandler) {
        previousHandler(type, context, maskSecrets(message));
    }
}

} // namespace

QString maskSecrets(const QString &text)
{
    const Patterns &p = patterns();
    QString masked = text;
    masked.replace(p.bearer, QStringLiteral("\\1 ") + kMask);
    masked.replace(p.quotedSecret, QStringLiteral("\\1\\2\\1\\3\"") + kMask + QStringLiteral("\""));
    masked.replace(p.pairSecret, QStringLiteral("\\1") + kMask);
    return masked;
}

void installMaskingMessageHandler()
{
    patterns(); // built before the first line, so they outlive every line
    QtMessageHandler previous = qInstallMessageHandler(maskingHandler);
    if (previous != maskingHandler) {
        previousHandler = previous;
    }
}
