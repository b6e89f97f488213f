#pragma once

#include "CartModel.h"
#include "CloseShiftForm.h"
#include "DiscountForm.h"
#include "HeldSales.h"
#include "MpesaTill.h"
#include "PaymentRows.h"
#include "QuantityForm.h"
#include "ShiftModel.h"
#include "TaxPinForm.h"
#include "TillCheckout.h"
#include "TillPrinting.h"
#include "TillSearch.h"
#include "records/Business.h"
#include "records/Sale.h"
#include "records/User.h"
#include "shell/Tone.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace tendaro {

class BusinessProvider;
class AuthProvider;
class KeyValueSettings;
class ShopProvider;
class ShopStore;

// The till the screen binds to: the header, the cart and payment rows, the
// customer, the last sale, the shift and the keyboard, wired to the search
// (products and tiles), the checkout (the charge) and the printing (the last
// receipt) it holds. The screen forwards input to it.
class TillModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tendaro::CartModel *cart READ cart CONSTANT)
    // The till's keys for the shortcut help, and the key beside each button.
    Q_PROPERTY(QVariantList shortcuts READ shortcuts CONSTANT)
    Q_PROPERTY(QVariantMap keyHints READ keyHints CONSTANT)
    Q_PROPERTY(tendaro::PaymentRows *payments READ payments CONSTANT)
    Q_PROPERTY(tendaro::TillSearch *search READ search CONSTANT)
    Q_PROPERTY(tendaro::TillCheckout *checkout READ checkout CONSTANT)
    Q_PROPERTY(tendaro::TillPrinting *printing READ printing CONSTANT)
    Q_PROPERTY(tendaro::ShiftModel *shift READ shift CONSTANT)
    Q_PROPERTY(tendaro::CloseShiftForm *closeForm READ closeForm CONSTANT)
    Q_PROPERTY(tendaro::DiscountForm *discountForm READ discountForm CONSTANT)
    Q_PROPERTY(tendaro::TaxPinForm *taxPinForm READ taxPinForm CONSTANT)
    Q_PROPERTY(tendaro::MpesaTill *mpesa READ mpesa CONSTANT)
    Q_PROPERTY(tendaro::QuantityForm *quantityForm READ quantityForm CONSTANT)
    Q_PROPERTY(tendaro::HeldSales *held READ held CONSTANT)

    Q_PROPERTY(QString businessName READ businessName NOTIFY businessChanged)
    Q_PROPERTY(QStringList businessNames READ businessNames NOTIFY businessChanged)
    Q_PROPERTY(int businessIndex READ businessIndex NOTIFY businessChanged)

    Q_PROPERTY(bool syncVisible READ syncVisible NOTIFY syncChanged)
    Q_PROPERTY(QString syncText READ syncText NOTIFY syncChanged)
    Q_PROPERTY(tendaro::Tone::Value syncTone READ syncTone NOTIFY syncChanged)
    Q_PROPERTY(QString syncTooltip READ syncTooltip NOTIFY syncChanged)
    Q_PROPERTY(bool syncing READ syncing NOTIFY syncChanged)

    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)

    Q_PROPERTY(QVariant customer READ customer WRITE setCustomer NOTIFY customerChanged)
    // The KRA PIN the next sale carries: one given for it, else the customer's.
    Q_PROPERTY(QString customerTaxPin READ customerTaxPin NOTIFY customerChanged)

    Q_PROPERTY(bool lastSaleVisible READ lastSaleVisible NOTIFY lastSaleChanged)
    Q_PROPERTY(QString lastSaleLine READ lastSaleLine NOTIFY lastSaleChanged)
    Q_PROPERTY(QString lastSaleTotal READ lastSaleTotal NOTIFY lastSaleChanged)
    // Where KRA's invoice of the last sale stands, {text, detail, tone}; read
    // again after each sync, which brings the service's word.
    Q_PROPERTY(QVariantMap lastSaleKra READ lastSaleKra NOTIFY lastSaleChanged)

    Q_PROPERTY(bool helpOpen READ helpOpen WRITE setHelpOpen NOTIFY helpOpenChanged)

