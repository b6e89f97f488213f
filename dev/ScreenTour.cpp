#include "ScreenTour.h"

#include "host/AppContext.h"
#include "PurchasingTour.h"
#include "host/TerminalApp.h"
#include "backoffice/ExpensesModel.h"
#include "backoffice/LabelsModel.h"
#include "backoffice/ProductsModel.h"
#include "backoffice/StockTakeModel.h"
#include "api/ApiError.h"
#include "records/Error.h"
#include "reports/ReportsModel.h"
#include "reports/ZReportPrint.h"
#include "reports/ZReportsModel.h"
#include "platform/KeyValueSettings.h"
#include "pos/CustomerDisplay.h"
#include "pos/Receipt.h"
#include "pos/ReceiptPrinter.h"
#include "pos/ReturnsModel.h"
#include "pos/SalesModel.h"
#include "pos/TillModel.h"
#include "session/AuthProvider.h"
#include "session/BusinessProvider.h"
#include "session/LegalAcceptance.h"
#include "session/PermissionsProvider.h"
#include "shell/BreakpointsContext.h"
#include "shell/CashierOnDuty.h"
#include "shell/CustomerDisplaySettings.h"
#include "TourDesk.h"
#include "shell/EtimsSettingsForm.h"
#include "shell/GeneralSettingsModel.h"
#include "shell/LocaleProvider.h"
#include "notifications/NotificationFeed.h"
#include "shell/Router.h"
#include "shell/SaveDialog.h"
#include "tables/ServerList.h"
#include "shell/Shell.h"
#include "shell/ThemeProvider.h"
#include "store/LocalShopStore.h"
#include "store/ShopProvider.h"
#include "syncview/SyncModel.h"
#include "team/ActivityModel.h"
#include "api/ApiCatalogue.h"
#include "api/ApiClient.h"
#include "platform/Clock.h"

#include <QCoroTimer>
#include <memory>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtMath>

#include <chrono>
#include <cstdio>

