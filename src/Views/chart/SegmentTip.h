#pragma once
// What a chart segment's tooltip says: its name, its size, its share of the folder in the
// centre and, while changes are shown, its change since the previous scan.

#include "Model/session/ChartFrame.h"

#include <QString>

class AppModel;

QString segmentTip(const AppModel& model, const HoverTarget& target);
