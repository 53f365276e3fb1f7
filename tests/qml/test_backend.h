#pragma once

#include "demo_server.h"
#include "utils/clock.h"

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QTemporaryDir>

#include <memory>

// What the screen tests need from outside the screens: the demo server, the stores and the
// notification service. Registered as the QML singleton OrvantaTest.TestBackend.
class TestBackend : public QObject
{
    Q_OBJECT
public:
    explicit TestBackend(QObject *parent = nullptr);
    ~TestBackend() override;

    // Fresh stores, default accessibility values, a server with its seed data only.
    Q_INVOKABLE void resetAll();
    Q_INVOKABLE void remember(const QString &email, const QString &password);
    Q_INVOKABLE QString savedEmail() const;
    Q_INVOKABLE QString savedPassword() const;
    Q_INVOKABLE QString storedToken() const;
    Q_INVOKABLE void enqueue(const QString &method, const QString &path, int status, const QString &body,
                             int delayMs = 0);
    // An upload the server answers with nothing the client can use: a 201 cut short (delayMs 0) or
    // one held past the client's deadline. With `stored` the server keeps the batch first.
    Q_INVOKABLE void enqueueUnanswered(const QString &method, const QString &path, bool stored, int delayMs);
    // The program's request deadline, back to the configured one at resetAll.
    Q_INVOKABLE void setTransferTimeout(int milliseconds);
    Q_INVOKABLE int requestCount(const QString &method, const QString &path) const;
    Q_INVOKABLE QString lastRequestBody(const QString &method, const QString &path) const;
    Q_INVOKABLE void clearNotifications();
    Q_INVOKABLE void notify(int type, const QString &message, const QString &title);
    // The notifications' clock stands still until moved by hand (back to the real one at resetAll).
    Q_INVOKABLE void holdNotificationClock();
    Q_INVOKABLE void advanceNotificationClock(int milliseconds);
    Q_INVOKABLE void setAccessibility(double fontScale, bool boldText);
    // Fills a topic catalogue's picker lists directly (a TopicsController).
    Q_INVOKABLE void setCatalogueClasses(QObject *catalogue, const QStringList &classes);
    Q_INVOKABLE void setCatalogueSubjects(QObject *catalogue, const QStringList &subjects);
    // The unsent-question drafts: a private folder for this process, emptied by resetAll.
    Q_INVOKABLE QStringList draftFiles() const;
    // The name of a teacher's draft for the server the tests use.
    Q_INVOKABLE QString draftFileName(int teacherId) const;
    // Another window's hold on a teacher's draft (a lock of its own on the lock file), until released.
    Q_INVOKABLE bool holdDraftLock(int teacherId);
    Q_INVOKABLE void releaseDraftLock();
    // Makes the given folders (relative paths) inside a private folder and gives its path.
    Q_INVOKABLE QString makeFolders(const QStringList &folders);
    // Empty files (with their folders) in a folder of their own; gives that folder.
    Q_INVOKABLE QString makeFiles(const QStringList &files);
    Q_INVOKABLE void writeDraftFile(const QString &name, const QString &text);
    Q_INVOKABLE QString draftText(const QString &name) const;
    // Text as an input method commits it into the item that has the focus.
    Q_INVOKABLE void commitText(QObject *item, const QString &text);
    Q_INVOKABLE void setClipboardText(const QString &text);
    // What assistive technology reads of an item: name, description, role, value, text, states
    // (checkable, checked, disabled, focusable, passwordEdit) and a value range (minimum, maximum).
    Q_INVOKABLE QVariantMap accessible(QObject *item) const;
    // The texts shown under `root` that assistive technology cannot read: a text that is neither
    // a node of its own nor part of the name, description or value of a node around it.
    Q_INVOKABLE QStringList unreadTexts(QQuickItem *root) const;

    // Exports: a private folder for this process (file:// URL and path), the files in a folder, and
    // preference values read and written as they are stored.
    Q_INVOKABLE QString exportFolder() const;
    Q_INVOKABLE QStringList filesIn(const QString &folder) const;
    Q_INVOKABLE QString preference(const QString &key) const;
    Q_INVOKABLE void setPreference(const QString &key, const QString &value);
    // The print code on a written paper ("Print code: XXXX-XXXX"), read back with pdftotext.
    Q_INVOKABLE QString printCodeIn(const QString &path) const;

private:
    FixedClock notificationClock_{QDateTime::currentDateTime()};
    std::unique_ptr<demo::DemoServer> server_;
    QTemporaryDir drafts_;
    int otherWindowLock_ = -1;
    QTemporaryDir folders_;
    QTemporaryDir files_;
    QTemporaryDir exports_;
};
