#pragma once

#include "LookupRule.h"
#include "ProductTileModel.h"
#include "platform/LatestAnswer.h"
#include "records/Product.h"
#include "records/ScaleBarcode.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tendaro {

class CartModel;
class ShopStore;

// The till's product side: the products loaded for selling, the search
// field with its type-ahead, barcode entry, the categories and the tiles.
// A product chosen here (scanned, entered, a tile) goes out as
// productChosen; the till puts it in the cart.
class TillSearch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the till")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchChanged)
    Q_PROPERTY(bool lookupActive READ lookupActive NOTIFY searchChanged)
    Q_PROPERTY(bool lookupLoading READ lookupLoading NOTIFY searchChanged)
    Q_PROPERTY(tendaro::ProductTileModel *topTiles READ topTiles CONSTANT)
    Q_PROPERTY(tendaro::ProductTileModel *moreTiles READ moreTiles CONSTANT)
    Q_PROPERTY(QStringList categories READ categories NOTIFY tilesChanged)
    Q_PROPERTY(QString selectedCategory READ selectedCategory WRITE setSelectedCategory NOTIFY tilesChanged)
    Q_PROPERTY(QString sectionTitle READ sectionTitle NOTIFY tilesChanged)
    Q_PROPERTY(QString shownText READ shownText NOTIFY tilesChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY tilesChanged)
    Q_PROPERTY(QString emptyHint READ emptyHint NOTIFY tilesChanged)

public:
    static constexpr int kPageSize = 200;
    static constexpr int kLookupLimit = 25;
    static constexpr int kTopTiles = 10;
    static constexpr int kBestSellerDays = 30;

    explicit TillSearch(CartModel &cart, QObject *parent = nullptr);

    void setStore(ShopStore *store);
    void setLookupDelay(int ms) { m_lookup.setQuietTime(ms); }
    // The business's scale labels, read before a code is looked up as a barcode.
    void setScaleBarcodes(const ScaleBarcodes &settings) { m_scale = settings; }
    // Another business: nothing loaded for the last one stays.
    void forget();

    const QList<Product> &products() const { return m_products; }
    ProductTileModel *topTiles() { return &m_topTiles; }
    ProductTileModel *moreTiles() { return &m_moreTiles; }

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    bool lookupActive() const { return m_lookup.active(); }
    bool lookupLoading() const { return m_lookup.loading(); }
    bool lookupFailed() const { return !m_lookup.error().isEmpty(); }
    QStringList categories() const { return m_categories; }
    QString selectedCategory() const { return m_category; }
    void setSelectedCategory(const QString &category);
    QString sectionTitle() const;
    QString shownText() const;
    QString emptyTitle() const;
    QString emptyHint() const;

    // Enter in the search field: a barcode first, then the single result.
    Q_INVOKABLE void submitSearch();
    // A code read by the scanner, wherever the focus was: looked up as a barcode.
    void scan(const QString &code);
    // Keys that came too fast for a person but without Enter: text for the
    // search field, never shortcuts.
    void typeIntoSearch(const QString &text);
    Q_INVOKABLE void clearSearch();
    // The tile's product, if a tile shows it.
    Q_INVOKABLE void addTile(const QString &productId);
    // The top tile with this key hint, "1".."9" and "0".
    bool addByKeyHint(int digit);

    // The product list load, for those that wait for it.
    // After a sale only the stock changed: the categories stay as they are
    // (a local store asks the server for them).
    QCoro::Task<> reloadProducts(bool withCategories = true);

Q_SIGNALS:
    void searchChanged();
    void tilesChanged();
    void productChosen(const tendaro::Product &product);
    // A scale label's product with the quantity it gives, in thousandths.
    void measuredChosen(const tendaro::Product &product, qint64 milli);
    // The till's error line: a failure, or empty to clear it.
    void errorReported(const QString &text);
    // The search field takes the focus (and selects its text).
    void focusSearchRequested();
    // Text went into the search field from elsewhere: focus it, the cursor at the end.
    void searchTyped();

private:
    void onLookupChanged();
    void refreshTiles();
    void refreshCategories();
    QCoro::Task<> reloadCategories();
    QCoro::Task<> loadCategoryProducts();
    QCoro::Task<> enterSearch(QString text, std::optional<Product> single);
    QCoro::Task<> enterScaleLabel(QString text, ScaleLabel label);
    void takeOutOfSearch(const QString &text);

    ProductTileModel m_topTiles;
    ProductTileModel m_moreTiles;
    QPointer<ShopStore> m_store;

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
    LookupRule m_lookup;
    QList<Product> m_lookupItems;
    bool m_typing = false;
    ScaleBarcodes m_scale;
};

} // namespace tendaro
