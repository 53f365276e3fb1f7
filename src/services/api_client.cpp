#include "services/api_client.h"

#include "utils/diagnostics.h"

#include <QCoroNetworkReply>
#include <QHash>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTimer>

Q_LOGGING_CATEGORY(lcApi, "orvanta.api", QtInfoMsg)

namespace {

const ExchangeLog kApiLog{
    &lcApi,
    {QStringLiteral("{method} {url}")},
    {QStringLiteral("{method} {url}: HTTP {status}"), QStringLiteral("Body: {response}")},
    {QStringLiteral("{method} {url} failed: {error}")},
};

constexpr qsizetype kLoggedBodyLimit = 64 * 1024;
constexpr const char *kTooLarge = "orvantaTooLarge";
constexpr const char *kCancelled = "orvantaCancelled";
constexpr const char *kTooSlow = "orvantaTooSlow";
// Qt stops reading from the socket while this much waits unread, so a flood is held at the limit.
constexpr qint64 kReadBufferBytes = 1024 * 1024;

using LogFields = QHash<QString, QString>;

void write(const ExchangeLog &log, const QStringList &lines, const LogFields &fields)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{([a-z]+)\\}"));
    for (const QString &line : lines) {
        // One pass, so a value that happens to hold "{url}" stays as it is.
        QString text;
        qsizetype from = 0;
        for (const QRegularExpressionMatch &match : placeholder.globalMatch(line)) {
            text += QStringView(line).mid(from, match.capturedStart() - from);
            text += fields.value(match.captured(1), match.captured());
            from = match.capturedEnd();
        }
        text += QStringView(line).mid(from);
        qCDebug(log.category).noquote() << maskSecrets(text);
    }
}

QString headersText(const ApiHeaders &headers)
{
    QStringList parts;
    for (const auto &[name, value] : headers) {
        parts << QString::fromUtf8(name) + QStringLiteral(": ") + QString::fromUtf8(value);
    }
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

// Qt reports an HTTP error status through an error code of its own; only those codes go with a
// real answer. Anything else (a connection closed, a body that would not decompress) is no answer,
// whatever status line came before it.
bool isHttpAnswer(int status, QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError) {
        return true;
    }
    if (status < 400) {
        return false;
    }
    if (error == QNetworkReply::ContentReSendError) {
        return false;
    }
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           error == QNetworkReply::ProtocolInvalidOperationError ||
           error == QNetworkReply::ProxyAuthenticationRequiredError ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

void refuseWhenTooLarge(QNetworkReply *reply, qint64 size, qint64 limit)
{
    if (size > limit && !reply->property(kTooLarge).toBool() && !reply->isFinished()) {
        reply->setProperty(kTooLarge, true);
        reply->abort();
    }
}

// Moves what has arrived into body, so Qt's own buffer never holds more than its bounded read
// buffer; past the limit the answer is refused, whatever its framing (chunked, endless).
void takeIn(QNetworkReply *reply, QByteArray &body, qint64 limit)
{
    if (reply->property(kTooLarge).toBool() || !reply->isOpen()) {
        return;
    }
    body += reply->readAll();
    if (body.size() > limit) {
        body = QByteArray();
        reply->setProperty(kTooLarge, true);
        if (!reply->isFinished()) {
            reply->abort();
        }
    }
}

// Qt fails a compressed answer that will not inflate with an unknown-content error and words of its
// own that name no cause ("Decompression failed: "). That error goes with a 4xx status Qt does not
// name too, which is an answer.
bool notDecompressible(QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return (reply->error() == QNetworkReply::UnknownContentError || reply->error() == QNetworkReply::ProtocolFailure) &&
           !reply->rawHeader("Content-Encoding").isEmpty() && (!status.isValid() || status.toInt() < 400);
}

} // namespace

