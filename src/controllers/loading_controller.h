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

// A load that runs beside the screen's own, with its own busy flag and its own latest load: the
// quiz setup's question bank and create request, the submission logs' further page. Its error line
// is the controller's errorMessage all the same.
class LoadLane
{
public:
    // announce tells the readers of busy(); it is called after every change of it.
    explicit LoadLane(std::function<void()> announce) : announce_(std::move(announce)) {}
    bool busy() const { return busy_; }

private:
    friend class LoadingController;
    std::function<void()> announce_;
    bool busy_ = false;
    quint64 latest_ = 0;
};

// How the answer of a load counts.
struct LoadOptions
{
    int successStatus = 200; // 201 for requests that create something
    // Never dropped as stale: the answer changes more than the screen (an accepted batch clears its
    // draft), so it is read even when a later load has started.
    bool keepAnswer = false;
    LoadLane *lane = nullptr; // null: the screen's own load (isLoading)
};

// Base of every controller that loads data: a loading flag, an error line, the screen's one state,
// and the one way a load runs (flag on, error cleared, send, drop a stale answer, read the answer,
// the error line shown, flag off). Only the latest load of a lane counts: an answer to an earlier
// one (a stalled request the teacher has since retried, or one for a screen that has gone) is dropped.
class LoadingController : public QObject
{
    Q_OBJECT
    // The four change together, when a load starts and when it ends.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadStateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY loadStateChanged)
    Q_PROPERTY(ViewState::State state READ state NOTIFY loadStateChanged)
    // The last answer was status 401: the server no longer knows the session. The stored session is
    // left as it is; the screen offers "Sign in again" beside its words.
    Q_PROPERTY(bool sessionEnded READ sessionEnded NOTIFY loadStateChanged)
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
    void loadStateChanged();
    void apiChanged();

protected:
    // Reads an answer that has come: returns the error line to show, empty when the answer was taken.
    using AnswerReader = std::function<QString(ApiResult &answer)>;

    // The one way a load runs, for any request: its lane busy and the error cleared, the request
    // sent, a stale answer dropped (unless options.keepAnswer), whether the session ended noted, the
    // answer read, the reader's error line shown, the lane idle. Completes with true when the answer
    // was read, had the success status and the reader took it. Safe if this object dies meanwhile.
    QCoro::Task<bool> loadAnswer(ApiRequest request, AnswerReader read, LoadOptions options = {});

    // The load of an envelope answer ({"success", "data", "message"}) under the controller's words.
    // apply takes the payload and returns false when its shape does not fit (a network error then).
    // Returns true when the data was applied.
    QCoro::Task<bool> load(QString path, LoadWords words, std::function<bool(const json &data)> apply,
                           const ExchangeLog *log = nullptr);

    // A load refused before anything was sent: a load on its way is dropped and the words shown.
    void failLoad(const QString &error);
    // The answer a lane's load is waiting for is dropped, and the lane is idle.
    void dropLoad(LoadLane &lane);
    // The screen shows its spinner from its first frame, before the first load is sent.
    void expectLoad();

    // Whether there is anything to show; Empty rather than Content when not. A controller whose
    // content changes outside a load announces loadStateChanged itself, as the state may change.
    virtual bool hasContent() const { return true; }

    void setErrorMessage(const QString &error);
    // Takes from an answer whether the session has ended (a 401); emits nothing, the caller announces.
    void noteAnswer(const ApiResult &result) { sessionEnded_ = result.answered() && result.status == 401; }

private:
    void setBusy(LoadLane *lane, bool busy);

    QPointer<ApiClient> api_;
    bool isLoading_ = false;
    QString errorMessage_;
    bool sessionEnded_ = false;
    quint64 loadGeneration_ = 0;
};
