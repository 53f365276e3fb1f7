/*
 * Exercises the logic beneath the shell's screens directly, with no QML loaded. One settings
 * service and one theme built on it live as long as the test object, and init() puts the service
 * back to its defaults before each test and each data row. The style, weight and key tests set a
 * scale or the bold flag and read the derived value. Notifications run against a clock moved by
 * hand, and the login checks are plain static calls. The persistence tests write to the preference
 * store themselves and then call initialize(), as a new start would.
 */
#include "controllers/accessibility_settings_form.h"
#include "services/accessibility_settings_service.h"
#include "app_theme.h"
#include "services/notification_service.h"
#include "services/preference_store.h"
#include "controllers/teacher_dashboard_controller.h"
#include "controllers/teacher_login_controller.h"
#include "test_support.h"

#include <QSignalSpy>
#include <QTest>

// The rules behind the shell's screens: text styles, the bold mapping, the rebuild key, the
// accessibility values and the login form's validation.
class TestShellRules : public QObject
{
    Q_OBJECT
private:
    // The order matters: the theme is constructed from the settings, so they must be declared
    // first. Members are destroyed in reverse, so the theme goes before the service it was given.
    AccessibilitySettingsService settings;
    AppTheme theme{settings};

private Q_SLOTS:
    void initTestCase() { useCleanPreferenceStore(); }
    // Qt Test calls this before each test function and again for each data row. weightMapping(),
    // for one, leaves bold on, while its next row starts by expecting unchanged weights.
    void init() { settings.resetToDefaults(); }

    void textStyles_data()
    {
        // Row values are streamed in the order the columns are added, and each must have exactly
        // its column's type: 1.0, not 1, for a double.
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("style");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("weight");
        QTest::addColumn<double>("lineHeight");
        QTest::addColumn<QColor>("color");
        const QColor primary("#1A1A1A");
        const QColor secondary("#6B6B6B");
        QTest::newRow("heading1 default") << 1.0 << false << "heading1" << 32.0 << 600 << 1.2 << primary;
        QTest::newRow("heading2 default") << 1.0 << false << "heading2" << 24.0 << 600 << 1.3 << primary;
        QTest::newRow("heading3 default") << 1.0 << false << "heading3" << 18.0 << 600 << 1.4 << primary;
        QTest::newRow("body default") << 1.0 << false << "body" << 14.0 << 400 << 1.5 << primary;
        QTest::newRow("bodyLight default") << 1.0 << false << "bodyLight" << 14.0 << 400 << 1.5 << secondary;
        QTest::newRow("label default") << 1.0 << false << "label" << 13.0 << 500 << 1.4 << primary;
        QTest::newRow("caption default") << 1.0 << false << "caption" << 12.0 << 400 << 1.3 << secondary;
        // 24 x 1.25 = 30, and bold takes 600 to 700. The line height keeps its 1.3, as the font
        // scale does not touch it.
        QTest::newRow("heading2 at 1.25 bold") << 1.25 << true << "heading2" << 30.0 << 700 << 1.3 << primary;
        // 12 x 1.25 = 15, and bold takes 400 to 600, so a bold caption is still lighter than a
        // bold heading.
        QTest::newRow("caption at 1.25 bold") << 1.25 << true << "caption" << 15.0 << 600 << 1.3 << secondary;
        QTest::newRow("label bold") << 1.0 << true << "label" << 13.0 << 700 << 1.4 << primary;
        QTest::newRow("body at 1.5") << 1.5 << false << "body" << 21.0 << 400 << 1.5 << primary;
    }

    void textStyles()
    {
        QFETCH(double, scale);
        QFETCH(bool, bold);
        QFETCH(QString, style);
        QFETCH(double, size);
        QFETCH(int, weight);
        QFETCH(double, lineHeight);
        QFETCH(QColor, color);
        settings.setFontScale(scale);
        settings.setBoldText(bold);
        // Read through the meta-object, as QML does, so every style is recomputed on the read.
        const TextStyle read = theme.property(qPrintable(style)).value<TextStyle>();
        QCOMPARE(read.size, size);
        QCOMPARE(read.weight, weight);
        QCOMPARE(read.lineHeight, lineHeight);
        QCOMPARE(read.color, color);
    }

    void themeAnnouncesCommittedChanges()
    {
        // The spy counts from its construction, so it has to exist before the change. init() left
        // bold off, which makes true a real change.
        QSignalSpy changed(&theme, &AppTheme::changed);
        settings.setBoldText(true);
        QCOMPARE(changed.count(), 1);
    }

