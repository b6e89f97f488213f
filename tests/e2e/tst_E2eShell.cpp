#include "E2eApp.h"
#include "platform/KeyValueSettings.h"
#include "session/AuthProvider.h"
#include "session/BusinessProvider.h"
#include "session/LegalAcceptance.h"
#include "shell/LocaleProvider.h"

#include <QRegularExpression>

#include <functional>

using namespace tendaro;
using tendaro::testing::E2eApp;

// A new shopkeeper from the sign-in screen to their first screen, by keyboard.
class tst_E2eShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void languageSwitchesTheWindowAtOnce()
    {
        E2eApp e2e;
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        QVERIFY(e2e.waitFor(QStringLiteral("phoneField")));
        QQuickItem *screen = e2e.item(QStringLiteral("loginScreen"));
        QVERIFY(screen);
        const auto texts = [screen] {
            QStringList found;
            const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                const QVariant text = item->property("text");
                if (text.isValid() && !text.toString().isEmpty())
                    found << text.toString();
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(screen);
            return found;
        };
        QVERIFY(texts().contains(QStringLiteral("Sign in with the phone on your account")));

        e2e.context().locale().updateLocale(QStringLiteral("sw"));
        // Texts bound in the view and texts read from the form's getters alike.
        QTRY_VERIFY(texts().contains(QStringLiteral("Ingia kwa namba ya simu ya akaunti yako")));
        QCOMPARE(e2e.text(QStringLiteral("signInButton")), QStringLiteral("Ingia"));
        QCOMPARE(e2e.context().settings().text(QStringLiteral("i18nextLng")), QStringLiteral("sw"));
        // The form's own checks speak Kiswahili too.
        e2e.item(QStringLiteral("signInButton"))->forceActiveFocus();
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(texts().contains(QStringLiteral("Namba ya simu inahitajika")));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QCOMPARE(e2e.context().locale().relativeTime(now.addSecs(-3 * 3600), now), QStringLiteral("saa 3 zilizopita"));
        QCOMPARE(e2e.context().locale().relativeTime(now.addSecs(-60), now), QStringLiteral("dakika 1 iliyopita"));

        e2e.context().locale().updateLocale(QStringLiteral("en"));
        QTRY_VERIFY(texts().contains(QStringLiteral("Sign in with the phone on your account")));
        QCOMPARE(e2e.text(QStringLiteral("signInButton")), QStringLiteral("Sign in"));
        QCOMPARE(e2e.context().locale().relativeTime(now.addSecs(-60), now), QStringLiteral("1 minute ago"));
    }

    void newAccountToLandingAndBackByKeyboard()
    {
        // No demo data is seeded here: the account used for signing in again at the end is the one
        // this test registers.
        E2eApp e2e;
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        QQuickWindow *window = e2e.window();
        QTRY_COMPARE_WITH_TIMEOUT(window->title(), QStringLiteral("Login - Tendaro"), 10000);
        QVERIFY(e2e.waitFor(QStringLiteral("phoneField")));
        // The field can exist a moment before it gets the focus, so this waits; keys sent too
        // early would be lost or land elsewhere.
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("phoneField"));

        // To the registration screen through its link.
        QVERIFY(e2e.tabTo(QStringLiteral("createAccountLink")));
        e2e.press(Qt::Key_Return);
        QVERIFY(e2e.waitForPath(QStringLiteral("/register")));
        QTRY_COMPARE(window->title(), QStringLiteral("Create account - Tendaro"));
        QVERIFY(e2e.waitFor(QStringLiteral("acceptTermsBox"))); // both documents loaded
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("fullNameField"));

        // Used again for the second sign-in, and its last four digits are what the verification
        // screen leaves readable.
        const QString phone = QStringLiteral("0722000111");
        // Return moves on through name, phone, e-mail, password and the repeated password. The
        // e-mail is optional, so Return alone passes over it.
        e2e.type(QStringLiteral("Wanjiru Otieno"));
        e2e.press(Qt::Key_Return);
        e2e.type(phone);
        e2e.press(Qt::Key_Return);
        e2e.press(Qt::Key_Return); // no e-mail
        e2e.type(QStringLiteral("duka-la-wanjiru"));
        e2e.press(Qt::Key_Return);
        e2e.type(QStringLiteral("duka-la-wanjiru"));
        e2e.press(Qt::Key_Return);
        // Five Returns must have moved past exactly five fields. A field added to the form or
        // taken out of it shows up here, before the Space below goes to the wrong item.
        QCOMPARE(e2e.focused()->objectName(), QStringLiteral("acceptTermsBox"));
        // Space ticks the box, and Return then submits the form.
        e2e.press(Qt::Key_Space);
        e2e.press(Qt::Key_Return);

        // The verification code the service hands out while it sends no SMS.
        QVERIFY(e2e.waitForPath(QStringLiteral("/verify")));
        QTRY_COMPARE(window->title(), QStringLiteral("Verify phone - Tendaro"));
        // Six digits are masked and four are left, so 0722000111 ends in 0111.
        QVERIFY(e2e.text(QStringLiteral("verifyIntro")).endsWith(QStringLiteral("••••••0111")));
        // Takes the first six digits in a row from the notice, whatever the words around them. If
        // there are none, the check below fails and prints the notice itself.
        const QRegularExpressionMatch code
            = QRegularExpression(QStringLiteral("(\\d{6})")).match(e2e.text(QStringLiteral("otpNotice")));
        QVERIFY2(code.hasMatch(), qPrintable(e2e.text(QStringLiteral("otpNotice"))));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("codeField"));
        e2e.type(code.captured(1));
        e2e.press(Qt::Key_Return);

        // Signed in with both documents accepted: a business comes next.
        QVERIFY(e2e.waitForPath(QStringLiteral("/setup")));
        QTRY_VERIFY(e2e.item(QStringLiteral("businessNameField")));
        QVERIFY(!e2e.item(QStringLiteral("legalAcceptanceDialog")));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("businessNameField"));
        // The first Return leads to the next field, the second one submits the form.
        e2e.type(QStringLiteral("Duka la Wanjiru"));
        e2e.press(Qt::Key_Return);
        e2e.type(QStringLiteral("0711000000"));
        e2e.press(Qt::Key_Return);

        // The owner holds every right: on the desktop the till comes first.
        QVERIFY(e2e.waitForPath(QStringLiteral("/pos")));
        QTRY_COMPARE(window->title(), QStringLiteral("Till - Tendaro"));
        QCOMPARE(e2e.context().shell().businessName(), QStringLiteral("Duka la Wanjiru"));

        // Sign out from the account menu, and in again.
        e2e.router().navigate(QStringLiteral("/settings/general"));
        QVERIFY(e2e.waitForPath(QStringLiteral("/settings/general")));
        QTRY_COMPARE(window->title(), QStringLiteral("Settings - Tendaro"));
        QQuickItem *account = e2e.waitFor(QStringLiteral("accountMenuButton"));
        QVERIFY(account);
        // Focus is given with the Tab reason, as if the user had tabbed here, so that Return opens
        // the menu without a click.
        account->forceActiveFocus(Qt::TabFocusReason);
        e2e.press(Qt::Key_Return);
        QVERIFY(e2e.waitFor(QStringLiteral("accountMenu")));
        QCOMPARE(e2e.text(QStringLiteral("accountName")), QStringLiteral("Wanjiru Otieno"));
        QVERIFY(e2e.tabTo(QStringLiteral("logoutButton")));
        e2e.press(Qt::Key_Return);
        QVERIFY(e2e.waitForPath(QStringLiteral("/login")));
        // waitForPath looks at the path alone, which is /login; location also holds the query with
        // the screen to return to.
        QCOMPARE(e2e.router().location(), QStringLiteral("/login?redirect=/settings/general"));

        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("phoneField"));
        e2e.type(phone);
        e2e.press(Qt::Key_Tab);
        e2e.type(QStringLiteral("duka-la-wanjiru"));
        e2e.press(Qt::Key_Return);
        // Back where the sign-out left off.
        QVERIFY(e2e.waitForPath(QStringLiteral("/settings/general")));
        QVERIFY(e2e.context().auth().isAuthenticated());
    }

    void wrongPasswordStaysOnSignInWithTheServersMessage()
    {
        E2eApp e2e;
        e2e.seedDemo();
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        QVERIFY(e2e.waitFor(QStringLiteral("phoneField")));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("phoneField"));
        // Nothing typed: each field says what it needs.
        e2e.press(Qt::Key_Tab);
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(e2e.item(QStringLiteral("phoneField"))->property("hasError").toBool(), true);
        // The focus is put back explicitly, so the number goes into the phone field wherever the
        // failed attempt left the focus.
        e2e.item(QStringLiteral("phoneField"))->forceActiveFocus();
        e2e.type(QStringLiteral("0712345678"));
        e2e.press(Qt::Key_Tab);
        e2e.type(QStringLiteral("not-the-password"));
        e2e.press(Qt::Key_Return);
        // The message has to arrive before the texts are compared; until the service answers, both
        // could be empty and would match.
        QTRY_VERIFY_WITH_TIMEOUT(!e2e.context().auth().errorMessage().isEmpty(), 10000);
        QTRY_COMPARE(e2e.text(QStringLiteral("loginError")), e2e.context().auth().errorMessage());
        QCOMPARE(e2e.router().path(), QStringLiteral("/login"));
        QVERIFY(!e2e.context().auth().isAuthenticated());
    }

    void searchFindsAScreenByKeyboard()
    {
        E2eApp e2e;
        e2e.seedDemo();
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        QVERIFY(e2e.signIn());
        QCOMPARE(e2e.router().path(), QStringLiteral("/pos"));
        // The till puts the focus in a text field, where a slash would be typed as a character, so
        // the search is tried from another screen.
        e2e.router().navigate(QStringLiteral("/stock/products"));
        QVERIFY(e2e.waitForPath(QStringLiteral("/stock/products")));
        // The demo owner has documents to accept first; on a busy machine the
        // dialog may open late and would then take the keys meant for the search.
        QTRY_VERIFY_WITH_TIMEOUT(e2e.context().shell().legal()->isOpen(), 10000);
        // Each round agrees to one document and accepts it, until the shell reports none left, so
        // their number is not fixed here. The pause lets the dialog move on before the next round
        // looks for its button.
        while (e2e.context().shell().legal()->isOpen()) {
            QQuickItem *agree = e2e.waitFor(QStringLiteral("legalAgree"));
            QVERIFY(agree);
            e2e.click(agree);
            e2e.click(e2e.waitFor(QStringLiteral("legalAccept")));
            QTest::qWait(200);
        }
        // isOpen tells the state behind the dialog, while the window part may still be on its way
        // out. Waiting for visible to turn false keeps the slash below from going to the dialog.
        QObject *legalDialog = e2e.window()->findChild<QObject *>(QStringLiteral("legalAcceptanceDialog"));
        QVERIFY(legalDialog);
        QTRY_VERIFY(!legalDialog->property("visible").toBool());

        // "/" opens the search from anywhere but a text field.
        QTRY_VERIFY(e2e.focused());
        e2e.press(Qt::Key_Slash);
        QVERIFY(e2e.waitFor(QStringLiteral("searchField")));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("searchField"));
        e2e.type(QStringLiteral("zzqx"));
        QTRY_COMPARE(e2e.text(QStringLiteral("searchHeading")), QStringLiteral("No Result Found"));
        // One Backspace for each letter of zzqx, so the next query starts from an empty field.
        for (int i = 0; i < 4; ++i)
            e2e.press(Qt::Key_Backspace);
        e2e.type(QStringLiteral("re")); // Requisitions, Reports
        QTRY_COMPARE(e2e.text(QStringLiteral("searchHeading")), QStringLiteral("Search Result"));
        // Down to the second result, Up past the field wraps to the last.
        e2e.press(Qt::Key_Down);
        QCOMPARE(e2e.focused()->objectName(), QStringLiteral("searchResult0"));
        e2e.press(Qt::Key_Up);
        QCOMPARE(e2e.focused()->objectName(), QStringLiteral("searchField"));
        e2e.press(Qt::Key_Up);
        // Only the prefix is checked, because the last index depends on how many screens match.
        QVERIFY(e2e.focused()->objectName().startsWith(QStringLiteral("searchResult")));
        // Down from there returns to the field, which shows that it was the last result: the field
        // and the results form a ring.
        e2e.press(Qt::Key_Down);
        QCOMPARE(e2e.focused()->objectName(), QStringLiteral("searchField"));
        // From the field, the first Down reaches result 0 and the second result 1, which is the
        // reports screen.
        e2e.press(Qt::Key_Down);
        e2e.press(Qt::Key_Down);
        QCOMPARE(e2e.focused()->objectName(), QStringLiteral("searchResult1"));
        e2e.press(Qt::Key_Return);
        QTRY_VERIFY(!e2e.item(QStringLiteral("searchField")));
        QVERIFY(e2e.waitForPath(QStringLiteral("/admin/reports")));

        // Escape closes it without going anywhere.
        e2e.press(Qt::Key_Slash);
        QVERIFY(e2e.waitFor(QStringLiteral("searchField")));
        e2e.press(Qt::Key_Escape);
        QTRY_VERIFY(!e2e.item(QStringLiteral("searchField")));
    }
};

QTEST_MAIN(tst_E2eShell)
#include "tst_E2eShell.moc"
