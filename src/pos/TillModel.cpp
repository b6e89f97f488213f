#include "TillModel.h"

#include "CustomerDisplay.h"
#include "TillKeymap.h"
#include "TillRules.h"
#include "api/SessionStorage.h"
#include "platform/KeyValueSettings.h"
#include "records/Conversions.h"
#include "records/Error.h"
#include "records/LanguageNotice.h"
#include "records/PermissionKeys.h"
#include "session/AuthProvider.h"
#include "session/BusinessProvider.h"
#include "session/PermissionsProvider.h"
#include "shell/CashierOnDuty.h"
#include "shell/EtimsLook.h"
#include "shell/Formatting.h"
#include "shell/Shell.h"
#include "shell/ToastModel.h"
#include "store/ShopProvider.h"
#include "store/ShopStore.h"

#include <QJsonObject>


namespace tendaro {

TillModel::TillModel(QObject *parent)
    : QObject(parent)
{
    reannounceOnLanguageChange(this, &TillModel::businessChanged, &TillModel::syncChanged, &TillModel::lastSaleChanged);
    connect(&m_cart, &CartModel::changed, this, [this] {
        m_payments.setTotal(m_cart.total());
        m_closeForm.setCartHasLines(!m_cart.isEmpty());
    });
    connect(&m_payments, &PaymentRows::referenceEntered, this, &TillModel::checkReference);
    connect(&m_payments, &PaymentRows::referenceEntered, &m_mpesa, &MpesaTill::verify);
    connect(&m_shift, &ShiftModel::opened, this, &TillModel::focusSearchRequested);
    connect(&m_search, &TillSearch::productChosen, this, &TillModel::addProduct);
    connect(&m_search, &TillSearch::measuredChosen, this, [this](const Product &product, qint64 milli) {
        m_cart.add(product, milli);
        hideLastSale();
    });
    connect(&m_quantityForm, &QuantityForm::added, this, &TillModel::hideLastSale);
    connect(&m_quantityForm, &QuantityForm::closed, this, &TillModel::focusSearchRequested);
    connect(&m_search, &TillSearch::errorReported, this, &TillModel::setError);
    connect(&m_search, &TillSearch::focusSearchRequested, this, &TillModel::focusSearchRequested);
    connect(&m_search, &TillSearch::searchTyped, this, &TillModel::searchTyped);
    connect(&m_checkout, &TillCheckout::errorReported, this, &TillModel::setError);
    connect(&m_closeForm, &CloseShiftForm::shiftClosed, this, [this] {
        hideLastSale();
        m_shift.setNone();
    });
    connect(&m_printing, &TillPrinting::printDialogClosed, this, &TillModel::printDialogClosed);
    connect(&m_taxPinForm, &TaxPinForm::applied, this, &TillModel::applyTaxPin);
    // A discount within the limit clears the line's complaint about one above it.
    connect(&m_cart, &CartModel::changed, this, [this] {
        if (!m_error.isEmpty() && m_error == m_discountProblem && m_discountForm.cartProblem().isEmpty())
            setError({});
    });
    wireHeldSales();
    setPrinter(ReceiptPrinter::makeDefault());
    attachToApplication();
    // The customer's screen follows the till the screen opened last.
    CustomerDisplay::announce(this);
}

void TillModel::wireHeldSales()
{
    m_held.setCapture([this] {
        HeldCartContent content;
        content.lines = m_cart.lines();
        content.cartDiscount = m_cart.cartDiscount();
        content.cartDiscountReason = m_cart.cartDiscountReason();
        content.customer = m_customer;
        content.taxPin = m_saleTaxPin;
        return content;
    });
    m_held.setRestore([this](const HeldCartContent &content) {
        clearCart();
        setCustomer(content.customer ? QVariant(*content.customer) : QVariant());
        if (content.lines.isEmpty())
            return;
        m_cart.restore(content.lines, content.cartDiscount, content.cartDiscountReason);
        if (content.taxPin) {
            m_saleTaxPin = content.taxPin;
            Q_EMIT customerChanged();
        }
    });
    m_held.setHolder([this] {
        if (const CashierOnDuty *duty = CashierOnDuty::instance(); duty && duty->onDuty() && duty->desk())
            return duty->desk()->memberName();
        return m_cashier ? displayName(m_cashier->full_name, m_cashier->name, QString()) : QString();
    });
    connect(&m_held, &HeldSales::closed, this, &TillModel::focusSearchRequested);
    connect(&m_closeForm, &CloseShiftForm::discardHeldRequested, this, [this] { m_held.discardAll(m_held.heldHere()); });
}

TillModel::~TillModel() = default;

void TillModel::attachToApplication()
{
    Shell *shell = Shell::instance();
    if (!shell)
        return;
    if (shell->session())
        setSettings(&shell->session()->settings());
    if (ShopProvider *shop = shell->shop())
        setShop(shop);
    m_discountForm.setPermissionCheck([](const QString &key) {
        Shell *shell = Shell::instance();
        return !shell || !shell->permissions() || shell->permissions()->can(key);
    });
    if (BusinessProvider *businesses = shell->businesses()) {
        const auto update = [this, businesses] {
            setBusinessList(businesses->businesses());
            setBusiness(businesses->business(), businesses->businessIdText());
        };
        for (auto signal : {&BusinessProvider::businessIdChanged, &BusinessProvider::businessChanged,
                            &BusinessProvider::businessesChanged})
            connect(businesses, signal, this, update);
        update();
        m_select = [businesses = QPointer<BusinessProvider>(businesses)](const QString &id) {
            if (businesses)
                businesses->selectBusiness(id);
        };
    }
    if (AuthProvider *auth = shell->auth()) {
        connect(auth, &AuthProvider::stateChanged, this, [this, auth] { setCashier(auth->user()); });
        setCashier(auth->user());
    }
}

void TillModel::setStore(ShopStore *store)
{
    if (store == m_store)
        return;
    if (m_store)
        disconnect(m_store, &ShopStore::catalogueArriving, this, nullptr);
    m_store = store;
    m_printing.setStore(store);
    if (m_store) {
        // A new till's first pages of a large catalogue: tiles to sell from
        // at once, until there are enough to fill the list.
        connect(m_store, &ShopStore::catalogueArriving, this, [this](int productsIn) {
            if (m_opened && productsIn > 0 && m_search.products().size() < TillSearch::kPageSize)
                m_search.reloadProducts();
        });
    }
    m_search.setStore(store);
    m_checkout.setStore(store);
    m_shift.setStore(store);
    m_closeForm.setStore(store);
    m_mpesa.setStore(store);
    if (m_store)
        m_store->setShareHeldCarts(m_business && m_business->share_held_sales);
    m_held.setStore(store);
    if (m_opened)
        open();
}

void TillModel::setShop(ShopProvider *shop)
{
    if (m_shop)
        disconnect(m_shop, nullptr, this, nullptr);
    m_shop = shop;
    m_mpesa.setOnlineCheck([shop = QPointer<ShopProvider>(shop)] { return !shop || shop->status() != QLatin1String("offline"); });
    if (m_shop) {
        m_syncStatus = m_shop->status();
        connect(m_shop, &ShopProvider::syncStatusChanged, this, [this] {
            // A finished pull may have brought products and stock figures.
            const QString status = m_shop->status();
            if (m_syncStatus == QLatin1String("syncing") && status == QLatin1String("idle") && m_opened) {
                m_search.reloadProducts();
                rereadLastSale();
            }
            m_syncStatus = status;
            Q_EMIT syncChanged();
        });
        connect(m_shop, &ShopProvider::storeChanged, this, [this] {
            Q_EMIT syncChanged();
            setStore(m_shop->store());
        });
        setStore(m_shop->store());
    }
    Q_EMIT syncChanged();
}

void TillModel::setBusiness(const std::optional<Business> &business, const QString &businessId)
{
    const bool switched = businessId != m_businessId;
    m_business = business;
    m_businessId = businessId;
    m_shift.setContext(business ? business->name : QString(), m_shift.cashierName());
    m_discountForm.setBusiness(business);
    m_checkout.setVatRegistered(business && business->vat_registered);
    m_search.setScaleBarcodes(business ? business->scale_barcodes : ScaleBarcodes());
    if (m_store)
        m_store->setShareHeldCarts(business && business->share_held_sales);
    Q_EMIT businessChanged();
    if (switched && m_opened)
        onBusinessChanged();
}

void TillModel::setBusinessList(const QList<Business> &businesses)
{
    m_businesses = businesses;
    Q_EMIT businessChanged();
}

void TillModel::setCashier(const std::optional<User> &user)
{
    m_cashier = user;
    QString name;
    if (user) {
        name = displayName(user->full_name, user->name, user->phone);
    }
    if (name.isEmpty())
        name = tr("Signed-in user");
    m_shift.setContext(m_business ? m_business->name : QString(), name);
}

void TillModel::setSettings(KeyValueSettings *settings)
{
    m_settings = settings;
    m_printing.setSettings(settings);
}

void TillModel::open()
{
    m_opened = true;
    m_search.reloadProducts();
    m_shift.check();
}

void TillModel::onBusinessChanged()
{
    // A cart of one shop's products cannot be sold in another.
    clearCart();
    m_search.forget();
    m_search.reloadProducts();
    m_shift.check();
    m_held.reload();
}

QString TillModel::businessName() const { return m_business ? m_business->name : QString(); }

QStringList TillModel::businessNames() const
{
    // With fewer than two businesses there is nothing to choose, so the list is empty.
    if (m_businesses.size() < 2)
        return {};
    QStringList names;
    for (const Business &business : m_businesses)
        names << business.name;
    return names;
}

int TillModel::businessIndex() const
{
    for (int i = 0; i < m_businesses.size(); ++i) {
        if (m_businesses.at(i).id == m_businessId)
            return i;
    }
    // The current business may be missing from the list, for one while the list is still loading.
    return -1;
}

void TillModel::chooseBusiness(int index)
{
    if (index < 0 || index >= m_businesses.size() || m_businesses.at(index).id == m_businessId)
        return;
    // Nothing is changed here: the provider's signal comes back through setBusiness(), which
    // clears the cart once the switch is real.
    if (m_select)
        m_select(m_businesses.at(index).id);
}

bool TillModel::syncVisible() const { return m_shop && m_shop->storeKind() == QLatin1String("local"); }

QString TillModel::syncText() const
{
    if (!m_shop)
        return {};
    const QString status = m_shop->status();
    if (status == QLatin1String("offline"))
        return tr("Offline");
    if (status == QLatin1String("syncing"))
        return tr("Syncing…");
    if (status == QLatin1String("error"))
        return tr("Sync failed");
    if (m_shop->pending() > 0)
        return tr("%1 to sync").arg(m_shop->pending());
    return tr("Synced");
}

Tone::Value TillModel::syncTone() const
{
    if (!m_shop)
        return Tone::Plain;
    const QString status = m_shop->status();
    if (status == QLatin1String("offline") || status == QLatin1String("error"))
        return Tone::Error;
    if (status == QLatin1String("syncing") || m_shop->pending() > 0)
        return Tone::Warning;
    return Tone::Plain;
}

QString TillModel::syncTooltip() const
{
    if (!m_shop)
        return {};
    if (!m_shop->errorText().isEmpty())
        return m_shop->errorText();
    if (m_shop->lastSyncedAt())
        return tr("Last synced %1").arg(till::timeOfDay(*m_shop->lastSyncedAt()));
    return tr("Sync now");
}

bool TillModel::syncing() const { return m_shop && m_shop->status() == QLatin1String("syncing"); }

void TillModel::syncNow()
{
    if (m_shop)
        m_shop->syncNow();
}

void TillModel::setError(const QString &text)
{
    if (text == m_error)
        return;
    m_error = text;
    Q_EMIT errorChanged();
}

int TillModel::scanGapMs() const
{
    if (!m_settings)
        return kScanGapMs;
    bool ok = false;
    const int stored = m_settings->text(QLatin1String(kScanGapKey)).toInt(&ok);
    // Accepts 0 to 1000, where 0 turns the scanner timing off in TillKeyFilter. "-5", "2000",
    // "abc" and an empty value give the default.
    return ok && stored >= 0 && stored <= 1000 ? stored : kScanGapMs;
}

void TillModel::addProduct(const Product &product)
{
    // Goods sold by measure are weighed first; a scale's label brings its own weight.
    if (product.soldByMeasure()) {
        if (!m_quantityForm.isOpen())
            m_quantityForm.startAdd(product);
        return;
    }
    m_cart.add(product);
    hideLastSale();
}

void TillModel::clearCart()
{
    m_cart.clear();
    m_mpesa.closePhone();
    m_mpesa.closePicker();
    m_payments.reset();
    forgetSaleTaxPin();
    hideLastSale();
    m_held.dismissNotice();
}

void TillModel::hideLastSale()
{
    if (!m_lastSaleShown)
        return;
    m_lastSaleShown = false;
    Q_EMIT lastSaleChanged();
}

QVariant TillModel::customer() const { return m_customer ? QVariant(*m_customer) : QVariant(); }

void TillModel::setCustomer(const QVariant &customer)
{
    std::optional<QVariantMap> next;
    if (customer.isValid() && !customer.isNull()) {
        const QVariantMap map = customer.toMap();
        if (!map.isEmpty())
            next = map;
    }
    if (next == m_customer)
        return;
    const auto idOf = [](const std::optional<QVariantMap> &map) { return map ? map->value(QStringLiteral("id")).toString() : QString(); };
    // A PIN given for one buyer is not the next one's.
    if (!m_customer || !next || idOf(next) != idOf(m_customer))
        m_saleTaxPin.reset();
    m_customer = next;
    m_mpesa.setCustomerPhone(m_customer ? m_customer->value(QStringLiteral("phone")).toString() : QString());
    Q_EMIT customerChanged();
}

QString TillModel::customerTaxPin() const
{
    if (m_saleTaxPin)
        return *m_saleTaxPin;
    return m_customer ? m_customer->value(QStringLiteral("tax_pin")).toString().trimmed() : QString();
}

bool TillModel::openDrawer()
{
    if (!m_printing.canOpenDrawer()) {
        setError(tr("Opening the drawer needs a receipt printer with its cash drawer set. Choose one in the printer settings."));
        return false;
    }
    if (!m_discountForm.can(permission::kOpenDrawer)) {
        if (CashierOnDuty *duty = CashierOnDuty::instance(); duty && duty->onDuty()) {
            Q_EMIT drawerApprovalRequested();
            return false;
        }
        setError(tr("Your role cannot open the drawer without a sale. Ask a manager or the owner."));
        return false;
    }
    pulseDrawer();
    return true;
}

void TillModel::openDrawerApproved()
{
    if (m_printing.canOpenDrawer())
        pulseDrawer();
}

void TillModel::pulseDrawer()
{
    m_printing.openDrawer();
    if (m_store) {
        try {
            m_store->recordDrawerOpen();
        } catch (const std::exception &error) {
            // The drawer is open by now; the log's failure is told, not hidden.
            setError(tendaro::errorText(error));
            return;
        }
    }
    setError({});
    if (Shell *shell = Shell::instance(); shell && shell->toasts())
        shell->toasts()->show(tr("Cash drawer opened"), Tone::Info);
}

bool TillModel::openQuantity(int row)
{
    if (!m_shift.usable() || m_closeForm.isOpen() || m_discountForm.isOpen() || m_taxPinForm.isOpen() || m_quantityForm.isOpen())
        return false;
    return m_quantityForm.startLine(row < 0 ? m_cart.current() : row);
}

bool TillModel::openTaxPin()
{
    if (!m_shift.usable() || m_closeForm.isOpen() || m_discountForm.isOpen() || m_taxPinForm.isOpen() || m_quantityForm.isOpen())
        return false;
    m_taxPinForm.start(customerTaxPin(), m_customer ? m_customer->value(QStringLiteral("name")).toString() : QString());
    return true;
}

void TillModel::applyTaxPin(const QString &pin, bool saveToCustomer)
{
    m_saleTaxPin = pin;
    const QString before = m_customer ? m_customer->value(QStringLiteral("tax_pin")).toString().trimmed() : QString();
    // Only a PIN is kept on the record: an empty one leaves this sale without.
    if (m_customer && saveToCustomer && !pin.isEmpty() && pin != before) {
        m_customer->insert(QStringLiteral("tax_pin"), pin);
        saveCustomerTaxPin(m_customer->value(QStringLiteral("id")).toString(), pin, before);
    }
    Q_EMIT customerChanged();
}

QCoro::Task<> TillModel::saveCustomerTaxPin(QString customerId, QString pin, QString before)
{
    QPointer<TillModel> self(this);
    QPointer<ShopStore> store = m_store;
    if (!store || customerId.isEmpty())
        co_return;
    QJsonObject changes;
    changes.insert(QLatin1String("tax_pin"), pin);
    QString failure;
    try {
        co_await store->updateCustomer(customerId, changes);
        co_return;
    } catch (...) {
        failure = tendaro::errorText(std::current_exception());
    }
    if (!self)
        co_return;
    // The sale keeps the PIN; the record keeps what it had.
    const QString key = QStringLiteral("tax_pin");
    if (m_customer && m_customer->value(QStringLiteral("id")).toString() == customerId && m_customer->value(key).toString() == pin) {
        m_customer->insert(key, before);
        Q_EMIT customerChanged();
    }
    setError(tr("The KRA PIN was not saved to the customer: %1").arg(failure));
}

void TillModel::forgetSaleTaxPin()
{
    if (!m_saleTaxPin)
        return;
    m_saleTaxPin.reset();
    Q_EMIT customerChanged();
}

void TillModel::charge() { chargeNow(); }

QCoro::Task<> TillModel::chargeNow()
{
    QPointer<TillModel> self(this);
    // A discount given within the limit can grow past it as lines go.
    if (m_checkout.canCharge()) {
        m_discountProblem = m_discountForm.cartProblem();
        if (!m_discountProblem.isEmpty()) {
            setError(m_discountProblem);
            co_return;
        }
    }
    const std::optional<ChargedSale> charged = co_await m_checkout.charge(m_customer, m_saleTaxPin);
    if (!self || !charged)
        co_return;
    forgetSaleTaxPin();
    ReceiptShop shop = m_business ? ReceiptShop::of(*m_business) : ReceiptShop();
    if (m_cashier)
        shop.cashier = displayName(m_cashier->full_name, m_cashier->name, QString());
    // On a till taken over by PIN, the receipt names the cashier on duty.
    if (const CashierOnDuty *duty = CashierOnDuty::instance(); duty && duty->onDuty() && duty->desk())
        shop.cashier = duty->desk()->memberName();
    m_lastSale = charged->sale;
    m_lastSaleShown = true;
    m_printing.setReceipt(receiptFor(*charged, shop));
    Q_EMIT lastSaleChanged();
    Q_EMIT saleCompleted();
    // The next customer's first scan goes to the search, wherever the
    // keyboard was (an amount field that the reset removed, say).
    Q_EMIT focusSearchRequested();
    // The header counts what waits to sync.
    if (m_shop)
        m_shop->refreshPending();
    m_search.reloadProducts(false);
}

QCoro::Task<> TillModel::checkReference(int row, QString code)
{
    QPointer<TillModel> self(this);
    QPointer<ShopStore> store = m_store;
    if (!store)
        co_return;
    std::optional<Sale> earlier;
    try {
        earlier = co_await store->saleWithPaymentReference(code);
    } catch (...) {
        co_return; // only a warning: a failed look-up says nothing
    }
    // The row may have changed while the store looked.
    if (!self || !earlier || row >= m_payments.count() || m_payments.rows().at(row).reference != code)
        co_return;
    m_payments.setReferenceWarning(row, tr("This M-Pesa code was already used on sale %1").arg(displayNumber(*earlier)));
}

QString TillModel::lastSaleLine() const
{
    if (!m_lastSale)
        return {};
    const QString customer = !m_lastSale->customer_name.isEmpty() ? m_lastSale->customer_name : tr("Walk-in");
    return tr("Receipt %1 · %2").arg(displayNumber(*m_lastSale), customer);
}

QString TillModel::lastSaleTotal() const
{
    return m_lastSale ? formatKes(toNumber(QJsonValue(m_lastSale->total)), displayLocale()) : QString();
}

QVariantMap TillModel::lastSaleKra() const
{
    return etimsLook(m_lastSale ? m_lastSale->etims : EtimsStatus()).toMap();
}

QCoro::Task<> TillModel::rereadLastSale()
{
    QPointer<TillModel> self(this);
    QPointer<ShopStore> store = m_store;
    if (!store || !m_lastSale || !m_lastSaleShown)
        co_return;
    const QString key = m_lastSale->client_local_id;
    std::optional<Sale> stored;
    try {
        stored = co_await store->findSale(key);
    } catch (...) {
        co_return; // the panel keeps what it showed
    }
    if (!self || !stored || !m_lastSale || m_lastSale->client_local_id != key || stored->etims == m_lastSale->etims)
        co_return;
    m_lastSale->etims = stored->etims;
    Q_EMIT lastSaleChanged();
}

void TillModel::openCloseShift()
{
    const std::optional<Shift> shift = m_shift.shift();
    if (m_shift.status() != QLatin1String("open") || !shift)
        return;
    m_closeForm.setHeldSales(m_held.heldHereRows());
    m_closeForm.start(shift->id);
    Q_EMIT closeShiftRequested();
}

void TillModel::setHelpOpen(bool open)
{
    if (open == m_helpOpen)
        return;
    m_helpOpen = open;
    Q_EMIT helpOpenChanged();
}

QVariantList TillModel::shortcuts() const { return TillKeymap::help(); }

QVariantMap TillModel::keyHints() const { return TillKeymap::hints(); }

bool TillModel::openDiscount(int mode, int row)
{
    if (!m_shift.usable() || m_closeForm.isOpen() || m_taxPinForm.isOpen() || m_quantityForm.isOpen())
        return false;
    return m_discountForm.start(mode, row);
}

int TillModel::mpesaRowFor(int row)
{
    if (row >= 0)
        return row;
    row = m_mpesa.openMpesaRow();
    if (row < 0 && m_payments.count() == 1 && !m_payments.rows().first().locked && !m_payments.waiting()) {
        m_payments.setMethod(0, QStringLiteral("mpesa"));
        row = 0;
    }
    return row;
}

bool TillModel::requestMpesa(int row)
{
    if (!m_shift.usable() || m_cart.isEmpty())
        return false;
    return m_mpesa.openRequest(mpesaRowFor(row));
}

bool TillModel::pickMpesaPayment(int row)
{
    if (!m_shift.usable())
        return false;
    return m_mpesa.openPicker(mpesaRowFor(row));
}

bool TillModel::handleKey(int key, int modifiers, const QString &text, bool inTextField)
{
    if (!m_shift.usable() || m_closeForm.isOpen() || m_discountForm.isOpen() || m_taxPinForm.isOpen() || m_mpesa.phoneOpen()
        || m_mpesa.pickerOpen() || m_quantityForm.isOpen() || m_held.holdOpen() || m_held.listOpen())
        return false;
    int digit = -1;
    const std::optional<TillKeymap::Command> command = TillKeymap::commandFor(key, modifiers, text, inTextField, &digit);
    if (!command)
        return false;
    switch (*command) {
    case TillKeymap::Command::FocusSearch:
        Q_EMIT focusSearchRequested();
        return true;
    case TillKeymap::Command::TopProduct:
        m_search.addByKeyHint(digit);
        return true;
    case TillKeymap::Command::Cash:
        m_payments.setMethod(0, QStringLiteral("cash"));
        return true;
    case TillKeymap::Command::Mpesa:
        m_payments.setMethod(0, QStringLiteral("mpesa"));
        return true;
    case TillKeymap::Command::AddPayment:
        m_payments.addRow();
        return true;
    case TillKeymap::Command::Charge:
        charge();
        return true;
    case TillKeymap::Command::RemoveLastLine:
        m_cart.removeLast();
        return true;
    case TillKeymap::Command::ClearCart:
        clearCart();
        return true;
    case TillKeymap::Command::LineDiscount:
        return openDiscount(DiscountForm::LineDiscount);
    case TillKeymap::Command::CartDiscount:
        return openDiscount(DiscountForm::CartDiscount);
    case TillKeymap::Command::PriceOverride:
        return openDiscount(DiscountForm::PriceOverride);
    case TillKeymap::Command::TaxPin:
        return openTaxPin();
    case TillKeymap::Command::ChooseLine:
        m_cart.moveCurrent(key == Qt::Key_Up ? -1 : 1);
        return !m_cart.isEmpty();
    case TillKeymap::Command::Escape:
        if (m_helpOpen) {
            setHelpOpen(false);
            return true;
        }
        if (!m_search.searchText().isEmpty()) {
            m_search.clearSearch();
            return true;
        }
        return false;
    case TillKeymap::Command::ToggleHelp:
        setHelpOpen(!m_helpOpen);
        return true;
    case TillKeymap::Command::FullScreen:
        return false; // the window's
    case TillKeymap::Command::XReport:
        Q_EMIT xReportRequested();
        return true;
    case TillKeymap::Command::Returns:
        Q_EMIT navigate(QStringLiteral("/pos/returns"));
        return true;
    case TillKeymap::Command::RequestMpesa:
        requestMpesa();
        return true;
    case TillKeymap::Command::MpesaPayments:
        pickMpesaPayment();
        return true;
    case TillKeymap::Command::SwitchCashier:
        Q_EMIT switchCashierRequested();
        return true;
    case TillKeymap::Command::OpenDrawer:
        openDrawer();
        return true;
    case TillKeymap::Command::LineQuantity:
        return openQuantity();
    case TillKeymap::Command::HeldSales:
        m_held.openList();
        return true;
    case TillKeymap::Command::HoldSale:
        return m_held.startHold();
    }
    return false;
}

} // namespace tendaro
