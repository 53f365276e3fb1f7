#pragma once

#include "utils/header.h"
#include "utils/json.h"

#include <QCoroTask>
#include <QList>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslCertificate>
#include <QStringList>
#include <QUrl>

#include <optional>

// One exchange with the server: a real HTTP status with its body decoded, or why there is none.
struct ApiResult
{
    int status = 0;            // the HTTP status; 0 when no whole answer arrived
    std::optional<json> body;  // the body as JSON, when it is JSON
    QString error;             // no answer: why; an answer whose body is not JSON: why not
    bool tooLarge = false;     // no answer: it passed the size limit
    bool tooSlow = false;      // no answer: the request's overall time limit passed
    // No answer, and error says why in the teacher's words (too large, too slow, not decompressible):
    // screens show it in place of their network words, as retrying at once will not mend it.
    bool saysWhy = false;

    bool answered() const { return status != 0; }
};

// "The server's answer is larger than the 32 MiB limit."
QString answerTooLargeText(qint64 limitBytes);
inline const QString kTooSlowText = QStringLiteral("The server is too slow to answer");
// Why a request was not sent: the program was given no server connection.
inline const QString kNoConnectionText = QStringLiteral("no server connection configured");
inline const QString kNotDecompressibleText = QStringLiteral("The server's answer could not be decompressed");

// What one component writes to its debug log about its exchanges, in its own words. Placeholders:
// {method} {url} {headers} {body} before sending, {status} {response} after an answer, {error} when
// none came. Secrets are masked and a long body is cut.
struct ExchangeLog
{
    const QLoggingCategory &(*category)();
    QStringList request;
    QStringList answer;
    QStringList failure;

    // A failure found after the answer (a record of the wrong shape), in the same words.
    void writeFailure(const QString &error) const;
};

struct ApiRequest
{
    QByteArray method = "GET";
    QString path;                       // appended to the base address as text
    AuthMode mode = AuthMode::teacher;
    std::optional<QByteArray> body;     // a POST without one still sends Content-Length: 0
    std::optional<QString> bearer;      // a token not stored yet (the one a login just received)
    const ExchangeLog *log = nullptr;   // null: the API's own lines
};

// The one way to the platform's server: base address + path, the standard headers, two deadlines
// (silence, and the whole exchange), a size limit whatever the framing, no redirects followed,
// nothing retried, every exchange logged at debug level.
// One instance for the whole program.
class ApiClient : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString baseUrl;
        ApiCredentials credentials;
        QList<QSslCertificate> extraCaCertificates;
        int transferTimeoutMs = 30'000;            // no byte for this long: the request fails
        int requestTimeoutMs = 120'000;            // the whole exchange takes longer: it fails
        qint64 maxAnswerBytes = 32LL * 1024 * 1024; // larger answers are refused as unreadable
    };

    explicit ApiClient(Options options, QObject *parent = nullptr);
    ~ApiClient() override;

    // The requester's destruction aborts its open requests; a coroutine awaiting one must still
    // check that its object is alive before touching it.
    QCoro::Task<ApiResult> send(ApiRequest request, QObject *requester = nullptr);
    QCoro::Task<ApiResult> get(QString path, AuthMode mode, QObject *requester = nullptr,
                               const ExchangeLog *log = nullptr);
    QCoro::Task<ApiResult> post(QString path, AuthMode mode, std::optional<QByteArray> body,
                                QObject *requester = nullptr, const ExchangeLog *log = nullptr);

    // The base address and the path joined as text, as every endpoint is addressed.
    QUrl urlFor(const QString &path) const;
    ApiHeaders headers(AuthMode mode) const { return createApiHeaders(options_.credentials, mode); }

    int transferTimeout() const { return options_.transferTimeoutMs; }
    void setTransferTimeout(int milliseconds) { options_.transferTimeoutMs = milliseconds; }
    int requestTimeout() const { return options_.requestTimeoutMs; }
    void setRequestTimeout(int milliseconds) { options_.requestTimeoutMs = milliseconds; }
    qint64 maxAnswerBytes() const { return options_.maxAnswerBytes; }
    void setMaxAnswerBytes(qint64 bytes) { options_.maxAnswerBytes = bytes; }

private:
    Options options_;
    QNetworkAccessManager network_;
};

// A body as a log shows it: masked, and cut after 64 KiB with "… (N bytes more)".
QString loggedBody(const QByteArray &body);
