#pragma once
// The small "?" beside a section title: a click opens a popover with a paragraph about the section.
// It stays usable inside a disabled section or row, so the explanation of a greyed-out control can
// still be read.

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
    static constexpr double popoverWidth = 300;

    // "About " and the title: the tooltip and what assistive technology reads.
    QString helpText() const { return QStringLiteral("About ") + title; }
    // The popover's content.
    views::View paragraph() const;
    views::View body(const views::StateRef<State>& state, const views::Environment& env) const;
};

// A section title with its help button beside it.
views::View sectionHeader(const QString& title, const QString& help);
