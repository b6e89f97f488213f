#include "ScreenTour.h"

#include "AppContext.h"
#include "PurchasingTour.h"
#include "TerminalApp.h"
#include "session/AuthProvider.h"
#include "session/BusinessProvider.h"
#include "session/LegalAcceptance.h"
#include "records/Error.h"
#include "session/PermissionsProvider.h"
#include "shell/BreakpointsContext.h"
#include "shell/GeneralSettings.h"
#include "shell/LocaleProvider.h"
#include "shell/Router.h"
#include "shell/SaveDialog.h"
#include "shell/ServerList.h"
#include "shell/Shell.h"
#include "shell/ThemeProvider.h"

#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>

#include <chrono>
#include <cstdio>

namespace tendaro {

using namespace std::chrono_literals;

namespace {

// The tour never opens a real save dialog: every export is cancelled.
class NoSaveDialog final : public SaveDialog
{
public:
    QCoro::Task<QString> choosePath(QString, QString) override { co_return QString(); }
};

// The list's own answers, late: long enough for a picture of the loading state.
QCoro::Task<Page<QVariantMap>> lateAnswer(ListOperation operation, ListQuery query)
{
    // The picture is taken about 450 ms after prepare, as the step using this has no ready check,
    // so three seconds keep the list loading well past it. Both parameters are taken by value
    // because the coroutine still needs them after its caller has returned.
    co_await QCoro::sleepFor(3s);
    Page<QVariantMap> page = co_await operation(std::move(query));
    co_return page;
}

ServerList *demoList(ScreenTour &t) { return qobject_cast<ServerList *>(t.find(QStringLiteral("demoList"))); }

GeneralSettings *generalSettings(ScreenTour &t)
{
    return qobject_cast<GeneralSettings *>(t.find(QStringLiteral("generalSettings")));
}

} // namespace

ScreenTour::ScreenTour(TerminalApp &app, QString outDir, QString phone, QString password, QObject *parent)
    : QObject(parent), m_app(app), m_outDir(std::move(outDir)), m_phone(std::move(phone)), m_password(std::move(password))
{
}

// Searches the window's QObject tree first and then the visual children of the items in it.
// Returns null when there is no window or no match; with several objects of the same name the
// first one met wins, so names used by the steps should be unique.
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
        // This compares the direct visual children of the items reached through QObject parents.
        // An item that is placed in the overlay but owned elsewhere is found this way, though the
        // search goes no deeper than that one level.
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName() == objectName)
                return child;
        }
    }
    return nullptr;
}

// Calls a method without arguments by its name, which also works for signals: invoking "clicked"
// on a button emits the signal and so runs its handlers as a press would. A missing object is
// reported on stderr and the walk goes on.
void ScreenTour::invoke(const QString &objectName, const char *method) const
{
    if (QObject *object = find(objectName))
        QMetaObject::invokeMethod(object, method);
    else
        std::fprintf(stderr, "screens: no object %s\n", qPrintable(objectName));
}

// Sets a property by name, going straight to the object without simulated input. An object that is
// not found is passed over without a message.
void ScreenTour::setValue(const QString &objectName, const char *property, const QVariant &value) const
{
    if (QObject *object = find(objectName))
        object->setProperty(property, value);
}

// Waits while the router shows its loading view, then for extraMs more. With settle(450) and a
// view that loads in 320 ms, the loop ends at about 350 ms and the whole wait is about 800 ms.
// After 8 seconds of loading it goes on anyway, so one stuck screen cannot stop the tour.
QCoro::Task<> ScreenTour::settle(int extraMs)
{
    Router *router = m_app.context().shell().router();
    QElapsedTimer waited;
    waited.start();
    while (router->view() == QLatin1String("loading") && waited.elapsed() < 8000)
        co_await QCoro::sleepFor(50ms);
    co_await QCoro::sleepFor(std::chrono::milliseconds(extraMs));
}

