#pragma once

#include "TillModel.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace tendaro {

// Hands every key press in the till's window to the till before any item
// sees it, so that the shortcuts that also work in text fields reach the
// till first. Keys typed into dialogs and popups over the till are left
// alone: their focus is not inside the till.
class TillKeyFilter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tendaro::TillModel *till READ till WRITE setTill NOTIFY changed)
    Q_PROPERTY(QQuickItem *root READ root WRITE setRoot NOTIFY changed)

public:
    explicit TillKeyFilter(QObject *parent = nullptr);
    ~TillKeyFilter() override;

    TillModel *till() const { return m_till; }
    void setTill(TillModel *till);
    QQuickItem *root() const { return m_root; }
    void setRoot(QQuickItem *root);

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void changed();

private:
    void attach();

    QPointer<TillModel> m_till;
    QPointer<QQuickItem> m_root;
    QPointer<QQuickWindow> m_window;
};

} // namespace tendaro
