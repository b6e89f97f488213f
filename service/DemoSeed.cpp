#include "DemoSeed.h"

#include "Crypto.h"
#include "etims/EtimsSettings.h"

#include <QRandomGenerator>

#include <cmath>

namespace tendaro::service {

namespace {

// One row of the product table below. The text pointers refer to literals and stay valid for the
// life of the program.
struct DemoProduct
{
    const char *name;
    const char *category;
    // Price and cost are in whole currency units here; cents() converts them when they are stored.
    double price;
    double cost;
    // A double because goods sold by weight can have fractions, such as 15.5 kg of tomatoes.
    double stock;
    double minimum;
    const char *unit;
};

// Everyday goods of a Kenyan duka, KES prices.
const DemoProduct kProducts[] = {
    {"Unga wa Ngano 2kg", "Flour & Grains", 185, 160, 48, 10, "pcs"},
    {"Unga wa Mahindi 2kg", "Flour & Grains", 150, 128, 60, 12, "pcs"},
    {"Mchele Pishori 1kg", "Flour & Grains", 220, 185, 30, 8, "pcs"},
    {"Sukari 1kg", "Sugar & Beverages", 165, 142, 4, 10, "pcs"},
    {"Sukari 2kg", "Sugar & Beverages", 325, 282, 18, 6, "pcs"},
    {"Majani Chai 250g", "Sugar & Beverages", 120, 98, 25, 6, "pcs"},
    {"Kahawa 100g", "Sugar & Beverages", 260, 210, 9, 4, "pcs"},
    {"Drinking Chocolate 200g", "Sugar & Beverages", 310, 255, 0, 3, "pcs"},
    {"Maziwa Lala 500ml", "Dairy", 65, 52, 36, 12, "pcs"},
    {"Maziwa Fresh 500ml", "Dairy", 60, 50, 40, 12, "pcs"},
    {"Blue Band 500g", "Dairy", 245, 210, 14, 5, "pcs"},
    {"Yoghurt 250ml", "Dairy", 80, 62, 3, 6, "pcs"},
    {"Mkate 400g", "Bakery", 65, 55, 20, 8, "pcs"},
    {"Mandazi", "Bakery", 10, 5, 80, 20, "pcs"},
    {"Chapati", "Bakery", 20, 11, 0, 10, "pcs"},
    {"Mafuta ya Kupika 1L", "Cooking", 330, 290, 22, 6, "pcs"},
    {"Kimbo 500g", "Cooking", 280, 240, 11, 4, "pcs"},
    {"Chumvi 1kg", "Cooking", 40, 28, 50, 10, "pcs"},
    {"Royco Mchuzi Mix 75g", "Cooking", 35, 26, 70, 15, "pcs"},
    {"Nyanya (kg)", "Fresh Produce", 120, 85, 15.5, 5, "kg"},
    {"Vitunguu (kg)", "Fresh Produce", 140, 100, 12, 5, "kg"},
    {"Sukuma Wiki (bunch)", "Fresh Produce", 20, 10, 35, 10, "bunch"},
    {"Ndizi (each)", "Fresh Produce", 10, 6, 2, 12, "pcs"},
    {"Mayai (tray)", "Fresh Produce", 420, 370, 8, 3, "tray"},
    {"Omo 1kg", "Household", 290, 245, 16, 5, "pcs"},
    {"Sabuni ya Kipande", "Household", 95, 75, 40, 10, "pcs"},
    {"Jik 750ml", "Household", 180, 150, 10, 4, "pcs"},
    {"Tissue Paper (single)", "Household", 45, 33, 60, 12, "pcs"},
    {"Kiberiti (box)", "Household", 5, 3, 150, 30, "pcs"},
    {"Mshumaa", "Household", 15, 9, 0, 10, "pcs"},
    {"Colgate 100ml", "Personal Care", 160, 128, 13, 4, "pcs"},
    {"Vaseline 100ml", "Personal Care", 140, 110, 9, 4, "pcs"},
    {"Always Pads", "Personal Care", 110, 88, 20, 6, "pcs"},
    {"Soda 500ml", "Drinks", 60, 45, 72, 24, "pcs"},
    {"Maji ya Kunywa 500ml", "Drinks", 40, 25, 5, 24, "pcs"},
    {"Juice 1L", "Drinks", 180, 145, 14, 5, "pcs"},
    {"Safaricom Airtime 100", "Airtime", 100, 96, 200, 20, "pcs"},
    {"Safaricom Airtime 50", "Airtime", 50, 48, 150, 20, "pcs"},
    {"Biskuti Marie", "Snacks", 50, 38, 45, 10, "pcs"},
    {"Crisps 50g", "Snacks", 50, 36, 28, 10, "pcs"},
    {"Groundnuts (packet)", "Snacks", 30, 18, 4, 10, "pcs"},
};

// Makes a distinct 13-digit barcode from a product's position. Index 3 gives 100 + 21 = 121 and
// the body 616110000121; the weighted sum is 15 + 3 * 4 = 27, so the check digit is 3 and the code
// 6161100001213.
QString ean(int index)
{
    // 616 is Kenya's GS1 prefix; the last digit is the EAN-13 check digit.
    const QString body = QStringLiteral("616110%1").arg(100 + index * 7, 6, 10, QLatin1Char('0'));
    int sum = 0;
    // Counted from the left and from zero, digits at odd positions weigh three and the others one.
    for (int i = 0; i < 12; ++i)
        sum += body.at(i).digitValue() * (i % 2 ? 3 : 1);
    // The outer remainder covers a sum that ends in 0: 10 - 0 would be two digits, and becomes 0.
    return body + QString::number((10 - sum % 10) % 10);
}

// Rounds to the nearest cent instead of cutting off, since 1.15 * 100 is slightly below 115 as a
// double and a plain cast would give 114.
qint64 cents(double amount) { return std::llround(amount * 100); }

struct BandedProduct
{
    const char *name;
    const char *category;
    double price;
    double cost;
    double stock;
    const char *unit;
    const char *band;
};

// A VAT-registered supermarket's shelf: most goods at 16 % (B), paraffin at
// 8 % (E), unprocessed maize flour and milk exempt (A), bread zero-rated (C).
const BandedProduct kSupermarketProducts[] = {
    {"Unga wa Mahindi 2kg", "Flour & Grains", 155, 130, 80, "pcs", "A"},
    {"Maziwa Fresh 500ml", "Dairy", 62, 51, 60, "pcs", "A"},
    {"Mkate 400g", "Bakery", 67, 56, 40, "pcs", "C"},
    {"Mkate wa Brown 600g", "Bakery", 95, 80, 18, "pcs", "C"},
    {"Mafuta Taa 1L", "Fuel", 180, 160, 50, "L", "E"},
    {"Mafuta Taa 5L", "Fuel", 880, 790, 12, "pcs", "E"},
    {"Sukari 2kg", "Sugar & Beverages", 330, 285, 30, "pcs", "B"},
    {"Majani Chai 500g", "Sugar & Beverages", 235, 195, 25, "pcs", "B"},
    {"Mchele Pishori 2kg", "Flour & Grains", 450, 380, 20, "pcs", "B"},
    {"Mafuta ya Kupika 3L", "Cooking", 960, 850, 15, "pcs", "B"},
    {"Blue Band 1kg", "Dairy", 470, 410, 14, "pcs", "B"},
    {"Omo 2kg", "Household", 560, 480, 16, "pcs", "B"},
    {"Jik 1.5L", "Household", 330, 280, 10, "pcs", "B"},
    {"Colgate 140ml", "Personal Care", 230, 190, 22, "pcs", "B"},
    {"Soda 2L", "Drinks", 200, 160, 36, "pcs", "B"},
    {"Juice 1L", "Drinks", 185, 148, 20, "pcs", "B"},
    {"Biskuti Marie 500g", "Snacks", 150, 118, 30, "pcs", "B"},
};

// Beside the duka, the demo owner's VAT-registered supermarket with a month
// of trade, so that both kinds of shop can be sold in and closed.
void seedSupermarket(ServiceCore &core, const QString &owner)
{
    Database &db = core.db;
    QRandomGenerator random(2027);
    const QDateTime now = core.nowDateTime();
    const QString stamp = core.now();
    const QString business = core.newId();
    const QString settings = QStringLiteral(R"({"mpesa_till":"5123456","discount_limits":{"manager":15,"sales_rep":5}})");
    db.exec(QStringLiteral("INSERT INTO businesses (id, name, phone_number, currency, description, email, address, tax_pin, settings, "
                           "owner_id, created_at, updated_at, vat_registered, default_vat_band) VALUES ($1, 'Mama Njeri Supermarket', "
                           "'0722555111', 'KES', 'Groceries, fuel and household goods', 'njeri@example.co.ke', "
                           "'Tom Mboya Street, Nairobi', 'P051987654K', $2, $3, $4, $4, 1, '')"),
            {business, settings, owner, core.iso(now.addDays(-60))});
    db.exec(QStringLiteral("INSERT INTO members (id, business_id, user_id, role, created_at, updated_at) VALUES ($1, $2, $3, 'owner', $4, $4)"),
            {core.newId(), business, owner, core.iso(now.addDays(-60))});

    QHash<QString, QString> categories;
    QList<QPair<QString, const BandedProduct *>> products;
    int index = 0;
    for (const BandedProduct &product : kSupermarketProducts) {
        const QString category = QString::fromUtf8(product.category);
        if (!categories.contains(category)) {
            categories.insert(category, core.newId());
            db.exec(QStringLiteral("INSERT INTO categories (id, business_id, name, version, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $5)"),
                    {categories.value(category), business, category, db.nextVersion(), stamp});
        }
        const QString id = core.newId();
        db.exec(QStringLiteral("INSERT INTO products (id, business_id, client_local_id, name, category_id, price_cents, cost_cents, stock_qty, "
                               "min_stock_level, unit, barcode, sku, vat_band, version, created_at, updated_at) "
                               "VALUES ($1, $2, $1, $3, $4, $5, $6, $7, 5, $8, $9, $10, $11, $12, $13, $13)"),
                {id, business, QString::fromUtf8(product.name), categories.value(category), cents(product.price), cents(product.cost),
                 product.stock, QString::fromUtf8(product.unit), ean(200 + index),
                 QStringLiteral("MNS-%1").arg(index + 1, 3, 10, QLatin1Char('0')), QString::fromUtf8(product.band), db.nextVersion(),
                 core.iso(now.addDays(-58))});
        products.append({id, &product});
        ++index;
    }

    for (const auto &[name, phone] : {std::pair{"Wanjiru Catering", "0711888222"}, std::pair{"Ochieng Kiosk", "0733111444"}})
        db.exec(QStringLiteral("INSERT INTO customers (id, business_id, client_local_id, name, phone, is_credit_allowed, credit_limit_cents, "
                               "version, created_at, updated_at) VALUES ($1, $2, $1, $3, $4, 0, 0, $5, $6, $6)"),
                {core.newId(), business, QString::fromUtf8(name), QString::fromUtf8(phone), db.nextVersion(), core.iso(now.addDays(-50))});

    // A month of cash and M-Pesa sales; today has only just begun.
    for (int daysAgo = 29; daysAgo >= 0; --daysAgo) {
        const QDate day = now.addDays(-daysAgo).toUTC().addSecs(3 * 3600).date();
        const int salesToday = daysAgo == 0 ? 2 : 5 + int(random.bounded(6));
        for (int s = 0; s < salesToday; ++s) {
            QDateTime at = QDateTime(day, QTime(8, 0), Qt::UTC).addSecs(-3 * 3600).addSecs(qint64(random.bounded(12 * 3600)));
            if (at > now)
                at = now.addSecs(-qint64(random.bounded(3600)) - 60);
            const QString saleId = core.newId();
            qint64 total = 0;
            qint64 cost = 0;
            QList<QVariantList> items;
            for (int l = 1 + int(random.bounded(4)); l > 0; --l) {
                const auto &[productId, product] = products.at(int(random.bounded(int(products.size()))));
                const double quantity = 1 + random.bounded(2);
                const qint64 lineTotal = std::llround(double(cents(product->price)) * quantity);
                const qint64 lineCost = std::llround(double(cents(product->cost)) * quantity);
                total += lineTotal;
                cost += lineCost;
                items.append({saleId, productId, productId, QString::fromUtf8(product->name), quantity, cents(product->price), lineTotal, lineCost});
            }
            const QString method = random.bounded(100) < 55 ? QStringLiteral("mpesa") : QStringLiteral("cash");
            db.exec(QStringLiteral("INSERT INTO sales (id, business_id, client_local_id, customer_id, user_id, total_cents, cost_cents, unpaid_cents, "
                                   "payment_method, status, version, created_at, updated_at) VALUES ($1, $2, $3, NULL, $4, $5, $6, 0, $7, 'completed', $8, $9, $9)"),
                    {saleId, business, QStringLiteral("sale-") + saleId, owner, total, cost, method, db.nextVersion(), core.iso(at)});
            for (const QVariantList &item : items)
                db.exec(QStringLiteral("INSERT INTO sale_items (sale_id, product_id, product_client_local_id, product_name, quantity, unit_price_cents, "
                                       "line_total_cents, cost_cents) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"),
                        item);
            db.exec(QStringLiteral("INSERT INTO sale_payments (sale_id, method, amount_cents, tendered_cents) VALUES ($1, $2, $3, $3)"),
                    {saleId, method, total});
        }
    }

    db.exec(QStringLiteral("INSERT INTO notifications (id, business_id, user_id, category, level, title, body, link, is_read, created_at) "
                           "VALUES ($1, $2, $3, 'system', 'info', 'Mama Njeri Supermarket is VAT-registered', "
                           "'Its products carry bands B, E, A and C; receipts show the VAT of each.', '/settings/general', 0, $4)"),
            {core.newId(), business, owner, core.iso(now.addDays(-1))});
}

} // namespace

bool seedDemo(ServiceCore &core, const QString &password)
{
    Database &db = core.db;
    // Once per database, whichever process starts first.
    return db.exclusively([&] {
        if (db.count(QStringLiteral("SELECT COUNT(*) FROM users WHERE phone = $1"), {kDemoPhone}) > 0)
            return false;
        const QString hash = crypto::hashPassword(password, core.config.passwordIterations);
        QRandomGenerator random(2026);
        const QDateTime now = core.nowDateTime();
        const QString stamp = core.now();
        const QString owner = core.newId();
        db.exec(QStringLiteral("INSERT INTO users (id, full_name, phone, email, password_hash, is_verified, created_at, updated_at) "
                               "VALUES ($1, 'Amina Wanjiku', $2, 'amina@example.co.ke', $3, 1, $4, $4)"),
                {owner, kDemoPhone, hash, core.iso(now.addDays(-120))});
        const QString business = core.newId();
        // Customers pay the duka to its M-Pesa till (Buy Goods) number.
        db.exec(QStringLiteral("INSERT INTO businesses (id, name, phone_number, currency, description, email, address, tax_pin, owner_id, "
                               "created_at, updated_at, settings) VALUES ($1, 'Amina''s Duka', '0712345678', 'KES', 'Groceries and household goods', "
                               "'duka@example.co.ke', 'Kenyatta Avenue, Nakuru', 'P051234567X', $2, $3, $3, '{\"mpesa_till\":\"5654321\"}')"),
                {business, owner, core.iso(now.addDays(-120))});
        db.exec(QStringLiteral("INSERT INTO members (id, business_id, user_id, role, created_at, updated_at) VALUES ($1, $2, $3, 'owner', $4, $4)"),
                {core.newId(), business, owner, core.iso(now.addDays(-120))});
        db.exec(QStringLiteral("INSERT INTO invitations (id, business_id, phone_number, role, invited_by, created_at, updated_at) "
                               "VALUES ($1, $2, '0723456789', 'sales_rep', $3, $4, $4)"),
                {core.newId(), business, owner, core.iso(now.addDays(-2))});

        QHash<QString, QString> categories;
        QList<QPair<QString, const DemoProduct *>> products;
        int index = 0;
        for (const DemoProduct &product : kProducts) {
            const QString category = QString::fromUtf8(product.category);
            if (!categories.contains(category)) {
                categories.insert(category, core.newId());
                db.exec(QStringLiteral("INSERT INTO categories (id, business_id, name, version, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $5)"),
                        {categories.value(category), business, category, db.nextVersion(), stamp});
            }
            const QString id = core.newId();
            db.exec(QStringLiteral("INSERT INTO products (id, business_id, client_local_id, name, category_id, price_cents, cost_cents, stock_qty, "
                                   "min_stock_level, unit, barcode, sku, version, created_at, updated_at) "
                                   "VALUES ($1, $2, $1, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $13)"),
                    {id, business, QString::fromUtf8(product.name), categories.value(category), cents(product.price), cents(product.cost),
                     product.stock, product.minimum, QString::fromUtf8(product.unit), ean(index),
                     QStringLiteral("SKU-%1").arg(index + 1, 3, 10, QLatin1Char('0')), db.nextVersion(), core.iso(now.addDays(-100))});
            products.append({id, &product});
            ++index;
        }

        QStringList customers;
        const char *const customerRows[][4] = {{"Mama Njeri", "0701234567", "1", "5000"},
                                               {"Baraka Otieno", "0722334455", "1", "3000"},
                                               {"Kamau Hardware", "0733445566", "0", "0"},
                                               {"Fatuma Ali", "0711556677", "0", "0"},
                                               {"St. Mary's School", "0720998877", "1", "20000"}};
        for (const auto &row : customerRows) {
            const QString id = core.newId();
            customers << id;
            db.exec(QStringLiteral("INSERT INTO customers (id, business_id, client_local_id, name, phone, is_credit_allowed, credit_limit_cents, "
                                   "version, created_at, updated_at) VALUES ($1, $2, $1, $3, $4, $5, $6, $7, $8, $8)"),
                    {id, business, QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), QString::fromUtf8(row[2]).toInt(),
                     cents(QString::fromUtf8(row[3]).toDouble()), db.nextVersion(), core.iso(now.addDays(-90))});
        }

        const char *const supplierRows[][3] = {{"Bidco Africa Ltd", "0709876543", "approved"},
                                               {"Unga Group Ltd", "0722111000", "approved"},
                                               {"Kapa Oil Refineries", "0733222111", "submitted"},
                                               {"Nakuru Fresh Farmers", "0711000999", "draft"}};
        int supplierNumber = 1;
        for (const auto &row : supplierRows) {
            const QString id = core.newId();
            db.exec(QStringLiteral("INSERT INTO suppliers (id, business_id, client_local_id, legal_name, phone, code, status, version, created_at, updated_at) "
                                   "VALUES ($1, $2, $1, $3, $4, $5, $6, $7, $8, $8)"),
                    {id, business, QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), QStringLiteral("SUP-%1").arg(supplierNumber++, 4, 10, QLatin1Char('0')),
                     QString::fromUtf8(row[2]), db.nextVersion(), core.iso(now.addDays(-80))});
        }

        // Ninety days of trade, busier at month ends and on Saturdays.
        QHash<QString, qint64> balances;
        for (int daysAgo = 89; daysAgo >= 0; --daysAgo) {
            const QDate day = now.addDays(-daysAgo).toUTC().addSecs(3 * 3600).date();
            int salesToday = 8 + int(random.bounded(10)) + (day.dayOfWeek() == 6 ? 6 : 0) + (day.day() >= 28 ? 4 : 0);
            if (daysAgo == 0)
                salesToday = qMin(salesToday, 6);
            for (int s = 0; s < salesToday; ++s) {
                // Opening hours 07:00 to 21:00 Kenyan time.
                QDateTime at = QDateTime(day, QTime(7, 0), Qt::UTC).addSecs(-3 * 3600).addSecs(qint64(random.bounded(14 * 3600)));
                if (at > now)
                    at = now.addSecs(-qint64(random.bounded(3600)) - 60);
                const QString saleId = core.newId();
                qint64 total = 0;
                qint64 cost = 0;
                const int lines = 1 + int(random.bounded(4));
                QList<QVariantList> items;
                for (int l = 0; l < lines; ++l) {
                    const auto &[productId, product] = products.at(int(random.bounded(int(products.size()))));
                    const double quantity = 1 + random.bounded(3);
                    const qint64 lineTotal = std::llround(double(cents(product->price)) * quantity);
                    total += lineTotal;
                    cost += std::llround(double(cents(product->cost)) * quantity);
                    items.append({saleId, productId, productId, QString::fromUtf8(product->name), quantity, cents(product->price), lineTotal,
                                  std::llround(double(cents(product->cost)) * quantity)});
                }
                const int kind = int(random.bounded(100));
                QVariant customer;
                qint64 unpaid = 0;
                QList<QPair<QString, qint64>> payments;
                if (kind < 50)
                    payments.append({QStringLiteral("cash"), total});
                else if (kind < 85)
                    payments.append({QStringLiteral("mpesa"), total});
                else if (kind < 93) {
                    const qint64 cash = (total / 200) * 100;
                    payments.append({QStringLiteral("cash"), cash});
                    payments.append({QStringLiteral("mpesa"), total - cash});
                } else {
                    const int who = int(random.bounded(2)) == 0 ? 0 : 4; // the credit customers
                    customer = customers.at(who);
                    unpaid = total;
                    balances[customers.at(who)] += total;
                }
                QString method = payments.size() > 1 ? QStringLiteral("split") : payments.isEmpty() ? QStringLiteral("credit") : payments.first().first;
                db.exec(QStringLiteral("INSERT INTO sales (id, business_id, client_local_id, customer_id, user_id, total_cents, cost_cents, unpaid_cents, "
                                       "payment_method, status, version, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, 'completed', $10, $11, $11)"),
                        {saleId, business, QStringLiteral("sale-") + saleId, customer, owner, total, cost, unpaid, method, db.nextVersion(), core.iso(at)});
                for (const QVariantList &item : items)
                    db.exec(QStringLiteral("INSERT INTO sale_items (sale_id, product_id, product_client_local_id, product_name, quantity, unit_price_cents, "
                                           "line_total_cents, cost_cents) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"),
                            item);
                for (const auto &[payment, amount] : payments)
                    db.exec(QStringLiteral("INSERT INTO sale_payments (sale_id, method, amount_cents, tendered_cents) VALUES ($1, $2, $3, $3)"),
                            {saleId, payment, amount});
            }
            auto expense = [&](const QString &title, const QString &category, double amount, const QString &method) {
                const QString id = core.newId();
                db.exec(QStringLiteral("INSERT INTO expenses (id, business_id, client_local_id, title, category, amount_cents, payment_method, created_by, "
                                       "version, created_at, updated_at) VALUES ($1, $2, $1, $3, $4, $5, $6, $7, $8, $9, $9)"),
                        {id, business, title, category, cents(amount), method, owner, db.nextVersion(),
                         core.iso(QDateTime(day, QTime(9, 30), Qt::UTC).addSecs(-3 * 3600))});
            };
            if (day.day() == 1)
                expense(QStringLiteral("Shop rent"), QStringLiteral("Rent"), 18000, QStringLiteral("mpesa"));
            if (day.day() == 5)
                expense(QStringLiteral("KPLC tokens"), QStringLiteral("Utilities"), 2500, QStringLiteral("mpesa"));
            if (day.day() == 15)
                expense(QStringLiteral("Water bill"), QStringLiteral("Utilities"), 800, QStringLiteral("cash"));
            if (day.dayOfWeek() == 1)
                expense(QStringLiteral("Boda boda deliveries"), QStringLiteral("Transport"), 600 + random.bounded(400), QStringLiteral("cash"));
            if (day.dayOfWeek() == 5)
                expense(QStringLiteral("Shop assistant wage"), QStringLiteral("Wages"), 3500, QStringLiteral("mpesa"));
            if (daysAgo % 20 == 3)
                expense(QStringLiteral("Carrier bags"), QString(), 450, QStringLiteral("cash"));
        }
        for (auto it = balances.begin(); it != balances.end(); ++it) {
            // Most credit has been paid back; what is left is the balance.
            const qint64 left = it.value() / 4;
            db.exec(QStringLiteral("INSERT INTO customer_payments (id, business_id, customer_id, amount_cents, payment_method, notes, created_by, created_at) "
                                   "VALUES ($1, $2, $3, $4, 'mpesa', 'Paid on account', $5, $6)"),
                    {core.newId(), business, it.key(), it.value() - left, owner, stamp});
            db.exec(QStringLiteral("UPDATE customers SET balance_cents = $2, version = $3 WHERE id = $1"), {it.key(), left, db.nextVersion()});
        }

        const QString shift = core.newId();
        db.exec(QStringLiteral("INSERT INTO shifts (id, business_id, user_id, status, opened_at, opening_float_cents, closed_at, closing_cash_cents, "
                               "expected_cash_cents, cash_difference_cents, closing_notes) VALUES ($1, $2, $3, 'closed', $4, 200000, $5, 1180000, 1200000, -20000, 'Paid for airtime from the drawer')"),
                {shift, business, owner, core.iso(now.addDays(-1).addSecs(-12 * 3600)), core.iso(now.addDays(-1))});

        const QString requisition = core.newId();
        db.exec(QStringLiteral("INSERT INTO requisitions (id, business_id, title, status, created_by, version, created_at, updated_at) "
                               "VALUES ($1, $2, 'Weekly restock', 'submitted', $3, $4, $5, $5)"),
                {requisition, business, owner, db.nextVersion(), core.iso(now.addDays(-1))});
        db.exec(QStringLiteral("INSERT INTO document_lines (id, business_id, document_type, document_id, position, line_type, product_id, description, quantity, price_cents) "
                               "VALUES ($1, $2, 'requisition', $3, 0, 'STOCK_GOODS', $4, 'Sukari 1kg', '24', 14200)"),
                {core.newId(), business, requisition, products.at(3).first});

        auto notice = [&](const QString &category, const QString &level, const QString &title, const QString &body, const QString &link, int hoursAgo, bool read) {
            db.exec(QStringLiteral("INSERT INTO notifications (id, business_id, user_id, category, level, title, body, link, is_read, created_at) "
                                   "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)"),
                    {core.newId(), business, owner, category, level, title, body, link, read ? 1 : 0, core.iso(now.addSecs(-hoursAgo * 3600))});
        };
        notice(QStringLiteral("system"), QStringLiteral("info"), QStringLiteral("Welcome to Tendaro"),
               QStringLiteral("Your demo shop has 90 days of sales to explore."), QStringLiteral("/admin/reports"), 72, true);
        notice(QStringLiteral("sales"), QStringLiteral("error"), QStringLiteral("Till short by KES 200.00"),
               QStringLiteral("Amina Wanjiku closed a shift: expected KES 12000.00, counted KES 11800.00."), QStringLiteral("/pos"), 24, false);
        notice(QStringLiteral("stock"), QStringLiteral("warning"), QStringLiteral("Low stock: Sukari 1kg"),
               QStringLiteral("4 left, at or below the minimum of 10."), QStringLiteral("/stock/products"), 5, false);
        notice(QStringLiteral("stock"), QStringLiteral("error"), QStringLiteral("Out of stock: Chapati"),
               QStringLiteral("Chapati has sold out."), QStringLiteral("/stock/products"), 3, false);
        notice(QStringLiteral("procurement"), QStringLiteral("info"), QStringLiteral("Requisition waiting: Weekly restock"),
               QStringLiteral("Submitted for approval."), QStringLiteral("/stores/requisitions"), 20, false);

        seedSupermarket(core, owner);
        return true;
    });
}

void seedDemoEtims(ServiceCore &core)
{
    Database &db = core.db;
    inTransaction(db, [&] {
        const QList<QVariantMap> shops = db.rows(QStringLiteral(
            "SELECT b.id, b.tax_pin FROM businesses b JOIN members m ON m.business_id = b.id AND m.role = 'owner' "
            "JOIN users u ON u.id = m.user_id WHERE u.phone = $1 "
            "AND NOT EXISTS (SELECT 1 FROM etims_settings e WHERE e.business_id = b.id) ORDER BY b.created_at"),
            {kDemoPhone});
        for (const QVariantMap &shop : shops) {
            etims::Settings settings;
            settings.businessId = shop.value(QStringLiteral("id")).toString();
            settings.environment = etims::Environment::Fake;
            settings.tin = shop.value(QStringLiteral("tax_pin")).toString();
            settings.branchId = QStringLiteral("00");
            settings.deviceSerial
                = QStringLiteral("TENDARO-DEMO-") + settings.businessId.left(8).toUpper();
            etims::saveSettings(db, core.etimsSealKey, settings);
        }
    });
}

} // namespace tendaro::service
