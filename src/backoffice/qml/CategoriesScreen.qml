import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Tables
import Tendaro.BackOffice

// The category list with the add form above it; Delete acts at once.
ScreenFrame {
    id: root
    objectName: "categoriesScreen"

    readonly property bool canCreate: Shell.permissions.revision >= 0 && Shell.permissions.can("createProduct")
    readonly property bool canDelete: Shell.permissions.revision >= 0 && Shell.permissions.can("deleteProduct")

    title: qsTr("Categories")
    error: categories.error

    CategoriesModel {
        id: categories
        objectName: "categoriesPage"
        store: Shell.shop.store
        canDelete: root.canDelete
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.space16

        RowLayout {
            visible: root.canCreate
            spacing: Theme.space8
            Layout.fillWidth: true
            Layout.maximumWidth: 560

            AppTextField {
                id: nameField
                objectName: "categoryNameField"
                focus: true
                placeholderText: qsTr("Category name")
                text: categories.name
                Layout.fillWidth: true
                onTextEdited: categories.name = text
                Keys.onReturnPressed: categories.add()
                Keys.onEnterPressed: categories.add()
            }
            AppButton {
                objectName: "addCategoryButton"
                text: qsTr("Add")
                iconName: "add"
                busy: categories.busy
                enabled: categories.canAdd && !categories.busy
                onClicked: categories.add()
            }
        }

        PageDataTable {
            objectName: "categoryTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            title: qsTr("Category list")
            filename: qsTr("tendaro-categories")
            empty: qsTr("No categories yet.")
            server: categories.list
            rowKey: "id"
            columns: categories.columns
            onActionTriggered: (action, row) => categories.remove(row.id)
        }
    }
}