namespace tendaro {

using namespace std::chrono_literals;

namespace {

// Dashboards the demo shop cannot show by itself: a range with nothing in
// it, answers that never come, and no connection.
QCoro::Task<QJsonValue> emptyReport(QString kind, QString start, QString end)
{
    if (kind != QLatin1String("sales-by-day"))
        co_return QJsonObject{};
    QJsonArray days;
    const QDate last = LocaleProvider::parseIso(end).toLocalTime().date();
    for (QDate day = LocaleProvider::parseIso(start).toLocalTime().date(); day <= last; day = day.addDays(1))
        days.append(QJsonObject{{QStringLiteral("date"), day.toString(Qt::ISODate)}, {QStringLiteral("total"), QStringLiteral("0.00")},
                                {QStringLiteral("count"), 0}});
    co_return days;
}

QCoro::Task<QJsonValue> reportNeverAnswers(QString, QString, QString)
{
    co_await QCoro::sleepFor(10min);
    co_return QJsonValue();
}

QCoro::Task<QJsonValue> reportOffline(QString, QString, QString)
{
    throw NeedsConnectionError();
    co_return QJsonValue();
}

QCoro::Task<NotificationPage> noNotifications() { co_return NotificationPage{}; }

QCoro::Task<NotificationPage> notificationsUnreachable()
{
    throw ApiError(QStringLiteral("Network Error"));
    co_return NotificationPage{};
}

ZReportsModel *zReportsOf(ScreenTour &tour, const QString &name)
{
    return qobject_cast<ZReportsModel *>(tour.find(name));
}

ReportsModel *reportsOf(ScreenTour &tour) { return qobject_cast<ReportsModel *>(tour.find(QStringLiteral("reportsModel"))); }

bool reportsSettled(ScreenTour &tour)
{
    ReportsModel *reports = reportsOf(tour);
    return reports && !reports->loading();
}

// Scrolls the dashboard so that a section, or the top, shows first.
void scrollReports(ScreenTour &tour, const QString &section = {})
{
    QObject *body = tour.find(QStringLiteral("reportsBody"));
    if (!body)
        return;
    double y = 0;
    if (QObject *item = section.isEmpty() ? nullptr : tour.find(section))
        y = item->property("y").toDouble();
    const double room = body->property("contentHeight").toDouble() - body->property("height").toDouble();
    body->setProperty("contentY", qBound(0.0, y, qMax(0.0, room)));
}

// A dashboard from a script: the screen is opened afresh for it.
ScreenTour::Step scriptedReports(const QString &name, ReportsModel::Fetch fetch, bool waitForAnswers)
{
    ScreenTour::Step step{name, QStringLiteral("/settings/general")};
    step.prepare = [fetch](ScreenTour &t) {
        ReportsModel::setScriptedFetch(fetch);
        t.app().context().shell().router()->navigate(QStringLiteral("/admin/reports"));
    };
    step.leave = [](ScreenTour &) { ReportsModel::setScriptedFetch({}); };
    if (waitForAnswers)
        step.ready = reportsSettled;
    return step;
}

// The panel over a feed from a script; the server's feed comes back after
// it unless the next picture goes on from where this one left the feed.
ScreenTour::Step notificationPanel(const QString &name, NotificationFeed::ScriptedList list, bool restore)
{
    ScreenTour::Step step{name, QStringLiteral("/stock/products")};
    step.prepare = [list](ScreenTour &t) {
        if (list)
            t.app().context().notifications().setScriptedList(list);
        t.invoke(QStringLiteral("notificationBell"), "openPanel");
    };
    step.leave = [restore](ScreenTour &t) {
        t.invoke(QStringLiteral("notificationBell"), "closePanel");
        if (restore) {
            t.app().context().notifications().setScriptedList({});
            t.app().context().notifications().reload();
        }
    };
    step.ready = [](ScreenTour &t) { return !t.app().context().notifications().loading(); };
    return step;
}

EtimsSettingsForm *etimsForm(ScreenTour &t)
{
    return qobject_cast<EtimsSettingsForm *>(t.find(QStringLiteral("etimsSettings")));
}

// The demo shop's invoices to the fake KRA, then the service's test of it;
// a later variant finds it saved and only tests again.
QCoro::Task<> setUpEtims(QPointer<EtimsSettingsForm> form)
{
    form->setEnvironment(QStringLiteral("fake"));
    form->setProperty("device_serial", QStringLiteral("TND-DEMO-01"));
    co_await form->saveTask();
    if (form)
        co_await form->testTask();
}

// The sales list's first rows as KRA left them: signed, waiting and refused.
QCoro::Task<Page<ListRow>> withKraStates(ListOperation operation, ListQuery query)
{
    Page<ListRow> page = co_await operation(std::move(query));
    const QList<QJsonObject> states{
        {{"state", "signed"}, {"invoice_number", 41}},
        {{"state", "waiting"}},
        {{"state", "refused"}, {"code", "910"}, {"message", "Invalid item classification code"}}};
    for (qsizetype i = 0; i < page.rows.size() && i < states.size(); ++i) {
        QVariantMap row = page.rows.at(i).map();
        row.insert(QStringLiteral("etims"), states.at(i).toVariantMap());
        page.rows[i] = ListRow(row);
    }
    co_return page;
}

// The tour never opens a real save dialog: every export is cancelled.
class NoSaveDialog final : public SaveDialog
{
public:
    QCoro::Task<QString> choosePath(QString, QString) override { co_return QString(); }
};

// The list's own answers, late: long enough for a picture of the loading state.
QCoro::Task<Page<ListRow>> lateAnswer(ListOperation operation, ListQuery query)
{
    co_await QCoro::sleepFor(3s);
    Page<ListRow> page = co_await operation(std::move(query));
    co_return page;
}

ServerList *demoList(ScreenTour &t) { return qobject_cast<ServerList *>(t.find(QStringLiteral("demoList"))); }

GeneralSettingsModel *generalSettings(ScreenTour &t)
{
    return qobject_cast<GeneralSettingsModel *>(t.find(QStringLiteral("generalSettings")));
}

template <typename T> T *named(ScreenTour &t, const char *objectName)
{
    return qobject_cast<T *>(t.find(QString::fromLatin1(objectName)));
}

// A list of a back-office screen searched for nothing it holds, and back.
ScreenTour::Step emptyListStep(const char *name, const char *path, const char *page)
{
    const auto search = [page](ScreenTour &t, const QString &text) {
        if (QObject *screen = t.find(QString::fromLatin1(page))) {
            if (auto *list = screen->property("list").value<ServerList *>())
                list->setSearchInput(text);
        }
    };
    return {QString::fromLatin1(name), QString::fromLatin1(path), {}, [search](ScreenTour &t) { search(t, QStringLiteral("zzqx")); },
            [search](ScreenTour &t) { search(t, QString()); }};
}

// The sync queue: a product the server refused two hours ago holding back
// a change made after it, with the banner's line; then the product set
// aside and the line moving on. Each later variant sends the same product
// again, so every variant shows the same queue.
void appendSyncSteps(QList<ScreenTour::Step> &steps)
{
    const auto queueOf = [](ScreenTour &t) { return named<SyncModel>(t, "syncQueueModel"); };
    const auto settled = [](ScreenTour &t) { return t.app().context().shop().status() != QLatin1String("syncing"); };

    ScreenTour::Step refused{QStringLiteral("admin-sync-refused"), QStringLiteral("/admin/sync")};
    refused.prepare = [queueOf](ScreenTour &t) {
        auto *store = qobject_cast<LocalShopStore *>(t.app().context().shop().store());
        SyncModel *queue = queueOf(t);
        if (!store || !queue)
            return;
        const QVariantList setAside = queue->setAsideRows();
        if (setAside.isEmpty()) {
            // A price written as on a shelf label ("65/="), which the server does not take.
            FixedClock earlier(QDateTime::currentDateTimeUtc().addSecs(-2 * 3600 - 14 * 60));
            Clock::setInstance(&earlier);
            store->enqueue(QStringLiteral("product"), QStringLiteral("create"), QStringLiteral("tour-maziwa"),
                           {{QStringLiteral("client_local_id"), QStringLiteral("tour-maziwa")},
                            {QStringLiteral("name"), QStringLiteral("Maziwa Lala 500ml")},
                            {QStringLiteral("price"), QStringLiteral("65/=")}});
            Clock::setInstance(nullptr);
        }
        for (const QVariant &row : setAside)
            store->sendAgain(row.toMap().value(QStringLiteral("id")).toLongLong());
        // Held back behind it: a product the server no longer has, whose delete it takes.
        store->enqueue(QStringLiteral("product"), QStringLiteral("delete"), QStringLiteral("tour-sukari"),
                       {{QStringLiteral("client_local_id"), QStringLiteral("tour-sukari")},
                        {QStringLiteral("name"), QStringLiteral("Sukari 2kg")}});
        t.app().context().shop().syncNow();
    };
    refused.ready = [queueOf, settled](ScreenTour &t) {
        SyncModel *queue = queueOf(t);
        return settled(t) && queue && queue->waiting().size() == 2
               && queue->waiting().value(0).toMap().value(QStringLiteral("canSetAside")).toBool()
               && !t.app().context().shop().waitingLine().isEmpty();
    };
    steps.append(refused);

    ScreenTour::Step aside{QStringLiteral("admin-sync-set-aside"), QStringLiteral("/admin/sync")};
    aside.prepare = [queueOf](ScreenTour &t) {
        if (SyncModel *queue = queueOf(t); queue && !queue->waiting().isEmpty())
            queue->setAsideChange(queue->waiting().value(0).toMap().value(QStringLiteral("id")).toLongLong());
    };
    aside.ready = [queueOf, settled](ScreenTour &t) {
        SyncModel *queue = queueOf(t);
        return settled(t) && queue && queue->waiting().isEmpty() && !queue->setAsideRows().isEmpty();
    };
    steps.append(aside);
}

// The products, categories, stock take and expenses screens in their states.
ActivityModel *activityOf(ScreenTour &t) { return qobject_cast<ActivityModel *>(t.find(QStringLiteral("activityModel"))); }

// A morning of two tills, as their outboxes would send it: till 3f6c2a91
// never sent its rows 5 and 6.
QList<QJsonObject> morningActivity(const Member &owner)
{
    struct Row
    {
        const char *device;
        int sequence;
        const char *action;
        const char *time;
        const char *amount;
        const char *subject;
    };
    const QList<Row> rows{
        {"3f6c2a91-7b1e-4c55-9a0e-1d2f3a4b5c6d", 1, "shift_open", "05:02", "", "shift-0103-1"},
        {"3f6c2a91-7b1e-4c55-9a0e-1d2f3a4b5c6d", 2, "sale", "05:20", "450.00", "sale-0103-0007"},
        {"8d41e0b7-2c9a-4f13-b6e4-5a7c8d9e0f12", 1, "shift_open", "05:30", "", "shift-0103-2"},
        {"3f6c2a91-7b1e-4c55-9a0e-1d2f3a4b5c6d", 3, "discount", "05:41", "30.00", "sale-0103-0008"},
        {"3f6c2a91-7b1e-4c55-9a0e-1d2f3a4b5c6d", 4, "sale", "05:41", "1270.00", "sale-0103-0008"},
        {"8d41e0b7-2c9a-4f13-b6e4-5a7c8d9e0f12", 2, "pin_failed", "06:03", "", ""},
        {"8d41e0b7-2c9a-4f13-b6e4-5a7c8d9e0f12", 3, "approval", "06:04", "", "sale-0103-0102"},
        {"8d41e0b7-2c9a-4f13-b6e4-5a7c8d9e0f12", 4, "refund", "06:04", "180.00", "cn-0103-0003"},
        {"3f6c2a91-7b1e-4c55-9a0e-1d2f3a4b5c6d", 7, "drawer_open", "06:30", "", ""},
        {"3f6c2a91-7b1e-4c55-9a0e-1d2f3a4b5c6d", 8, "lock", "06:45", "", ""},
    };
    QList<QJsonObject> changes;
    for (const Row &row : rows) {
        const QString action = QString::fromLatin1(row.action);
        QJsonObject details;
        if (action == QLatin1String("approval"))
            details = {{QStringLiteral("approver_member_id"), owner.id},
                       {QStringLiteral("approver_name"), owner.name},
                       {QStringLiteral("permission"), QStringLiteral("refundSale")}};
        const QString device = QString::fromLatin1(row.device);
        const QJsonObject payload{
            {QStringLiteral("client_local_id"), QStringLiteral("act-%1-%2").arg(device).arg(row.sequence)},
            {QStringLiteral("device_id"), device},
            {QStringLiteral("sequence"), row.sequence},
            {QStringLiteral("member_id"), owner.id},
            {QStringLiteral("member_name"), owner.name},
            {QStringLiteral("action"), action},
            {QStringLiteral("subject"), QString::fromLatin1(row.subject)},
            {QStringLiteral("amount"), QString::fromLatin1(row.amount)},
            {QStringLiteral("details"), details},
            {QStringLiteral("at"), QStringLiteral("2027-01-03T%1:00Z").arg(QString::fromLatin1(row.time))}};
        changes.append({{QStringLiteral("action"), QStringLiteral("create")}, {QStringLiteral("payload"), payload}});
    }
    return changes;
}

// The same rows again are taken as already there, so every variant may send them.
QCoro::Task<> sendActivity(AppContext &context, QPointer<ActivityModel> model)
{
    try {
        const Page<Member> members = co_await context.api().listMembers(ListQuery{});
        const QList<QJsonObject> changes = morningActivity(members.rows.value(0));
        for (const QJsonObject &change : changes)
            co_await context.client().post(QStringLiteral("/sync/activity/"), change);
    } catch (...) {
        // The picture then shows what the service has.
    }
    if (model)
        model->reload();
}

void appendActivitySteps(QList<ScreenTour::Step> &steps)
{
    const auto settled = [](ScreenTour &t) {
        ActivityModel *model = activityOf(t);
        return model && !model->loading() && model->rowCount() > 0;
    };
    ScreenTour::Step list{QStringLiteral("admin-activity"), QStringLiteral("/admin/activity")};
    list.prepare = [](ScreenTour &t) { sendActivity(t.app().context(), activityOf(t)); };
    list.ready = settled;
    steps.append(list);
    ScreenTour::Step menu{QStringLiteral("admin-activity-what"), QStringLiteral("/admin/activity")};
    menu.prepare = [](ScreenTour &t) { t.invoke(QStringLiteral("actionFilter"), "clicked"); };
    menu.leave = [](ScreenTour &t) { t.invoke(QStringLiteral("actionFilterMenu"), "close"); };
    menu.ready = settled;
    steps.append(menu);
    ScreenTour::Step filtered{QStringLiteral("admin-activity-sales"), QStringLiteral("/admin/activity")};
    filtered.prepare = [](ScreenTour &t) {
        if (ActivityModel *model = activityOf(t))
            model->setActionFilter(QStringLiteral("sale"));
    };
    filtered.ready = settled;
    steps.append(filtered);
}

void appendBackOfficeSteps(QList<ScreenTour::Step> &steps)
{
    steps.append(emptyListStep("stock-products-empty", "/stock/products", "productsPage"));
    steps.append({QStringLiteral("stock-products-low"), QStringLiteral("/stock/products"), {},
                  [](ScreenTour &t) {
                      if (auto *page = named<ProductsModel>(t, "productsPage"))
                          page->setLowStock(true);
                  },
                  [](ScreenTour &t) {
                      if (auto *page = named<ProductsModel>(t, "productsPage"))
                          page->setLowStock(false);
                  }});
    steps.append({QStringLiteral("stock-products-add"), QStringLiteral("/stock/products"), {},
                  [](ScreenTour &t) { t.invoke(QStringLiteral("productsPage"), "openAdd"); },
                  [](ScreenTour &t) { t.invoke(QStringLiteral("productsPage"), "closeAdd"); }});
    steps.append({QStringLiteral("stock-products-add-error"), QStringLiteral("/stock/products"), {},
                  [](ScreenTour &t) {
                      if (auto *page = named<ProductsModel>(t, "productsPage")) {
                          page->openAdd();
                          page->form()->setProperty("name", QStringLiteral("Chai Masala 100g"));
                          page->form()->setProperty("price", QStringLiteral("120"));
                          page->form()->setProperty("stock_qty", QStringLiteral("a dozen"));
                          page->submitAdd();
                      }
                  },
                  [](ScreenTour &t) {
                      if (auto *page = named<ProductsModel>(t, "productsPage")) {
                          page->closeAdd();
                          page->form()->reset();
                          page->clearError();
                      }
                  }});
    steps.append({QStringLiteral("stock-products-imported"), QStringLiteral("/stock/products"), {},
                  [](ScreenTour &t) {
                      // A file that is not there: the error line, without touching the demo shop.
                      if (auto *page = named<ProductsModel>(t, "productsPage"))
                          page->importFile(QStringLiteral("/nonexistent/supplier-prices.xlsx"));
                  },
                  [](ScreenTour &t) { t.invoke(QStringLiteral("productsPage"), "clearError"); }});
    // Labels for the first three products of the list, and the shop's own barcodes.
    const auto chooseThree = [](ScreenTour &t) {
        auto *page = named<ProductsModel>(t, "productsPage");
        auto *labels = named<LabelsModel>(t, "labelsModel");
        if (!page || !labels)
            return labels;
        for (int i = 0; i < 3 && i < page->list()->rows()->rowCount(); ++i)
            labels->select(page->list()->rows()->get(i));
        return labels;
    };
    const auto clearLabels = [](ScreenTour &t) {
        if (auto *labels = named<LabelsModel>(t, "labelsModel")) {
            labels->closeGiveBarcodes();
            labels->closePrint();
            labels->setTarget(QStringLiteral("sheet"));
            labels->clearSelection();
        }
    };
    steps.append({QStringLiteral("stock-products-labels"), QStringLiteral("/stock/products"), {},
                  [chooseThree](ScreenTour &t) {
                      if (LabelsModel *labels = chooseThree(t)) {
                          labels->setCopies(2);
                          labels->openPrint();
                      }
                  },
                  clearLabels});
    steps.append({QStringLiteral("stock-products-labels-printer"), QStringLiteral("/stock/products"), {},
                  [chooseThree](ScreenTour &t) {
                      if (LabelsModel *labels = chooseThree(t)) {
                          labels->setTarget(QStringLiteral("network"));
                          labels->openPrint();
                      }
                  },
                  clearLabels});
    steps.append({QStringLiteral("stock-products-give-barcodes"), QStringLiteral("/stock/products"), {},
                  [](ScreenTour &t) {
                      auto *labels = named<LabelsModel>(t, "labelsModel");
                      if (!labels)
                          return;
                      labels->select({{QStringLiteral("id"), QStringLiteral("tour-no-barcode")},
                                      {QStringLiteral("name"), QStringLiteral("Mandazi")},
                                      {QStringLiteral("price"), QStringLiteral("10")}});
                      labels->askGiveBarcodes();
                  },
                  clearLabels});
    steps.append(emptyListStep("stock-categories-empty", "/stock/categories", "categoriesPage"));
    steps.append({QStringLiteral("stock-count-counting"), QStringLiteral("/stock/count"), {},
                  [](ScreenTour &t) {
                      if (auto *stock = named<StockTakeModel>(t, "stockTake")) {
                          stock->setCount(0, QStringLiteral("14"));
                          stock->setCount(2, QStringLiteral("3"));
                          stock->setScanText(QStringLiteral("0000000"));
                          stock->submitScan();
                      }
                  },
                  [](ScreenTour &t) {
                      if (auto *stock = named<StockTakeModel>(t, "stockTake"))
                          stock->setScanText(QString());
                  }});
    steps.append(emptyListStep("admin-expenses-empty", "/admin/expenses", "expensesPage"));
    steps.append({QStringLiteral("admin-expenses-add"), QStringLiteral("/admin/expenses"), {},
                  [](ScreenTour &t) { t.invoke(QStringLiteral("expensesPage"), "openAdd"); },
                  [](ScreenTour &t) { t.invoke(QStringLiteral("expensesPage"), "closeAdd"); }});
    steps.append({QStringLiteral("admin-expenses-add-error"), QStringLiteral("/admin/expenses"), {},
                  [](ScreenTour &t) {
                      if (auto *page = named<ExpensesModel>(t, "expensesPage")) {
                          page->openAdd();
                          page->form()->setProperty("title", QStringLiteral("Shop rent"));
                          page->form()->setProperty("amount", QStringLiteral("15000"));
                          page->form()->setProperty("payment_method", QStringLiteral("mpesa"));
                          // A refusal made here: the demo shop must stay as it is.
                          page->setError(QStringLiteral("Ensure this value is greater than or equal to 0.01."));
                      }
                  },
                  [](ScreenTour &t) {
                      if (auto *page = named<ExpensesModel>(t, "expensesPage")) {
                          page->closeAdd();
                          page->form()->reset();
                          page->clearError();
                      }
                  }});
}

} // namespace

ScreenTour::ScreenTour(TerminalApp &app, QString outDir, QString phone, QString password, QObject *parent)
    : QObject(parent), m_app(app), m_outDir(std::move(outDir)), m_phone(std::move(phone)), m_password(std::move(password))
{
}

QObject *ScreenTour::find(const QString &objectName) const
{
    QQuickWindow *window = m_app.window();
    if (!window)
        return nullptr;
    if (QObject *found = window->findChild<QObject *>(objectName))
        return found;
    // Popups hang from the overlay's items rather than their QObject parents.
    const QList<QQuickItem *> items = window->contentItem()->findChildren<QQuickItem *>();
    for (QQuickItem *item : items) {
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName() == objectName)
                return child;
        }
    }
    return nullptr;
}

