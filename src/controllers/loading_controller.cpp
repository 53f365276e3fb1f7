#include "controllers/loading_controller.h"

LoadingController::LoadingController(ApiClient *api, QObject *parent) : QObject(parent), api_(api) {}

ViewState::State LoadingController::state() const
{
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
        Q_EMIT changed();
    }
}

QCoro::Task<bool> LoadingController::load(QString path, LoadWords words,
                                          std::function<bool(const json &data)> apply, const ExchangeLog *log)
{
    QPointer<LoadingController> self(this);
    const quint64 generation = beginLoad();
    isLoading_ = true;
    errorMessage_.clear();
    Q_EMIT changed();

    ApiResult result;
    if (api_) {
        result = co_await api_->get(path, AuthMode::teacher, this, log);
    } else {
        result.error = QStringLiteral("no server connection configured");
    }
    if (!self || !isLatestLoad(generation)) {
        co_return false;
    }

    noteAnswer(result);
    EnvelopeResult envelope = readEnvelope(std::move(result), words);
    bool applied = false;
    if (envelope.data) {
        applied = apply(*envelope.data);
        if (!applied) {
            envelope.error = kNetworkError;
        }
    }
    isLoading_ = false;
    errorMessage_ = envelope.error;
    Q_EMIT changed();
    co_return applied;
}