public:
    // Keys closer together than this, ending in Enter, come from a scanner.
    static constexpr auto kScanGapKey = "tendaro-pos-scan-gap-ms";
    static constexpr int kScanGapMs = 40;

    // Made by the screen: wired to the running application's holders.
    explicit TillModel(QObject *parent = nullptr);
    ~TillModel() override;

    // Wiring for tests and benchmarks, in place of the application's holders.
    void setStore(ShopStore *store);
    void setBusiness(const std::optional<Business> &business, const QString &businessId);
    void setBusinessList(const QList<Business> &businesses);
    void setCashier(const std::optional<User> &user);
    void setSettings(KeyValueSettings *settings);
    void setPrinter(std::unique_ptr<ReceiptPrinter> printer) { m_printing.setPrinter(std::move(printer)); }
    void setShop(ShopProvider *shop);
    void setLookupDelay(int ms) { m_search.setLookupDelay(ms); }
    // What the signed-in user may do; by default the session's permissions
    // (everything while there is no answer).
    void setPermissionCheck(DiscountForm::PermissionCheck can) { m_discountForm.setPermissionCheck(std::move(can)); }
    // Starts the product list load and the shift check.
    Q_INVOKABLE void open();

    CartModel *cart() { return &m_cart; }
    PaymentRows *payments() { return &m_payments; }
    TillSearch *search() { return &m_search; }
    TillCheckout *checkout() { return &m_checkout; }
    TillPrinting *printing() { return &m_printing; }
    ShiftModel *shift() { return &m_shift; }
    CloseShiftForm *closeForm() { return &m_closeForm; }
    DiscountForm *discountForm() { return &m_discountForm; }
    TaxPinForm *taxPinForm() { return &m_taxPinForm; }
    MpesaTill *mpesa() { return &m_mpesa; }
    QuantityForm *quantityForm() { return &m_quantityForm; }
    // The quantity dialog on a line, -1 for the current one.
    Q_INVOKABLE bool openQuantity(int row = -1);
    HeldSales *held() { return &m_held; }
    // "Request payment" and the picker of payments to the shop for a row, -1
    // for the first M-Pesa row (the only row made M-Pesa when it is cash).
    Q_INVOKABLE bool requestMpesa(int row = -1);
    Q_INVOKABLE bool pickMpesaPayment(int row = -1);

    QString businessName() const;
    QStringList businessNames() const;
    int businessIndex() const;
    Q_INVOKABLE void chooseBusiness(int index);

    bool syncVisible() const;
    QString syncText() const;
    Tone::Value syncTone() const; // Error, Warning or Plain
    QString syncTooltip() const;
    bool syncing() const;
    Q_INVOKABLE void syncNow();

    QString errorText() const { return m_error; }

    QVariant customer() const;
    // A customer record's fields (id, server_id, name …), or nothing for a walk-in sale.
    void setCustomer(const QVariant &customer);
    QString customerTaxPin() const;
    // The KRA PIN dialog for the sale's buyer, walk-in or chosen.
    Q_INVOKABLE bool openTaxPin();

    bool lastSaleVisible() const { return m_lastSale.has_value() && m_lastSaleShown; }
    std::optional<Sale> lastSale() const { return m_lastSale; }
    std::optional<ReceiptData> receipt() const { return m_printing.receipt(); }
    QString lastSaleLine() const;
    QString lastSaleTotal() const;
    QVariantMap lastSaleKra() const;
    // The last sale as the store now keeps it (its KRA state from the pull).
    QCoro::Task<> rereadLastSale();

    bool helpOpen() const { return m_helpOpen; }
    void setHelpOpen(bool open);

    // The scanner's code and the too fast keys, from the key filter.
    void scan(const QString &code) { m_search.scan(code); }
    void typeIntoSearch(const QString &text) { m_search.typeIntoSearch(text); }
    // 0 turns scan detection off.
    int scanGapMs() const;
    Q_INVOKABLE void clearCart();
    Q_INVOKABLE void charge();
    Q_INVOKABLE void openCloseShift();
    // The discount dialog (a DiscountForm::Mode) for a line, -1 for the current one, or the cart.
    Q_INVOKABLE bool openDiscount(int mode, int row = -1);
    // Ctrl+D: the cash drawer opens with no sale, for those with the right;
    // a member on duty without it asks a manager (drawerApprovalRequested).
    Q_INVOKABLE bool openDrawer();
    // A manager approved it: the drawer opens this once.
    Q_INVOKABLE void openDrawerApproved();

    // A key press from the screen; true when it was a shortcut and acted
    // (so it goes no further). inTextField: the focus is in a text field.
    QVariantList shortcuts() const;
    QVariantMap keyHints() const;
    Q_INVOKABLE bool handleKey(int key, int modifiers, const QString &text, bool inTextField);

    // The charge as a coroutine, for those that wait for the sale.
    QCoro::Task<> chargeNow();

Q_SIGNALS:
    void businessChanged();
    void syncChanged();
    void errorChanged();
    void customerChanged();
    void lastSaleChanged();
    void helpOpenChanged();
    // The search field takes the focus (and selects its text).
    void focusSearchRequested();
    // Text went into the search field from elsewhere: focus it, the cursor at the end.
    void searchTyped();
    // A print dialog closed: the window and the search take the keyboard back.
    void printDialogClosed();
    void closeShiftRequested();
    // The X report key: the day so far, in a dialog.
    void xReportRequested();
    // F12: the lock screen, for another cashier to take over.
    void switchCashierRequested();
    void drawerApprovalRequested();
    void navigate(const QString &path);
    // A sale was saved; the receipt is ready.
    void saleCompleted();

private:
    void attachToApplication();
    void onBusinessChanged();
    void setError(const QString &text);
    void addProduct(const Product &product);
    void hideLastSale();
    void applyTaxPin(const QString &pin, bool saveToCustomer);
    QCoro::Task<> saveCustomerTaxPin(QString customerId, QString pin, QString before);
    void forgetSaleTaxPin();
    int mpesaRowFor(int row);
    void pulseDrawer();
    void wireHeldSales();

    CartModel m_cart;
    PaymentRows m_payments;
    ShiftModel m_shift;
    CloseShiftForm m_closeForm;
    DiscountForm m_discountForm{m_cart};
    TaxPinForm m_taxPinForm;
    TillSearch m_search{m_cart};
    TillCheckout m_checkout{m_cart, m_payments, m_shift};
    TillPrinting m_printing;
    MpesaTill m_mpesa{m_payments};
    QuantityForm m_quantityForm{m_cart};
    HeldSales m_held{m_cart};

    QPointer<ShopStore> m_store;
    QPointer<ShopProvider> m_shop;
    QString m_syncStatus;
    QPointer<KeyValueSettings> m_settings;
    QCoro::Task<> checkReference(int row, QString code);
    std::optional<Business> m_business;
    QString m_businessId;
    QList<Business> m_businesses;
    std::function<void(const QString &)> m_select;
    std::optional<User> m_cashier;
    bool m_opened = false;

    QString m_error;
    QString m_discountProblem; // the error line's text when it is about a discount
    std::optional<QVariantMap> m_customer;
    std::optional<QString> m_saleTaxPin; // given for this sale alone, in place of the customer's

    std::optional<Sale> m_lastSale;
    bool m_lastSaleShown = false;
    bool m_helpOpen = false;
};

} // namespace tendaro
