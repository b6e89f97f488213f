#pragma once

#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

// One A4 sheet label, 70 × 37 mm, drawn as it prints, scaled to the item
// on a white card.
class LabelPreview : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY labelChanged)
    Q_PROPERTY(QString price READ price WRITE setPrice NOTIFY labelChanged)
    Q_PROPERTY(QString barcode READ barcode WRITE setBarcode NOTIFY labelChanged)
    Q_PROPERTY(bool showName READ showName WRITE setShowName NOTIFY labelChanged)
    Q_PROPERTY(bool showPrice READ showPrice WRITE setShowPrice NOTIFY labelChanged)
    Q_PROPERTY(bool showBarcode READ showBarcode WRITE setShowBarcode NOTIFY labelChanged)

public:
    explicit LabelPreview(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    QString name() const { return m_name; }
    void setName(const QString &name) { set(m_name, name); }
    QString price() const { return m_price; }
    void setPrice(const QString &price) { set(m_price, price); }
    QString barcode() const { return m_barcode; }
    void setBarcode(const QString &barcode) { set(m_barcode, barcode); }
    bool showName() const { return m_showName; }
    void setShowName(bool on) { set(m_showName, on); }
    bool showPrice() const { return m_showPrice; }
    void setShowPrice(bool on) { set(m_showPrice, on); }
    bool showBarcode() const { return m_showBarcode; }
    void setShowBarcode(bool on) { set(m_showBarcode, on); }

Q_SIGNALS:
    void labelChanged();

private:
    template <typename T> void set(T &member, const T &value)
    {
        if (member == value)
            return;
        member = value;
        Q_EMIT labelChanged();
        update();
    }

    QString m_name;
    QString m_price;
    QString m_barcode;
    bool m_showName = true;
    bool m_showPrice = true;
    bool m_showBarcode = true;
};

} // namespace tendaro
