#pragma once

#include "CartModel.h"
#include "CloseShiftForm.h"
#include "PaymentRows.h"
#include "ProductTileModel.h"
#include "Receipt.h"
#include "ReceiptPrinter.h"
#include "ShiftModel.h"
#include "platform/LatestAnswer.h"
#include "records/Business.h"
#include "records/Customer.h"
#include "records/Product.h"
#include "records/Sale.h"
#include "records/User.h"
#include "shell/Tone.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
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

// The till: the product list, search and barcode entry, the tiles, the
// cart, the payment rows, the charge with its receipt, the shift status and
// the keyboard. The screen binds to it and forwards input.
class TillModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tendaro::CartModel *cart READ cart CONSTANT)
    // The till's keys for the shortcut help, and the key beside each button.
    Q_PROPERTY(QVariantList shortcuts READ shortcuts CONSTANT)
    Q_PROPERTY(QVariantMap keyHints READ keyHints CONSTANT)
    Q_PROPERTY(tendaro::PaymentRows *payments READ payments CONSTANT)
    Q_PROPERTY(tendaro::ProductTileModel *topTiles READ topTiles CONSTANT)
    Q_PROPERTY(tendaro::ProductTileModel *moreTiles READ moreTiles CONSTANT)
    Q_PROPERTY(tendaro::ShiftModel *shift READ shift CONSTANT)
    Q_PROPERTY(tendaro::CloseShiftForm *closeForm READ closeForm CONSTANT)

    Q_PROPERTY(QString businessName READ businessName NOTIFY businessChanged)
    Q_PROPERTY(QStringList businessNames READ businessNames NOTIFY businessChanged)
    Q_PROPERTY(int businessIndex READ businessIndex NOTIFY businessChanged)

    Q_PROPERTY(bool syncVisible READ syncVisible NOTIFY syncChanged)
    Q_PROPERTY(QString syncText READ syncText NOTIFY syncChanged)
    Q_PROPERTY(tendaro::Tone::Value syncTone READ syncTone NOTIFY syncChanged)
    Q_PROPERTY(QString syncTooltip READ syncTooltip NOTIFY syncChanged)
    Q_PROPERTY(bool syncing READ syncing NOTIFY syncChanged)

    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchChanged)
    Q_PROPERTY(bool lookupActive READ lookupActive NOTIFY searchChanged)
    Q_PROPERTY(bool lookupLoading READ lookupLoading NOTIFY searchChanged)
    Q_PROPERTY(QStringList categories READ categories NOTIFY tilesChanged)
    Q_PROPERTY(QString selectedCategory READ selectedCategory WRITE setSelectedCategory NOTIFY tilesChanged)
    Q_PROPERTY(QString sectionTitle READ sectionTitle NOTIFY tilesChanged)
    Q_PROPERTY(QString shownText READ shownText NOTIFY tilesChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY tilesChanged)
    Q_PROPERTY(QString emptyHint READ emptyHint NOTIFY tilesChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)

    Q_PROPERTY(QVariant customer READ customer WRITE setCustomer NOTIFY customerChanged)

    Q_PROPERTY(QString totalText READ totalText NOTIFY checkoutChanged)
    Q_PROPERTY(bool dueVisible READ dueVisible NOTIFY checkoutChanged)
    Q_PROPERTY(QString dueLabel READ dueLabel NOTIFY checkoutChanged)
    Q_PROPERTY(QString dueText READ dueText NOTIFY checkoutChanged)
    // Tone::Error while money is due, Tone::Success for change.
    Q_PROPERTY(int dueTone READ dueTone NOTIFY checkoutChanged)
    Q_PROPERTY(QString chargeText READ chargeText NOTIFY checkoutChanged)
    Q_PROPERTY(bool canCharge READ canCharge NOTIFY checkoutChanged)
    Q_PROPERTY(bool charging READ charging NOTIFY checkoutChanged)

    Q_PROPERTY(bool lastSaleVisible READ lastSaleVisible NOTIFY lastSaleChanged)
    Q_PROPERTY(QString lastSaleLine READ lastSaleLine NOTIFY lastSaleChanged)
    Q_PROPERTY(QString lastSaleTotal READ lastSaleTotal NOTIFY lastSaleChanged)
    Q_PROPERTY(bool autoPrint READ autoPrint WRITE setAutoPrint NOTIFY autoPrintChanged)
    Q_PROPERTY(QString printButtonText READ printButtonText NOTIFY autoPrintChanged)
    Q_PROPERTY(bool canChoosePrinter READ canChoosePrinter NOTIFY autoPrintChanged)
    // Why the last receipt did not reach the receipt printer; the sale stands.
    Q_PROPERTY(QString printProblem READ printProblem NOTIFY printProblemChanged)

    Q_PROPERTY(bool helpOpen READ helpOpen WRITE setHelpOpen NOTIFY helpOpenChanged)

