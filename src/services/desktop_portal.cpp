#include "services/desktop_portal.h"

#include <QCoroSignal>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrl>
#include <QWindow>

#include <memory>

Q_LOGGING_CATEGORY(lcPortal, "orvanta.portal", QtInfoMsg)

QDBusArgument &operator<<(QDBusArgument &argument, const PortalFilterRule &rule)
{
    argument.beginStructure();
    argument << rule.type << rule.pattern;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalFilterRule &rule)
{
    argument.beginStructure();
    argument >> rule.type >> rule.pattern;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const PortalFilter &filter)
{
    argument.beginStructure();
    argument << filter.name << filter.rules;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalFilter &filter)
{
    argument.beginStructure();
    argument >> filter.name >> filter.rules;
    argument.endStructure();
    return argument;
}

namespace {

void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalFilterRule>();
        qDBusRegisterMetaType<QList<PortalFilterRule>>();
        qDBusRegisterMetaType<PortalFilter>();
        qDBusRegisterMetaType<PortalFilters>();
        return true;
    }();
    Q_UNUSED(registered);
}

// One call with a deadline: an error message when the bus does not answer in time.
QCoro::Task<QDBusMessage> callWithin(QDBusConnection bus, QDBusMessage message, std::chrono::milliseconds deadline)
{
    const QDBusPendingCall pending = bus.asyncCall(message, int(deadline.count()));
    // Emits finished even for a call that is already over.
    const auto watcher = std::make_unique<QDBusPendingCallWatcher>(pending);
    co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    co_return watcher->reply();
}

QDBusMessage busCall(const char *method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), QLatin1String(method));
}

} // namespace

QCoro::Task<bool> DesktopPortal::available(QDBusConnection bus, std::chrono::milliseconds deadline)
{
    if (!bus.isConnected()) {
        co_return false;
    }
    QDBusMessage hasOwner = busCall("NameHasOwner");
    hasOwner << QString::fromLatin1(kService);
    const QDBusMessage owned = co_await callWithin(bus, hasOwner, deadline);
    if (owned.type() == QDBusMessage::ReplyMessage && owned.arguments().value(0).toBool()) {
        co_return true;
    }
    const QDBusMessage activatable = co_await callWithin(bus, busCall("ListActivatableNames"), deadline);
    if (activatable.type() != QDBusMessage::ReplyMessage) {
        qCDebug(lcPortal).noquote() << "The bus did not list its services:" << activatable.errorMessage();
        co_return false;
    }
    co_return activatable.arguments().value(0).toStringList().contains(QLatin1String(kService));
}

QString DesktopPortal::parentWindow()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return {};
    }
    QWindow *window = QGuiApplication::focusWindow();
    if (!window) {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow *candidate : windows) {
            if (candidate->isVisible()) {
                window = candidate;
                break;
            }
        }
    }
    return window ? QStringLiteral("x11:%1").arg(window->winId(), 0, 16) : QString();
}