void ScreenTour::invoke(const QString &objectName, const char *method) const
{
    if (QObject *object = find(objectName))
        QMetaObject::invokeMethod(object, method);
    else
        std::fprintf(stderr, "screens: no object %s\n", qPrintable(objectName));
}

void ScreenTour::setValue(const QString &objectName, const char *property, const QVariant &value) const
{
    if (QObject *object = find(objectName))
        object->setProperty(property, value);
}

QCoro::Task<> ScreenTour::settle(int extraMs)
{
    Router *router = m_app.context().shell().router();
    QElapsedTimer waited;
    waited.start();
    while (router->view() == Router::LoadingView && waited.elapsed() < 8000)
        co_await QCoro::sleepFor(50ms);
    co_await QCoro::sleepFor(std::chrono::milliseconds(extraMs));
}

void ScreenTour::applyVariant(const QString &variant)
{
    AppContext &context = m_app.context();
    context.theme().setTendaroTheme(variant == QLatin1String("dark") ? QStringLiteral("dark") : QStringLiteral("light"));
    const bool language = variant == QLatin1String("ar") || variant == QLatin1String("sw");
    context.locale().updateLocale(language ? variant : QStringLiteral("en"));
}

QCoro::Task<> ScreenTour::shoot(const Step &step, const QString &variant)
{
    QQuickWindow *window = m_app.window();
    const QSize normal = m_app.config().window.size;
    if (step.width > 0 || step.height > 0)
        window->resize(step.width > 0 ? step.width : normal.width(), step.height > 0 ? step.height : normal.height());
    if (!step.path.isEmpty())
        m_app.context().shell().router()->navigate(step.path, step.params);
    co_await settle();
    if (step.prepare) {
        step.prepare(*this);
        co_await settle(450);
    }
    if (step.ready) {
        QElapsedTimer waited;
        waited.start();
        while (!step.ready(*this) && waited.elapsed() < 8000)
            co_await QCoro::sleepFor(50ms);
        co_await QCoro::sleepFor(250ms); // the last frame of what just arrived
    }
    const QString file = QDir(m_outDir).filePath(step.name + QLatin1Char('.') + variant + QStringLiteral(".png"));
    QQuickWindow *shot = step.customerDisplay ? m_app.customerDisplay() : window;
    if (!shot || !shot->grabWindow().save(file)) {
        std::fprintf(stderr, "screens: could not write %s\n", qPrintable(file));
        ++m_failures;
    } else {
        std::printf("%s\n", qPrintable(file));
        std::fflush(stdout);
    }
    if (step.leave) {
        step.leave(*this);
        co_await QCoro::sleepFor(150ms);
    }
    if (step.width > 0 || step.height > 0)
        window->resize(normal);
}

