pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Reports

// The Z reports this till issued, newest first, with closing the day, each
// one's view and its (re)print.
ReportsCard {
    id: root

    required property ZReportsModel reports

    objectName: "zReportsPanel"
    title: qsTr("Z reports")
    caption: qsTr("One per day, numbered by this till and never changed.")

    headerEnd: [
        AppButton {
            objectName: "closeDayButton"
            visible: root.reports.available
            iconName: "lock_clock"
            text: qsTr("Close the day")
            onClicked: root.reports.startCloseDay({})
        },
        AppButton {
            objectName: "xReportButton"
            visible: root.reports.available
            variant: "outline"
            text: qsTr("X report")
            onClicked: root.reports.showX({})
        }
    ]

    ScreenError {
        text: root.reports.listError
        Layout.fillWidth: true
    }

    BodyText {
        objectName: "zReportsNotice"
        visible: text.length > 0
        text: root.reports.listNotice
        color: Theme.textMuted
        Layout.fillWidth: true
    }

    BodyText {
        objectName: "zReportsEmpty"
        visible: !root.reports.loading && root.reports.rows.length === 0
        text: root.reports.emptyText
        color: Theme.textMuted
        Layout.fillWidth: true
    }

    ListView {
        id: list
        objectName: "zReportsList"
        visible: root.reports.rows.length > 0
        model: root.reports.rows
        interactive: false
        implicitHeight: contentHeight
        Layout.fillWidth: true
        Accessible.role: Accessible.Table
        Accessible.name: qsTr("Z reports")

        delegate: Item {
            id: row
            required property var modelData
            required property int index
            width: ListView.view.width
            height: 56
            Accessible.role: Accessible.Row
            Accessible.name: modelData.number + ", " + modelData.day + ", " + modelData.net

            Separator {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: Theme.space8
                anchors.rightMargin: Theme.space8
                spacing: Theme.space16

                ColumnLayout {
                    spacing: 0
                    Layout.preferredWidth: 160
                    Text {
                        objectName: "zNumber" + row.index
                        text: row.modelData.number
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySize
                        font.weight: Font.DemiBold
                        color: Theme.textStrong
                    }
                    SmallText {
                        text: row.modelData.day
                    }
                }
                ColumnLayout {
                    spacing: 0
                    Layout.fillWidth: true
                    Text {
                        objectName: "zNet" + row.index
                        text: row.modelData.net
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySize
                        color: Theme.text
                    }
                    SmallText {
                        text: row.modelData.sales + " · " + qsTr("VAT %1").arg(row.modelData.vat)
                    }
                }
                ColumnLayout {
                    spacing: 0
                    Layout.preferredWidth: 150
                    SmallText {
                        text: row.modelData.printed
                    }
                    SmallText {
                        text: row.modelData.sync
                        color: row.modelData.waiting ? Theme.warning : Theme.textMuted
                    }
                }
                AppButton {
                    objectName: "zView" + row.index
                    variant: "ghost"
                    text: qsTr("View")
                    onClicked: root.reports.showZ(row.index)
                }
                AppButton {
                    objectName: "zPrint" + row.index
                    variant: "outline"
                    iconName: "print"
                    text: row.modelData.printText
                    onClicked: root.reports.printRow(row.index)
                }
            }
        }
    }
}
