#pragma once
// What the sidebar shows about one subject (the focus, a hovered item or a smaller-objects
// arc) and the folders of the scan that could not be read, as plain data: which rows, their
// titles, sizes and colours, and the notes. The sidebar only lays it out.

#include "Model/session/ChartFrame.h"
#include "Model/changes/ScanChanges.h"
#include "Model/session/Theme.h"
#include "Model/walk/Volumes.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class AppModel;
class FSNode;

// One row of the sidebar's list.
struct SidebarItem {
    // `gone`: an item of the previous scan that is no more, listed with its size then.
    enum class Style { node, smaller, hidden, gone };
    int id = 0;              // index among the parent's children or the small children; −1 for an aggregate
    FSNode* node = nullptr;  // absent for aggregate rows
    QString name;
    std::int64_t size = 0;
    Rgb color;
    Style style = Style::node;
    std::optional<ItemChange> change;   // since the previous scan, when one is known
    QString note;            // said beside the row's path: where a linked file's space is counted
    // A smaller-objects row: the folder whose small items it sums, and those with nodes.
    FSNode* smallerOf = nullptr;
    std::vector<FSNode*> small;
};

// One folder the walk could not read, as the root's sidebar lists it.
struct UnreadableRow {
    std::string path;   // the file system's own bytes, to reveal it
    QString shown;      // the path, the home folder written as ~
    QString why;        // "permission denied", …
};

// The folders of the scan that could not be read: a heading, the first of them, and how
// many more there are.
struct UnreadableList {
    static constexpr int shownRows = 40;
    QString heading;                 // "3 folders couldn’t be read"
    std::vector<UnreadableRow> rows;
    std::int64_t more = 0;           // listed as "and N more" when not zero
};

// Everything the sidebar shows about one subject.
struct SidebarContent {
    QString title;
    Rgb color;
    std::int64_t size = 0;
    QString subtitle;
    std::optional<QString> change;   // "+2.1 GB since 3 days ago", when a previous scan is known
    SidebarItem::Style style = SidebarItem::Style::node;
    std::vector<SidebarItem> rows;
    std::optional<VolumeInfo> volume;   // free-space figures under the list
    std::optional<QString> note;
    std::optional<UnreadableList> unreadable;   // only at the scan's root
};

// What the sidebar says about `hovered`, or about `focus` when the pointer was last over
// the centre or nothing. A null focus gives empty content.
SidebarContent sidebarContent(const AppModel& model, FSNode* focus, const std::optional<HoverTarget>& hovered);
// What the sidebar describes: the pointer's target in the chart; with none (after a move of
// the keyboard or a navigation) and the keyboard in the chart, the selection it moves there
// when the chart shows it; else nothing (the focus).
std::optional<HoverTarget> sidebarSubject(const AppModel& model, bool chartHasKeyboard);
// The unreadable folders of the scan on display, or nothing when every folder was read.
std::optional<UnreadableList> unreadableList(const AppModel& model);
