#pragma once

#include <QCoroTask>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

// The desktop's own file chooser, through xdg-desktop-portal over D-Bus. Where no portal answers,
// the pickers ask with the program's own dialog instead.
namespace DesktopPortal {

inline constexpr auto kService = "org.freedesktop.portal.Desktop";
inline constexpr auto kPath = "/org/freedesktop/portal/desktop";
inline constexpr auto kFileChooser = "org.freedesktop.portal.FileChooser";
inline constexpr auto kRequest = "org.freedesktop.portal.Request";

// Whether a portal runs on bus or can be started there. A bus that does not answer within the
// deadline counts as none. Asked anew each time: a portal may come or go while the program runs.
QCoro::Task<bool> available(QDBusConnection bus, std::chrono::milliseconds deadline);

// "x11:<hex XID>" for a window on X11, as the portal takes its parent; empty elsewhere.
QString parentWindow();

} // namespace DesktopPortal

// A file filter as the portal takes it, a(sa(us)): a name and its glob patterns (type 0).
struct PortalFilterRule
{
    uint type = 0;
    QString pattern;
};
struct PortalFilter
{
    QString name;
    QList<PortalFilterRule> rules;
};
using PortalFilters = QList<PortalFilter>;
QDBusArgument &operator<<(QDBusArgument &argument, const PortalFilterRule &rule);
const QDBusArgument &operator>>(const QDBusArgument &argument, PortalFilterRule &rule);
QDBusArgument &operator<<(QDBusArgument &argument, const PortalFilter &filter);
const QDBusArgument &operator>>(const QDBusArgument &argument, PortalFilter &filter);
Q_DECLARE_METATYPE(PortalFilterRule)
Q_DECLARE_METATYPE(PortalFilter)

struct PortalQuestion
{
    QString title;
    bool directory = false;
    QString startFolder;     // where the chooser opens; empty: the portal's choice
    QStringList nameFilters; // "Spreadsheets (*.xlsx *.csv)", for files
    QString parentWindow;
    QString acceptLabel;
};

struct PortalChoice
{
    enum Outcome { Chosen, Cancelled, Failed, Absent };
    Outcome outcome = Failed;
    QString path;  // Chosen: the local path
    QString error; // Failed: why, for the debug console
};


// One question to the portal's FileChooser.OpenFile: the call, then the Request's Response signal.
// The answer is awaited from a subscription made before the call (on the request path the portal
// will use), so an answer that comes at once is not missed.
class PortalFileChooser : public QObject
{
    Q_OBJECT
public:
    explicit PortalFileChooser(QDBusConnection bus, QObject *parent = nullptr);
    ~PortalFileChooser() override;

    // Failed when the call fails, takes longer than callDeadline, or no answer comes within
    // answerDeadline (the teacher's own time: long, but a portal that never answers must not hang us).
    QCoro::Task<PortalChoice> choose(PortalQuestion question, std::chrono::milliseconds callDeadline,
                                     std::chrono::milliseconds answerDeadline);
    // Closes the portal's dialog: the question ends as cancelled.
    void close();

    // Asks the portal on this bus if one is there (Absent when not); opening runs just before the
    // portal is asked. The bus has a second to say, the portal ten to take the question, and the
    // teacher a quarter of an hour to choose.
    QCoro::Task<PortalChoice> askIfPresent(PortalQuestion question, std::function<void()> opening);
    static constexpr std::chrono::milliseconds kBusDeadline = std::chrono::seconds(1);
    static constexpr std::chrono::milliseconds kCallDeadline = std::chrono::seconds(10);
    static constexpr std::chrono::milliseconds kAnswerDeadline = std::chrono::minutes(15);

    // The options of OpenFile for question, with token as handle_token.
    static QVariantMap openFileOptions(const PortalQuestion &question, const QString &token);
    // "Spreadsheets (*.xlsx *.csv)" as the portal's filter.
    static PortalFilters portalFilters(const QStringList &nameFilters);

Q_SIGNALS:
    void answered(uint response, const QVariantMap &results);

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap &results);

private:
    bool subscribe(const QString &path);
    void unsubscribe();

    QDBusConnection bus_;
    QString requestPath_;
    // A Response that came before the call's reply was read.
    std::optional<std::pair<uint, QVariantMap>> early_;
};
