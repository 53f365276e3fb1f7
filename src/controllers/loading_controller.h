#pragma once

#include "controllers/view_state.h"
#include "services/api_client.h"
#include "services/api_envelope.h"
#include "utils/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// Base of every controller that loads data: a loading flag, an error line, the screen's one state,
// and the one way a load runs (flag on, error cleared, send, read the envelope, map failures to the
// controller's words, flag off). Only the latest load counts: an answer to an earlier one (a stalled
// request the teacher has since retried) is dropped.
class LoadingController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(ViewState::State state READ state NOTIFY changed)
    // The last answer was status 401: the server no longer knows the session. The stored session is
    // left as it is; the screen offers "Sign in again" beside its words.
    Q_PROPERTY(bool sessionEnded READ sessionEnded NOTIFY changed)
    // The server connection; a screen's controller gets it from QML (App.api) before its first load.
    Q_PROPERTY(ApiClient *api READ api WRITE setApi NOTIFY apiChanged)
public:
    explicit LoadingController(ApiClient *api = nullptr, QObject *parent = nullptr);

    bool isLoading() const { return isLoading_; }
    QString errorMessage() const { return errorMessage_; }
    virtual ViewState::State state() const;
    bool sessionEnded() const { return sessionEnded_; }

    ApiClient *api() const { return api_; }
    void setApi(ApiClient *api);

Q_SIGNALS:
    void changed();
    void apiChanged();

protected:
    // apply takes the payload and returns false when its shape does not fit (a network error then).
    // Returns true when the data was applied. Safe if this object dies while the request is open.
    QCoro::Task<bool> load(QString path, LoadWords words, std::function<bool(const json &data)> apply,
                           const ExchangeLog *log = nullptr);

    // Whether there is anything to show; Empty rather than Content when not.
    virtual bool hasContent() const { return true; }

    void setErrorMessage(const QString &error);
    // Takes from an answer whether the session has ended (a 401); emits nothing, the caller announces.
    void noteAnswer(const ApiResult &result) { sessionEnded_ = result.answered() && result.status == 401; }
    // For loads whose answer is not the envelope; emits nothing, the caller announces.
    void setLoading(bool loading) { isLoading_ = loading; }
    // Starts a load of one's own: the number to compare with isLatestLoad when its answer arrives.
    quint64 beginLoad() { return ++loadGeneration_; }
    bool isLatestLoad(quint64 generation) const { return generation == loadGeneration_; }

private:
    QPointer<ApiClient> api_;
    bool isLoading_ = false;
    QString errorMessage_;
    bool sessionEnded_ = false;
    quint64 loadGeneration_ = 0;
};