QCoro::Task<bool> ScreenTour::signIn()
{
    AppContext &context = m_app.context();
    co_await context.auth().login(m_phone, m_password);
    QElapsedTimer waited;
    waited.start();
    while ((!context.businesses().ready() || !context.permissions().ready()) && waited.elapsed() < 8000)
        co_await QCoro::sleepFor(50ms);
    co_return context.auth().isAuthenticated();
}

QList<ScreenTour::Step> ScreenTour::guestSteps()
{
    return {
        {QStringLiteral("login"), QStringLiteral("/login")},
        {QStringLiteral("login-errors"), QStringLiteral("/login"), {}, [](ScreenTour &t) { t.invoke(QStringLiteral("signInButton"), "clicked"); }},
        {QStringLiteral("login-narrow"), QStringLiteral("/login"), {}, {}, {}, 720},
        {QStringLiteral("register"), QStringLiteral("/register")},
        {QStringLiteral("register-errors"), QStringLiteral("/register"), {},
         [](ScreenTour &t) { t.invoke(QStringLiteral("createAccountButton"), "clicked"); }},
        {QStringLiteral("register-document"), QStringLiteral("/register"), {},
         [](ScreenTour &t) {
             if (QObject *box = t.find(QStringLiteral("acceptTermsBox")))
                 QMetaObject::invokeMethod(box, "linkActivated", Q_ARG(QString, QStringLiteral("terms")));
         },
         [](ScreenTour &t) { t.invoke(QStringLiteral("legalDocumentDialog"), "close"); }},
        {QStringLiteral("verify"), QStringLiteral("/verify"),
         {{QStringLiteral("phone"), QStringLiteral("0712345678")}, {QStringLiteral("otp"), QStringLiteral("482913")}}},
        {QStringLiteral("legal-terms"), QStringLiteral("/legal/terms")},
        {QStringLiteral("legal-privacy"), QStringLiteral("/legal/privacy")},
    };
}

