#include "TillFixture.h"
#include "support/StubShopStore.h"
#include "support/TsCatalogue.h"

#include <QCoroSignal>
#include <QRandomGenerator>

using namespace tendaro;
using namespace tendaro::testing;

using Limits = QMap<QString, int>;

namespace {

Business shop(const QString &role, const QMap<QString, int> &limits = {}, bool vatRegistered = false)
{
    Business business;
    business.id = QStringLiteral("b1");
    business.name = QStringLiteral("Duka la Mama");
    business.role = role;
    business.discount_limits = limits;
    business.vat_registered = vatRegistered;
    return business;
}

QString role(const CartModel &cart, int row, int role) { return cart.data(cart.index(row), role).toString(); }

// Sukari 1kg × 2 (band B, 330.00) and Mandazi × 3 (band A, 30.00).
struct Basket
{
    TillFixture f;
    TillModel *till = nullptr;
    explicit Basket(const QString &cashierRole = {}, const QMap<QString, int> &limits = {}, bool vatRegistered = false)
    {
        f.product("Sukari 1kg", "165.00", 10, {{"vat_band", "B"}});
        f.product("Mandazi", "10.00", 50, {{"vat_band", "A"}});
        till = &f.open();
        till->setBusiness(shop(cashierRole, limits, vatRegistered), QStringLiteral("b1"));
        // The tiles go by name: Mandazi is 1, Sukari 2.
        for (int hint : {2, 1, 2, 1, 1})
            till->search()->addByKeyHint(hint);
    }
    CartModel &cart() { return *till->cart(); }
    DiscountForm &form() { return *till->discountForm(); }
    // Opens the dialog and types as the cashier does.
    bool give(int mode, int row, const QString &typed, const QString &reason = {})
    {
        if (!till->openDiscount(mode, row))
            return false;
        form().setValue(typed);
        form().setReason(reason);
        return form().submit();
    }
};

class Gate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void released();
};

// A store that keeps what the till handed it and holds sales when told.
class KeepingStore : public StubShopStore
{
public:
    QList<Product> products;
    QList<SaleInput> inputs;
    bool hold = false;
    Gate gate;
    QCoro::Task<Page<Product>> listProducts(ListQuery) override { co_return Page<Product>{products, {}}; }
    QCoro::Task<std::optional<Product>> getByBarcode(QString barcode) override
    {
        for (const Product &product : std::as_const(products)) {
            if (product.barcode == barcode)
                co_return product;
        }
        co_return std::nullopt;
    }
    QCoro::Task<Sale> createSale(SaleInput input) override
    {
        inputs.append(input);
        if (hold)
            co_await qCoro(&gate, &Gate::released);
        Sale sale;
        sale.id = sale.client_local_id = QStringLiteral("sale-%1").arg(inputs.size());
        co_return sale;
    }
    QCoro::Task<std::optional<Shift>> currentShift() override { throw NeedsConnectionError(); }
};

} // namespace

