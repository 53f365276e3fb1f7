/*
 * Gives screen tests a hold on everything around the screens: a demo server that answers requests,
 * folders for drafts and exports, stored credentials, preferences, the clipboard and the
 * notification clock. Much of this lives in ApplicationRoot or other state shared by the whole
 * process, so a change made by one test lasts until resetAll puts it back. Tests script answers
 * with the enqueue methods before the screen asks, then inspect the recorded requests, the files
 * or the accessibility tree.
 */
#include "test_backend.h"
#include "app/app_config.h"
#include "app/application_root.h"
#include "controllers/topics_controller.h"

#include "services/accessibility_settings_service.h"
#include "services/auth_storage.h"
#include "services/notification_service.h"
#include "services/preference_store.h"
#include "services/question_draft_store.h"
#include "pdf_text.h"
#include "test_support.h"
#include "app_theme.h"

#include <QAccessible>
#include <QClipboard>
#include <QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethodEvent>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TestBackend::TestBackend(QObject *parent) : QObject(parent), server_(startDemoServer())
{
    QuestionDraftStore::setDefaultFolder(drafts_.path());
    // As with a screen reader running: items build their accessibility from the start.
    QAccessible::setActive(true);
}

TestBackend::~TestBackend()
{
    // The notification list goes on reading the clock it was given, and notificationClock_ dies
    // with this object, so the system clock must be back before then.
    ApplicationRoot::instance().notifications()->notifications()->setClock(Clock::system());
}

// Brings the shared state back to its start between tests. The folders filled by makeFolders and
// makeFiles are not emptied, so their contents stay for later tests.
void TestBackend::resetAll()
{
    server_->reset();
    setTransferTimeout(AppConfig::current().transferTimeoutMs);
    useCleanPreferenceStore();
    StorageAuth::init(std::make_unique<MemoryCredentialStore>());
    // Waits until the new credential store has settled, so that its start does not run on into the
    // next test.
    QCoro::waitFor(StorageAuth::settled());
    ApplicationRoot::instance().accessibility()->resetToDefaults();
    ApplicationRoot::instance().notifications()->notifications()->setClock(Clock::system());
    // Let go before the files are removed: the loop below deletes lock files too, and a lock still
    // held would then sit on a file no longer in the folder.
    releaseDraftLock();
    QDir drafts(drafts_.path());
    for (const QString &file : drafts.entryList(QDir::Files)) {
        drafts.remove(file);
    }
    QDir exports(exports_.path());
    // Hidden files go as well, because filesIn lists them and would report leftovers from an
    // earlier test.
    for (const QString &file : exports.entryList(QDir::Files | QDir::Hidden)) {
        exports.remove(file);
    }
}

// Paths are relative to the returned root, and missing parents are made too: "a/b" gives both a
// and a/b.
QString TestBackend::makeFolders(const QStringList &folders)
{
    for (const QString &folder : folders) {
        QDir(folders_.path()).mkpath(folder);
    }
    return folders_.path();
}

// Makes empty files with their parent folders and returns the root. A file that already exists is
// emptied; one that cannot be opened only leaves a warning.
QString TestBackend::makeFiles(const QStringList &files)
{
    for (const QString &name : files) {
        const QString path = QDir(files_.path()).filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            qWarning("could not make %s", qPrintable(path));
        }
    }
    return files_.path();
}

QStringList TestBackend::draftFiles() const
{
    // The lock files beside the drafts are no drafts.
    QStringList files = QDir(drafts_.path()).entryList(QDir::Files, QDir::Name);
    files.removeIf([](const QString &name) { return name.endsWith(QStringLiteral(".lock")); });
    return files;
}

// Plays a second window that has the teacher's draft open. A flock lock belongs to the open file
// description, so another open of the same file is refused the lock even within this process.
// Returns false at once, without waiting, when the lock is taken elsewhere.
bool TestBackend::holdDraftLock(int teacherId)
{
    releaseDraftLock();
    const QByteArray path = QFile::encodeName(QuestionDraftStore(drafts_.path()).lockPathFor(teacherId));
    // Close-on-exec keeps a child process from inheriting the descriptor, which would hold the
    // lock on after releaseDraftLock.
    otherWindowLock_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    return otherWindowLock_ >= 0 && ::flock(otherWindowLock_, LOCK_EX | LOCK_NB) == 0;
}

void TestBackend::releaseDraftLock()
{
    if (otherWindowLock_ >= 0) {
        ::close(otherWindowLock_);
        // The -1 marks that nothing is held, so a second release does not close a descriptor
        // number that may since belong to another file.
        otherWindowLock_ = -1;
    }
}

