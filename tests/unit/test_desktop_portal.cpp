/*
 * Exercises the desktop portal client and the two pickers against a fake portal, over a private
 * dbus-daemon that the test starts itself. The test and the fake live in one process but on two
 * bus connections, so a question travels through the daemon to OpenFile and the answer comes back
 * later as a Response signal. Each test first sets what the fake should do, then asks through
 * PortalFileChooser or a picker, then compares the outcome with what the fake recorded. The bus,
 * the fake and its exported object last for the whole run; only ownership of the service name and
 * the recorded state change between tests.
 */
#include "services/desktop_portal.h"
#include "services/file_picker.h"
#include "services/folder_picker.h"
#include "test_support.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

// What the fake portal does with the next OpenFile.
enum class Answer {
    Chosen,      // Response 0 with the folder to give
    Cancelled,   // Response 1: the teacher cancelled
    Ended,       // Response 2: ended some other way
    Remote,      // Response 0 with a URI that is no local file
    Early,       // Response 0 sent before the call's reply
    Silent,      // replies with the handle, never answers
    Error,       // the call fails
    NoReply,     // the call is never replied to
};

// QTest::addColumn and QFETCH carry values in a QVariant, so both enums must be known to the
// meta-type system.
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(PortalChoice::Outcome)

// The request object the fake puts at the handle's path: records Close.
class FakeRequest : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    using QObject::QObject;
    // Counts up for as long as the fake lives, since one request object serves all questions;
    // init() sets it back to zero.
    int closed = 0;
public Q_SLOTS:
    void Close() { ++closed; }
};

// org.freedesktop.portal.FileChooser, in-process on a second connection of the private bus.
class FakePortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
public:
    explicit FakePortal(QDBusConnection bus)
        : bus_(std::move(bus))
    {
    }

    // Set by a test before it asks. Except for Early, a Response reads both of these when it is
    // sent, 20 ms after the call, so they must stay unchanged until the answer has arrived.
    Answer answer = Answer::Chosen;
    QString give;
    // What the latest OpenFile received, overwritten as a whole on each call, so a missing option
    // really was missing from that call. init() does not clear these.
    QString parent;
    QString title;
    QVariantMap options;
    QString handle;
    int calls = 0;
    FakeRequest request;

public Q_SLOTS:
    // Records the question, exports the request object at the handle's path, then acts out the
    // chosen answer. The object is exported before the switch, so a Close can be counted even
    // where the call gets no normal reply.
    QDBusObjectPath OpenFile(const QString &parentWindow, const QString &dialogTitle, const QVariantMap &opts)
    {
        ++calls;
        parent = parentWindow;
        title = dialogTitle;
        options = opts;
        // Builds the path the portal convention prescribes: a caller named :1.5 with token abc
        // gets .../request/1_5/abc. The caller can work out the same path in advance and listen
        // there before the reply arrives.
        const QString sender = message().service().mid(1).replace(u'.', u'_');
        handle = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                     .arg(sender, opts.value(QStringLiteral("handle_token")).toString());
        // Registering on an occupied path fails, so a path left over from an earlier call is
        // released first.
        bus_.unregisterObject(handle);
        bus_.registerObject(handle, &request, QDBusConnection::ExportAllSlots);
        switch (answer) {
        case Answer::Error:
            // Sending the error counts as the reply; the empty path returned below is not sent.
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("No"));
            return {};
        case Answer::NoReply:
            // Tells Qt D-Bus that a reply will follow later, which suppresses the automatic one.
            // None is ever sent, so the caller has to run into its own deadline.
            setDelayedReply(true);
            return {};
        case Answer::Early:
            // The signal leaves on the same connection before this method returns, so it reaches
            // the caller ahead of the reply. A client that subscribed only after learning the
            // handle would miss it.
            respond(0, give);
            break;
        case Answer::Silent:
            break;
        default:
            // After the reply, as a real portal answers once the teacher has chosen.
            QTimer::singleShot(20, this, [this] {
                respond(answer == Answer::Cancelled ? 1 : answer == Answer::Ended ? 2 : 0,
                        answer == Answer::Remote ? QStringLiteral("sftp://server/papers") : give);
            });
        }
        return QDBusObjectPath(handle);
    }

private:
    void respond(uint response, const QString &uri)
    {
        QDBusMessage signal = QDBusMessage::createSignal(handle, QStringLiteral("org.freedesktop.portal.Request"),
                                                         QStringLiteral("Response"));
        // Only response 0 carries uris; for 1 and 2 the map is sent empty, so the signal keeps the
        // same uint and map signature in all cases.
        QVariantMap results;
        if (response == 0) {
            results.insert(QStringLiteral("uris"), QStringList{uri});
        }
        signal << response << results;
        bus_.send(signal);
    }

    QDBusConnection bus_;
};