    // Each notification leaves 3 s after it was raised by the model's clock, oldest first; one
    // closed by hand takes no other with it.
    void notificationsLeaveByTheirClock_data()
    {
        // The one-based row to close by hand, with 0 for none. The steps are milliseconds by which
        // the clock moves, with expire() called after each.
        QTest::addColumn<int>("closed");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("just before the first's time") << 0 << QList<int>{2999} << QStringList{"A", "B", "C"};
        // The limit itself counts as over: an age of 3000 ms leaves, 2999 ms stays.
        QTest::newRow("the first's time") << 0 << QList<int>{3000} << QStringList{"B", "C"};
        QTest::newRow("in steps") << 0 << QList<int>{1000, 1000, 1000} << QStringList{"B", "C"};
        // B was raised 100 ms after A, so its time is up at 3100; C follows at 3200, as the next
        // row shows.
        QTest::newRow("the second's time") << 0 << QList<int>{3100} << QStringList{"C"};
        QTest::newRow("all gone") << 0 << QList<int>{3200} << QStringList{};
        // Row 2 is B. At 3000 A leaves by its clock, while C, raised at 200, is only 2800 ms old
        // and stays.
        QTest::newRow("one closed, the others keep their time") << 2 << QList<int>{3000} << QStringList{"C"};
        // One second before A was raised, the three ages are negative. If those counted as young,
        // the messages would stay on screen for as long as the clock had jumped back.
        QTest::newRow("a clock set back ends them") << 0 << QList<int>{-1000} << QStringList{};
    }

    void notificationsLeaveByTheirClock()
    {
        QFETCH(int, closed);
        QFETCH(QList<int>, steps);
        QFETCH(QStringList, left);
        // This clock stands still unless the test moves it, so the ages are exact and no real time
        // has to pass.
        FixedClock clock(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
        NotificationModel model(clock);
        for (const QString &message : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
            model.add(message, QStringLiteral("Info"), NotificationType::Info);
            clock.set(clock.now().addMSecs(100));
        }
        // The loop left the clock 300 ms after A was raised. Going back makes the steps count from
        // A's own moment, and since expire() is not called here, the move itself ends nothing.
        clock.set(clock.now().addMSecs(-300));
        if (closed) {
            // dismiss() takes the item's identifier, not its row, so the row is first turned into
            // the identifier the model gave it.
            model.dismiss(model.data(model.index(closed - 1), NotificationModel::ItemIdRole).toInt());
        }
        for (int step : steps) {
            clock.set(clock.now().addMSecs(step));
            model.expire();
        }
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row) {
            shown << model.data(model.index(row), NotificationModel::MessageRole).toString();
        }
        QCOMPARE(shown, left);
    }

