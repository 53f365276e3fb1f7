/*
 * Forwards reads and writes to StorageAuth and keeps no copy here, so a Session has no state to
 * bring up to date. Changes to the remembered password come back through the notifier, whose
 * signal is passed on as this object's own.
 */
#include "services/session.h"

#include "services/auth_storage.h"

Session::Session(QObject *parent) : QObject(parent)
{
    connect(StorageAuth::notifier(), &StorageAuthNotifier::savedPasswordChanged, this,
            &Session::savedPasswordChanged);
}

std::optional<QString> Session::token() const
{
    return StorageAuth::getTeacherAuthToken();
}

std::optional<Teacher> Session::teacher() const
{
    return StorageAuth::getTeacherObject();
}

std::optional<QString> Session::savedEmail() const
{
    return StorageAuth::getTeacherSavedEmail();
}

std::optional<QString> Session::savedPassword() const
{
    return StorageAuth::getTeacherSavedPassword();
}

QCoro::Task<> Session::readSavedPassword()
{
    StorageAuth::openCredentialStore();
    co_await StorageAuth::settled();
}

void Session::setToken(const std::optional<QString> &token)
{
    StorageAuth::setTeacherAuthToken(token);
}

void Session::setTeacher(const std::optional<Teacher> &teacher)
{
    StorageAuth::setTeacherObject(teacher);
}

// Taken by value so the strings live in the coroutine's frame; references could dangle if it
// suspends.
QCoro::Task<> Session::setSavedCredentials(QString email, QString password)
{
    co_await StorageAuth::setTeacherSavedCredentials(std::move(email), std::move(password));
}

QCoro::Task<> Session::clear()
{
    co_await StorageAuth::clearTeacherAuthData();
}
