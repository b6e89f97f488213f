pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Reports

// "/admin/reports": how the business did over the chosen period, against
// the period before. Opens on 7 days.
ScreenFrame {
    id: root

    // Up to five cards share one row on a wide window; more (refunds and net
    // sales) take two rows rather than squeezing every figure.
    readonly property int cardColumns: Shell.breakpoints.xlAndUp
                                       ? (dashboard.cards.length > 5 ? Math.ceil(dashboard.cards.length / 2) : Math.max(4, dashboard.cards.length))
                                       : Shell.breakpoints.smAndUp ? 2 : 1

    objectName: "reportsScreen"
    title: qsTr("Reports")
    focus: true

    // "dashboard": the business's figures from the server; "z": this till's Z reports.
    property string view: "dashboard"

    actions: SegmentedControl {
        objectName: "reportsViewGroup"
        prefix: "reportsView"
        options: [{ "label": qsTr("Dashboard"), "value": "dashboard" }, { "label": qsTr("Z reports"), "value": "z" }]
        current: root.view
        Accessible.name: qsTr("Reports view")
        onActivated: (value) => {
            root.view = value
            if (value === "z")
                zReports.refresh()
        }
    }

    ZReportsModel {
        id: zReports
        objectName: "zReportsModel"
        store: Shell.shop.store
    }

    ZReportDialog {
        reports: zReports
    }

    ReportsModel {
        id: dashboard
        objectName: "reportsModel"
        store: Shell.shop.store
        locale: Shell.locale
    }

    Component.onCompleted: dashboard.refresh()

    Flickable {
        objectName: "zReportsBody"
        visible: root.view === "z"
        anchors.fill: parent
        contentHeight: zPanel.implicitHeight + Theme.space24
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ZReportsPanel {
            id: zPanel
            reports: zReports
            width: parent.width
        }
    }

    ColumnLayout {
        visible: root.view === "dashboard"
        anchors.fill: parent
        spacing: Theme.space16

        // The range line, then the period buttons and the refresh at the end.
        Flow {
            Layout.fillWidth: true
            spacing: Theme.space12

            BodyText {
                objectName: "rangeLine"
                text: dashboard.rangeLine
                color: Theme.textMuted
                width: Math.min(Math.ceil(rangeWidth.advanceWidth) + 1, parent.width)
                height: Math.max(Theme.controlHeight, implicitHeight)

                TextMetrics {
                    id: rangeWidth
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                    text: dashboard.rangeLine
                }
            }

            Row {
                spacing: Theme.space8

                SegmentedControl {
                    id: periodGroup
                    objectName: "periodGroup"
                    prefix: "period"
                    options: dashboard.periods.map(p => ({ "label": p.label, "value": p.days }))
                    current: dashboard.period
                    Accessible.name: qsTr("Date range")
                    onActivated: (days) => dashboard.choose(days)
                }

                IconButton {
                    id: refreshButton
                    objectName: "refreshReportsButton"
                    iconName: "refresh"
                    label: qsTr("Refresh reports")
                    iconColor: Theme.text
                    onClicked: dashboard.refresh()

                    RotationAnimator {
                        target: refreshButton.contentItem
                        from: 0
                        to: 360
                        duration: 900
                        loops: Animation.Infinite
                        running: dashboard.loading && !Theme.reducedMotion
                        onRunningChanged: if (!running) refreshButton.contentItem.rotation = 0
                    }
                }
            }
        }

        ScreenError {
            objectName: "reportsError"
            text: dashboard.error
            Layout.fillWidth: true
        }

        Flickable {
            id: flick
            objectName: "reportsBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: (placeholder.visible ? placeholder.implicitHeight : body.implicitHeight) + Theme.space24
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ReportsPlaceholder {
                id: placeholder
                width: flick.width
                visible: dashboard.loading && !dashboard.hasResult
                columns: root.cardColumns
            }

            ColumnLayout {
                id: body
                objectName: "reportsResult"
                readonly property bool busy: dashboard.loading && dashboard.hasResult
                width: flick.width
                visible: dashboard.hasResult
                spacing: Theme.space16
                opacity: busy ? 0.6 : 1
                Accessible.description: busy ? qsTr("Updating") : ""

                Behavior on opacity {
                    enabled: !Theme.reducedMotion
                    NumberAnimation { duration: Theme.durationShort }
                }

                GridLayout {
                    columns: root.cardColumns
                    columnSpacing: Theme.space16
                    rowSpacing: Theme.space16
                    Layout.fillWidth: true
                    Repeater {
                        model: dashboard.cards
                        delegate: ReportsKeyFigure {
                            required property var modelData
                            figure: modelData
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 1
                        }
                    }
                }

                ReportsSalesByDay {
                    reports: dashboard
                    Layout.fillWidth: true
                }

                GridLayout {
                    columns: Shell.breakpoints.xlAndUp ? 2 : 1
                    columnSpacing: Theme.space16
                    rowSpacing: Theme.space16
                    Layout.fillWidth: true

                    ReportsPaymentMix {
                        payments: dashboard.payments
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                    }
                    ReportsRankedList {
                        objectName: "topProductsSection"
                        title: qsTr("Top products")
                        list: dashboard.topProducts
                        barColour: Theme.primary500
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                    }
                }

                ReportsRankedList {
                    objectName: "expensesSection"
                    title: qsTr("Expenses by category")
                    list: dashboard.expenseCategories
                    barColour: Theme.chartBar
                    Layout.fillWidth: true
                }
            }
        }
    }
}