    void weightMapping_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("bold");
        // The first element spells out the pair type so that the rest can be bare braces. Weights
        // 300 to 700 have their own results; the other two, 100 and 800, become 700, which makes
        // 800 lighter.
        for (const auto &[given, bold] : {std::pair{300, 500}, {400, 600}, {500, 700}, {600, 700}, {700, 800},
                                          {800, 700}, {100, 700}}) {
            QTest::addRow("%d", given) << given << bold;
        }
    }

    void weightMapping()
    {
        QFETCH(int, given);
        QFETCH(int, bold);
        QCOMPARE(settings.adjustFontWeight(given), given);
        settings.setBoldText(true);
        QCOMPARE(settings.adjustFontWeight(given), bold);
    }

    void rebuildKey_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("key");
        // The scale keeps at least one decimal, "1.0" and not "1", but no trailing zero beyond it,
        // "1.1" and not "1.10".
        QTest::newRow("defaults") << 1.0 << false << "1.0_false";
        QTest::newRow("1.25 bold") << 1.25 << true << "1.25_true";
        QTest::newRow("1.15 bold") << 1.15 << true << "1.15_true";
        QTest::newRow("1.1 keeps one decimal") << 1.1 << false << "1.1_false";
        QTest::newRow("1.5") << 1.5 << false << "1.5_false";
        // 0.05 has no exact binary form, so this sum can differ from 1.15 in its last digits.
        // Without rounding, one setting could give two different keys.
        QTest::newRow("float noise snaps") << 1.0 + 3 * 0.05 << false << "1.15_false";
    }

    void rebuildKey()
    {
        QFETCH(double, scale);
        QFETCH(bool, bold);
        QFETCH(QString, key);
        settings.setFontScale(scale);
        settings.setBoldText(bold);
        QCOMPARE(settings.rebuildKey(), key);
    }

    void clampingAndPersistence_data()
    {
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("committed");
        QTest::newRow("below") << 0.5 << 1.0;
        QTest::newRow("inside") << 1.35 << 1.35;
        QTest::newRow("above") << 2.0 << 1.5;
        // NaN compares false with both bounds, so a clamp built on comparisons alone could let it
        // through. It ends at the lower bound.
        QTest::newRow("not a number") << std::nan("") << 1.0;
    }

    void clampingAndPersistence()
    {
        QFETCH(double, given);
        QFETCH(double, committed);
        settings.setFontScale(given);
        settings.setBoldText(true);
        QCOMPARE(settings.fontScale(), committed);
        // A new run reads what was committed.
        settings.resetToDefaults();
        // The reset has just put the service's own copies back to the defaults, so what
        // initialize() reports afterwards comes from these stored values.
        PreferenceStore::settings().setValue(AccessibilitySettingsService::kFontScaleKey, committed);
        PreferenceStore::settings().setValue(AccessibilitySettingsService::kBoldTextKey, true);
        settings.initialize();
        QCOMPARE(settings.fontScale(), committed);
        QVERIFY(settings.boldText());
    }

    void storedValueOutOfBoundsIsClamped()
    {
        PreferenceStore::settings().setValue(AccessibilitySettingsService::kFontScaleKey, 3.0);
        settings.initialize();
        QCOMPARE(settings.fontScale(), 1.5);
    }

    void resetRemovesTheKeys()
    {
        settings.setFontScale(1.2);
        settings.resetToDefaults();
        // Reset removes the entries instead of storing the defaults, so a missing key is what
        // stands for a default.
        QVERIFY(!PreferenceStore::settings().contains(AccessibilitySettingsService::kFontScaleKey));
        QVERIFY(!PreferenceStore::settings().contains(AccessibilitySettingsService::kBoldTextKey));
        QCOMPARE(settings.rebuildKey(), QStringLiteral("1.0_false"));
    }

    void dialogValues()
    {
        AccessibilitySettingsForm form(&settings);
        form.setTempFontScale(1.0 + 3 * 0.05);
        QCOMPARE(form.percentText(), QStringLiteral("115%"));
        // The form keeps its value on steps of 0.05: 1.37 / 0.05 is 27.4, and 27 steps make 1.35.
        form.setTempFontScale(1.37);
        QCOMPARE(form.percentText(), QStringLiteral("135%"));
        form.setTempBoldText(true);
        // The preview follows the form's pending flag while the service still has bold off; 600 is
        // what the bold mapping gives for 400.
        QCOMPARE(form.previewWeight(), 600);
        // Nothing is committed before Apply.
        QCOMPARE(settings.fontScale(), 1.0);
        QVERIFY(!settings.boldText());
        QSignalSpy changed(&settings, &AccessibilitySettingsService::changed);
        form.apply();
        // Two values differ from the committed ones, the scale and the bold flag, and the service
        // signals twice.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(settings.rebuildKey(), QStringLiteral("1.35_true"));
        // Unlike the edits above, reset() reaches the service at once, without apply(), and the
        // pending values follow it.
        form.reset();
        QCOMPARE(settings.rebuildKey(), QStringLiteral("1.0_false"));
        QCOMPARE(form.percentText(), QStringLiteral("100%"));
    }

    void emailValidation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << "" << "Email is required";
        QTest::newRow("no dot after the at sign") << "asha@school" << "Enter a valid email address";
        QTest::newRow("two at signs") << "a@b@c.in" << "Enter a valid email address";
        QTest::newRow("plain") << "asha@school.in" << "";
        QTest::newRow("spaces around") << " asha@school.in " << "";
        QTest::newRow("nothing required at the end") << "a@b.c d" << "";
    }

    void emailValidation()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        // The validator returns an optional in which no value means valid; value_or() turns that
        // into an empty string, which equals the "" in the table.
        QCOMPARE(TeacherLoginController::validateEmail(text).value_or(QString()), error);
    }

    void passwordValidation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << "" << "Password is required";
        QTest::newRow("five") << "12345" << "Password must be at least 6 characters";
        QTest::newRow("six") << "123456" << "";
        // Six spaces reach the minimum length because the password is not trimmed, unlike the
        // email.
        QTest::newRow("spaces count") << "      " << "";
    }

    void passwordValidation()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QCOMPARE(TeacherLoginController::validatePassword(text).value_or(QString()), error);
    }

    void dashboardWithoutATeacherRecord()
    {
        // The one path that can leave no record must not break the sidebar.
        TeacherDashboardController dashboard;
        QVERIFY(!dashboard.hasTeacher());
        QCOMPARE(dashboard.teacherName(), QString());
        QCOMPARE(dashboard.questionContributions(), QStringLiteral("0"));
        QCOMPARE(dashboard.screenKey(), QStringLiteral("submissions-log"));
    }

    void screenForUnknownOrIncompleteSections_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("screen");
        QTest::newRow("unknown key") << "nowhere" << "submissions-log";
        QTest::newRow("results without a quiz") << "quiz-results-details" << "submissions-log";
        QTest::newRow("performance without a student") << "student-performance" << "submissions-log";
        QTest::newRow("setup") << "setup-quiz" << "setup-quiz";
    }

    void screenForUnknownOrIncompleteSections()
    {
        QFETCH(QString, section);
        QFETCH(QString, screen);
        TeacherDashboardController dashboard;
        // The section is chosen by its key alone, with no quiz or student picked, so the sections
        // that need one fall back to the submissions log.
        dashboard.selectSection(section);
        QCOMPARE(dashboard.screenKey(), screen);
    }
};

QTEST_MAIN(TestShellRules)
#include "test_shell_rules.moc"
