#include "DemoSeed.h"
#include "DevRoutes.h"
#include "E2eApp.h"
#include "session/AuthProvider.h"
#include "session/BusinessProvider.h"
#include "session/LegalAcceptance.h"
#include "session/PermissionsProvider.h"
#include "shell/SaveDialog.h"
#include "tables/ServerList.h"
#include "shell/ThemeProvider.h"
#include "store/ShopProvider.h"
#include "support/RunTask.h"

#include <QDir>
#include <QFile>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tendaro_DevPlugin)

using namespace tendaro;
using tendaro::testing::E2eApp;

namespace {

// The seeding call takes the password but not the phone number, so this number has to match the
// one the seed gives its owner. The profile page is compared with it too.
const QString kPhone = QStringLiteral("0712345678");
const QString kPassword = QStringLiteral("tendaro-demo");

// Takes the place of the file chooser while registered through setInstance. It answers without
// suspending, so an export goes on as if a person had picked the folder at once.
class FolderSaveDialog final : public SaveDialog
{
public:
    explicit FolderSaveDialog(QString folder) : m_folder(std::move(folder)) {}
    // Gains one entry per request, in order, so its size shows how many exports have asked for a
    // path and its last entry is the newest file name.
    QStringList offered;
    QCoro::Task<QString> choosePath(QString fileName, QString) override
    {
        offered << fileName;
        // Joins folder and name and creates nothing. The file exists once the export has written
        // it, which is why the test waits for it separately.
        co_return QDir(m_folder).filePath(fileName);
    }

private:
    QString m_folder;
};

} // namespace

