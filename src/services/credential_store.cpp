#include "services/credential_store.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QLoggingCategory>
#include <QTimer>
#include <qt6keychain/keychain.h>

Q_LOGGING_CATEGORY(lcCredentials, "orvanta.credentials", QtInfoMsg)

namespace {

// Runs a started job to its end or the timeout. A timed-out job is left to libsecret (which still
// holds it): disconnected, never deleted.
QCoro::Task<bool> finish(QKeychain::Job *job, std::chrono::milliseconds timeout)
{
    job->setAutoDelete(false);
    job->start();
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, timeout);
    if (!finished) {
        job->disconnect();
        qCDebug(lcCredentials).noquote() << "Credential store did not answer in time.";
        co_return false;
    }
    co_return true;
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service, std::chrono::milliseconds timeout)
    : service_(std::move(service)), timeout_(timeout)
{
}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString key)
{
    auto *job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key);
    if (!co_await finish(job, timeout_)) {
        co_return std::nullopt;
    }
    std::optional<QString> value;
    if (job->error() == QKeychain::NoError) {
        value = job->textData();
    } else if (job->error() != QKeychain::EntryNotFound) {
        qCDebug(lcCredentials).noquote() << "Credential store read failed:" << job->errorString();
    }
    job->deleteLater();
    co_return value;
}

QCoro::Task<bool> KeychainCredentialStore::write(QString key, QString value)
{
    auto *job = new QKeychain::WritePasswordJob(service_);
    job->setKey(key);
    job->setTextData(value);
    if (!co_await finish(job, timeout_)) {
        co_return false;
    }
    const bool ok = job->error() == QKeychain::NoError;
    if (!ok) {
        qCDebug(lcCredentials).noquote() << "Credential store write failed:" << job->errorString();
    }
    job->deleteLater();
    co_return ok;
}

QCoro::Task<bool> KeychainCredentialStore::remove(QString key)
{
    auto *job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key);
    if (!co_await finish(job, timeout_)) {
        co_return false;
    }
    const bool ok = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
    if (!ok) {
        qCDebug(lcCredentials).noquote() << "Credential store removal failed:" << job->errorString();
    }
    job->deleteLater();
    co_return ok;
}

namespace {
QCoro::Task<> pause(std::chrono::milliseconds delay)
{
    if (delay.count() > 0) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(delay);
        co_await timer;
    }
}
} // namespace

QCoro::Task<std::optional<QString>> MemoryCredentialStore::read(QString key)
{
    co_await pause(delay);
    if (!available || !values.contains(key)) {
        co_return std::nullopt;
    }
    co_return values.value(key);
}

QCoro::Task<bool> MemoryCredentialStore::write(QString key, QString value)
{
    co_await pause(delay);
    if (!available) {
        co_return false;
    }
    values.insert(key, value);
    co_return true;
}

QCoro::Task<bool> MemoryCredentialStore::remove(QString key)
{
    co_await pause(delay);
    if (!available) {
        co_return false;
    }
    values.remove(key);
    co_return true;
}
