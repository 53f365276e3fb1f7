#pragma once

#include "models/teacher_model.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

// The teacher's session as controllers and services read and write it: the session token, the
// teacher record and the remembered sign-in. The application's (the root's) is the session store
// (StorageAuth), read at each call; a test overrides the reads with values of its own.
class Session : public QObject
{
    Q_OBJECT
public:
    explicit Session(QObject *parent = nullptr);

    virtual std::optional<QString> token() const;
    virtual std::optional<Teacher> teacher() const;
    virtual std::optional<QString> savedEmail() const;
    // Empty until the credential store has answered (savedPasswordChanged says when).
    virtual std::optional<QString> savedPassword() const;
    // Opens the credential store if it waits and completes once the remembered password is read.
    virtual QCoro::Task<> readSavedPassword();

    void setToken(const std::optional<QString> &token);
    void setTeacher(const std::optional<Teacher> &teacher);
    QCoro::Task<> setSavedCredentials(QString email, QString password);
    // Removes the token, the teacher record and the remembered password.
    QCoro::Task<> clear();

Q_SIGNALS:
    void savedPasswordChanged();
};
