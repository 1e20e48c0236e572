import QtQuick
import ZelkOnline

// The frame of every card on the table: the drawn card centred in its box,
// lifted when hovered or selected, turned a quarter when rested, with its
// shadow, halo and selection-order badge. What a press means is decided by
// the pointer area in C++; this file only lays out and binds.
Item {
    id: root

    default property alias content: picture.data
    property SceneCardInteractionScope scope: null

    // The visual state.
    property bool selected: false
    property bool liftWhenSelected: true
    property bool targetable: false
    // Transparent: the theme's colour for a targetable or selected card.
    property color haloColor: "transparent"
    property bool optimistic: false
    property bool rested: false
    property bool turnedBox: false
    property int restAnimationId: -1
    property bool restTowardsRested: true
    property real restAnimationStartedAt: 0
    property real restAnimationStartValue: -1
    property int restAnimationDuration: 190
    property real restTurn: -1
    property real visualWidth: -1
    property real visualHeight: -1
    property bool dragging: false
    property bool elevated: false
    // SceneCard.Up, Right, Left, NoLift.
    property int hoverDirection: SceneCard.Up

    enum HoverDirection { Up, Right, Left, NoLift }

    // Keys (object names for the layers that carry them).
    property string hoverKey
    property string contentKey
    property string selectedHaloKey
    property string targetHaloKey

    // Callbacks: functions, or null for none.
    property var tapAction: null
    property var tapWithRectAction: null
    property var secondaryTapAction: null
    property var secondaryPointerDownAction: null
    property var hoverEnterAction: null
    property var hoverExitAction: null
    property var dragPointerDownAction: null
    property var primaryPointerDownAction: null
    property var pointerMoveAction: null
    property var pointerUpAction: null
    property var pointerCancelAction: null

    property string interactionId
    property var preview: null
    property bool interactive: true
    property int selectionOrder: -1
    property var dragPayload: null
    property bool alwaysHitTarget: false

    readonly property size drawnSize: SceneViewStyle.drawnSize(width, height, visualWidth, visualHeight, rested,
                                                               turnedBox)
    readonly property var metrics: SceneViewStyle.cardMetrics(drawnSize.width, drawnSize.height)
    readonly property bool hasDirectTap: dragPayload === null && (tapAction !== null || tapWithRectAction !== null)
    readonly property alias pointerArea: area
    readonly property alias restRotation: restRotation
    readonly property alias drawnCard: slide

    implicitWidth: 99.46
    implicitHeight: 138.25

    SceneCardRestTurn {
        id: restRotation
        animationId: root.restAnimationId
        towardsRested: root.restTowardsRested
        startedAt: root.restAnimationStartedAt
        startValue: root.restAnimationStartValue
        duration: root.restAnimationDuration
        rested: root.rested
        fixedTurn: root.restTurn
    }

    FrameAnimation {
        running: restRotation.running
        onTriggered: restRotation.advance()
    }

    Item {
        id: slide
        objectName: root.hoverKey
        x: (root.width - width) / 2 + area.liftOffset.x
        y: (root.height - height) / 2 + area.liftOffset.y
        width: root.drawnSize.width
        height: root.drawnSize.height
        Behavior on x { NumberAnimation { duration: 110; easing.type: Easing.OutCubic } }
        Behavior on y { NumberAnimation { duration: 110; easing.type: Easing.OutCubic } }

        Item {
            id: turned
            objectName: root.contentKey
            anchors.fill: parent
            transform: Rotation {
                origin.x: turned.width / 2
                origin.y: turned.height / 2
                angle: restRotation.turning ? restRotation.angle : 0
            }

            // Made only while it shows, and faded by the loader's opacity: most cards never
            // glow, and a glow left hidden would still be three items in every frame's walk.
            Loader {
                anchors.fill: parent
                visible: opacity > 0
                active: visible
                opacity: area.haloShown ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 110; easing.type: Easing.OutCubic } }
                sourceComponent: ZelkGlow {
                    objectName: "game-scene-card-glow"
                    color: area.drawnHaloColor
                    radius: root.metrics.frameRadius
                    wideOpacity: SceneViewStyle.cardHaloShadows[0].opacity
                    wideSpread: SceneViewStyle.cardHaloShadows[0].spread
                    wideBlur: SceneViewStyle.cardHaloShadows[0].blur
                    tightOpacity: SceneViewStyle.cardHaloShadows[1].opacity
                    tightSpread: SceneViewStyle.cardHaloShadows[1].spread
                    tightBlur: SceneViewStyle.cardHaloShadows[1].blur
                }
            }

            // Fades in and out by opacity alone: a blur that changed each frame would be
            // painted again each frame.
            ZelkSoftShadow {
                id: shadow
                objectName: "game-scene-card-shadow"
                anchors.fill: parent
                anchors.margins: -reach
                radius: root.metrics.frameRadius
                blur: SceneViewStyle.cardShadowBlur
                offsetX: area.shadowOffset.x
                offsetY: area.shadowOffset.y
                color: "black"
                visible: opacity > 0
                opacity: area.shadowOpacity
                Behavior on opacity { NumberAnimation { duration: 110; easing.type: Easing.OutCubic } }
            }

            Item {
                id: picture
                anchors.fill: parent
                clip: true
            }

            Rectangle {
                objectName: root.targetable ? root.targetHaloKey : (root.selected ? root.selectedHaloKey : "")
                anchors.fill: parent
                color: "transparent"
                radius: root.metrics.frameRadius
                border.width: root.metrics.haloWidth
                border.color: area.drawnHaloColor
                visible: opacity > 0
                opacity: area.haloShown ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 110; easing.type: Easing.OutCubic } }
            }

            Loader {
                active: root.selectionOrder >= 0
                sourceComponent: SceneTinyBadge {
                    objectName: SceneViewStyle.selectionOrderKey(area.resolvedId, root.selectionOrder)
                    label: String(root.selectionOrder + 1)
                    badgeScale: root.metrics.badgeScale
                }
            }
        }
    }

    // The pointer area lies inside the hit-target marker, so that a fresh hit
    // test of the card finds the marker on its path.
    ReleaseActionArea {
        objectName: "game-scene-card-hit-target"
        anchors.fill: parent
        activeHitTarget: root.alwaysHitTarget || root.hasDirectTap || root.secondaryTapAction !== null
                         || root.secondaryPointerDownAction !== null || root.dragPayload !== null
        showFeedback: false

        SceneCardPointerArea {
            id: area
            anchors.fill: parent
            scope: root.scope
            interactionId: root.interactionId
            previewCardId: root.preview && root.preview.sceneCardId ? root.preview.sceneCardId : ""
            hoverKey: root.hoverKey
            preview: root.preview
            interactive: root.interactive
            directTap: root.hasDirectTap
            secondaryTap: root.secondaryTapAction !== null
            hasDragPayload: root.dragPayload !== null
            restedInTurnedBox: root.rested && root.turnedBox
            visualItem: slide
            visualRect: Qt.rect((root.width - root.drawnSize.width) / 2, (root.height - root.drawnSize.height) / 2,
                                root.drawnSize.width, root.drawnSize.height)
            drawnSize: root.drawnSize
            hoverDirection: root.hoverDirection
            selected: root.selected
            liftWhenSelected: root.liftWhenSelected
            targetable: root.targetable
            haloColor: root.haloColor.a > 0 ? root.haloColor
                       : (SceneViewStyle.revision >= 0 ? SceneViewStyle.defaultHaloColor(root.targetable, root.selected)
                                                       : "transparent")
            dragging: root.dragging
            elevated: root.elevated
            rested: root.rested

            onHoverEntered: if (root.hoverEnterAction) root.hoverEnterAction()
            onHoverExited: if (root.hoverExitAction) root.hoverExitAction()
            onTapped: rect => root.tapWithRectAction ? root.tapWithRectAction(rect) : root.tapAction()
            onSecondaryTapped: if (root.secondaryTapAction) root.secondaryTapAction()
            onSecondaryPointerDown: event => { if (root.secondaryPointerDownAction) root.secondaryPointerDownAction(event) }
            onDragPointerDown: (rect, visual, event) => {
                if (root.dragPointerDownAction) root.dragPointerDownAction(root.dragPayload, rect, visual, event)
            }
            onPrimaryPointerDown: (rect, visual, event) => {
                if (root.primaryPointerDownAction) root.primaryPointerDownAction(rect, visual, event)
            }
            onPointerMoved: event => { if (root.pointerMoveAction) root.pointerMoveAction(event) }
            onPointerReleased: event => { if (root.pointerUpAction) root.pointerUpAction(event) }
            onPointerCancelled: event => { if (root.pointerCancelAction) root.pointerCancelAction(event) }
        }
    }
}
