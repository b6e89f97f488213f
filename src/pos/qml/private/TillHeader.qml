pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// The till's own header: title and business, sync state, business choice,
// the shift, the shortcut help and the way back to the office.
Rectangle {
    id: root

    required property TillModel till
    readonly property bool wide: width >= 1200

    signal backOffice()
    signal printerSettings()
    signal xReport()
    signal switchCashier()

    implicitHeight: 64
    color: Theme.headerBackground
    readonly property color ink: Theme.headerInk

    Separator {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: Theme.headerEdge
    }

    component TillHeaderButton: T.AbstractButton {
        id: control
        property string iconName
        property string tip
        property bool spinning: false
        default property alias extra: trailing.data
        implicitHeight: 44
        implicitWidth: Math.max(44, row.implicitWidth + Theme.space12 * 2)
        focusPolicy: Qt.TabFocus
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: text.length > 0 ? text : tip
        background: Rectangle {
            radius: Theme.radiusControl
            color: control.down ? Theme.alpha(root.ink, 0.2) : control.hovered ? Theme.alpha(root.ink, 0.12) : Theme.alpha(root.ink, 0.06)
            border.width: 1
            border.color: Theme.alpha(root.ink, 0.18)
            FocusRing {
                baseRadius: parent.radius
                visible: control.visualFocus
            }
        }
        contentItem: Item {
            implicitWidth: row.implicitWidth
            implicitHeight: row.implicitHeight
            Row {
                id: row
                anchors.centerIn: parent
                spacing: Theme.space8
                Icon {
                    id: glyph
                    visible: control.iconName.length > 0
                    name: control.iconName
                    size: 20
                    color: root.ink
                    anchors.verticalCenter: parent.verticalCenter
                    RotationAnimation on rotation {
                        running: control.spinning && !Theme.reducedMotion
                        from: 0; to: -360; duration: 1000; loops: Animation.Infinite
                        onRunningChanged: if (!running) glyph.rotation = 0
                    }
                }
                Row {
                    id: trailing
                    spacing: Theme.space8
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    visible: control.text.length > 0
                    text: control.text
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.labelSize
                    font.weight: Font.DemiBold
                    color: root.ink
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        ToolTipText {
            text: control.tip
            visible: control.hovered && control.tip.length > 0
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.space16
        anchors.rightMargin: Theme.space16
        spacing: Theme.space8

        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: Theme.radiusControl
            color: Theme.headerBadge
            Icon {
                anchors.centerIn: parent
                name: "point_of_sale"
                size: 22
                color: Theme.headerAccent
            }
        }
        ColumnLayout {
            spacing: 0
            Layout.fillWidth: true
            Layout.minimumWidth: 80
            Text {
                text: qsTr("Till")
                font.family: Theme.fontFamily
                font.pixelSize: Theme.sectionSize
                font.weight: Font.DemiBold
                color: root.ink
                horizontalAlignment: Text.AlignLeft
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "tillBusinessName"
                text: root.till.businessName
                visible: text.length > 0
                font.family: Theme.fontFamily
                font.pixelSize: Theme.smallSize
                color: Theme.alpha(root.ink, 0.8)
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
            }
        }

        TillHeaderButton {
            id: syncButton
            objectName: "tillSyncButton"
            visible: root.till.syncVisible
            text: root.till.syncText
            tip: root.till.syncTooltip
            iconName: root.till.syncing ? "sync" : ""
            spinning: root.till.syncing
            onClicked: root.till.syncNow()
            Rectangle {
                visible: !root.till.syncing
                width: 8
                height: 8
                radius: 4
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.headerDotColors[root.till.syncTone]
                border.width: 1
                border.color: Theme.alpha("black", 0.15)
            }
        }

        TillHeaderButton {
            id: businessBox
            objectName: "tillBusinessBox"
            visible: root.till.businessNames.length > 0
            tip: qsTr("Business")
            iconName: "storefront"
            Accessible.role: Accessible.ComboBox
            Accessible.name: qsTr("Business")
            onClicked: businessMenu.open()
            Text {
                text: root.till.businessNames[root.till.businessIndex] ?? qsTr("Business")
                font.family: Theme.fontFamily
                font.pixelSize: Theme.labelSize
                font.weight: Font.DemiBold
                color: root.ink
                elide: Text.ElideRight
                width: Math.min(implicitWidth, 180)
                anchors.verticalCenter: parent.verticalCenter
            }
            Icon {
                name: "expand_more"
                size: Theme.iconSize
                color: root.ink
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        // The member on duty on an enrolled till, and the way to hand over.
        TillHeaderButton {
            objectName: "switchCashierButton"
            visible: CashierOnDuty.onDuty
            iconName: "switch_account"
            // The name alone where the header is short of room.
            text: root.width >= 1500 ? qsTr("Switch cashier") : ""
            tip: qsTr("Switch cashier (%1)").arg(root.till.keyHints.switchCashier)
            Accessible.name: qsTr("Switch cashier")
            onClicked: root.switchCashier()
            Text {
                objectName: "dutyMemberName"
                text: CashierOnDuty.desk ? CashierOnDuty.desk.memberName : ""
                font.family: Theme.fontFamily
                font.pixelSize: Theme.labelSize
                font.weight: Font.DemiBold
                color: root.ink
                elide: Text.ElideRight
                width: Math.min(implicitWidth, 160)
                anchors.verticalCenter: parent.verticalCenter
            }
            Separator {
                visible: root.width >= 1500
                vertical: true
                height: 20
                color: Theme.alpha(root.ink, 0.3)
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        TillHeaderButton {
            objectName: "shiftButton"
            visible: root.till.shift.status === ShiftModel.Open
            iconName: "schedule"
            text: qsTr("Close shift")
            tip: root.till.shift.buttonTooltip
            onClicked: root.till.openCloseShift()
            Text {
                objectName: "shiftButtonLabel"
                text: (root.wide && root.till.shift.userName.length > 0 ? root.till.shift.userName + " · " : "") + root.till.shift.openedLabel
                font.family: Theme.fontFamily
                font.pixelSize: Theme.labelSize
                color: Theme.alpha(root.ink, 0.85)
                anchors.verticalCenter: parent.verticalCenter
            }
            Separator {
                vertical: true
                height: 20
                color: Theme.alpha(root.ink, 0.3)
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        TillHeaderButton {
            objectName: "xReportButton"
            visible: root.till.shift.status === ShiftModel.Open || root.till.shift.status === ShiftModel.Offline
            iconName: "summarize"
            text: root.wide ? qsTr("X report") : ""
            tip: qsTr("X report: the day so far (%1)").arg(root.till.keyHints.xReport)
            onClicked: root.xReport()
        }

        Rectangle {
            id: offlineChip
            objectName: "noShiftChip"
            visible: root.till.shift.status === ShiftModel.Offline
            implicitWidth: chipRow.implicitWidth + Theme.space12 * 2
            implicitHeight: 32
            radius: 16
            color: Theme.alpha(root.ink, 0.1)
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("No shift (offline)")
            Row {
                id: chipRow
                anchors.centerIn: parent
                spacing: 6
                Icon {
                    name: "cloud_off"
                    size: Theme.iconSizeSmall
                    color: Theme.alpha(root.ink, 0.8)
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: qsTr("No shift (offline)")
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.labelSize
                    color: Theme.alpha(root.ink, 0.8)
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            HoverHandler { id: chipHover }
            ToolTipText {
                text: qsTr("Shifts need a connection. Sales still save on this till.")
                visible: chipHover.hovered
            }
        }

        TillHeaderButton {
            objectName: "shortcutsButton"
            iconName: "keyboard"
            text: root.wide ? qsTr("Keyboard shortcuts") : ""
            tip: qsTr("Keyboard shortcuts")
            onClicked: root.till.helpOpen = !root.till.helpOpen
        }

        TillHeaderButton {
            objectName: "printerSettingsButton"
            iconName: "print"
            text: ""
            tip: qsTr("Receipt printer")
            onClicked: root.printerSettings()
        }

        TillHeaderButton {
            objectName: "backOfficeButton"
            iconName: "storefront"
            text: qsTr("Back office")
            onClicked: root.backOffice()
        }
    }

    // Also from the shift gate, which covers the header until a shift opens.
    function openBusinessMenu(): void {
        businessMenu.open()
    }

    AppPopup {
        id: businessMenu
        parent: businessBox
        // The keyboard comes with it, on the business in use.
        focus: true
        y: businessBox.height + 4
        width: Math.max(220, businessBox.width)
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        padding: 4
        contentItem: Column {
            Repeater {
                model: root.till.businessNames
                delegate: T.AbstractButton {
                    id: entry
                    required property int index
                    required property string modelData
                    objectName: "tillBusinessEntry-" + index
                    width: businessMenu.availableWidth
                    implicitHeight: 44
                    hoverEnabled: true
                    focus: index === root.till.businessIndex
                    text: modelData
                    function choose(): void {
                        businessMenu.close()
                        root.till.chooseBusiness(entry.index)
                    }
                    onClicked: entry.choose()
                    Keys.onReturnPressed: entry.choose()
                    Keys.onEnterPressed: entry.choose()
                    Keys.onDownPressed: entry.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    Keys.onUpPressed: entry.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    background: Rectangle {
                        radius: Theme.radiusControl
                        color: entry.hovered ? Theme.hover : "transparent"
                        FocusRing {
                            visible: entry.visualFocus
                        }
                    }
                    contentItem: Text {
                        leftPadding: Theme.space12
                        text: entry.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySize
                        font.weight: entry.index === root.till.businessIndex ? Font.DemiBold : Font.Normal
                        color: Theme.textStrong
                        verticalAlignment: Text.AlignVCenter
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