class TestDesktopPortal : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;
    QProcess daemon;
    std::unique_ptr<FakePortal> portal;
    // An unconnected placeholder until initTestCase() knows the bus address.
    QDBusConnection portalBus{QString()};

    // Qt opens the session bus once per process and keeps it, so the first call fixes the address
    // for this fixture and for the pickers alike.
    QDBusConnection client() { return QDBusConnection::sessionBus(); }

    // Makes the daemon reread its service directory, so that an added or removed .service file
    // counts. The call blocks until the reply, so the new state holds when it returns.
    void reloadBus()
    {
        QDBusMessage reload = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig"));
        QCOMPARE(client().call(reload).type(), QDBusMessage::ReplyMessage);
    }

    // Turns the portal on or off for clients by taking or releasing its name. The fake object
    // stays exported either way, and releasing a name that is not held does no harm.
    void ownPortal(bool own)
    {
        if (own) {
            QVERIFY(portalBus.registerService(QString::fromLatin1(DesktopPortal::kService)));
        } else {
            portalBus.unregisterService(QString::fromLatin1(DesktopPortal::kService));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        useCleanPreferenceStore();
        // A private bus whose only activatable service is one this test names.
        QDir(tmp.path()).mkpath(QStringLiteral("services"));
        QFile config(tmp.filePath(QStringLiteral("session.conf")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        // Both places for %1 take the temporary directory: the socket is created in it, and its
        // services folder is the only source of activatable names. The policy has to allow owning
        // and sending explicitly, or the fake could not take the portal's name.
        config.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                    "<servicedir>%1/services</servicedir><policy context=\"default\">"
                                    "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                                    "</policy>"
                                    "</busconfig>")
                         .arg(tmp.path())
                         .toUtf8());
        config.close();
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                      QStringLiteral("--config-file=%1").arg(config.fileName())});
        QVERIFY(daemon.waitForStarted());
        QVERIFY(daemon.waitForReadyRead(5000));
        // With unix:dir the daemon picks the socket name itself, so the address is known only from
        // what it prints. The trailing newline must go before the address is used.
        const QByteArray address = daemon.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        // The pickers ask the session bus: this one, before anything connects to another.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QVERIFY(client().isConnected());
        // A separate named connection gives the fake its own unique name, distinct from the
        // client's.
        portalBus = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("portal"));
        QVERIFY(portalBus.isConnected());
        portal = std::make_unique<FakePortal>(portalBus);
        QVERIFY(portalBus.registerObject(QString::fromLatin1(DesktopPortal::kPath), portal.get(),
                                         QDBusConnection::ExportAllSlots));
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        daemon.terminate();
        daemon.waitForFinished();
    }

    // Runs before each test function and each data row, so no row inherits a running portal, a
    // service file or old counts. The bus is reloaded only if a file was really removed.
    void init()
    {
        ownPortal(false);
        if (QFile::remove(tmp.filePath(QStringLiteral("services/portal.service")))) {
            reloadBus();
        }
        portal->answer = Answer::Chosen;
        portal->request.closed = 0;
        portal->calls = 0;
    }

    // Running, can be started, or neither; and no bus at all.
    void availability_data()
    {
        QTest::addColumn<bool>("owned");
        QTest::addColumn<bool>("activatable");
        QTest::newRow("none") << false << false;
        QTest::newRow("running") << true << false;
        QTest::newRow("activatable") << false << true;
    }
    void availability()
    {
        QFETCH(bool, owned);
        QFETCH(bool, activatable);
        ownPortal(owned);
        if (activatable) {
            QFile service(tmp.filePath(QStringLiteral("services/portal.service")));
            QVERIFY(service.open(QIODevice::WriteOnly));
            // /bin/false exits without taking the name, so this row expects true merely because
            // the name is listed as activatable, not because a start succeeded.
            service.write("[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=/bin/false\n");
            service.close();
            reloadBus();
        }
        QCOMPARE(QCoro::waitFor(DesktopPortal::available(client(), 1s)), owned || activatable);
        // No connection was ever made under this name, so it stands for a machine without a
        // session bus.
        QVERIFY(!QCoro::waitFor(DesktopPortal::available(QDBusConnection(QStringLiteral("nowhere")), 1s)));
    }

    // What the portal is asked: a folder chooser opening at the start folder, a file chooser with
    // the spreadsheet filter.
    void theQuestionAsked()
    {
        ownPortal(true);
        portal->give = QUrl::fromLocalFile(tmp.path()).toString();
        PortalFileChooser chooser(client());
        const PortalChoice folder =
            QCoro::waitFor(chooser.choose({QStringLiteral("Select folder"), true, QStringLiteral("/home/t é"), {},
                                           QStringLiteral("x11:2a"), QStringLiteral("Choose")},
                                          2s, 5s));
        QCOMPARE(folder.outcome, PortalChoice::Chosen);
        QCOMPARE(folder.path, tmp.path());
        QCOMPARE(portal->parent, QStringLiteral("x11:2a"));
        QCOMPARE(portal->title, QStringLiteral("Select folder"));
        QCOMPARE(portal->options.value(QStringLiteral("directory")), QVariant(true));
        QCOMPARE(portal->options.value(QStringLiteral("modal")), QVariant(true));
        // The folder goes out as UTF-8 bytes with a closing NUL: 8 bytes for "/home/t ", 2 for é
        // and 1 for the NUL make 11. The explicit length keeps that NUL in the comparison.
        QCOMPARE(portal->options.value(QStringLiteral("current_folder")).toByteArray(),
                 QByteArray("/home/t \xc3\xa9\0", 11));
        QVERIFY(portal->options.value(QStringLiteral("handle_token")).toString().startsWith(QStringLiteral("orvanta")));
        QVERIFY(!portal->options.contains(QStringLiteral("filters")));

        const PortalChoice file = QCoro::waitFor(chooser.choose(
            {QStringLiteral("Import"), false, {}, {QStringLiteral("Spreadsheets (*.xlsx *.csv)")}, {}, {}}, 2s, 5s));
        QCOMPARE(file.outcome, PortalChoice::Chosen);
        QVERIFY(!portal->options.contains(QStringLiteral("directory")));
        QVERIFY(!portal->options.contains(QStringLiteral("current_folder")));
        // A nested structure inside the options map arrives still marshalled, as a QDBusArgument.
        // Its signature is an array of filters, each a name plus an array of (type, pattern)
        // pairs. It is checked first, because extraction moves the argument's read position on.
        const QDBusArgument argument = portal->options.value(QStringLiteral("filters")).value<QDBusArgument>();
        QCOMPARE(argument.currentSignature(), QStringLiteral("a(sa(us))"));
        PortalFilters filters;
        argument >> filters;
        QCOMPARE(filters.size(), 1);
        QCOMPARE(filters[0].name, QStringLiteral("Spreadsheets"));
        QCOMPARE(filters[0].rules.size(), 2);
        // Type 0 marks a glob pattern. The text "Spreadsheets (*.xlsx *.csv)" splits into the name
        // and two such rules, with *.csv second.
        QCOMPARE(filters[0].rules[1].type, 0u);
        QCOMPARE(filters[0].rules[1].pattern, QStringLiteral("*.csv"));
    }

    // Every answer, and every way a portal can fail: never a wait past the deadlines.
    void answers_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<PortalChoice::Outcome>("outcome");
        QTest::addColumn<bool>("closed"); // the portal's dialog was closed by us
        QTest::newRow("chosen") << Answer::Chosen << PortalChoice::Chosen << false;
        QTest::newRow("answer before the reply") << Answer::Early << PortalChoice::Chosen << false;
        QTest::newRow("cancelled") << Answer::Cancelled << PortalChoice::Cancelled << false;
        QTest::newRow("ended otherwise") << Answer::Ended << PortalChoice::Cancelled << false;
        // The portal reports success here, but a sftp URI has no local path, so the choice must
        // count as failed rather than return an empty path as chosen.
        QTest::newRow("not a local file") << Answer::Remote << PortalChoice::Failed << false;
        QTest::newRow("call refused") << Answer::Error << PortalChoice::Failed << false;
        QTest::newRow("call never replied") << Answer::NoReply << PortalChoice::Failed << false;
        QTest::newRow("never answers") << Answer::Silent << PortalChoice::Failed << true;
    }
    void answers()
    {
        QFETCH(Answer, answer);
        QFETCH(PortalChoice::Outcome, outcome);
        QFETCH(bool, closed);
        ownPortal(true);
        portal->answer = answer;
        portal->give = QUrl::fromLocalFile(tmp.path()).toString();
        PortalFileChooser chooser(client());
        QElapsedTimer took;
        took.start();
        // The two deadlines add up to 1.3 s, which leaves ample slack below the 3 s limit checked
        // further down, even on a slow machine.
        const PortalChoice choice = QCoro::waitFor(chooser.choose({QStringLiteral("t"), true, {}, {}, {}, {}}, 500ms, 800ms));
        QCOMPARE(choice.outcome, outcome);
        QCOMPARE(choice.path, outcome == PortalChoice::Chosen ? tmp.path() : QString());
        // An error text is present exactly when the outcome is Failed; a cancelled question
        // carries none.
        QCOMPARE(choice.error.isEmpty(), outcome != PortalChoice::Failed);
        QVERIFY(took.elapsed() < 3000);
        // Close travels over the bus and may arrive after choose() has returned, hence the
        // polling.
        QTRY_COMPARE(portal->request.closed, closed ? 1 : 0);
    }

    // The teacher cancels from the program's window: the portal's dialog is closed.
    void closedFromTheWindow()
    {
        ownPortal(true);
        portal->answer = Answer::Silent;
        PortalFileChooser chooser(client());
        // Armed before the question, because waitFor() blocks this function and runs the event
        // loop in which the timer fires. At 100 ms it comes long before the 10 s deadline, so the
        // end must come from close().
        QTimer::singleShot(100, &chooser, [&] { chooser.close(); });
        const PortalChoice choice = QCoro::waitFor(chooser.choose({QStringLiteral("t"), true, {}, {}, {}, {}}, 1s, 10s));
        QCOMPARE(choice.outcome, PortalChoice::Cancelled);
        QTRY_COMPARE(portal->request.closed, 1);
    }

    // The pickers: the portal where it runs (with portalOpen while it asks), else their own dialog;
    // a portal that fails hands over to their own dialog; a second question meanwhile is refused.
    void pickersChooseTheRoute_data()
    {
        QTest::addColumn<bool>("portalThere");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("ownDialog");
        QTest::newRow("portal chooses") << true << Answer::Chosen << false;
        QTest::newRow("portal cancelled") << true << Answer::Cancelled << false;
        // The only row that needs both routes: the portal is asked, refuses, and the picker's own
        // dialog then takes over.
        QTest::newRow("portal fails") << true << Answer::Error << true;
        QTest::newRow("no portal") << false << Answer::Chosen << true;
    }
    void pickersChooseTheRoute()
    {
        QFETCH(bool, portalThere);
        QFETCH(Answer, answer);
        QFETCH(bool, ownDialog);
        ownPortal(portalThere);
        portal->answer = answer;
        portal->give = QUrl::fromLocalFile(tmp.path()).toString();
        // Differs from the folder the portal gives, so the result shows which route supplied it.
        const QString own = tmp.filePath(QStringLiteral("services"));

        DialogFolderPicker folders;
        QSignalSpy opened(&folders, &DialogFolderPicker::openRequested);
        bool sawPortalOpen = false;
        // Latches the state, since portalOpen() is false again by the time the question ends.
        connect(&folders, &DialogFolderPicker::questionChanged, this, [&] { sawPortalOpen |= folders.portalOpen(); });
        // The coroutine runs at once up to its first suspension, so waiting() already holds on the
        // next line. The task is kept and awaited only after the dialog, if any, has been
        // answered.
        QCoro::Task<std::optional<QString>> asked = folders.chooseFolder(QStringLiteral("Select folder"));
        QVERIFY(folders.waiting());
        // A second question while one is open is refused at once, and opens nothing.
        QCOMPARE(QCoro::waitFor(folders.chooseFolder(QStringLiteral("again"))), std::nullopt);
        if (ownDialog) {
            // Runs the event loop until the picker has given up on the portal and asked for its
            // dialog; only then is there a dialog to accept.
            QTRY_COMPARE(opened.count(), 1);
            folders.accept(QUrl::fromLocalFile(own));
        }
        const std::optional<QString> folder = QCoro::waitFor(std::move(asked));
        QCOMPARE(opened.count(), ownDialog ? 1 : 0);
        // True for a failing portal as well, because the picker shows the portal as open while its
        // call is under way.
        QCOMPARE(sawPortalOpen, portalThere);
        QVERIFY(!folders.waiting());
        QVERIFY(!folders.portalOpen());
        // Gives the services folder when the own dialog answers, the temporary folder when the
        // portal chooses, and nothing when the portal is cancelled.
        const std::optional<QString> expected =
            ownDialog ? std::optional(own) : answer == Answer::Chosen ? std::optional(tmp.path()) : std::nullopt;
        QCOMPARE(folder, expected);
        // One call despite two questions: the refused one never reached the portal. This has to be
        // checked before the file picker below asks and raises the count.
        QCOMPARE(portal->calls, portalThere ? 1 : 0);

        DialogFilePicker files;
        QSignalSpy fileOpened(&files, &DialogFilePicker::openRequested);
        QCoro::Task<std::optional<QString>> file = files.chooseFile(QStringLiteral("Import"), {"Sheets (*.csv)"});
        if (ownDialog) {
            QTRY_COMPARE(fileOpened.count(), 1);
            // Rejecting covers the other way out of the own dialog, so these rows expect no file,
            // while the folder picker above accepted.
            files.reject();
        }
        QCOMPARE(QCoro::waitFor(std::move(file)),
                 ownDialog || answer != Answer::Chosen ? std::nullopt : std::optional(tmp.path()));
        QVERIFY(!files.waiting());
    }
};

// Provides an event loop without a GUI, which the D-Bus signals, timers and coroutines here depend
// on.
QTEST_GUILESS_MAIN(TestDesktopPortal)
#include "test_desktop_portal.moc"
