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

enum class AccessibilityRole;

struct AccessibilityNode {
    QString label;
    QString value;
    QRectF frame;
    bool isButton = false;
    std::vector<AccessibilityNamedAction> actions;
    std::vector<AccessibilityNode> children;  // for elements that contain their children
    // Set by the window controls (Controls/, Input/); plain drawings leave them as they are.
    std::optional<AccessibilityRole> role;
    std::size_t identity = 0;
    bool enabled = true;
    std::optional<bool> checked;
    QString hint;
    std::optional<std::pair<double, double>> range;  // adjustable: minimum and maximum
    bool selected = false;
    bool header = false;
    bool image = false;
    std::function<void(bool)> adjust;  // increment (true) or decrement (false)
};

}  // namespace views
