/*
 * Runs a screen's requests as coroutines and reduces their progress to one view state. load()
 * wraps an envelope reader around loadAnswer(), which numbers each request, suspends while it is
 * sent, then reads the answer. failLoad() and dropLoad() advance the same counters, so a pending
 * answer no longer matches. Lanes have their own busy flag and counter but share the error line.
 */
#include "controllers/loading_controller.h"

LoadingController::LoadingController(ApiClient *api, QObject *parent) : QObject(parent), api_(api) {}

ViewState::State LoadingController::state() const
{
    // Loading wins over an error, and an error over content already held.
    if (isLoading_) {
        return ViewState::Loading;
    }
    if (!errorMessage_.isEmpty()) {
        return ViewState::Error;
    }
    return hasContent() ? ViewState::Content : ViewState::Empty;
}

void LoadingController::setApi(ApiClient *api)
{
    if (api_ != api) {
        api_ = api;
        Q_EMIT apiChanged();
    }
}

void LoadingController::setErrorMessage(const QString &error)
{
    if (errorMessage_ != error) {
        errorMessage_ = error;
        Q_EMIT loadStateChanged();
    }
}

void LoadingController::setBusy(LoadLane *lane, bool busy)
{
    if (!lane) {
        // Emits nothing here: callers change the error line too, then announce both with one
        // loadStateChanged().
        isLoading_ = busy;
        return;
    }
    lane->busy_ = busy;
    if (lane->announce_) {
        lane->announce_();
    }
}

QCoro::Task<bool> LoadingController::loadAnswer(ApiRequest request, AnswerReader read, LoadOptions options)
{
    // The object may be destroyed during the co_await, so no member may be touched before this
    // pointer is checked.
    QPointer<LoadingController> self(this);
    LoadLane *lane = options.lane;
    const quint64 generation = lane ? ++lane->latest_ : ++loadGeneration_;
    setBusy(lane, true);
    errorMessage_.clear();
    Q_EMIT loadStateChanged();

    ApiResult result;
    if (api_) {
        result = co_await api_->send(std::move(request), this);
    } else {
        result.error = kNoConnectionText;
        if (request.log) {
            request.log->writeFailure(result.error);
        }
    }
    // The lane is the derived object's member: alive while this object is.
    if (!self) {
        co_return false;
    }
    // Example: a first load takes 1 and a retry takes 2; when answer 1 arrives, 1 != 2 drops it,
    // leaving the busy flag to the retry.
    if (!options.keepAnswer && generation != (lane ? lane->latest_ : loadGeneration_)) {
        co_return false;
    }

    noteAnswer(result);
    const QString error = read(result);
    errorMessage_ = error;
    setBusy(lane, false);
    Q_EMIT loadStateChanged();
    co_return result.status == options.successStatus && error.isEmpty();
}

QCoro::Task<bool> LoadingController::load(QString path, LoadWords words,
                                          std::function<bool(const json &data)> apply, const ExchangeLog *log)
{
    bool applied = false;
    ApiRequest request;
    request.path = std::move(path);
    request.log = log;
    LoadOptions options;
    options.successStatus = words.successStatus;
    // Runs inside loadAnswer, while this frame (words, apply, applied) still exists.
    AnswerReader read = [&words, &apply, &applied](ApiResult &answer) {
        EnvelopeResult envelope = readEnvelope(std::move(answer), words);
        if (envelope.data) {
            applied = apply(*envelope.data);
            if (!applied) {
                envelope.error = kNetworkError;
            }
        }
        return envelope.error;
    };
    co_await loadAnswer(std::move(request), std::move(read), options);
    // Stays false when the answer was dropped, since the reader never ran.
    co_return applied;
}

void LoadingController::failLoad(const QString &error)
{
    ++loadGeneration_;
    isLoading_ = false;
    errorMessage_ = error;
    Q_EMIT loadStateChanged();
}

void LoadingController::dropLoad(LoadLane &lane)
{
    ++lane.latest_;
    // An idle lane is not announced again.
    if (lane.busy_) {
        setBusy(&lane, false);
    }
}

void LoadingController::expectLoad()
{
    // Takes no number, so the flag stays on until a load ends or failLoad() clears it.
    isLoading_ = true;
    Q_EMIT loadStateChanged();
}
