import QtQuick
import Tendaro
import Tendaro.Shell
import Tendaro.Pos
import Tendaro.Reports

// The till, full window: products on one side, the cart and the charge on
// the other (below it on narrow windows); the shift gate until a shift is
// open. Every rule lives in TillModel; this lays it out.
FocusScope {
    id: screen
    objectName: "tillScreen"
    focus: true

    readonly property TillModel model: till
    readonly property bool wide: width >= 1024
    readonly property int windowWidth: Window.window ? Window.window.width : width
    readonly property int cartWidth: windowWidth >= 1920 ? 576 : windowWidth >= 1536 ? 512 : windowWidth >= 1280 ? 448
                                    : Math.max(320, Math.min(384, Math.round(width * 0.36)))
    readonly property int cartHeight: Math.max(192, Math.round(height * 0.46))
    readonly property int columns: windowWidth >= 1920 ? 6 : windowWidth >= 1536 ? 5 : windowWidth >= 1280 ? 4
                                 : windowWidth >= 640 ? 3 : 2

    TillModel {
        id: till
        Component.onCompleted: open()
        onFocusSearchRequested: products.focusSearch()
        onSearchTyped: products.focusSearchAtEnd()
        onXReportRequested: dayReports.showX(till.shift.cash())
        onNavigate: path => Shell.router.navigate(path)
        onSwitchCashierRequested: screen.switchCashier()
        onDrawerApprovalRequested: drawerApproval.open()
        // Without a window manager nothing gives the window the keyboard back.
        onPrintDialogClosed: {
            if (screen.Window.window)
                screen.Window.window.requestActivate()
            products.focusSearch()
        }
    }

    TillKeyFilter {
        till: till
        root: screen
        scanField: products.searchField
    }

    // The cart and the shift stay; the next cashier takes over by PIN.
    function switchCashier(): void {
        if (CashierOnDuty.onDuty)
            CashierOnDuty.desk.lock()
    }

    function backOffice() {
        Shell.router.navigate("/stock/products")
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    TillHeader {
        id: header
        till: till
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        onBackOffice: screen.backOffice()
        onPrinterSettings: printerDialog.open()
        onXReport: dayReports.showX(till.shift.cash())
        onSwitchCashier: screen.switchCashier()
    }

    Item {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom

        ProductPane {
            id: products
            till: till
            focus: true
            columns: screen.columns
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.right: screen.wide ? cart.left : parent.right
            anchors.bottom: screen.wide ? parent.bottom : cart.top
        }

        CartPane {
            id: cart
            objectName: "cartPane"
            till: till
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            width: screen.wide ? screen.cartWidth : parent.width
            height: screen.wide ? parent.height : screen.cartHeight

            Rectangle {
                anchors.left: parent.left
                anchors.top: parent.top
                width: screen.wide ? 1 : parent.width
                height: screen.wide ? parent.height : 1
                color: Theme.border
            }
        }

        ShortcutHelp {
            visible: till.helpOpen
            till: till
            z: 2
            anchors.top: parent.top
            anchors.right: products.right
            anchors.margins: Theme.space16
            anchors.topMargin: 72
            width: Math.min(implicitWidth, products.width - Theme.space32)
        }
    }

    ShiftGate {
        till: till
        onBackOffice: screen.backOffice()
        onChooseBusiness: header.openBusinessMenu()
    }

    CloseShiftDialog {
        form: till.closeForm
        onXReportRequested: (cash) => dayReports.showX(cash)
        onCloseDayRequested: (cash) => dayReports.startCloseDay(cash)
    }

    // The X report and closing the day, on the till's own store.
    ZReportsModel {
        id: dayReports
        objectName: "tillDayReports"
        store: Shell.shop.store
    }

    ZReportDialog {
        reports: dayReports
        // Back to the search, unless the close-shift dialog it came from is still open.
        onClosed: if (!till.closeForm.isOpen) products.focusSearch()
    }

    DiscountDialog {
        form: till.discountForm
    }

    TaxPinDialog {
        form: till.taxPinForm
    }

    QuantityDialog {
        form: till.quantityForm
    }

    MpesaPhoneDialog {
        mpesa: till.mpesa
    }

    MpesaPaymentsDialog {
        mpesa: till.mpesa
    }

    HoldSaleDialog {
        held: till.held
    }

    HeldSalesDialog {
        held: till.held
    }

    ReceiptPrinterDialog {
        id: printerDialog
        objectName: "receiptPrinterDialog"
    }

    ManagerApproval {
        id: drawerApproval
        objectName: "drawerApproval"
        permission: "openDrawer"
        details: ({ what: "drawer_open" })
        what: qsTr("The cash drawer opened with no sale")
        onApproved: till.openDrawerApproved()
        onClosed: products.focusSearch()
    }
}