QString TestBackend::draftFileName(int teacherId) const
{
    return QFileInfo(QuestionDraftStore(drafts_.path()).pathFor(teacherId)).fileName();
}

void TestBackend::writeDraftFile(const QString &name, const QString &text)
{
    QFile file(QDir(drafts_.path()).filePath(name));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.toUtf8());
    }
}

// A missing file and an empty one both give an empty string; draftFiles tells them apart.
QString TestBackend::draftText(const QString &name) const
{
    QFile file(QDir(drafts_.path()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Scripts a request whose answer never arrives whole. A delay of 0 drops the connection; 3000
// holds the answer back three seconds instead, which outlasts a shorter setTransferTimeout. With
// stored set, the server is told to handle the request first, so the work can be done although the
// client sees no result.
void TestBackend::enqueueUnanswered(const QString &method, const QString &path, bool stored, int delayMs)
{
    // The body breaks off inside the JSON, so it cannot be parsed even if it gets through.
    demo::ScriptedAnswer answer{201, R"({"success":true,"data":{"submission_id":)"};
    answer.delay = std::chrono::milliseconds(delayMs);
    answer.dropConnection = delayMs == 0;
    answer.handleFirst = stored;
    server_->enqueue(method.toStdString(), path.toStdString(), answer);
}

void TestBackend::setTransferTimeout(int milliseconds)
{
    ApplicationRoot::instance().api()->setTransferTimeout(milliseconds);
}

// Enters text as an input method does, with no key events. sendEvent delivers directly, so the
// item has handled the text on return.
void TestBackend::commitText(QObject *item, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(item, &event);
}

// An item without an accessible interface gives an empty map. The text and range entries exist
// only where the item offers those interfaces, so a test can also check that they are absent.
QVariantMap TestBackend::accessible(QObject *item) const
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
    if (!face) {
        return {};
    }
    const QAccessible::State state = face->state();
    QVariantMap out{
        {"name", face->text(QAccessible::Name)},
        {"description", face->text(QAccessible::Description)},
        {"value", face->text(QAccessible::Value)},
        {"role", int(face->role())},
        {"checkable", bool(state.checkable)},
        {"checked", bool(state.checked)},
        {"disabled", bool(state.disabled)},
        {"focusable", bool(state.focusable)},
        {"passwordEdit", bool(state.passwordEdit)},
    };
    if (QAccessibleTextInterface *text = face->textInterface()) {
        out.insert("text", text->text(0, text->characterCount()));
        int start = 0;
        int end = 0;
        // Asks for the word at offset 0; the bounds are required by the call and not passed on.
        out.insert("textAtOffset", text->textAtOffset(0, QAccessible::WordBoundary, &start, &end));
    }
    if (QAccessibleValueInterface *value = face->valueInterface()) {
        out.insert("minimum", value->minimumValue());
        out.insert("maximum", value->maximumValue());
    }
    return out;
}

namespace {

// Opacity is checked on every ancestor because an item's own opacity stays 1 inside a parent faded
// to 0.
bool shown(const QQuickItem *item)
{
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        if (!p->isVisible() || p->opacity() <= 0) {
            return false;
        }
    }
    return item->width() > 0 && item->height() > 0;
}

// Climbs from the text through its ancestors, since a control often speaks for its label: the text
// "Save" counts as read inside a button named "Save draft". Elements with no role or only the
// generic Client role are passed over, even if they have a name.
bool readAround(QQuickItem *text, const QString &words)
{
    for (QQuickItem *p = text; p; p = p->parentItem()) {
        const QAccessibleInterface *face = QAccessible::queryAccessibleInterface(p);
        if (!face || face->role() == QAccessible::NoRole || face->role() == QAccessible::Client) {
            continue;
        }
        for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
            // Both sides have their white space simplified, so a line break in one does not hide a
            // match.
            if (face->text(kind).simplified().contains(words)) {
                return true;
            }
        }
    }
    return false;
}

void collectUnread(QQuickItem *item, QStringList &unread)
{
    // Visibility passes down to children, so the whole branch can be skipped. Opacity does not,
    // which is why shown checks it for each text.
    if (!item->isVisible()) {
        return;
    }
    // Matched by class name because QQuickText is not a public Qt type.
    if (item->inherits("QQuickText") && shown(item)) {
        const QString words = item->property("text").toString().simplified();
        // Text in the icon font is a glyph, not words to be read out.
        const bool icon = item->property("font").value<QFont>().family() == AppTheme::iconFontFamily();
        if (!words.isEmpty() && !icon && !readAround(item, words)) {
            unread << words;
        }
    }
    for (QQuickItem *child : item->childItems()) {
        collectUnread(child, unread);
    }
}

} // namespace