void ScreenTour::applyVariant(const QString &variant)
{
    AppContext &context = m_app.context();
    // Theme and language are both set for each variant, so nothing carries over from the one
    // before: "dark" is dark in English, "ar" is light in Arabic, and other values give light in
    // English.
    context.theme().setTendaroTheme(variant == QLatin1String("dark") ? QStringLiteral("dark") : QStringLiteral("light"));
    context.locale().updateLocale(variant == QLatin1String("ar") ? QStringLiteral("ar") : QStringLiteral("en"));
}

QCoro::Task<> ScreenTour::shoot(const Step &step, const QString &variant)
{
    QQuickWindow *window = m_app.window();
    const QSize normal = m_app.config().window.size;
    if (step.width > 0)
        window->resize(step.width, normal.height());
    if (!step.path.isEmpty())
        m_app.context().shell().router()->navigate(step.path, step.params);
    co_await settle();
    if (step.prepare) {
        step.prepare(*this);
        co_await settle(450);
    }
    const QString file = QDir(m_outDir).filePath(step.name + QLatin1Char('.') + variant + QStringLiteral(".png"));
    if (!window->grabWindow().save(file)) {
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
    if (step.width > 0)
        window->resize(normal);
}

QCoro::Task<bool> ScreenTour::signIn()
{
    AppContext &context = m_app.context();
    co_await context.auth().login(m_phone, m_password);
    QElapsedTimer waited;
    waited.start();
    // Signing in is not enough for the screens: the businesses and the permissions load after it,
    // and both must be there. The wait ends after 8 seconds, and the result tells whether the user
    // is signed in, not whether those two have arrived.
    while ((!context.businesses().ready() || !context.permissions().ready()) && waited.elapsed() < 8000)
        co_await QCoro::sleepFor(50ms);
    co_return context.auth().isAuthenticated();
}

// The screens that can be shown without an account. They must run before signIn(), which is why
// run() logs out first if a session is still open. The numbers after the callbacks are window
// widths.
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
             // Emits the signal that a press on the terms link in the label would emit, with the
             // link name as its argument; the dialog it brings up is closed on leaving.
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
        {"admin-reports", "/admin/reports"},
        {"settings-general", "/settings/general"},
        {"settings-appearance", "/settings/appearance"},
    };
    for (const auto &[name, path] : routes)
        steps.append({QString::fromLatin1(name), QString::fromLatin1(path)});

    steps.append(purchasingTourSteps());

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
    steps.append({QStringLiteral("delete-account"), QStringLiteral("/settings/general"), {},
                  [](ScreenTour &t) { t.invoke(QStringLiteral("generalSettings"), "openDelete"); },
                  [](ScreenTour &t) { t.invoke(QStringLiteral("generalSettings"), "closeDelete"); }});
    steps.append({QStringLiteral("delete-account-error"), QStringLiteral("/settings/general"), {},
                  [](ScreenTour &t) {
                      // A refusal made here: the demo account must stay.
                      if (GeneralSettings *settings = generalSettings(t)) {
                          settings->setDeactivate([]() -> QCoro::Task<> {
                              co_await QCoro::sleepFor(10ms);
                              throw Error(QStringLiteral("The server did not answer in time"));
                          });
                          settings->openDelete();
                          settings->confirmDelete();
                      }
                  },
                  [](ScreenTour &t) { t.invoke(QStringLiteral("generalSettings"), "closeDelete"); }});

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
    steps.append({QStringLiteral("not-found"), QStringLiteral("/stores")});
    for (int status : {401, 429, 500}) {
        steps.append({QStringLiteral("error-%1").arg(status), QStringLiteral("/stock/products"), {},
                      [status](ScreenTour &t) { t.app().context().shell().router()->showError(status); }});
    }
    steps.append({QStringLiteral("app-error"), QStringLiteral("/stock/products"), {},
                  [](ScreenTour &t) { t.app().context().shell().router()->showError(-1); }});
    return steps;
}

QCoro::Task<int> ScreenTour::run()
{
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

    const QStringList variants{QStringLiteral("light"), QStringLiteral("dark"), QStringLiteral("ar")};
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
