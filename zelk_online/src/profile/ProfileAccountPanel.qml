import QtQuick

Item { property var onlineClient; implicitHeight: 200 }
