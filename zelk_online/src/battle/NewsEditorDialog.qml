import QtQuick
import QtQuick.Controls
import ZelkOnline

// Writes a new post or edits one: title, category, a dropped picture and the formatted body.
Rectangle {
    id: editor

    required property var dialogHost
    property QtObject client: null
    property var dialogs: null
    property string newsId: ""
    property bool menuOpen: false
    property bool dragHovering: false

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    function categoryLabel(category) { return tr(category) }
    function publish() { controller.save(titleField.text, binder.currentBody(), binder.currentPlainText()) }

    objectName: "news-editor"
    width: 700
    height: 780
    radius: 8
    color: ZelkTheme.surfaceContainerHigh

    Component.onCompleted: binder.reload()

    NewsEditorController {
        id: controller
        client: editor.client
        newsId: editor.newsId
        onSaved: editor.dialogHost.close(true)
    }

    Column {
        id: column
        x: 24
        y: 22
        width: parent.width - 48
        height: parent.height - 44
        spacing: 0

        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: editor.newsId.length > 0 ? editor.tr("Edit post") : editor.tr("New post")
            color: ZelkTheme.onSurface
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 24
            font.weight: 900
        }
        Item { width: 1; height: 22 }
        TextField {
            id: titleField
            objectName: "news-title-field"
            width: parent.width
            placeholderText: editor.tr("Title...")
            maximumLength: 120
            text: controller.initialTitle
            focus: true
            font.family: ZelkTheme.fontFamily
            Label {
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 2
                text: titleField.length + "/120"
                color: ZelkTheme.onSurfaceVariant
                font.pixelSize: 11
            }
            Label {
                anchors.bottom: parent.top
                text: editor.tr("Title")
                color: ZelkTheme.onSurfaceVariant
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 12
            }
        }
        Item { width: 1; height: 12 }
        Row {
            id: pictureRow
            width: parent.width
            height: 130
            spacing: 12

            Rectangle {
                id: categoryField
                objectName: "news-category-field"
                width: (pictureRow.width - 12) / 3
                height: 56
                radius: 4
                color: "transparent"
                border.width: 1
                border.color: ZelkTheme.outline
                Label {
                    x: 12
                    y: 6
                    text: editor.tr("Category")
                    color: ZelkTheme.onSurfaceVariant
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 11
                }
                Label {
                    objectName: "news-category-value"
                    x: 12
                    y: 24
                    text: editor.categoryLabel(controller.category)
                    color: ZelkTheme.onSurface
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 15
                }
                Label {
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: editor.menuOpen ? "▲" : "▼"
                    color: ZelkTheme.onSurfaceVariant
                }
                ReleaseActionInkWell {
                    objectName: "news-category-field-area"
                    releaseActionId: objectName
                    anchors.fill: parent
                    borderRadius: 4
                    tapAction: controller.saving ? null : function() { editor.menuOpen = !editor.menuOpen }
                }
            }

            Rectangle {
                id: dropZone
                objectName: "news-image-drop-zone"
                width: (pictureRow.width - 12) * 2 / 3
                height: 130
                radius: 6
                clip: true
                color: editor.dragHovering ? ZelkTheme.primaryContainer : ZelkTheme.surfaceContainerHighest
                border.width: editor.dragHovering ? 2 : 1
                border.color: editor.dragHovering ? ZelkTheme.primary : ZelkTheme.outlineVariant
                Behavior on color { ColorAnimation { duration: 100 } }

                Image {
                    objectName: "news-image-dropped"
                    anchors.fill: parent
                    visible: controller.hasDroppedImage
                    source: controller.droppedImageSource
                    fillMode: Image.PreserveAspectCrop
                }
                NewsRemoteImage {
                    anchors.fill: parent
                    visible: !controller.hasDroppedImage && controller.keptImageUrl.length > 0
                    client: editor.client
                    imageUrl: visible ? controller.keptImageUrl : ""
                }
                Column {
                    objectName: "news-image-placeholder"
                    anchors.centerIn: parent
                    visible: !controller.hasDroppedImage && controller.keptImageUrl.length === 0
                    spacing: 2
                    NewsIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "add-image"
                        size: 34
                        color: ZelkTheme.onSurfaceVariant
                    }
                    Item { width: 1; height: 5 }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: editor.tr("Drop an image here")
                        color: ZelkTheme.onSurface
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 14
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: editor.tr("PNG, JPEG or WebP · 8 MB max")
                        color: ZelkTheme.onSurfaceVariant
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 12
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    visible: controller.readingImage
                    color: Qt.rgba(0, 0, 0, 0.4)
                    BusyIndicator { anchors.centerIn: parent; running: parent.visible }
                }
                ZelkButton {
                    objectName: "news-image-remove"
                    releaseActionId: objectName
                    visible: controller.hasDroppedImage || controller.keptImageUrl.length > 0
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 7
                    kind: ZelkButton.Kind.Icon
                    tooltip: editor.tr("Remove image")
                    iconSource: "qrc:/ZelkOnline/resources/assets/ui/news/delete.svg"
                    enabled: !controller.saving
                    pressedAction: function() { controller.removeImage() }
                }
                // A file's name may hold an emoji, which a styled text cannot draw safely
                // (see the reaction chips): the name stands on a dark strip instead.
                Rectangle {
                    visible: controller.hasDroppedImage
                    x: 4
                    width: Math.min(droppedName.implicitWidth, parent.width - 56) + 8
                    height: droppedName.height + 2
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 5
                    radius: 3
                    color: "#99000000"
                    Label {
                        id: droppedName
                        x: 4
                        y: 1
                        width: Math.min(implicitWidth, parent.parent.width - 56)
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        text: controller.droppedImageName
                        color: "white"
                        font.pixelSize: 12
                    }
                }
                DropArea {
                    anchors.fill: parent
                    enabled: !controller.saving
                    onEntered: editor.dragHovering = true
                    onExited: editor.dragHovering = false
                    onDropped: function(drop) {
                        editor.dragHovering = false
                        if (drop.hasUrls && drop.urls.length > 0) controller.acceptDrop(drop.urls, "")
                    }
                }
            }
        }
        Item { width: 1; height: 12 }
        Label {
            text: editor.tr("Content")
            color: ZelkTheme.onSurfaceVariant
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 12
        }
        Item { width: 1; height: 6 }
        Rectangle {
            id: toolbar
            width: parent.width
            height: 44
            color: ZelkTheme.surfaceContainerHighest
            Row {
                anchors.verticalCenter: parent.verticalCenter
                x: 8
                spacing: 4
                Repeater {
                    model: [{ key: "bold", label: "B" }, { key: "italic", label: "I" }, { key: "underline", label: "U" }]
                    delegate: ZelkButton {
                        required property var modelData
                        objectName: "news-toolbar-" + modelData.key
                        releaseActionId: objectName
                        kind: ZelkButton.Kind.Text
                        text: modelData.label
                        pressedAction: function() {
                            binder.toggleFormat(modelData.key, bodyField.selectionStart, bodyField.selectionEnd)
                        }
                    }
                }
                Rectangle { width: 1; height: 28; color: ZelkTheme.outlineVariant; anchors.verticalCenter: parent.verticalCenter }
                ComboBox {
                    id: sizePicker
                    objectName: "news-toolbar-size"
                    // 140 wide, or as wide as its label needs ("Taille du texte").
                    width: Math.max(140, contentItem.contentWidth + contentItem.leftPadding + contentItem.rightPadding
                                         + leftPadding + rightPadding)
                    displayText: editor.tr("Text size")
                    model: [{ label: "Small", size: 12 }, { label: "Normal", size: 16 },
                            { label: "Large", size: 22 }, { label: "Heading", size: 30 }]
                    delegate: ItemDelegate {
                        required property var modelData
                        width: sizePicker.width
                        text: editor.tr(modelData.label)
                    }
                    property int selectionStart: 0
                    property int selectionEnd: 0
                    onPressedChanged: if (pressed) { selectionStart = bodyField.selectionStart; selectionEnd = bodyField.selectionEnd }
                    onActivated: function(index) {
                        binder.setTextSize(model[index].size, selectionStart, selectionEnd)
                    }
                }
            }
        }
        Rectangle {
            width: parent.width
            height: column.height - y - 16 - 44 - (refusalLine.visible ? refusalLine.height : 0)
            color: "transparent"
            border.width: 1
            border.color: ZelkTheme.outlineVariant
            Flickable {
                id: bodyScroll
                anchors.fill: parent
                anchors.margins: 8
                contentHeight: bodyField.implicitHeight
                clip: true
                TextArea.flickable: TextArea {
                    id: bodyField
                    objectName: "news-body-field"
                    textFormat: TextEdit.RichText
                    wrapMode: TextEdit.Wrap
                    placeholderText: editor.tr("Write the news...")
                    font.family: "Arimo"
                    font.pixelSize: 16
                    color: ZelkTheme.onSurface
                    background: null
                }
            }
            NewsRichTextBinder {
                id: binder
                textDocument: bodyField.textDocument
                body: controller.initialBody
            }
            // Counted as the save counts it, as the title's counter counts the title.
            Label {
                objectName: "news-body-counter"
                readonly property int count: controller.bodyLength(bodyField.getText(0, bodyField.length))
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 2
                text: ApplicationLocalizationScope.revision >= 0 ? controller.bodyCounter(count) : ""
                color: count > controller.maximumBodyLength ? ZelkTheme.error : ZelkTheme.onSurfaceVariant
                font.pixelSize: 11
            }
        }
        // Why the last save or dropped picture was refused, under the form.
        ZelkRefusalLine {
            id: refusalLine
            objectName: "news-editor-refusal"
            width: parent.width
            topPadding: 8
            refusal: controller.refusal
        }
        Item { width: 1; height: 16 }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            ZelkButton {
                objectName: "news-editor-cancel"
                releaseActionId: objectName
                kind: ZelkButton.Kind.Outlined
                enabled: !controller.saving
                text: editor.tr("Cancel")
                pressedAction: function() { editor.dialogHost.close(undefined) }
            }
            ZelkButton {
                objectName: "news-editor-publish"
                releaseActionId: objectName
                enabled: !controller.saving
                text: controller.saving ? "" : editor.tr("Publish")
                pressedAction: function() { editor.publish() }
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 18
                    height: 18
                    visible: controller.saving
                    running: visible
                }
            }
        }
    }

    // The category menu over the whole dialog; a tap outside it closes it.
    MouseArea {
        anchors.fill: parent
        visible: editor.menuOpen
        onClicked: editor.menuOpen = false
    }
    Rectangle {
        objectName: "news-category-menu"
        visible: editor.menuOpen
        x: column.x + pictureRow.x + categoryField.x
        y: column.y + pictureRow.y + categoryField.height + 4
        width: categoryField.width
        height: menuColumn.implicitHeight
        radius: 6
        color: ZelkTheme.surfaceContainerHighest
        border.width: 1
        border.color: ZelkTheme.outlineVariant
        Column {
            id: menuColumn
            width: parent.width
            Repeater {
                model: controller.categories
                delegate: ReleaseActionInkWell {
                    id: row
                    required property string modelData
                    objectName: "news-category-" + modelData
                    releaseActionId: objectName
                    width: menuColumn.width
                    height: 40
                    tapAction: function() {
                        controller.category = modelData
                        editor.menuOpen = false
                    }
                    Label {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: editor.categoryLabel(row.modelData)
                        color: ZelkTheme.onSurface
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 14
                    }
                    NewsIcon {
                        visible: controller.category === row.modelData
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "check"
                        size: 18
                        color: ZelkTheme.primary
                    }
                }
            }
        }
    }
}
