#pragma once
// The small "?" beside a section's title: a borderless button whose popover explains the section.

#include <State/ViewGraph.h>
#include <View.h>

#include <QString>

struct SectionHelp {
    QString title;
    QString text;

    struct State {
        bool isShown = false;
        bool operator==(const State&) const = default;
    };
    views::View body(const views::StateRef<State>& state, const views::Environment& env) const;
};
