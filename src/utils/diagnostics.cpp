#include "utils/diagnostics.h"

#include <QRegularExpression>

namespace {

constexpr auto kMask = "***";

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
    static const QRegularExpression bearer(QStringLiteral(R"((Bearer)\s+[^\s"',;}\]]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // "key": "value" in JSON (escaped quotes inside the value included) and key=value in query-like text.
    static const QRegularExpression jsonSecret(
        QStringLiteral(R"re(("(?:password|access_token|refresh_token|token|authorization)"\s*:\s*)"(?:[^"\\]|\\.)*")re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pairSecret(
        QStringLiteral(R"re(\b((?:password|access_token|token)=)[^&\s]+)re"),
        QRegularExpression::CaseInsensitiveOption);

    QString masked = text;
    masked.replace(bearer, QStringLiteral("\\1 ") + kMask);
    masked.replace(jsonSecret, QStringLiteral("\\1\"") + kMask + QStringLiteral("\""));
    masked.replace(pairSecret, QStringLiteral("\\1") + kMask);
    return masked;
}

void installMaskingMessageHandler()
{
    QtMessageHandler previous = qInstallMessageHandler(maskingHandler);
    if (previous != maskingHandler) {
        previousHandler = previous;
    }
}