QStringList TestBackend::unreadTexts(QQuickItem *root) const
{
    QStringList unread;
    if (root) {
        collectUnread(root, unread);
    }
    return unread;
}

void TestBackend::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

void TestBackend::remember(const QString &email, const QString &password)
{
    // Waits for the write, so savedEmail and savedPassword can be checked straight afterwards.
    QCoro::waitFor(StorageAuth::setTeacherSavedCredentials(email, password));
}

QString TestBackend::savedEmail() const
{
    return StorageAuth::getTeacherSavedEmail().value_or(QString());
}

QString TestBackend::savedPassword() const
{
    return StorageAuth::getTeacherSavedPassword().value_or(QString());
}

QString TestBackend::storedToken() const
{
    return StorageAuth::getTeacherAuthToken().value_or(QString());
}

void TestBackend::enqueue(const QString &method, const QString &path, int status, const QString &body, int delayMs)
{
    demo::ScriptedAnswer answer{status, body.toStdString()};
    answer.delay = std::chrono::milliseconds(delayMs);
    server_->enqueue(method.toStdString(), path.toStdString(), answer);
}

int TestBackend::requestCount(const QString &method, const QString &path) const
{
    int count = 0;
    for (const demo::RecordedRequest &request : server_->requests()) {
        // Each comparison adds 1 or 0; method and path must both match exactly.
        count += request.method == method.toStdString() && request.path == path.toStdString();
    }
    return count;
}

QString TestBackend::lastRequestBody(const QString &method, const QString &path) const
{
    QString body;
    for (const demo::RecordedRequest &request : server_->requests()) {
        if (request.method == method.toStdString() && request.path == path.toStdString()) {
            // No early exit: each later match replaces the earlier one, leaving the newest. No
            // match gives an empty string.
            body = QString::fromStdString(request.body);
        }
    }
    return body;
}

void TestBackend::clearNotifications()
{
    ApplicationRoot::instance().notifications()->notifications()->clear();
}

void TestBackend::notify(int type, const QString &message, const QString &title)
{
    ApplicationRoot::instance().notifications()->show(message, title, NotificationType::Value(type));
}

// Stops time for the notifications, starting from the present moment. Call it before
// advanceNotificationClock, which moves only this held clock.
void TestBackend::holdNotificationClock()
{
    notificationClock_.set(QDateTime::currentDateTime());
    ApplicationRoot::instance().notifications()->notifications()->setClock(notificationClock_);
}

void TestBackend::advanceNotificationClock(int milliseconds)
{
    notificationClock_.set(notificationClock_.now().addMSecs(milliseconds));
    // No real time passes when the clock is set, so expiry is asked for here: an advance of 5000
    // ends at once what was due within five seconds.
    ApplicationRoot::instance().notifications()->notifications()->expire();
}

void TestBackend::setAccessibility(double fontScale, bool boldText)
{
    ApplicationRoot::instance().accessibility()->setFontScale(fontScale);
    ApplicationRoot::instance().accessibility()->setBoldText(boldText);
}

void TestBackend::setCatalogueClasses(QObject *catalogue, const QStringList &classes)
{
    // An object of another type, or null, is left alone without a message.
    if (auto *topics = qobject_cast<TopicsController *>(catalogue))
        topics->setAvailableClasses(classes);
}

void TestBackend::setCatalogueSubjects(QObject *catalogue, const QStringList &subjects)
{
    auto *topics = qobject_cast<TopicsController *>(catalogue);
    if (!topics)
        return;
    QList<Topic> list;
    for (const QString &subject : subjects) {
        Topic t;
        // The size is read before the append, so ids run from 1: three subjects get 1, 2 and 3,
        // all in class 10.
        t.id = list.size() + 1;
        t.classNumber = QStringLiteral("10");
        t.subject = subject;
        list.append(t);
    }
    topics->setAvailableSubjects(list);
}

QString TestBackend::exportFolder() const
{
    return exports_.path();
}

QStringList TestBackend::filesIn(const QString &folder) const
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString TestBackend::preference(const QString &key) const
{
    return PreferenceStore::settings().value(key).toString();
}

QString TestBackend::printCodeIn(const QString &path) const
{
    // The final "-" makes pdftotext write to standard output instead of a file.
    const QString text = runPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                                                  QStringLiteral("-")});
    // Returns the first code without its label: "Print code: 7K2M-Q9XA" gives "7K2M-Q9XA", and a
    // text without a code gives an empty string.
    return QRegularExpression(QStringLiteral("Print code: ([0-9A-Z]{4}-[0-9A-Z]{4})")).match(text).captured(1);
}

void TestBackend::setPreference(const QString &key, const QString &value)
{
    PreferenceStore::settings().setValue(key, value);
}