QList<ScreenTour::Step> ScreenTour::signedInSteps()
{
    QList<Step> steps;
    // Every screen path of the frame, the till full window.
    const QList<std::pair<const char *, const char *>> routes{
        {"pos", "/pos"},
        {"stock-products", "/stock/products"},
        {"stock-count", "/stock/count"},
        {"stock-categories", "/stock/categories"},
        {"stores-suppliers", "/stores/suppliers"},
        {"stores-requisitions", "/stores/requisitions"},
        {"stores-orders", "/stores/orders"},
        {"stores-claims", "/stores/claims"},
        {"stores-rfqs", "/stores/rfqs"},
        {"admin-members", "/admin/members"},
        {"admin-expenses", "/admin/expenses"},
        {"settings-general", "/settings/general"},
        {"settings-appearance", "/settings/appearance"},
    };
    for (const auto &[name, path] : routes)
        steps.append({QString::fromLatin1(name), QString::fromLatin1(path)});
    appendBackOfficeSteps(steps);
    appendActivitySteps(steps);

    steps.append(purchasingTourSteps());

    // The reports dashboard: the demo shop's week, today, a month, on a
    // narrow window and as a table; then a range with nothing in it, the
    // first answers on their way, and no connection.
    Step week{QStringLiteral("admin-reports"), QStringLiteral("/admin/reports")};
    week.ready = reportsSettled;
    steps.append(week);
    for (const int days : {1, 30}) {
        Step period{QStringLiteral("reports-%1-days").arg(days), QStringLiteral("/admin/reports")};
        period.prepare = [days](ScreenTour &t) {
            if (ReportsModel *reports = reportsOf(t))
                reports->choose(days);
        };
        period.ready = reportsSettled;
        steps.append(period);
    }
    // The pointer over a day of the month.
    Step tip{QStringLiteral("reports-30-days-tip"), QStringLiteral("/admin/reports")};
    tip.prepare = [](ScreenTour &t) { t.setValue(QStringLiteral("salesChart"), "hovered", 13); };
    tip.leave = [](ScreenTour &t) { t.setValue(QStringLiteral("salesChart"), "hovered", -1); };
    tip.ready = reportsSettled;
    steps.append(tip);
    // Further down the month: how customers paid and the top products, then the expenses.
    for (const auto &[suffix, share] : {std::pair{"middle", 0.55}, std::pair{"lower", 1.0}}) {
        Step scrolled{QStringLiteral("reports-30-days-") + QLatin1String(suffix), QStringLiteral("/admin/reports")};
        scrolled.prepare = [share](ScreenTour &t) {
            if (QObject *body = t.find(QStringLiteral("reportsBody"))) {
                const double room = body->property("contentHeight").toDouble() - body->property("height").toDouble();
                body->setProperty("contentY", qMax(0.0, room * share));
            }
        };
        scrolled.ready = reportsSettled;
        steps.append(scrolled);
    }
    Step narrow{QStringLiteral("reports-narrow"), QStringLiteral("/admin/reports")};
    narrow.width = 600;
    narrow.prepare = [](ScreenTour &t) { scrollReports(t); };
    narrow.ready = reportsSettled;
    steps.append(narrow);
    Step table{QStringLiteral("reports-table"), QStringLiteral("/admin/reports")};
    table.prepare = [](ScreenTour &t) {
        t.invoke(QStringLiteral("showTableButton"), "clicked");
        scrollReports(t, QStringLiteral("salesByDaySection"));
    };
    table.ready = reportsSettled;
    steps.append(table);
    steps.append(scriptedReports(QStringLiteral("reports-empty"), &emptyReport, true));
    steps.append(scriptedReports(QStringLiteral("reports-loading"), &reportNeverAnswers, false));
    steps.append(scriptedReports(QStringLiteral("reports-error"), &reportOffline, true));

    // The notification panel: the demo feed, an empty one, and one that could not load.
    // The failing feed keeps what it showed: it follows the empty one.
    steps.append(notificationPanel(QStringLiteral("notifications"), {}, false));
    steps.append(notificationPanel(QStringLiteral("notifications-empty"), &noNotifications, false));
    steps.append(notificationPanel(QStringLiteral("notifications-error"), &notificationsUnreachable, true));

    // The shared list and pickers, on the test screen.
    steps.append({QStringLiteral("list-rows"), QStringLiteral("/dev/lists")});
    steps.append({QStringLiteral("list-loading"), QStringLiteral("/dev/lists"), {},
                  [](ScreenTour &t) {
                      if (ServerList *list = demoList(t)) {
                          const ListOperation operation = list->listOperation();
                          list->setListOperation(
                              [operation](ListQuery query) { return lateAnswer(operation, std::move(query)); });
                      }
                  },
                  [](ScreenTour &t) {
                      // Back to the store's own operation.
                      if (ServerList *list = demoList(t)) {
                          QObject *store = list->storeObject();
                          list->setStore(nullptr);
                          list->setStore(store);
                      }
                  }});
    steps.append({QStringLiteral("list-empty"), QStringLiteral("/dev/lists"), {},
                  [](ScreenTour &t) {
                      if (ServerList *list = demoList(t))
                          list->setSearchInput(QStringLiteral("zzqx"));
                  },
                  [](ScreenTour &t) {
                      if (ServerList *list = demoList(t))
                          list->setSearchInput(QString());
                  }});
    steps.append({QStringLiteral("picker-open"), QStringLiteral("/dev/lists"), {},
                  [](ScreenTour &t) {
                      if (QObject *picker = t.find(QStringLiteral("customerPicker")))
                          QMetaObject::invokeMethod(picker, "search", Q_ARG(QString, QStringLiteral("ma")));
                  },
                  [](ScreenTour &t) {
                      if (QObject *picker = t.find(QStringLiteral("customerPicker"))) {
                          if (QObject *model = picker->property("model").value<QObject *>())
                              QMetaObject::invokeMethod(model, "closeList");
                      }
                  }});
    // The scale's labels switched on, a price label beside the weight one; a tall window shows the whole form.
    steps.append({QStringLiteral("settings-scale-labels"), QStringLiteral("/settings/general"), {},
                  [](ScreenTour &t) {
                      if (GeneralSettingsModel *settings = generalSettings(t)) {
                          settings->form()->setScaleEnabled(true);
                          settings->form()->addScaleRule();
                          settings->form()->setScaleRule(1, QStringLiteral("value"), QStringLiteral("price"));
                          settings->form()->setScaleRule(1, QStringLiteral("item_digits"), 4);
                      }
                  },
                  [](ScreenTour &t) {
                      if (GeneralSettingsModel *settings = generalSettings(t))
                          settings->revert();
                  },
                  0, {}, 1500});
    steps.append({QStringLiteral("delete-account"), QStringLiteral("/settings/general"), {},
                  [](ScreenTour &t) { t.invoke(QStringLiteral("generalSettings"), "openDelete"); },
                  [](ScreenTour &t) { t.invoke(QStringLiteral("generalSettings"), "closeDelete"); }});
    steps.append({QStringLiteral("delete-account-error"), QStringLiteral("/settings/general"), {},
                  [](ScreenTour &t) {
                      // A refusal made here: the demo account must stay.
                      if (GeneralSettingsModel *settings = generalSettings(t)) {
                          settings->setDeactivate([]() -> QCoro::Task<> {
                              co_await QCoro::sleepFor(10ms);
                              throw Error(QStringLiteral("The server did not answer in time"));
                          });
                          settings->openDelete();
                          settings->confirmDelete();
                      }
                  },
                  [](ScreenTour &t) { t.invoke(QStringLiteral("generalSettings"), "closeDelete"); }});
    // The business's settings: the whole page, in a window tall enough for it.
    steps.append({QStringLiteral("settings-business"), QStringLiteral("/settings/general"), {}, {}, {}, 0, {}, 1400});
    steps.append({QStringLiteral("settings-business-error"), QStringLiteral("/settings/general"), {},
                  [](ScreenTour &t) {
                      // Refused by the service, so the demo shop stays as it was.
                      if (GeneralSettingsModel *settings = generalSettings(t)) {
                          settings->form()->setField("tax_pin", QStringLiteral("P05123456X"));
                          settings->form()->setField("mpesa_till", QStringLiteral("1234"));
                          settings->form()->setField("sales_rep_limit", QStringLiteral("120"));
                          settings->save();
                      }
                  },
                  [](ScreenTour &t) { t.invoke(QStringLiteral("generalSettings"), "revert"); }, 0,
                  [](ScreenTour &t) {
                      const GeneralSettingsModel *settings = generalSettings(t);
                      return settings && !settings->saving() && !settings->errors().isEmpty();
                  },
                  1400});
    steps.append({QStringLiteral("settings-business-readonly"), QStringLiteral("/settings/general"), {},
                  [](ScreenTour &t) {
                      // As a member without manageTeam sees it.
                      if (GeneralSettingsModel *settings = generalSettings(t))
                          settings->setBusiness(t.app().context().businesses().business(), false);
                  },
                  {}, 0, {}, 1400});

    // The owner's eTIMS section, set up for the fake KRA and tested; from here
    // on the demo shop's lists show where KRA's invoices stand.
    steps.append({QStringLiteral("settings-etims"), QStringLiteral("/settings/general"), {},
                  [](ScreenTour &t) {
                      if (EtimsSettingsForm *form = etimsForm(t))
                          setUpEtims(form);
                      // The section at the top of the page.
                      auto *card = qobject_cast<QQuickItem *>(t.find(QStringLiteral("etimsSettingsCard")));
                      auto *page = qobject_cast<QQuickItem *>(t.find(QStringLiteral("settingsBody")));
                      if (card && page) {
                          auto *content = page->property("contentItem").value<QQuickItem *>();
                          const double room = page->property("contentHeight").toDouble() - page->height();
                          const double top = content ? card->mapToItem(content, QPointF()).y() - 24 : 0;
                          page->setProperty("contentY", qBound(0.0, top, qMax(0.0, room)));
                      }
                  },
                  {}, 0,
                  [](ScreenTour &t) {
                      const EtimsSettingsForm *form = etimsForm(t);
                      return form && !form->loading() && !form->saving() && !form->testing()
                          && form->testTone() != Tone::Plain;
                  },
                  1400});

    // Cashiers by PIN on the same page: the enrolment and the member's own PIN.
    steps.append({QStringLiteral("settings-till-pins"), QStringLiteral("/settings/general"), {}, [](ScreenTour &t) {
                      auto *card = qobject_cast<QQuickItem *>(t.find(QStringLiteral("tillPinCard")));
                      auto *page = qobject_cast<QQuickItem *>(t.find(QStringLiteral("settingsBody")));
                      if (card && page) {
                          auto *content = page->property("contentItem").value<QQuickItem *>();
                          const double room = page->property("contentHeight").toDouble() - page->height();
                          const double top = content ? card->mapToItem(content, QPointF()).y() - 24 : 0;
                          page->setProperty("contentY", qBound(0.0, top, qMax(0.0, room)));
                      }
                  }});

    // The customer display on the same page, turned on: its screen to choose.
    const auto displaySetting = [](const QString &value) {
        return [value](ScreenTour &t) {
            t.app().context().settings().setValue(QLatin1String(CustomerDisplaySettings::kEnabledKey), value);
        };
    };
    steps.append({.name = QStringLiteral("settings-customer-display"), .path = QStringLiteral("/settings/general"),
                  .prepare = [displaySetting](ScreenTour &t) {
                      displaySetting(QStringLiteral("on"))(t);
                      auto *card = qobject_cast<QQuickItem *>(t.find(QStringLiteral("customerDisplayCard")));
                      auto *page = qobject_cast<QQuickItem *>(t.find(QStringLiteral("settingsBody")));
                      if (card && page) {
                          auto *content = page->property("contentItem").value<QQuickItem *>();
                          const double room = page->property("contentHeight").toDouble() - page->height();
                          const double top = content ? card->mapToItem(content, QPointF()).y() - 24 : 0;
                          page->setProperty("contentY", qBound(0.0, top, qMax(0.0, room)));
                      }
                  },
                  .leave = displaySetting(QStringLiteral("off"))});

    steps.append({QStringLiteral("search"), QStringLiteral("/stock/products"), {},
                  [](ScreenTour &t) {
                      t.invoke(QStringLiteral("searchDialog"), "open");
                      t.setValue(QStringLiteral("searchField"), "text", QStringLiteral("pro"));
                  },
                  [](ScreenTour &t) { t.invoke(QStringLiteral("searchDialog"), "close"); }});
    steps.append({QStringLiteral("search-empty"), QStringLiteral("/stock/products"), {},
                  [](ScreenTour &t) {
                      t.invoke(QStringLiteral("searchDialog"), "open");
                      t.setValue(QStringLiteral("searchField"), "text", QStringLiteral("zzqx"));
                  },
                  [](ScreenTour &t) { t.invoke(QStringLiteral("searchDialog"), "close"); }});
    steps.append({QStringLiteral("account-menu"), QStringLiteral("/stock/products"), {},
                  [](ScreenTour &t) { t.invoke(QStringLiteral("accountMenuButton"), "openMenu"); },
                  [](ScreenTour &t) { t.invoke(QStringLiteral("accountMenuButton"), "closeMenu"); }});
    steps.append({QStringLiteral("frame-narrow"), QStringLiteral("/stock/products"), {},
                  [](ScreenTour &t) { t.app().context().shell().sidebar()->open(); },
                  [](ScreenTour &t) { t.app().context().shell().sidebar()->close(); }, 900});
    steps.append({QStringLiteral("frame-rail"), QStringLiteral("/stock/products"), {},
                  [](ScreenTour &t) {
                      t.app().context().theme().setThemeLayout(QStringLiteral("main-layout"));
                      t.app().context().shell().sidebar()->open();
                  },
                  [](ScreenTour &t) {
                      t.app().context().shell().sidebar()->close();
                      t.app().context().theme().setThemeLayout(QStringLiteral("sideblock"));
                  }});
    steps.append({QStringLiteral("frame-rail-closed"), QStringLiteral("/admin/reports"), {},
                  [](ScreenTour &t) { t.app().context().theme().setThemeLayout(QStringLiteral("main-layout")); },
                  [](ScreenTour &t) { t.app().context().theme().setThemeLayout(QStringLiteral("sideblock")); }, 1100});
    steps.append({QStringLiteral("no-access"), QStringLiteral("/stock/products"), {},
                  [](ScreenTour &t) {
                      t.app().context().shell().overridePermissions(
                          [](const QString &key) { return key != QLatin1String("manageTeam"); });
                      t.app().context().shell().router()->navigate(QStringLiteral("/admin/members"));
                  },
                  [](ScreenTour &t) { t.app().context().shell().overridePermissions({}); }});
    steps.append(tillSteps());
    // This till's Z reports under Reports, the one the till issued opened.
    const auto zModel = [](ScreenTour &t) { return zReportsOf(t, QStringLiteral("zReportsModel")); };
    Step zList{QStringLiteral("reports-z"), QStringLiteral("/admin/reports")};
    zList.prepare = [](ScreenTour &t) {
        t.setValue(QStringLiteral("reportsScreen"), "view", QStringLiteral("z"));
        if (ZReportsModel *model = zReportsOf(t, QStringLiteral("zReportsModel")))
            model->refresh();
    };
    zList.ready = [zModel](ScreenTour &t) { return zModel(t) && !zModel(t)->loading(); };
    steps.append(zList);
    Step zView{QStringLiteral("reports-z-view"), {}};
    zView.prepare = [zModel](ScreenTour &t) {
        if (ZReportsModel *model = zModel(t))
            model->showZ(0);
    };
    zView.leave = [zModel](ScreenTour &t) {
        if (ZReportsModel *model = zModel(t))
            model->closePreview();
        t.setValue(QStringLiteral("reportsScreen"), "view", QStringLiteral("dashboard"));
    };
    steps.append(zView);
    appendSyncSteps(steps);
    steps.append({QStringLiteral("not-found"), QStringLiteral("/stores")});
    for (int status : {401, 429, 500}) {
        steps.append({QStringLiteral("error-%1").arg(status), QStringLiteral("/stock/products"), {},
                      [status](ScreenTour &t) { t.app().context().shell().router()->showError(status); }});
    }
    steps.append({QStringLiteral("app-error"), QStringLiteral("/stock/products"), {},
                  [](ScreenTour &t) { t.app().context().shell().router()->showError(-1); }});
    return steps;
}

