#pragma once

#include "services/credential_store.h"
#include "models/teacher_model.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// Tells listeners that the remembered password read at start-up has arrived or changed.
class StorageAuthNotifier : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void savedPasswordChanged();
    void credentialOperationDone();
};

// The teacher's session across runs: token, remembered e-mail, teacher record in the preference store;
// the remembered password in the credential store. Reads are immediate; the password is read once,
// asynchronously, by init and kept in memory.
class StorageAuth
{
public:
    // When the credential store is first called: at once, or from openCredentialStore() (the
    // program keeps the store's D-Bus calls off the way to its first frame).
    enum class PasswordRead { AtOnce, Later };

    // Opens the preference store and starts reading the remembered password. With Later, that read
    // and every other credential-store call wait, in the order asked, for openCredentialStore().
    // Without a store, the system's credential store is used.
    static void init(std::unique_ptr<CredentialStore> credentialStore = nullptr,
                     PasswordRead passwordRead = PasswordRead::AtOnce);
    // Lets the waiting calls run, then reads the remembered password; nothing after the first time.
    static void openCredentialStore();

    static std::optional<QString> getTeacherAuthToken();
    static void setTeacherAuthToken(const std::optional<QString> &token);

    static std::optional<QString> getTeacherSavedEmail();
    static std::optional<QString> getTeacherSavedPassword();
    static QCoro::Task<> setTeacherSavedCredentials(QString email, QString password);

    static std::optional<Teacher> getTeacherObject();
    static void setTeacherObject(const std::optional<Teacher> &teacher);

    static QCoro::Task<> clearTeacherAuthData();

    // Completes once every credential-store call asked for so far has completed.
    static QCoro::Task<> settled();

    static StorageAuthNotifier *notifier();

    static constexpr auto kTokenKey = "teacherAuthToken";
    static constexpr auto kEmailKey = "teacherSavedEmail";
    static constexpr auto kPasswordKey = "teacherSavedPassword";
    static constexpr auto kTeacherKey = "teacherObject";
};
