#include "E2eApp.h"
#include "platform/KeyValueSettings.h"
#include "pos/CartModel.h"
#include "pos/CustomerDisplay.h"
#include "pos/ReceiptPrinter.h"
#include "shell/CustomerDisplaySettings.h"
#include "shell/Formatting.h"
#include "shell/LocaleProvider.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace tendaro;
using tendaro::testing::E2eApp;

namespace {

QQuickItem *displayItem(QQuickWindow *display, const QString &objectName)
{
    return display ? E2eApp::find(display->contentItem(), objectName) : nullptr;
}

QString displayText(QQuickWindow *display, const QString &objectName)
{
    QQuickItem *found = displayItem(display, objectName);
    return found ? found->property("text").toString() : QString();
}

// The line rows the display has drawn, top to bottom.
QList<QQuickItem *> displayLines(QQuickWindow *display)
{
    QList<QQuickItem *> rows;
    QQuickItem *list = displayItem(display, QStringLiteral("displayLines"));
    if (!list)
        return rows;
    auto *content = list->property("contentItem").value<QQuickItem *>();
    for (QQuickItem *child : content->childItems()) {
        if (child->isVisible() && child->objectName() == QLatin1String("displayLine"))
            rows.append(child);
    }
    std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    return rows;
}

QString lineText(QQuickItem *row, const char *part)
{
    QQuickItem *found = E2eApp::find(row, QString::fromLatin1(part));
    return found ? found->property("text").toString() : QString();
}

QQuickItem *lineNamed(QQuickWindow *display, const QString &name)
{
    for (QQuickItem *row : displayLines(display)) {
        if (lineText(row, "displayLineName") == name)
            return row;
    }
    return nullptr;
}

// Shown within the list's own height, not scrolled out of sight.
bool inSight(QQuickWindow *display, QQuickItem *row)
{
    QQuickItem *list = displayItem(display, QStringLiteral("displayLines"));
    const QRectF box = row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height()));
    return box.top() >= -0.5 && box.bottom() <= list->height() + 0.5;
}

// Keys as the keyboard sends them: to whichever window has the focus.
void typeAtFocus(const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(
            QTest::Click, QGuiApplication::focusWindow(), Qt::Key_unknown, c.toLatin1(), Qt::NoModifier);
}

} // namespace