// Discounts and price overrides at the till: what they take off, who may
// give them, and what the sale carries.
class tst_TillDiscounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installEnglishPlurals(); }

    void eachDiscountPricesTheCart_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("sukariAmount"); // the row's amount after its own discount
        QTest::addColumn<QString>("sukariBadge");
        QTest::addColumn<QString>("sukariPrice");
        const QString list = "165.00 each";
        QTest::newRow("line percent") << int(DiscountForm::LineDiscount) << "10%" << "KES 327.00" << "297.00" << "−10 %" << list;
        QTest::newRow("line, a fraction of a percent") << int(DiscountForm::LineDiscount) << "12.5 %" << "KES 318.75"
                                                       << "288.75" << "−12.5 %" << list;
        QTest::newRow("line amount") << int(DiscountForm::LineDiscount) << "5" << "KES 355.00" << "325.00" << "−KES 5.00" << list;
        QTest::newRow("price override") << int(DiscountForm::PriceOverride) << "150" << "KES 330.00" << "300.00" << ""
                                        << "150.00 each, was 165.00";
        QTest::newRow("override at the list price is none") << int(DiscountForm::PriceOverride) << "165.00" << "KES 360.00"
                                                            << "330.00" << "" << list;
        QTest::newRow("cart percent") << int(DiscountForm::CartDiscount) << "10%" << "KES 324.00" << "330.00" << "" << list;
        QTest::newRow("cart amount") << int(DiscountForm::CartDiscount) << "50" << "KES 310.00" << "330.00" << "" << list;
        QTest::newRow("empty takes nothing off") << int(DiscountForm::LineDiscount) << "" << "KES 360.00" << "330.00" << "" << list;
    }
    void eachDiscountPricesTheCart()
    {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QString, total);
        QFETCH(QString, sukariAmount);
        QFETCH(QString, sukariBadge);
        QFETCH(QString, sukariPrice);
        Basket b;
        QCOMPARE(b.till->checkout()->chargeText(), QStringLiteral("Charge KES 360.00"));
        QVERIFY(b.give(mode, 0, typed, "Regular customer"));
        QVERIFY(!b.form().isOpen());
        QCOMPARE(b.till->checkout()->totalText(), total);
        QCOMPARE(b.till->checkout()->chargeText(), "Charge " + total);
        QCOMPARE(role(b.cart(), 0, CartModel::AmountTextRole), sukariAmount);
        QCOMPARE(role(b.cart(), 0, CartModel::DiscountTextRole), sukariBadge);
        QCOMPARE(role(b.cart(), 0, CartModel::PriceTextRole), sukariPrice);
        QCOMPARE(role(b.cart(), 1, CartModel::AmountTextRole), QStringLiteral("30.00"));
        // The payments follow the discounted total.
        b.till->payments()->setAmount(0, total.mid(4));
        QCOMPARE(b.till->checkout()->dueText(), QStringLiteral("KES 0.00"));
        QVERIFY(b.till->checkout()->canCharge());
        const bool cart = mode == DiscountForm::CartDiscount && !typed.isEmpty();
        QCOMPARE(b.till->checkout()->cartDiscountVisible(), cart);
        if (cart)
            QCOMPARE(b.till->checkout()->subtotalText(), QStringLiteral("KES 360.00"));
    }

    void theLimitAndTheKeysRefuseInTheDialog_data()
    {
        QTest::addColumn<QString>("cashier");
        QTest::addColumn<Limits>("limits");
        QTest::addColumn<QStringList>("denied"); // permission keys the role lacks
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error"); // empty: given
        const Limits none;
        const QString repLimit = "Discounts above 5 % need a manager or the owner.";
        const int line = DiscountForm::LineDiscount;
        const int cart = DiscountForm::CartDiscount;
        const int price = DiscountForm::PriceOverride;
        QTest::newRow("rep within the default 5 %") << "sales_rep" << none << QStringList() << line << "5%" << "";
        QTest::newRow("rep above it") << "sales_rep" << none << QStringList() << line << "10%" << repLimit;
        QTest::newRow("rep, an amount above it") << "sales_rep" << none << QStringList() << line << "17" << repLimit;
        QTest::newRow("rep, an amount within it") << "sales_rep" << none << QStringList() << line << "16.50" << "";
        QTest::newRow("rep, a price far below the list") << "sales_rep" << none << QStringList() << price << "150" << repLimit;
        QTest::newRow("rep, a price above the list") << "sales_rep" << none << QStringList() << price << "200" << "";
        QTest::newRow("rep, the cart above it") << "sales_rep" << none << QStringList() << cart << "6%" << repLimit;
        QTest::newRow("manager above the shop's 20 %")
            << "manager" << Limits{{"manager", 20}, {"sales_rep", 5}} << QStringList() << cart << "25%"
            << "Discounts above 20 % need the owner.";
        QTest::newRow("rep where a manager may not either")
            << "sales_rep" << Limits{{"manager", 10}, {"sales_rep", 5}} << QStringList() << line << "15%"
            << "Discounts above 5 % need the owner.";
        QTest::newRow("a role not listed") << "cashier" << Limits{{"manager", 20}, {"sales_rep", 5}} << QStringList()
                                           << line << "3%" << "Discounts above 0 % need a sales rep, a manager or the owner.";
        QTest::newRow("the owner, everything") << "owner" << Limits{{"manager", 1}} << QStringList() << line << "100%" << "";
        QTest::newRow("the owner, from a service without the keys") << "owner" << none << QStringList{"giveDiscount", "overridePrice"}
                                                                    << price << "1" << "";
        QTest::newRow("without the discount key") << "sales_rep" << none << QStringList{"giveDiscount"} << line << "1%"
                                                  << "Your role cannot give discounts. Ask a manager or the owner.";
        QTest::newRow("without the price key") << "sales_rep" << none << QStringList{"overridePrice"} << price << "170"
                                               << "Your role cannot change prices. Ask a manager or the owner.";
        QTest::newRow("more than the line") << "owner" << none << QStringList() << line << "330.01"
                                            << "A discount cannot be more than the line's KES 330.00.";
        QTest::newRow("more than 100 %") << "owner" << none << QStringList() << cart << "101%" << "A discount cannot be more than 100 %.";
        QTest::newRow("not a number") << "owner" << none << QStringList() << line << "ten"
                                      << "Enter an amount such as 50, or a percent such as 10 %.";
    }
    void theLimitAndTheKeysRefuseInTheDialog()
    {
        QFETCH(QString, cashier);
        QFETCH(Limits, limits);
        QFETCH(QStringList, denied);
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        Basket b(cashier, limits);
        b.till->setPermissionCheck([denied](const QString &key) { return !denied.contains(key); });
        QVERIFY(b.till->openDiscount(mode, 0));
        QCOMPARE(b.form().allowed(), !error.startsWith(QLatin1String("Your role")));
        b.form().setValue(typed);
        QCOMPARE(b.form().error(), error);
        QCOMPARE(b.form().canSubmit(), error.isEmpty());
        QCOMPARE(b.form().submit(), error.isEmpty());
        // Refused: the cart is as it was and the dialog stays for another try.
        QCOMPARE(b.form().isOpen(), !error.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(b.till->checkout()->totalText(), QStringLiteral("KES 360.00"));
    }

    // Within the limit when given, past it once lines go: the charge says so and waits.
    void aDiscountThatOutgrowsTheLimitStopsTheCharge()
    {
        Basket b("sales_rep");
        QVERIFY(b.give(DiscountForm::LineDiscount, 0, "15")); // 4.5 % of 330.00
        b.cart().decrease(0); // 15 of 165.00: 9.1 %
        run(b.till->chargeNow());
        QCOMPARE(b.till->errorText(), QStringLiteral("Discounts above 5 % need a manager or the owner."));
        QVERIFY(!b.till->lastSale());
        QCOMPARE(b.cart().count(), 2);
        QVERIFY(b.give(DiscountForm::LineDiscount, 0, "8"));
        QCOMPARE(b.till->errorText(), QString());
        run(b.till->chargeNow());
        QVERIFY(b.till->lastSale());
    }

    // The line keys act on the current line: the one last added to, or another chosen by Ctrl+arrows.
    void theLineKeysActOnTheCurrentLine()
    {
        Basket b;
        QCOMPARE(b.cart().current(), 1); // Mandazi, added last
        QVERIFY(b.till->handleKey(Qt::Key_Up, Qt::ControlModifier, {}, true));
        QCOMPARE(b.cart().current(), 0);
        QVERIFY(b.till->handleKey(Qt::Key_Up, Qt::ControlModifier, {}, true)); // held at the top
        QCOMPARE(b.cart().current(), 0);
        QVERIFY(b.till->handleKey(Qt::Key_F6, Qt::NoModifier, {}, true));
        QCOMPARE(b.form().mode(), int(DiscountForm::LineDiscount));
        QCOMPARE(b.form().description(), QStringLiteral("Sukari 1kg: 2 × KES 165.00"));
        // The dialog has the keys now.
        QVERIFY(!b.till->handleKey(Qt::Key_F9, Qt::NoModifier, {}, true));
        b.form().dismiss();
        QVERIFY(b.till->handleKey(Qt::Key_F7, Qt::NoModifier, {}, true));
        QCOMPARE(b.form().mode(), int(DiscountForm::PriceOverride));
        QCOMPARE(b.form().placeholder(), QStringLiteral("165.00"));
        b.form().dismiss();
        QVERIFY(b.till->handleKey(Qt::Key_F6, Qt::ShiftModifier, {}, true));
        QCOMPARE(b.form().mode(), int(DiscountForm::CartDiscount));
        QCOMPARE(b.form().description(), QStringLiteral("5 items for KES 360.00"));
        b.form().dismiss();
        // A new scan makes its line the current one; a discount reopened shows what it has.
        b.till->search()->addByKeyHint(1);
        QCOMPARE(b.cart().current(), 1);
        QVERIFY(b.give(DiscountForm::LineDiscount, -1, "10%", "Stale"));
        QVERIFY(b.till->openDiscount(DiscountForm::LineDiscount));
        QVERIFY(b.form().percent());
        QCOMPARE(b.form().value(), QStringLiteral("10"));
        QCOMPARE(b.form().reason(), QStringLiteral("Stale"));
        b.form().dismiss();
        // Removing the current line hands it to the one before.
        b.cart().remove(1);
        QCOMPARE(b.cart().current(), 0);
        b.till->clearCart();
        QVERIFY(!b.till->handleKey(Qt::Key_F6, Qt::NoModifier, {}, true));
        QVERIFY(!b.form().isOpen());
    }

    // What the sale carries, line by line, over random carts: the lines add up
    // to what the till charges, the shares to the cart discount, and each
    // line's figures to its total and VAT.
    void theSaleCarriesEachLinesPricing()
    {
        TillFixture f;
        TillModel &till = f.open();
        QRandomGenerator random(2811);
        const char *bands = "ABCDE";
        for (int round = 0; round < 150; ++round) {
            till.clearCart();
            const int lines = 1 + int(random.bounded(8));
            for (int i = 0; i < lines; ++i) {
                Product product;
                product.id = product.client_local_id = QStringLiteral("p%1").arg(i);
                product.name = QStringLiteral("Item %1").arg(i);
                product.price = textFromCents(random.bounded(1, 500000));
                product.vat_band = QString(QChar::fromLatin1(bands[random.bounded(5)]));
                for (int q = int(random.bounded(1, 4)); q > 0; --q)
                    till.cart()->add(product);
                const int kind = int(random.bounded(4));
                if (kind == 1)
                    till.cart()->setLineDiscount(i, Discount::percent(random.bounded(1, 10001)), QStringLiteral("why"));
                else if (kind == 2)
                    till.cart()->setLineDiscount(i, Discount::amount(random.bounded(1, 20000)), {});
                else if (kind == 3)
                    till.cart()->setPriceOverride(i, random.bounded(0, 600000), {});
            }
            if (random.bounded(2))
                till.cart()->setCartDiscount(Discount::percent(random.bounded(1, 5001)), QStringLiteral("loyal"));
            else
                till.cart()->setCartDiscount(Discount::amount(random.bounded(0, 100000)), {});

            const SaleInput input = till.checkout()->saleInput(std::nullopt);
            QCOMPARE(input.items.size(), lines);
            qint64 sum = 0;
            qint64 shares = 0;
            for (const SaleItem &item : input.items) {
                const qint64 total = *centsFromText(item.line_total);
                const qint64 expected = qint64(item.quantity) * *centsFromText(item.unit_price) - *centsFromText(item.discount)
                                        - *centsFromText(item.cart_share);
                QCOMPARE(total, expected);
                QVERIFY(total >= 0 && *centsFromText(item.discount) >= 0);
                QCOMPARE(*centsFromText(item.vat), lineTax(total, *vatBandFromLetter(item.vat_band)));
                QVERIFY(centsFromText(item.list_price).has_value());
                sum += total;
                shares += *centsFromText(item.cart_share);
            }
            QCOMPARE(shares, input.discount.isEmpty() ? 0 : *centsFromText(input.discount));
            QCOMPARE(textFromCents(sum), QString::number(till.cart()->total(), 'f', 2));
        }
    }

    // A charged sale through the store: every field of its lines, the cart's
    // discount and reason, the customer's KRA PIN; then the cart is clear.
    void aChargeSendsTheDiscountsAndTakesThemAway()
    {
        Basket b(QString(), {}, true);
        QCOMPARE(b.till->checkout()->vatText(), QStringLiteral("incl. VAT KES 45.52")); // 330.00 in band B
        QVERIFY(b.give(DiscountForm::PriceOverride, 0, "160", "Price match"));
        QVERIFY(b.give(DiscountForm::LineDiscount, 1, "10%"));
        QVERIFY(b.give(DiscountForm::CartDiscount, -1, "20", "Loyal customer"));
        QCOMPARE(b.till->checkout()->totalText(), QStringLiteral("KES 327.00"));
        QCOMPARE(b.till->checkout()->cartDiscountLabel(), QStringLiteral("Cart discount"));
        QCOMPARE(b.till->checkout()->cartDiscountText(), QStringLiteral("−KES 20.00"));
        const QVariantMap wanjiru{{"id", "77"}, {"name", "Wanjiru"}, {"tax_pin", " A123456789Z "}};
        QCOMPARE(b.till->checkout()->saleInput(wanjiru).customer_tax_pin, QStringLiteral("A123456789Z"));
        QCOMPARE(b.till->checkout()->saleInput(wanjiru).discount_reason, QStringLiteral("Loyal customer"));
        b.till->setCustomer(wanjiru);
        run(b.till->chargeNow());
        QVERIFY2(b.till->errorText().isEmpty(), qPrintable(b.till->errorText()));
        const Sale sale = *b.till->lastSale();
        QCOMPARE(sale.items.size(), 2);
        const SaleItem sukari = sale.items.at(0);
        const SaleItem mandazi = sale.items.at(1);
        // 320.00 and 27.00 share the 20.00 off: 18.44 and 1.56.
        QCOMPARE((QStringList{sukari.list_price, sukari.unit_price, sukari.vat_band, sukari.discount, sukari.cart_share,
                              sukari.line_total, sukari.vat, sukari.discount_reason}),
                 (QStringList{"165.00", "160.00", "B", "0.00", "18.44", "301.56", "41.59", "Price match"}));
        QCOMPARE((QStringList{mandazi.list_price, mandazi.unit_price, mandazi.vat_band, mandazi.discount, mandazi.cart_share,
                              mandazi.line_total, mandazi.vat, mandazi.discount_reason}),
                 (QStringList{"10.00", "10.00", "A", "3.00", "1.56", "25.44", "0.00", ""}));
        QCOMPARE(b.cart().count(), 0);
        QVERIFY(!b.cart().hasCartDiscount());
        QVERIFY(!b.till->checkout()->vatVisible());
    }

    // Scans while the service answers stay for the next customer, without the discounts that were charged.
    void whatStaysAfterAChargeKeepsNoDiscount()
    {
        TillFixture f;
        KeepingStore store;
        Product tea;
        tea.id = tea.client_local_id = QStringLiteral("tea");
        tea.name = QStringLiteral("Tea");
        tea.price = QStringLiteral("50.00");
        tea.barcode = QStringLiteral("1111");
        store.products = {tea};
        TillModel &till = f.open(&store);
        till.scan(QStringLiteral("1111"));
        QTRY_COMPARE(till.cart()->count(), 1);
        till.cart()->setLineDiscount(0, Discount::percent(1000), QStringLiteral("Stale"));
        till.cart()->setCartDiscount(Discount::amount(500), {});
        store.hold = true;
        till.charge();
        QVERIFY(till.checkout()->charging());
        till.scan(QStringLiteral("1111"));
        QTRY_COMPARE(till.cart()->itemCount(), 2);
        Q_EMIT store.gate.released();
        QTRY_VERIFY(!till.checkout()->charging());
        QCOMPARE(store.inputs.first().discount, QStringLiteral("5.00"));
        QCOMPARE(till.cart()->count(), 1);
        QCOMPARE(till.cart()->lines().first().milli, qint64(1000));
        QVERIFY(!till.cart()->lines().first().hasDiscount());
        QVERIFY(!till.cart()->hasCartDiscount());
        QCOMPARE(till.checkout()->totalText(), QStringLiteral("KES 50.00"));
    }
};

QTEST_MAIN(tst_TillDiscounts)
#include "tst_TillDiscounts.moc"