// The demo shop's owner on the test screen of lists and pickers, then on
// both settings pages, and finally deleting the account.
class tst_E2eListsAndSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void demoShopListsPickersAndSettings()
    {
        addDevRoutes();
        E2eApp e2e;
        QVERIFY(service::seedDemo(e2e.service().service().core(), kPassword));
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        AppContext &context = e2e.context();
        QTRY_VERIFY_WITH_TIMEOUT(context.shell().ready(), 10000);
        testing::run(context.auth().login(kPhone, kPassword));
        QVERIFY2(context.auth().isAuthenticated(), qPrintable(context.auth().errorMessage()));
        QTRY_VERIFY_WITH_TIMEOUT(context.businesses().ready(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(context.permissions().ready(), 10000);
        // The demo owner has documents to accept before any screen works.
        LegalAcceptance *legal = context.shell().legal();
        QTRY_VERIFY_WITH_TIMEOUT(legal->isOpen(), 10000);
        while (legal->isOpen()) {
            legal->setAgreed(true);
            testing::run(legal->acceptCurrent());
        }
        // Gone, not only closing: its backdrop takes clicks until then.
        QObject *legalDialog = e2e.window()->findChild<QObject *>(QStringLiteral("legalAcceptanceDialog"));
        QVERIFY(legalDialog);
        QTRY_VERIFY(!legalDialog->property("visible").toBool());
        // The till's own copy of the shop, pulled from the service.
        QTRY_VERIFY_WITH_TIMEOUT(context.shop().lastSyncedAt().has_value() && context.shop().status() == QLatin1String("idle"),
                                 20000);

        // Lists: search, sort and page the products, then export them.
        QTemporaryDir folder;
        FolderSaveDialog dialog(folder.path());
        SaveDialog::setInstance(&dialog);
        e2e.router().navigate(QStringLiteral("/dev/lists"));
        QVERIFY(e2e.waitForPath(QStringLiteral("/dev/lists")));
        QTRY_COMPARE(e2e.window()->title(), QStringLiteral("Lists - Tendaro"));
        QQuickItem *range = e2e.waitFor(QStringLiteral("tableRange"));
        QVERIFY(range);
        QTRY_VERIFY(range->property("text").toString().startsWith(QString::fromUtf8("1–25 of ")));
        auto *list = qobject_cast<ServerList *>(e2e.window()->findChild<QObject *>(QStringLiteral("demoList")));
        QVERIFY(list);
        const int total = list->total();
        QVERIFY(total > 25);

        e2e.click(e2e.item(QStringLiteral("page:2")));
        QTRY_VERIFY(range->property("text").toString().startsWith(QString::fromUtf8("26–")));
        e2e.click(e2e.item(QStringLiteral("sort:name")));
        QTRY_COMPARE(list->ordering(), QStringLiteral("name"));
        QCOMPARE(list->page(), 1);

        QQuickItem *search = e2e.item(QStringLiteral("tableSearch"));
        search->forceActiveFocus(Qt::TabFocusReason);
        e2e.type(QStringLiteral("sukari"));
        QTRY_COMPARE(list->search(), QStringLiteral("sukari"));
        QTRY_VERIFY(!list->loading());
        QCOMPARE(e2e.text(QStringLiteral("tableCount")), QStringLiteral("%1 found").arg(list->total()));
        QVERIFY(list->total() >= 2 && list->total() < total);

        for (const char *format : {"xlsx", "pdf", "docx"}) {
            e2e.click(e2e.item(QStringLiteral("export:") + QLatin1String(format)));
            QTRY_VERIFY_WITH_TIMEOUT(dialog.offered.size() == (format[0] == 'x' ? 1 : format[0] == 'p' ? 2 : 3), 5000);
            const QString path = folder.filePath(dialog.offered.last());
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 10000);
            QVERIFY(dialog.offered.last().startsWith(QStringLiteral("tendaro-products-")));
            QVERIFY(dialog.offered.last().endsWith(QLatin1Char('.') + QLatin1String(format)));
            QTRY_VERIFY(e2e.item(QStringLiteral("export:") + QLatin1String(format))->isEnabled());
        }
        SaveDialog::setInstance(nullptr);

        // The customer picker by keyboard alone.
        QQuickItem *customer = e2e.waitFor(QStringLiteral("customerPickerField"));
        QVERIFY(customer);
        customer->forceActiveFocus(Qt::TabFocusReason);
        e2e.type(QStringLiteral("mama"));
        QVERIFY(e2e.waitFor(QStringLiteral("lookupEntry0")));
        e2e.press(Qt::Key_Return);
        QTRY_COMPARE(customer->property("text").toString(), QStringLiteral("Mama Njeri"));

        // General settings: the profile, the business, and a deletion not confirmed.
        e2e.router().navigate(QStringLiteral("/settings/general"));
        QVERIFY(e2e.waitForPath(QStringLiteral("/settings/general")));
        QVERIFY(e2e.waitFor(QStringLiteral("profileName")));
        QCOMPARE(e2e.text(QStringLiteral("profileName")), QStringLiteral("Amina Wanjiku"));
        QCOMPARE(e2e.item(QStringLiteral("profileInitials"))->property("initials").toString(), QStringLiteral("AW"));
        QCOMPARE(e2e.text(QStringLiteral("profilePhoneRow")), kPhone);
        QCOMPARE(e2e.text(QStringLiteral("businessNameRow")), QStringLiteral("Amina's Duka"));
        // By keyboard: the card is further down than the window shows.
        QQuickItem *deleteButton = e2e.item(QStringLiteral("deleteAccountButton"));
        deleteButton->forceActiveFocus(Qt::TabFocusReason);
        e2e.press(Qt::Key_Return);
        QVERIFY(e2e.waitFor(QStringLiteral("confirmModalTitle")));
        QCOMPARE(e2e.text(QStringLiteral("confirmModalTitle")), QStringLiteral("Delete your account?"));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("confirmModalAction"));
        e2e.press(Qt::Key_Escape);
        QTRY_VERIFY(!e2e.item(QStringLiteral("confirmModalTitle")));
        QVERIFY(context.auth().isAuthenticated());

        // Appearance: another theme, at once.
        e2e.router().navigate(QStringLiteral("/settings/appearance"));
        QVERIFY(e2e.waitForPath(QStringLiteral("/settings/appearance")));
        QQuickItem *ocean = e2e.waitFor(QStringLiteral("theme:ocean"));
        QVERIFY(ocean);
        e2e.click(ocean);
        QTRY_COMPARE(context.theme().tendaroTheme(), QStringLiteral("ocean"));
        QVERIFY(ocean->property("checked").toBool());
        QVERIFY(!e2e.item(QStringLiteral("theme:light"))->property("checked").toBool());

        // Deleting the account ends the session and leads to the sign-in screen.
        e2e.router().navigate(QStringLiteral("/settings/general"));
        QVERIFY(e2e.waitForPath(QStringLiteral("/settings/general")));
        deleteButton = e2e.waitFor(QStringLiteral("deleteAccountButton"));
        deleteButton->forceActiveFocus(Qt::TabFocusReason);
        e2e.press(Qt::Key_Return);
        QVERIFY(e2e.waitFor(QStringLiteral("confirmModalAction")));
        QTRY_COMPARE(e2e.focused()->objectName(), QStringLiteral("confirmModalAction"));
        e2e.press(Qt::Key_Return);
        QVERIFY(e2e.waitForPath(QStringLiteral("/login")));
        QCOMPARE(e2e.router().location(), QStringLiteral("/login"));
        QVERIFY(!context.auth().isAuthenticated());
    }
};

QTEST_MAIN(tst_E2eListsAndSettings)
#include "tst_E2eListsAndSettings.moc"