public:
    static constexpr int kPageSize = 200;
    static constexpr int kLookupLimit = 25;
    static constexpr int kLookupDelayMs = 250;
    static constexpr int kAutoPrintDelayMs = 50;
    static constexpr int kTopTiles = 10;
    static constexpr int kBestSellerDays = 30;
    static constexpr auto kAutoPrintKey = "tendaro-pos-auto-print";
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
    void setPrinter(std::unique_ptr<ReceiptPrinter> printer);
    void setShop(ShopProvider *shop);
    void setLookupDelay(int ms) { m_lookupTimer.setInterval(ms); }
    // Starts the product list load and the shift check.
    Q_INVOKABLE void open();

    CartModel *cart() { return &m_cart; }
    PaymentRows *payments() { return &m_payments; }
    ProductTileModel *topTiles() { return &m_topTiles; }
    ProductTileModel *moreTiles() { return &m_moreTiles; }
    ShiftModel *shift() { return &m_shift; }
    CloseShiftForm *closeForm() { return &m_closeForm; }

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

    const QList<Product> &products() const { return m_products; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    bool lookupActive() const;
    bool lookupLoading() const;
    bool lookupFailed() const;
    QStringList categories() const { return m_categories; }
    QString selectedCategory() const { return m_category; }
    void setSelectedCategory(const QString &category);
    QString sectionTitle() const;
    QString shownText() const;
    QString emptyTitle() const;
    QString emptyHint() const;
    QString errorText() const { return m_error; }

    QVariant customer() const;
    // A customer record's fields (id, server_id, name …), or nothing for a walk-in sale.
    void setCustomer(const QVariant &customer);

    QString totalText() const;
    bool dueVisible() const;
    QString dueLabel() const;
    QString dueText() const;
    int dueTone() const;
    QString chargeText() const;
    bool canCharge() const;
    bool charging() const { return m_charging; }

    bool lastSaleVisible() const { return m_lastSale.has_value() && m_lastSaleShown; }
    std::optional<Sale> lastSale() const { return m_lastSale; }
    std::optional<ReceiptData> receipt() const { return m_receipt; }
    QString lastSaleLine() const;
    QString lastSaleTotal() const;
    bool autoPrint() const;
    // Receipts go to a system printer, so the print dialog can choose another.
    bool canChoosePrinter() const;
    void setAutoPrint(bool on);
    QString printButtonText() const;

    bool helpOpen() const { return m_helpOpen; }
    void setHelpOpen(bool open);

    // Enter in the search field: a barcode first, then the single result.
    Q_INVOKABLE void submitSearch();
    // A code read by the scanner, wherever the focus was: looked up as a barcode.
    Q_INVOKABLE void scan(const QString &code);
    // Keys that came too fast for a person but without Enter: text for the
    // search field, never shortcuts.
    Q_INVOKABLE void typeIntoSearch(const QString &text);
    // 0 turns scan detection off.
    int scanGapMs() const;
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void addTile(const QString &productId);
    // The top tile with this key hint, "1".."9" and "0".
    Q_INVOKABLE bool addByKeyHint(int digit);
    Q_INVOKABLE void clearCart();
    Q_INVOKABLE void charge();
    Q_INVOKABLE void printReceipt();
    // "Choose printer…": the system print dialog this once.
    Q_INVOKABLE void printReceiptChoosing();
    QString printProblem() const { return m_printProblem; }
    Q_INVOKABLE void openCloseShift();

    // A key press from the screen; true when it was a shortcut and acted
    // (so it goes no further). inTextField: the focus is in a text field.
    QVariantList shortcuts() const;
    QVariantMap keyHints() const;
    Q_INVOKABLE bool handleKey(int key, int modifiers, const QString &text, bool inTextField);

    // The charge as a coroutine, for those that wait for the sale.
    QCoro::Task<> chargeNow();
    // The product list load, for those that wait for it.
    // After a sale only the stock changed: the categories stay as they are
    // (a local store asks the server for them).
    QCoro::Task<> reloadProducts(bool withCategories = true);

Q_SIGNALS:
    void businessChanged();
    void syncChanged();
    void searchChanged();
    void tilesChanged();
    void errorChanged();
    void customerChanged();
    void checkoutChanged();
    void lastSaleChanged();
    void autoPrintChanged();
    void printProblemChanged();
    void helpOpenChanged();
    // The search field takes the focus (and selects its text).
    void focusSearchRequested();
    // Text went into the search field from elsewhere: focus it, the cursor at the end.
    void searchTyped();
    // A print dialog closed: the window and the search take the keyboard back.
    void printDialogClosed();
    void closeShiftRequested();
    void navigate(const QString &path);
    // A sale was saved; the receipt is ready.
    void saleCompleted();

private:
    void attachToApplication();
    void onBusinessChanged();
    void setError(const QString &text);
    void refreshTiles();
    void refreshCategories();
    QCoro::Task<> reloadCategories();
    QCoro::Task<> loadCategoryProducts();
    void scheduleLookup();
    void runLookup();
    void addProduct(const Product &product);
    void hideLastSale();
    void schedulePrint();
    QCoro::Task<> enterSearch(QString text, std::optional<Product> single);
    std::optional<Customer> customerRecord() const;

    CartModel m_cart;
    PaymentRows m_payments;
    ProductTileModel m_topTiles{m_cart, true};
    ProductTileModel m_moreTiles{m_cart, false};
    ShiftModel m_shift;
    CloseShiftForm m_closeForm;

    QPointer<ShopStore> m_store;
    QPointer<ShopProvider> m_shop;
    QString m_syncStatus;
    QPointer<KeyValueSettings> m_settings;
    std::unique_ptr<ReceiptPrinter> m_printer;
    // Made from the receipt printer settings while they choose one.
    std::unique_ptr<ReceiptPrinter> m_receiptPrinter;
    QString m_printProblem;
    QCoro::Task<> checkReference(int row, QString code);
    ReceiptPrinter *currentPrinter();
    void sendToPrinter(const ReceiptData &receipt);
    void setPrintProblem(const QString &problem);
    std::optional<Business> m_business;
    QString m_businessId;
    QList<Business> m_businesses;
    std::function<void(const QString &)> m_select;
    std::optional<User> m_cashier;
    bool m_opened = false;

    QList<Product> m_products;
    // Every category of the business (the store's list), beside those of the
    // products loaded: a large shop's first page holds only a few.
    QStringList m_knownCategories;
    // The chosen category's products from the whole catalogue, once answered.
    QList<Product> m_categoryProducts;
    bool m_categoryLoaded = false;
    LatestAnswer m_categorySeq;
    LatestAnswer m_listSeq;
    QStringList m_categories;
    QString m_category;

    QString m_searchText;
    QString m_lookupTerm;
    QList<Product> m_lookupItems;
    std::optional<QString> m_lookupError;
    LatestAnswer m_lookupSeq;
    QTimer m_lookupTimer;

    QString m_error;
    std::optional<QVariantMap> m_customer;
    bool m_charging = false;

    std::optional<Sale> m_lastSale;
    bool m_lastSaleShown = false;
    std::optional<ReceiptData> m_receipt;
    LatestAnswer m_receiptSeq;
    quint64 m_autoPrinted = 0;
    bool m_helpOpen = false;
};

} // namespace tendaro