// The customer's screen beside the till, turned on from the settings page:
// it follows the cart as the cashier scans by keys, shows the payment and the
// change, thanks the customer, then rests; the till keeps the keyboard all
// along, and an Arabic window mirrors it.
class tst_E2eCustomerDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheTillThroughASale()
    {
        // Receipts to files: no print dialog takes the keyboard.
        QTemporaryDir receipts;
        ReceiptPrinter::setDefaultFactory([&] { return std::make_unique<PdfReceiptPrinter>(receipts.path()); });
        const auto restore = qScopeGuard([] { ReceiptPrinter::setDefaultFactory({}); });

        E2eApp e2e;
        e2e.seedDemo();
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        QVERIFY(e2e.openGeneralSettings(service::kDemoPhone, QString::fromLatin1(E2eApp::kDemoPassword)));
        QVERIFY(!e2e.app().customerDisplay());

        // On from the settings page: full screen, frameless, never focused.
        QQuickItem *toggle = e2e.waitFor(QStringLiteral("customerDisplaySwitch"));
        QVERIFY(toggle);
        QMetaObject::invokeMethod(toggle, "forceActiveFocus");
        e2e.press(Qt::Key_Space);
        QTRY_VERIFY(e2e.app().customerDisplay());
        QCOMPARE(
            e2e.context().settings().text(QLatin1String(CustomerDisplaySettings::kEnabledKey)), QStringLiteral("on"));
        QQuickWindow *display = e2e.app().customerDisplay();
        QVERIFY(QTest::qWaitForWindowExposed(display));
        QVERIFY(display->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(display->flags().testFlag(Qt::FramelessWindowHint));
        // With nothing chosen: the screen that is not the till's.
        QCOMPARE(display->screen()->name(), QStringLiteral("CUSTOMER-2"));
        QCOMPARE(display->windowStates(), Qt::WindowFullScreen);
        QCOMPARE(display->geometry(), display->screen()->geometry());
        QCOMPARE(e2e.item(QStringLiteral("customerDisplayScreen:CUSTOMER-2"))->property("chosen").toBool(), true);
        QCOMPARE(QGuiApplication::focusWindow(), e2e.window());
        QVERIFY(!display->isActive());
        QVERIFY(displayItem(display, QStringLiteral("displayIdle")));
        QCOMPARE(displayText(display, QStringLiteral("displayIdleShop")), QStringLiteral("Amina's Duka"));
        QCOMPARE(displayText(display, QStringLiteral("displayWelcome")), QStringLiteral("Karibu! Welcome"));
        auto *model = display->property("display").value<CustomerDisplay *>();
        QVERIFY(model);
        model->setThankYouMs(1500);

        // To the till: the display follows the till the screen opens.
        e2e.router().navigate(QStringLiteral("/pos"));
        TillModel *till = e2e.openShiftByKeys(QStringLiteral("1000"));
        QVERIFY(till);
        QTRY_COMPARE(model->till(), till);
        QTRY_VERIFY_WITH_TIMEOUT(!till->search()->products().isEmpty(), 20000);
        const Product sukari = *testing::productNamed(*till, QStringLiteral("Sukari 1kg"));
        const Product mandazi = *testing::productNamed(*till, QStringLiteral("Mandazi"));

        // Scans typed where the keyboard is: the till, with the display open.
        QCOMPARE(QGuiApplication::focusWindow(), e2e.window());
        for (const Product &product : {sukari, mandazi, mandazi}) {
            typeAtFocus(product.barcode);
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        }
        QCOMPARE(till->cart()->count(), 2);
        QTRY_COMPARE(displayLines(display).size(), 2);
        const QList<QQuickItem *> rows = displayLines(display);
        QCOMPARE(lineText(rows.at(0), "displayLineName"), QStringLiteral("Sukari 1kg"));
        QCOMPARE(lineText(rows.at(0), "displayLineQuantity"), QStringLiteral("1"));
        QCOMPARE(lineText(rows.at(0), "displayLineAmount"),
            till->cart()->data(till->cart()->index(0), CartModel::AmountTextRole).toString());
        QCOMPARE(lineText(rows.at(1), "displayLineName"), QStringLiteral("Mandazi"));
        QCOMPARE(lineText(rows.at(1), "displayLineQuantity"), QStringLiteral("2"));
        QCOMPARE(displayText(display, QStringLiteral("displayTotal")), formatKes(185.0));
        QCOMPARE(displayText(display, QStringLiteral("displayTotal")), e2e.text(QStringLiteral("chargeBarTotal")));
        QCOMPARE(displayText(display, QStringLiteral("displayShopName")), QStringLiteral("Amina's Duka"));
        QVERIFY(!displayItem(display, QStringLiteral("displayPaid")));

        // Cash 500: what was paid and the change, as it is typed.
        QVERIFY(e2e.tabTo(QStringLiteral("amountField0")));
        typeAtFocus(QStringLiteral("500"));
        QTRY_COMPARE(displayText(display, QStringLiteral("displayPaid")), formatKes(500.0));
        QCOMPARE(displayText(display, QStringLiteral("displayDue")), formatKes(315.0));
        QCOMPARE(model->dueLabel(), QStringLiteral("Change"));

        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_F9);
        QTRY_VERIFY_WITH_TIMEOUT(till->lastSale().has_value(), 10000);
        QTRY_VERIFY(displayItem(display, QStringLiteral("displayThanks")));
        QCOMPARE(displayText(display, QStringLiteral("displayThankYou")), QStringLiteral("Asante! Thank you"));
        QCOMPARE(displayText(display, QStringLiteral("displaySaleChange")),
            QStringLiteral("Change %1").arg(formatKes(315.0)));
        QVERIFY(!displayItem(display, QStringLiteral("displayCart")));
        // Then the calm screen for the next customer.
        QTRY_VERIFY_WITH_TIMEOUT(displayItem(display, QStringLiteral("displayIdle")), 5000);
        QVERIFY(!displayItem(display, QStringLiteral("displayThanks")));
        QCOMPARE(QGuiApplication::focusWindow(), e2e.window());
        QVERIFY(!display->isActive());

        // A long cart: the line just scanned stays in sight, the first scrolls away.
        QStringList scanned;
        for (const Product &product : till->search()->products()) {
            if (product.barcode.isEmpty() || scanned.size() == 30)
                continue;
            typeAtFocus(product.barcode);
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
            scanned << product.name;
        }
        QTRY_COMPARE(till->cart()->count(), int(scanned.size()));
        QTRY_VERIFY(lineNamed(display, scanned.last()) && inSight(display, lineNamed(display, scanned.last())));
        QVERIFY(!lineNamed(display, scanned.first()) || !inSight(display, lineNamed(display, scanned.first())));
        // One more of the first line: back into sight.
        const Product first = *testing::productNamed(*till, scanned.first());
        typeAtFocus(first.barcode);
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        QTRY_VERIFY(lineNamed(display, scanned.first()) && inSight(display, lineNamed(display, scanned.first())));
        QCOMPARE(lineText(lineNamed(display, scanned.first()), "displayLineQuantity"), QStringLiteral("2"));

        // Arabic mirrors it: the amount to the left of the name, the sums to the left of the lines.
        // The rows are made again in the new language: found afresh each time.
        const QString name = scanned.first();
        const auto xOf = [display, name](const char *part) {
            QQuickItem *row = lineNamed(display, name);
            QQuickItem *found = row ? E2eApp::find(row, QString::fromLatin1(part)) : nullptr;
            return found ? found->mapToScene({0, 0}).x() : -1.0;
        };
        QVERIFY(xOf("displayLineName") >= 0);
        QVERIFY(xOf("displayLineName") < xOf("displayLineAmount"));
        e2e.context().locale().updateLocale(QStringLiteral("ar"));
        QTRY_VERIFY(xOf("displayLineAmount") >= 0 && xOf("displayLineName") > xOf("displayLineAmount"));
        QVERIFY(displayItem(display, QStringLiteral("displayLines"))->mapToScene({0, 0}).x() > display->width() / 3);
        e2e.context().locale().updateLocale(QStringLiteral("en"));

        // Off: the window goes, the till keeps its cart.
        e2e.context().settings().setValue(QLatin1String(CustomerDisplaySettings::kEnabledKey), QStringLiteral("off"));
        QTRY_VERIFY(!e2e.app().customerDisplay());
        QCOMPARE(till->cart()->count(), int(scanned.size()));
    }

    // A screen that is not connected any more: the display still opens, in a
    // window on the primary screen that leaves the till in sight.
    void opensWhereItHidesNothingOfTheTill()
    {
        E2eApp e2e;
        e2e.context().settings().setValue(QLatin1String(CustomerDisplaySettings::kScreenKey), QStringLiteral("HDMI-9"));
        e2e.context().settings().setValue(QLatin1String(CustomerDisplaySettings::kEnabledKey), QStringLiteral("on"));
        QVERIFY2(e2e.start(), qPrintable(e2e.app().error()));
        QQuickWindow *display = e2e.app().customerDisplay();
        QVERIFY(display);
        QVERIFY(QTest::qWaitForWindowExposed(display));
        QCOMPARE(display->screen(), QGuiApplication::primaryScreen());
        QCOMPARE(display->windowStates(), Qt::WindowNoState);
        QVERIFY(!display->flags().testFlag(Qt::FramelessWindowHint));
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(room.contains(display->geometry()));
        QVERIFY(display->width() < room.width() && display->height() < room.height());
        // The settings page says so.
        CustomerDisplaySettings settings;
        settings.setSettings(&e2e.context().settings());
        QVERIFY(settings.screenMissing());
        QCOMPARE(settings.activeScreen(), QGuiApplication::primaryScreen()->name());
        QCOMPARE(QGuiApplication::focusWindow(), e2e.window());
        // The till's own screen keeps the till in sight too; another screen takes the display whole.
        e2e.context().settings().setValue(
            QLatin1String(CustomerDisplaySettings::kScreenKey), e2e.window()->screen()->name());
        QTRY_COMPARE(display->screen(), e2e.window()->screen());
        QCOMPARE(display->windowStates(), Qt::WindowNoState);
        QVERIFY(display->width() < e2e.window()->screen()->size().width());
        e2e.context().settings().setValue(
            QLatin1String(CustomerDisplaySettings::kScreenKey), QStringLiteral("CUSTOMER-2"));
        QTRY_COMPARE(display->screen()->name(), QStringLiteral("CUSTOMER-2"));
        QCOMPARE(display->windowStates(), Qt::WindowFullScreen);
        QCOMPARE(display->geometry(), display->screen()->geometry());
        QVERIFY(display->flags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(QGuiApplication::focusWindow(), e2e.window());
        QCOMPARE(e2e.app().customerDisplay(), display);
        // Closing the till's window closes the display with it.
        e2e.window()->close();
        QTRY_VERIFY(!e2e.app().customerDisplay());
    }
};

// Two screens side by side, as a till with a customer display has.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [
        {"name": "TILL-1", "x": 0, "y": 0, "width": 1366, "height": 768},
        {"name": "CUSTOMER-2", "x": 1366, "y": 0, "width": 1024, "height": 600}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    QApplication app(argc, argv);
    tst_E2eCustomerDisplay test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_E2eCustomerDisplay.moc"