PortalFileChooser::PortalFileChooser(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , bus_(std::move(bus))
{
    registerTypes();
}

PortalFileChooser::~PortalFileChooser()
{
    unsubscribe();
}

PortalFilters PortalFileChooser::portalFilters(const QStringList &nameFilters)
{
    PortalFilters filters;
    for (const QString &filter : nameFilters) {
        const qsizetype open = filter.lastIndexOf(u'(');
        const qsizetype close = filter.lastIndexOf(u')');
        const QString inner = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
        PortalFilter entry{open > 0 ? filter.left(open).trimmed() : filter.trimmed(), {}};
        for (const QString &pattern : inner.split(u' ', Qt::SkipEmptyParts)) {
            entry.rules.append({0, pattern});
        }
        if (!entry.rules.isEmpty()) {
            filters.append(entry);
        }
    }
    return filters;
}

QVariantMap PortalFileChooser::openFileOptions(const PortalQuestion &question, const QString &token)
{
    QVariantMap options{
        {QStringLiteral("handle_token"), token},
        {QStringLiteral("modal"), true},
        {QStringLiteral("multiple"), false},
    };
    if (question.directory) {
        options.insert(QStringLiteral("directory"), true);
    }
    if (!question.startFolder.isEmpty()) {
        // A byte string ending in NUL, as the portal reads paths.
        QByteArray folder = QFile::encodeName(question.startFolder);
        folder.append('\0');
        options.insert(QStringLiteral("current_folder"), folder);
    }
    if (!question.acceptLabel.isEmpty()) {
        options.insert(QStringLiteral("accept_label"), question.acceptLabel);
    }
    if (const PortalFilters filters = portalFilters(question.nameFilters); !filters.isEmpty()) {
        options.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
    }
    return options;
}

bool PortalFileChooser::subscribe(const QString &path)
{
    unsubscribe();
    if (!bus_.connect(QString(), path, QLatin1String(DesktopPortal::kRequest), QStringLiteral("Response"), this,
                      SLOT(onResponse(uint, QVariantMap)))) {
        return false;
    }
    requestPath_ = path;
    return true;
}

void PortalFileChooser::unsubscribe()
{
    if (!requestPath_.isEmpty()) {
        bus_.disconnect(QString(), requestPath_, QLatin1String(DesktopPortal::kRequest), QStringLiteral("Response"), this,
                        SLOT(onResponse(uint, QVariantMap)));
        requestPath_.clear();
    }
}

void PortalFileChooser::onResponse(uint response, const QVariantMap &results)
{
    early_ = std::pair(response, results);
    Q_EMIT answered(response, results);
}

void PortalFileChooser::close()
{
    if (!requestPath_.isEmpty()) {
        bus_.asyncCall(QDBusMessage::createMethodCall(QLatin1String(DesktopPortal::kService), requestPath_,
                                                      QLatin1String(DesktopPortal::kRequest), QStringLiteral("Close")));
    }
    // The portal sends no answer to a closed request.
    onResponse(1, {});
}

QCoro::Task<PortalChoice> PortalFileChooser::choose(PortalQuestion question, std::chrono::milliseconds callDeadline,
                                                    std::chrono::milliseconds answerDeadline)
{
    QPointer<PortalFileChooser> self(this);
    auto failed = [](QString why) { return PortalChoice{PortalChoice::Failed, {}, std::move(why)}; };
    early_.reset();
    static quint32 asked = 0;
    const QString token = QStringLiteral("orvanta%1_%2").arg(++asked).arg(QRandomGenerator::global()->generate());
    // The portal names the request after our unique name and the token: listen there before asking.
    const QString sender = bus_.baseService().mid(1).replace(u'.', u'_');
    const QString predicted = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    if (!subscribe(predicted)) {
        co_return failed(QStringLiteral("Could not listen for the portal's answer"));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(DesktopPortal::kService),
                                                       QLatin1String(DesktopPortal::kPath),
                                                       QLatin1String(DesktopPortal::kFileChooser), QStringLiteral("OpenFile"));
    call << question.parentWindow << question.title << openFileOptions(question, token);
    const QDBusMessage reply = co_await callWithin(bus_, call, callDeadline);
    if (!self) {
        co_return failed(QStringLiteral("The question has gone"));
    }
    if (reply.type() != QDBusMessage::ReplyMessage) {
        unsubscribe();
        co_return failed(QStringLiteral("OpenFile failed: %1 %2").arg(reply.errorName(), reply.errorMessage()));
    }
    const QDBusObjectPath handle = qvariant_cast<QDBusObjectPath>(reply.arguments().value(0));
    if (!early_ && !handle.path().isEmpty() && handle.path() != predicted) {
        // An older portal makes its own path.
        subscribe(handle.path());
    }
    if (!early_) {
        const auto response = co_await qCoro(this, &PortalFileChooser::answered, answerDeadline);
        if (!self) {
            co_return failed(QStringLiteral("The question has gone"));
        }
        if (!response) {
            close();
            unsubscribe();
            co_return failed(QStringLiteral("The portal did not answer in time"));
        }
    }
    unsubscribe();
    const auto [response, results] = *early_;
    if (response != 0) {
        co_return PortalChoice{PortalChoice::Cancelled, {}, {}};
    }
    const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
    const QUrl chosen = uris.isEmpty() ? QUrl() : QUrl(uris.front());
    if (!chosen.isLocalFile() || chosen.toLocalFile().isEmpty()) {
        co_return failed(QStringLiteral("The portal chose no local file"));
    }
    co_return PortalChoice{PortalChoice::Chosen, chosen.toLocalFile(), {}};
}

QCoro::Task<PortalChoice> PortalFileChooser::askIfPresent(PortalQuestion question, std::function<void()> opening)
{
    QPointer<PortalFileChooser> self(this);
    const bool present = co_await DesktopPortal::available(bus_, kBusDeadline);
    if (!self || !present) {
        co_return PortalChoice{PortalChoice::Absent, {}, {}};
    }
    opening();
    const PortalChoice choice = co_await choose(std::move(question), kCallDeadline, kAnswerDeadline);
    co_return choice;
}
