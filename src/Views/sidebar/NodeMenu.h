#pragma once

class AppModel;
class FSNode;
class QMenu;

// The actions on one item, shared by the chart's and the sidebar rows' context menus:
// "Reveal in File Manager", "Open", "Preview", "Zoom In" (folders only), "Copy Path",
// "Rescan Folder" (folders only), a separator, "Collect for Deletion".
void addNodeMenuItems(QMenu& menu, AppModel& model, FSNode* node);