QString answerTooLargeText(qint64 limitBytes)
{
    // The settings give the limit in MiB; a limit set in bytes (tests) is said in bytes.
    constexpr qint64 kMiB = 1024 * 1024;
    const QString limit = limitBytes % kMiB == 0 ? QStringLiteral("%1 MiB").arg(limitBytes / kMiB)
                                                 : QStringLiteral("%1 bytes").arg(limitBytes);
    return QStringLiteral("The server's answer is larger than the %1 limit.").arg(limit);
}

void ExchangeLog::writeFailure(const QString &error) const
{
    if (category().isDebugEnabled()) {
        write(*this, failure, {{QStringLiteral("error"), error}});
    }
}

QString loggedBody(const QByteArray &body)
{
    if (body.size() <= kLoggedBodyLimit) {
        return maskSecrets(QString::fromUtf8(body));
    }
    qsizetype cut = kLoggedBodyLimit;
    while (cut > 0 && (uchar(body.at(cut)) & 0xC0) == 0x80) {
        --cut; // not inside a UTF-8 sequence
    }
    return maskSecrets(QString::fromUtf8(body.first(cut))) +
           QStringLiteral("… (%1 bytes more)").arg(body.size() - cut);
}

ApiClient::ApiClient(Options options, QObject *parent) : QObject(parent), options_(std::move(options))
{
    // A bearer token must not follow a redirect to another host: a 3xx is an answer like any other.
    network_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ApiClient::~ApiClient()
{
    // Replies still open belong to the manager; abort them so no coroutine waits forever.
    for (QNetworkReply *reply : network_.findChildren<QNetworkReply *>()) {
        if (!reply->isFinished()) {
            reply->abort();
        }
    }
}

QUrl ApiClient::urlFor(const QString &path) const
{
    return QUrl(options_.baseUrl + path, QUrl::StrictMode);
}

QCoro::Task<ApiResult> ApiClient::get(QString path, AuthMode mode, QObject *requester, const ExchangeLog *log)
{
    return send({"GET", std::move(path), mode, std::nullopt, std::nullopt, log}, requester);
}

QCoro::Task<ApiResult> ApiClient::post(QString path, AuthMode mode, std::optional<QByteArray> body,
                                       QObject *requester, const ExchangeLog *log)
{
    return send({"POST", std::move(path), mode, std::move(body), std::nullopt, log}, requester);
}

QCoro::Task<ApiResult> ApiClient::send(ApiRequest request, QObject *requester)
{
    // The log outlives this call (a constant of its component); nothing of `this` is touched once the
    // answer is awaited, as the client may be gone by then.
    const ExchangeLog &log = request.log ? *request.log : kApiLog;
    const bool logging = log.category().isDebugEnabled();
    const QUrl url = urlFor(request.path);
    ApiHeaders headers = createApiHeaders(options_.credentials, request.mode);
    if (request.bearer) {
        headers.last().second = "Bearer " + request.bearer->toUtf8();
    }

    LogFields fields;
    if (logging) {
        fields = {{QStringLiteral("method"), QString::fromLatin1(request.method)},
                  {QStringLiteral("url"), url.toString()},
                  {QStringLiteral("headers"), headersText(headers)},
                  {QStringLiteral("body"), request.body ? loggedBody(*request.body) : QString()}};
        write(log, log.request, fields);
    }

    ApiResult result;
    if (!url.isValid()) {
        result.error = QStringLiteral("invalid request address");
        if (logging) {
            fields.insert(QStringLiteral("error"), result.error);
            write(log, log.failure, fields);
        }
        co_return result;
    }

    QNetworkRequest networkRequest(url);
    for (const auto &[name, value] : std::as_const(headers)) {
        networkRequest.setRawHeader(name, value);
    }
    if (!options_.extraCaCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(options_.extraCaCertificates);
        networkRequest.setSslConfiguration(ssl);
    }
    const int timeoutMs = options_.transferTimeoutMs;
    const int overallMs = options_.requestTimeoutMs;
    const qint64 limit = options_.maxAnswerBytes;
    // The silence deadline alone lets a server that drips a byte now and then hold a request for ever.
    networkRequest.setTransferTimeout(timeoutMs);
    // The size limit counts the bytes as decompressed, so it bounds a compressed answer too; Qt's own
    // check of the compression ratio would fail such an answer as undecodable instead of too large.
    networkRequest.setDecompressedSafetyCheckThreshold(-1);

    // A POST without a body still says so (Content-Length: 0), or servers wait for one.
    const bool withBody = request.body || request.method == "POST";
    QNetworkReply *reply = withBody ? network_.sendCustomRequest(networkRequest, request.method,
                                                                 request.body.value_or(QByteArray()))
                                    : network_.sendCustomRequest(networkRequest, request.method);
    QPointer<QNetworkReply> guard(reply);
    reply->setReadBufferSize(kReadBufferBytes);
    auto received = std::make_shared<QByteArray>();
    auto *overall = new QTimer(reply);
    overall->setSingleShot(true);
    connect(overall, &QTimer::timeout, reply, [reply] {
        if (!reply->isFinished()) {
            reply->setProperty(kTooSlow, true);
            reply->abort();
        }
    });
    overall->start(overallMs);
    if (requester) {
        connect(requester, &QObject::destroyed, reply, [reply] {
            reply->setProperty(kCancelled, true);
            // Aborting a reply that has already failed makes Qt report its error twice.
            if (!reply->isFinished()) {
                reply->abort();
            }
        });
    }
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, received] {
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid()) {
            refuseWhenTooLarge(reply, declared.toLongLong(), limit);
            if (declared.toLongLong() <= limit && reply->rawHeader("Content-Encoding").isEmpty()) {
                received->reserve(declared.toLongLong());
            }
        }
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, limit, received] { takeIn(reply, *received, limit); });

    co_await qCoro(reply).waitForFinished();
    if (!guard || reply->property(kCancelled).toBool()) {
        co_return ApiResult{0, std::nullopt, QStringLiteral("request cancelled")};
    }
    reply->deleteLater();
    overall->stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    takeIn(reply, *received, limit); // what came with the end
    if (reply->property(kTooLarge).toBool()) {
        result.error = answerTooLargeText(limit);
        result.tooLarge = true;
        result.saysWhy = true;
    } else if (reply->property(kTooSlow).toBool()) {
        result.error = kTooSlowText;
        result.tooSlow = true;
        result.saysWhy = true;
    } else if (notDecompressible(reply)) {
        result.error = kNotDecompressibleText;
        result.saysWhy = true;
    } else if (!status.isValid() || !isHttpAnswer(status.toInt(), error)) {
        result.error = error == QNetworkReply::OperationCanceledError
                           ? QStringLiteral("no answer within %1 s").arg(timeoutMs / 1000.0)
                           : reply->errorString();
    } else {
        const QByteArray &body = *received;
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        // Qt may report a connection closed mid-body as a complete answer; the length says otherwise.
        if (declared.isValid() && reply->rawHeader("Content-Encoding").isEmpty() &&
            body.size() < declared.toLongLong()) {
            result.error = QStringLiteral("the connection closed after %1 of %2 bytes")
                               .arg(body.size())
                               .arg(declared.toLongLong());
        } else if (body.size() > limit) {
            result.error = answerTooLargeText(limit);
            result.tooLarge = true;
            result.saysWhy = true;
        } else {
            result.status = status.toInt();
            json decoded = json::parse(body.constBegin(), body.constEnd(), nullptr, false);
            if (decoded.is_discarded()) {
                result.error = body.isEmpty() ? QStringLiteral("the answer is empty")
                                              : QStringLiteral("the answer is not JSON");
            } else {
                result.body = std::move(decoded);
            }
            if (logging) {
                fields.insert(QStringLiteral("status"), QString::number(result.status));
                fields.insert(QStringLiteral("response"), loggedBody(body));
                write(log, log.answer, fields);
            }
        }
    }
    if (!result.answered() && logging) {
        fields.insert(QStringLiteral("error"), result.error);
        write(log, log.failure, fields);
    }
    co_return result;
}