TillModel *ScreenTour::till() const
{
    QObject *screen = find(QStringLiteral("tillScreen"));
    return screen ? qvariant_cast<TillModel *>(screen->property("model")) : nullptr;
}

// The till from the shift gate to the closed shift: a cart, a split, a
// search, the shortcuts, a sale with its receipt, the narrow window.
QList<ScreenTour::Step> ScreenTour::tillSteps()
{
    const auto withTill = [](std::function<void(TillModel &)> act) {
        return [act](ScreenTour &t) {
            if (TillModel *till = t.till())
                act(*till);
            else
                std::fprintf(stderr, "screens: no till\n");
        };
    };
    const auto fillCart = [](TillModel &till) {
        till.clearCart();
        for (int digit : {1, 4, 4, 7})
            till.search()->addByKeyHint(digit);
    };
    QList<Step> steps;
    steps.append({QStringLiteral("till-gate"), QStringLiteral("/pos"), {}, withTill([](TillModel &till) {
                      till.shift()->setOpeningCash(QStringLiteral("2,000"));
                      till.shift()->setOpeningNote(QStringLiteral("Float from the safe"));
                  })});
    steps.append({QStringLiteral("till-empty"), {}, {}, withTill([](TillModel &till) { till.shift()->submitOpen(); })});
    // The customer's screen beside the till: the welcome, the cart, the payment.
    const auto showDisplay = [](bool on) {
        return [on](ScreenTour &t) {
            t.app().context().settings().setValue(QLatin1String(CustomerDisplaySettings::kEnabledKey),
                                                  on ? QStringLiteral("on") : QStringLiteral("off"));
            if (QQuickWindow *display = t.app().customerDisplay()) {
                // The thanks stay until the next cart, for their picture.
                display->property("display").value<CustomerDisplay *>()->setThankYouMs(60000);
                // On the till's one screen it is a window: pictured at a customer display's size.
                display->resize(1024, 600);
            }
        };
    };
    const auto displayShown = [](ScreenTour &t) { return t.app().customerDisplay() != nullptr; };
    steps.append({.name = QStringLiteral("customer-display-idle"), .prepare = showDisplay(true), .ready = displayShown,
                  .customerDisplay = true});
    steps.append({QStringLiteral("till-cart"), {}, {}, withTill(fillCart)});
    steps.append({.name = QStringLiteral("customer-display-cart"), .customerDisplay = true});
    steps.append({.name = QStringLiteral("customer-display-paying"),
                  .prepare = withTill([](TillModel &till) { till.payments()->setAmount(0, QStringLiteral("1000")); }),
                  .leave = withTill([](TillModel &till) { till.payments()->reset(); }),
                  .customerDisplay = true});
    steps.append({QStringLiteral("till-split"), {}, {}, withTill([](TillModel &till) {
                      till.payments()->setAmount(0, QStringLiteral("120"));
                      till.payments()->addRow();
                  })});
    steps.append({QStringLiteral("till-short"), {}, {}, withTill([](TillModel &till) {
                      till.payments()->removeRow(1);
                      till.payments()->setAmount(0, QStringLiteral("200"));
                  }),
                  withTill([](TillModel &till) { till.payments()->reset(); })});
    steps.append({QStringLiteral("till-search"), {}, {}, withTill([](TillModel &till) { till.search()->setSearchText(QStringLiteral("su")); }),
                  withTill([](TillModel &till) { till.search()->clearSearch(); })});
    steps.append({QStringLiteral("till-shortcuts"), {}, {}, withTill([](TillModel &till) { till.setHelpOpen(true); }),
                  withTill([](TillModel &till) { till.setHelpOpen(false); })});
    // A sale put aside under a name, then the list of those held.
    steps.append({QStringLiteral("till-hold-dialog"), {}, {}, withTill([](TillModel &till) {
                      till.held()->startHold();
                      till.held()->setHoldName(QStringLiteral("Mama Otieno"));
                  }),
                  withTill([](TillModel &till) { till.held()->confirmHold(); })});
    steps.append({QStringLiteral("till-held-sales"), {}, {}, withTill([fillCart](TillModel &till) {
                      fillCart(till);
                      till.held()->hold(QString());
                      fillCart(till);
                      till.held()->openList();
                  }),
                  withTill([](TillModel &till) { till.held()->closeList(); })});
    // Cashiers by PIN over a scripted desk: the one on duty in the header,
    // the lock screen, the pad waiting out a lock, a manager's approval.
    const auto desk = std::make_shared<QPointer<TourDesk>>();
    const auto tourDesk = [desk](ScreenTour &t) -> TourDesk & {
        if (!*desk)
            *desk = new TourDesk(&t);
        return **desk;
    };
    steps.append({QStringLiteral("till-on-duty"), {}, {}, [tourDesk](ScreenTour &t) {
                      tourDesk(t).takeOver(QStringLiteral("m-amina"));
                      CashierOnDuty::instance()->setDesk(&tourDesk(t));
                  }});
    steps.append({QStringLiteral("till-lock-screen"), {}, {}, [tourDesk](ScreenTour &t) { tourDesk(t).lock(); }});
    steps.append({QStringLiteral("till-lock-pin"), {}, {}, [tourDesk](ScreenTour &t) {
                      tourDesk(t).setLockSeconds(25);
                      if (QObject *picker = t.find(QStringLiteral("lockPicker")))
                          QMetaObject::invokeMethod(picker, "choose", Q_ARG(QString, QStringLiteral("m-baraka")));
                  }});
    steps.append({QStringLiteral("till-approval"), {}, {},
                  [tourDesk](ScreenTour &t) {
                      tourDesk(t).setLockSeconds(0);
                      tourDesk(t).takeOver(QStringLiteral("m-amina"));
                      if (TillModel *till = t.till())
                          till->openDiscount(DiscountForm::PriceOverride);
                      t.invoke(QStringLiteral("discountApproval"), "open");
                  },
                  [](ScreenTour &t) {
                      t.invoke(QStringLiteral("discountApproval"), "close");
                      if (TillModel *till = t.till())
                          till->discountForm()->dismiss();
                      CashierOnDuty::instance()->setDesk(t.app().context().shell().desk());
                  }});
    // A line's discount as typed, then the cart with it, a price of its own and a cart discount.
    steps.append({QStringLiteral("till-discount-dialog"), {}, {}, withTill([](TillModel &till) {
                      till.openDiscount(DiscountForm::LineDiscount);
                      till.discountForm()->setValue(QStringLiteral("10%"));
                      till.discountForm()->setReason(QStringLiteral("Damaged packet"));
                  }),
                  withTill([](TillModel &till) { till.discountForm()->dismiss(); })});
    // The buyer's KRA PIN as typed; applied after, so that the cart and the receipt show it.
    steps.append({QStringLiteral("till-tax-pin-dialog"), {}, {}, withTill([](TillModel &till) {
                      till.openTaxPin();
                      till.taxPinForm()->setPin(QStringLiteral("p051234567x"));
                  }),
                  withTill([](TillModel &till) { till.taxPinForm()->submit(); })});
    // The customer slot with it, the cart's top in view.
    steps.append({QStringLiteral("till-tax-pin"), {}, {},
                  [](ScreenTour &t) { t.invoke(QStringLiteral("cartLines"), "positionViewAtBeginning"); }});
    // As a VAT-registered shop sees it: the VAT in the total too.
    steps.append({QStringLiteral("till-discounts"), {}, {}, [withTill](ScreenTour &t) {
                      BusinessProvider &businesses = t.app().context().businesses();
                      if (std::optional<Business> registered = businesses.business()) {
                          registered->vat_registered = true;
                          if (TillModel *till = t.till())
                              till->setBusiness(registered, businesses.businessIdText());
                      }
                      withTill([](TillModel &till) {
                          till.openDiscount(DiscountForm::LineDiscount);
                          till.discountForm()->setValue(QStringLiteral("10%"));
                          till.discountForm()->setReason(QStringLiteral("Damaged packet"));
                          till.discountForm()->submit();
                          if (till.openDiscount(DiscountForm::PriceOverride, 0)) {
                              const qint64 list = till.cart()->lines().value(0).list_cents;
                              till.discountForm()->setValue(textFromCents(list - list / 20));
                              till.discountForm()->submit();
                          }
                          till.openDiscount(DiscountForm::CartDiscount);
                          till.discountForm()->setValue(QStringLiteral("20"));
                          till.discountForm()->submit();
                      })(t);
                  },
                  [](ScreenTour &t) {
                      BusinessProvider &businesses = t.app().context().businesses();
                      if (TillModel *till = t.till())
                          till->setBusiness(businesses.business(), businesses.businessIdText());
                  }});
    // Tomatoes weighed as they go in; the receipt after shows the weighed line.
    steps.append({QStringLiteral("till-weight-dialog"), {}, {}, withTill([](TillModel &till) {
                      for (const Product &product : till.search()->products()) {
                          if (product.soldByMeasure()) {
                              till.search()->addTile(product.id);
                              break;
                          }
                      }
                      till.quantityForm()->setText(QStringLiteral("0,75"));
                  }),
                  withTill([](TillModel &till) { till.quantityForm()->submit(); })});
    steps.append({QStringLiteral("till-weighed"), {}, {}, {}});
    steps.append({.name = QStringLiteral("customer-display-discounts"), .customerDisplay = true});
    steps.append({QStringLiteral("till-last-sale"), {}, {}, [](ScreenTour &t) {
                      if (TillModel *till = t.till()) {
                          till->charge();
                          t.saveReceipt(*till);
                      }
                  }});
    steps.append({.name = QStringLiteral("customer-display-thanks"), .leave = showDisplay(false), .customerDisplay = true});
    // The day so far from the till's header.
    const auto dayReports = [](ScreenTour &t) { return zReportsOf(t, QStringLiteral("tillDayReports")); };
    steps.append({QStringLiteral("till-x-report"), {}, {},
                  [dayReports](ScreenTour &t) {
                      if (ZReportsModel *model = dayReports(t); model && t.till())
                          model->showX(t.till()->shift()->cash());
                  },
                  [dayReports](ScreenTour &t) {
                      if (ZReportsModel *model = dayReports(t))
                          model->closePreview();
                  },
                  0,
                  [dayReports](ScreenTour &t) { return dayReports(t) && !dayReports(t)->working(); }});
    // The receipt printer settings from the till's header, set to a printer on the network.
    const auto printerForm = [](ScreenTour &t) { return t.find(QStringLiteral("receiptPrinterForm")); };
    steps.append({QStringLiteral("till-printer"), {}, {},
                  [](ScreenTour &t) { t.invoke(QStringLiteral("printerSettingsButton"), "clicked"); },
                  [](ScreenTour &t) { t.invoke(QStringLiteral("receiptPrinterDialog"), "close"); }});
    steps.append({QStringLiteral("till-printer-network"), {}, {},
                  [printerForm](ScreenTour &t) {
                      t.invoke(QStringLiteral("printerSettingsButton"), "clicked");
                      if (QObject *form = printerForm(t)) {
                          form->setProperty("mode", QStringLiteral("receipt"));
                          form->setProperty("connection", QStringLiteral("network"));
                          form->setProperty("host", QStringLiteral("192.168.1.60"));
                          form->setProperty("port", QStringLiteral("9100"));
                          form->setProperty("openDrawer", true);
                      }
                  },
                  [printerForm](ScreenTour &t) {
                      // Back to the system printer, as the tour found it.
                      if (QObject *form = printerForm(t)) {
                          form->setProperty("openDrawer", false);
                          form->setProperty("mode", QStringLiteral("system"));
                      }
                      t.invoke(QStringLiteral("receiptPrinterDialog"), "close");
                  }});
    // While the shift is open its newest sale may be voided: the question
    // with a reason typed; then back to the till, whose cart the narrow window fills again.
    const auto salesPage = [](ScreenTour &t) { return qobject_cast<SalesModel *>(t.find(QStringLiteral("salesPage"))); };
    steps.append({QStringLiteral("pos-sales-void"), QStringLiteral("/pos/sales"), {},
                  [salesPage](ScreenTour &t) {
                      if (SalesModel *model = salesPage(t); model && model->list()->rows()->count() > 0)
                          model->openSale(model->list()->rows()->get(0));
                  },
                  [salesPage](ScreenTour &t) {
                      if (SalesModel *model = salesPage(t)) {
                          model->voiding()->cancel();
                          model->preview()->close();
                      }
                      t.app().context().shell().router()->navigate(QStringLiteral("/pos"));
                  },
                  0,
                  [salesPage](ScreenTour &t) {
                      SalesModel *model = salesPage(t);
                      if (!model)
                          return false;
                      if (model->list()->rows()->count() > 0 && !model->preview()->isOpen() && !model->voiding()->isOpen())
                          model->openSale(model->list()->rows()->get(0));
                      // Offered once the shift is known: the receipt gives way to the question.
                      if (model->voiding()->offered() && !model->voiding()->isOpen()) {
                          model->voiding()->begin();
                          model->voiding()->setReason(QStringLiteral("Rang up the wrong customer"));
                          model->preview()->close();
                      }
                      return model->voiding()->isOpen();
                  }});
    steps.append({QStringLiteral("till-narrow"), {}, {}, withTill(fillCart), {}, 900});
    // The smallest window a shop computer gives: the charge bar still whole.
    steps.append({QStringLiteral("till-1280x720"), {}, {}, withTill([](TillModel &till) {
                      till.payments()->setAmount(0, QStringLiteral("120"));
                      till.payments()->addRow();
                  }),
                  withTill([](TillModel &till) { till.payments()->reset(); }), 1280, {}, 720});
    steps.append({QStringLiteral("till-close-shift"), {}, {}, withTill([](TillModel &till) {
                      till.openCloseShift();
                      till.closeForm()->setCounted(QStringLiteral("2,450"));
                      // The sales the tour held go with the shift, so the next walk starts without them.
                      till.closeForm()->setHeldChoice(1);
                  })});
    steps.append({QStringLiteral("till-shift-closed"), {}, {}, withTill([](TillModel &till) { till.closeForm()->submit(); })});
    // Closing the day after the last shift: the figures first, then the Z.
    // A later variant finds today's Z issued and shows that one.
    steps.append({QStringLiteral("till-close-day"), {}, {},
                  [dayReports](ScreenTour &t) {
                      TillModel *till = t.till();
                      ZReportsModel *model = dayReports(t);
                      if (!till || !model)
                          return;
                      const QVariantMap cash = till->closeForm()->cash();
                      till->closeForm()->dismiss();
                      till->clearCart();
                      model->refresh();
                      model->startCloseDay(cash);
                  },
                  {}, 0,
                  [dayReports](ScreenTour &t) {
                      return dayReports(t) && !dayReports(t)->loading() && !dayReports(t)->working();
                  }});
    steps.append({QStringLiteral("till-z-report"), {}, {},
                  [dayReports](ScreenTour &t) {
                      ZReportsModel *model = dayReports(t);
                      if (!model)
                          return;
                      if (!model->reports().isEmpty()
                          && model->reports().first().report.business_day == businessDayOf(QDateTime::currentDateTimeUtc()).toString(Qt::ISODate))
                          model->showZ(0);
                      else
                          model->submit();
                  },
                  [dayReports](ScreenTour &t) {
                      if (ZReportsModel *model = dayReports(t))
                          model->closePreview();
                  },
                  0,
                  [dayReports](ScreenTour &t) {
                      return dayReports(t) && dayReports(t)->stage() == ZReportsModel::ShowingZ && !dayReports(t)->working();
                  }});
    // The sales the till made, and the first one's receipt as it prints again.
    const auto sales = [](ScreenTour &t) { return qobject_cast<SalesModel *>(t.find(QStringLiteral("salesPage"))); };
    steps.append({QStringLiteral("pos-sales"), QStringLiteral("/pos/sales"), {}, {}, {}, 0,
                  [sales](ScreenTour &t) { return sales(t) && sales(t)->list()->rows()->count() > 0; }});
    steps.append({QStringLiteral("pos-sales-receipt"), QStringLiteral("/pos/sales"), {},
                  [sales](ScreenTour &t) {
                      if (SalesModel *model = sales(t); model && model->list()->rows()->count() > 0)
                          model->openSale(model->list()->rows()->get(0));
                  },
                  [sales](ScreenTour &t) {
                      if (SalesModel *model = sales(t))
                          model->preview()->close();
                  },
                  0, [sales](ScreenTour &t) { return sales(t) && sales(t)->preview()->isOpen(); }});
    // The returns screen with that sale: one of its first line coming back, damaged.
    const auto returns = [](ScreenTour &t) { return qobject_cast<ReturnsModel *>(t.find(QStringLiteral("returnsModel"))); };
    const auto number = std::make_shared<QString>();
    steps.append({QStringLiteral("pos-returns"), QStringLiteral("/pos/returns"), {},
                  [returns, number](ScreenTour &t) {
                      ReturnsModel *model = returns(t);
                      if (!model || number->isEmpty())
                          return;
                      t.setValue(QStringLiteral("returnsNumberField"), "text", *number);
                      model->find(*number);
                  },
                  {}, 0, [returns](ScreenTour &t) { return returns(t) && !returns(t)->busy(); }});
    steps[steps.size() - 2].leave = [sales, number](ScreenTour &t) {
        if (SalesModel *model = sales(t)) {
            if (const std::optional<Sale> sale = model->preview()->sale())
                *number = sale->receipt_number;
            model->preview()->close();
        }
    };
    steps.append({QStringLiteral("pos-returns-chosen"), {}, {},
                  [returns](ScreenTour &t) {
                      if (ReturnsModel *model = returns(t); model && model->hasSale()) {
                          model->setQuantity(0, QStringLiteral("1"));
                          model->setReason(QStringLiteral("damaged"));
                      }
                  }});
    // The list with each sale's KRA state.
    steps.append({QStringLiteral("pos-sales-kra"), QStringLiteral("/pos/sales"), {},
                  [sales](ScreenTour &t) {
                      if (SalesModel *model = sales(t)) {
                          const ListOperation operation = model->list()->listOperation();
                          model->list()->setListOperation(
                              [operation](ListQuery query) { return withKraStates(operation, std::move(query)); });
                      }
                  },
                  [sales](ScreenTour &t) {
                      // Back to the store's own operation.
                      if (SalesModel *model = sales(t)) {
                          QObject *store = model->list()->storeObject();
                          model->list()->setStore(nullptr);
                          model->list()->setStore(store);
                      }
                  },
                  0,
                  [sales](ScreenTour &t) {
                      return sales(t) && sales(t)->kraShown() && !sales(t)->list()->loading()
                          && sales(t)->list()->rows()->count() > 0;
                  }});
    // The Sales list's credit notes tab.
    steps.append({QStringLiteral("pos-sales-credit-notes"), QStringLiteral("/pos/sales"), {},
                  [sales](ScreenTour &t) {
                      if (SalesModel *model = sales(t))
                          model->setShowingCreditNotes(true);
                  },
                  [sales](ScreenTour &t) {
                      if (SalesModel *model = sales(t))
                          model->setShowingCreditNotes(false);
                  },
                  0, [sales](ScreenTour &t) { return sales(t) && !sales(t)->creditNotes()->loading(); }});
    return steps;
}

