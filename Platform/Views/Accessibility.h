#pragma once
// What assistive technology would be told about a laid-out view: its elements with labels,
// values, named actions and frames. Data only; nothing here talks to a screen reader.

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "View.h"

namespace views {

struct AccessibilityNamedAction {
    QString name;
    std::function<void()> action;
    std::optional<IntentDescriptor> intent;
};

struct AccessibilityNode {
    QString label;
    QString value;
    QRectF frame;
    bool isButton = false;
    std::vector<AccessibilityNamedAction> actions;
    std::vector<AccessibilityNode> children;  // for elements that contain their children
};

}  // namespace views
