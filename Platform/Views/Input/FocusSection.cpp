/*
 * Groups the focusable views under one wrapper and works out which of them an arrow key leads to.
 * The candidates are gathered from the laid-out tree at each call, so no list of them has to be
 * kept up to date between layouts. nextFocus only names the view to go to by its identity; moving
 * the focus there is up to the caller.
 */
#include "Input/FocusSection.h"

#include "State/Identity.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace views {

using namespace detail;

namespace {
constexpr std::size_t sectionSalt = 0xf5ec;
}

std::optional<std::size_t> FocusSectionElement::nextFocus(std::size_t from, int arrow)
{
    std::vector<Interactive*> stops;
    std::function<void(Element&)> visit = [&](Element& e) {
        auto* i = dynamic_cast<Interactive*>(&e);
        if (i && i != this && i->acceptsFocus() && i->interactionEnabled()) stops.push_back(i);
        e.forEachChild(visit);
    };
    visit(*child_);
    const auto current = std::find_if(stops.begin(), stops.end(), [&](Interactive* i) { return i->interactionKey() == from; });
    if (current == stops.end()) return std::nullopt;
    const QPointF at = (*current)->interactionFrame().center();
    std::optional<std::size_t> best;
    double bestScore = std::numeric_limits<double>::max();
    for (Interactive* i : stops) {
        const QPointF d = i->interactionFrame().center() - at;
        // How far it lies along the arrow, and how far off the arrow's line: a view straight
        // ahead wins over a nearer one beside the line, as the eye reads a row or a column.
        double along = 0, across = 0;
        switch (arrow) {
        case Qt::Key_Right: along = d.x(), across = d.y(); break;
        case Qt::Key_Left: along = -d.x(), across = d.y(); break;
        case Qt::Key_Down: along = d.y(), across = d.x(); break;
        case Qt::Key_Up: along = -d.y(), across = d.x(); break;
        default: return std::nullopt;
        }
        // Drops the current view itself (along is 0) and whatever lies level with it or behind it.
        // When nothing is left, the result stays empty.
        if (along < 1) continue;
        // The lowest score wins. For Right, a view 100 ahead and in line scores 100, while one 40
        // ahead and 20 off the line scores 40 + 4 * 20 = 120 and loses.
        const double score = along + 4 * std::abs(across);
        if (score < bestScore) {
            bestScore = score;
            best = i->interactionKey();
        }
    }
    return best;
}

View focusSection(const View& content)
{
    return modified(content, [](ElementPtr c, const Environment&) -> ElementPtr {
        return std::make_unique<FocusSectionElement>(std::move(c), mixKey(currentIdentity(), sectionSalt));
    });
}

}  // namespace views