void ScreenTour::saveReceipt(const TillModel &till)
{
    const std::optional<ReceiptData> receipt = till.receipt();
    if (!receipt)
        return;
    const ReceiptLayout layout = layoutReceipt(*receipt);
    QImage image(QSize(qCeil(layout.width * 2), qCeil(layout.height * 2)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(2, 2);
    paintReceipt(painter, layout);
    painter.end();
    const QString file = QDir(m_outDir).filePath(QStringLiteral("till-receipt.png"));
    if (image.save(file))
        std::printf("%s\n", qPrintable(file));
}

QCoro::Task<int> ScreenTour::run()
{
    // Receipts go to PDF files here: no print dialog in the middle of the walk.
    QTemporaryDir receipts;
    ReceiptPrinter::setDefaultFactory([&receipts] { return std::make_unique<PdfReceiptPrinter>(receipts.path()); });
    const auto restore = qScopeGuard([] { ReceiptPrinter::setDefaultFactory({}); });
    ZReportPrinter::setFactory([&receipts] { return std::make_unique<PdfZReportPrinter>(receipts.path()); });
    const auto restoreZ = qScopeGuard([] { ZReportPrinter::setFactory({}); });
    QPointer<ScreenTour> self(this);
    QDir().mkpath(m_outDir);
    AppContext &context = m_app.context();
    QElapsedTimer waited;
    waited.start();
    while (!context.shell().ready() && waited.elapsed() < 10000)
        co_await QCoro::sleepFor(50ms);

    NoSaveDialog noDialog;
    SaveDialog *const previousDialog = SaveDialog::instance();
    SaveDialog::setInstance(&noDialog);
    const auto restoreDialog = qScopeGuard([previousDialog] { SaveDialog::setInstance(previousDialog); });

    const QStringList variants {
        QStringLiteral("light"), QStringLiteral("dark"), QStringLiteral("ar"), QStringLiteral("sw")};
    if (context.auth().isAuthenticated())
        co_await context.auth().logout();
    for (const QString &variant : variants) {
        applyVariant(variant);
        for (const Step &step : guestSteps())
            co_await shoot(step, variant);
    }

    if (!co_await signIn()) {
        std::fprintf(stderr, "screens: could not sign in as %s\n", qPrintable(m_phone));
        co_return m_failures + 1;
    }
    // The documents the demo owner has not accepted yet block every screen
    // until they are.
    LegalAcceptance *legal = context.shell().legal();
    QElapsedTimer checking;
    checking.start();
    while (!legal->isOpen() && checking.elapsed() < 3000)
        co_await QCoro::sleepFor(50ms);
    if (legal->isOpen()) {
        for (const QString &variant : variants) {
            applyVariant(variant);
            co_await shoot({QStringLiteral("legal-acceptance"), QStringLiteral("/stock/products")}, variant);
        }
        while (legal->isOpen()) {
            legal->setAgreed(true);
            co_await legal->acceptCurrent();
            if (!self)
                co_return 1;
        }
    }
    for (const QString &variant : variants) {
        applyVariant(variant);
        for (const Step &step : signedInSteps())
            co_await shoot(step, variant);
    }
    // The other four themes, on one screen each.
    for (const char *theme : {"softLight", "ocean", "amber", "sky"}) {
        context.theme().setTendaroTheme(QString::fromLatin1(theme));
        co_await shoot({QStringLiteral("settings-appearance"), QStringLiteral("/settings/appearance")},
                       QString::fromLatin1(theme));
    }
    context.theme().setTendaroTheme(QStringLiteral("light"));
    context.theme().setMonochromeMode(true);
    co_await shoot({QStringLiteral("settings-appearance"), QStringLiteral("/settings/appearance")}, QStringLiteral("monochrome"));
    context.theme().setMonochromeMode(false);
    context.locale().updateLocale(QStringLiteral("en"));
    co_return m_failures;
}

} // namespace tendaro
