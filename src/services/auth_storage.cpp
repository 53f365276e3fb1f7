#include "services/auth_storage.h"

#include "services/preference_store.h"

#include <QCoroSignal>
#include <QLoggingCategory>

#include <utility>

Q_LOGGING_CATEGORY(lcStorage, "orvanta.storage", QtInfoMsg)

namespace {

struct CredentialState
{
    std::unique_ptr<CredentialStore> store;
    std::optional<QString> password;  // what the credential store holds, as far as we know
    // Credential-store calls run one after another in the order they were asked, so a removal asked
    // before a write can never land after it.
    quint64 lastTicket = 0;
    quint64 doneTicket = 0;
    // Until the program says so, credential-store calls wait their turn without starting: start-up
    // keeps the store's D-Bus calls off the way to the first frame.
    bool held = false;
    bool wakePosted = false;
};

CredentialState &state()
{
    static CredentialState s;
    return s;
}

QSettings &prefs()
{
    return PreferenceStore::settings();
}

std::optional<QString> readText(const char *key)
{
    const QVariant value = prefs().value(QLatin1String(key));
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toString();
}

void removeKey(const char *key)
{
    prefs().remove(QLatin1String(key));
    prefs().sync();
}

// Waits for this call's turn in the credential-store queue.
QCoro::Task<quint64> takeTurn()
{
    CredentialState &s = state();
    const quint64 ticket = ++s.lastTicket;
    while (s.held || s.doneTicket + 1 < ticket) {
        co_await qCoro(StorageAuth::notifier(), &StorageAuthNotifier::credentialOperationDone);
    }
    co_return ticket;
}

// Tells the waiting calls to look again. One announcement at a time: a waiter is resumed by a queued
// call, and a second announcement before that call runs would resume it twice.
void wakeWaiters()
{
    if (std::exchange(state().wakePosted, true)) {
        return;
    }
    QMetaObject::invokeMethod(
        StorageAuth::notifier(),
        [] {
            state().wakePosted = false;
            Q_EMIT StorageAuth::notifier()->credentialOperationDone();
        },
        Qt::QueuedConnection);
}

void endTurn(quint64 ticket)
{
    state().doneTicket = ticket;
    wakeWaiters();
}

void setCachedPassword(std::optional<QString> password)
{
    if (state().password != password) {
        state().password = std::move(password);
        Q_EMIT StorageAuth::notifier()->savedPasswordChanged();
    }
}

QCoro::Task<> loadPassword()
{
    const quint64 ticket = co_await takeTurn();
    std::optional<QString> password;
    if (CredentialStore *store = state().store.get()) {
        password = co_await store->read(QLatin1String(StorageAuth::kPasswordKey));
    }
    setCachedPassword(password);
    endTurn(ticket);
}

} // namespace

StorageAuthNotifier *StorageAuth::notifier()
{
    static StorageAuthNotifier instance;
    return &instance;
}

void StorageAuth::init(std::unique_ptr<CredentialStore> credentialStore, PasswordRead passwordRead)
{
    PreferenceStore::open();
    CredentialState &s = state();
    s.store = credentialStore ? std::move(credentialStore) : std::make_unique<KeychainCredentialStore>();
    s.password.reset();
    s.held = passwordRead == PasswordRead::Later;
    qCDebug(lcStorage).noquote() << "StorageAuth: Initialized for Teacher Desktop App.";
    if (passwordRead == PasswordRead::AtOnce) {
        loadPassword();
    }
}

void StorageAuth::openCredentialStore()
{
    if (std::exchange(state().held, false)) {
        // Its turn comes after the calls that waited (a removal asked at start-up goes first).
        loadPassword();
        wakeWaiters();
    }
}

std::optional<QString> StorageAuth::getTeacherAuthToken()
{
    return readText(kTokenKey);
}

void StorageAuth::setTeacherAuthToken(const std::optional<QString> &token)
{
    if (!token) {
        removeKey(kTokenKey);
        qCDebug(lcStorage).noquote() << "StorageAuth: Teacher token removed.";
        return;
    }
    prefs().setValue(QLatin1String(kTokenKey), *token);
    prefs().sync();
    qCDebug(lcStorage).noquote() << "StorageAuth: Teacher token saved.";
}

std::optional<QString> StorageAuth::getTeacherSavedEmail()
{
    return readText(kEmailKey);
}

std::optional<QString> StorageAuth::getTeacherSavedPassword()
{
    if (state().password) {
        return state().password;
    }
    // A value left in the preference store by an older installation still counts.
    return readText(kPasswordKey);
}

QCoro::Task<> StorageAuth::setTeacherSavedCredentials(QString email, QString password)
{
    prefs().setValue(QLatin1String(kEmailKey), email);
    removeKey(kPasswordKey);

    const quint64 ticket = co_await takeTurn();
    const bool stored = state().store && co_await state().store->write(QLatin1String(kPasswordKey), password);
    setCachedPassword(stored ? std::optional<QString>(password) : std::nullopt);
    endTurn(ticket);
    if (!stored) {
        qCDebug(lcStorage).noquote()
            << "StorageAuth: Credential store unavailable; the password is not remembered.";
    }
    qCDebug(lcStorage).noquote() << "StorageAuth: Teacher credentials saved.";
}

std::optional<Teacher> StorageAuth::getTeacherObject()
{
    const std::optional<QString> text = readText(kTeacherKey);
    if (!text) {
        return std::nullopt;
    }
    const json parsed = json::parse(text->toStdString(), nullptr, false);
    QString error;
    std::optional<Teacher> teacher;
    if (parsed.is_discarded()) {
        error = QStringLiteral("not valid JSON");
    } else if (!parsed.is_object()) {
        error = QStringLiteral("not a JSON object");
    } else {
        teacher = Teacher::fromJson(parsed, &error);
    }
    if (!teacher) {
        qCWarning(lcStorage).noquote() << "StorageAuth: Error parsing teacher object:" << error;
    }
    return teacher;
}

void StorageAuth::setTeacherObject(const std::optional<Teacher> &teacher)
{
    if (!teacher) {
        removeKey(kTeacherKey);
        qCDebug(lcStorage).noquote() << "StorageAuth: Teacher object removed.";
        return;
    }
    prefs().setValue(QLatin1String(kTeacherKey), QString::fromStdString(teacher->toJson().dump()));
    prefs().sync();
    qCDebug(lcStorage).noquote() << "StorageAuth: Teacher object saved.";
}

QCoro::Task<> StorageAuth::clearTeacherAuthData()
{
    // The preference keys go at once, before the first wait, so nothing stored after this call
    // began can be removed by it.
    for (const char *key : {kTokenKey, kEmailKey, kPasswordKey, kTeacherKey}) {
        prefs().remove(QLatin1String(key));
    }
    prefs().sync();
    setCachedPassword(std::nullopt);

    const quint64 ticket = co_await takeTurn();
    if (state().store && !co_await state().store->remove(QLatin1String(kPasswordKey))) {
        qCDebug(lcStorage).noquote() << "StorageAuth: Credential store unavailable; could not remove the "
                                          "remembered password.";
    }
    setCachedPassword(std::nullopt);
    endTurn(ticket);
    qCDebug(lcStorage).noquote() << "StorageAuth: All teacher auth data cleared.";
}

QCoro::Task<> StorageAuth::settled()
{
    const quint64 ticket = co_await takeTurn();
    endTurn(ticket);
}
