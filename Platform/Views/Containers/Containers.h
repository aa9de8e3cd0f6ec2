#pragma once
// Containers of windows: scroll views with scrolling to an id, lazy grids that lay out and draw
// only the cells in view, sidebar lists with a selection, split views, tab views, grouped forms
// with sections, group boxes, ViewThatFits, and translucent material fills.

#include "EnvironmentValues.h"
#include "Geometry.h"
#include "State/Binding.h"
#include "View.h"

#include <QImage>

#include <functional>
#include <list>
#include <optional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace views {

enum class ScrollAxes { vertical = 1, horizontal = 2, both = 3 };

// Content taller (or wider) than the space offered, moved by the wheel, the scroll bar and the
// page keys. Its offset is kept at its identity, so a new id starts at the top.
View ScrollView(ScrollAxes axes, bool showsIndicators, const View& content);
inline View ScrollView(const View& content) { return ScrollView(ScrollAxes::vertical, true, content); }

// Whether a scroll view's content runs on before its start and past its end, along the axis it
// scrolls (sideways for a row): what a row's end arrows show.
struct ScrollEdges {
    bool before = false;
    bool after = false;
    bool operator==(const ScrollEdges&) const = default;
};
// The scroll views in `view` tell `action` their edges whenever these change (also the first time),
// after the layout that changed them.
View onScrollEdgesChange(const View& view, std::function<void(ScrollEdges)> action);

// Scrolls the scroll views in a reader's content to the view with an id (View::id).
class ScrollViewProxy {
public:
    struct Request {
        std::size_t id = 0;
        std::optional<UnitPoint> anchor;  // none: the least movement that shows it
        bool animated = false;
        int serial = 0;
    };
    struct Box {
        std::optional<Request> pending;
        int serial = 0;
        std::size_t component = 0;
        std::weak_ptr<void> core;
    };
    explicit ScrollViewProxy(std::shared_ptr<Box> box) : box_(std::move(box)) {}
    void scrollTo(const QString& id, std::optional<UnitPoint> anchor = std::nullopt, bool animated = false) const;
    void scrollTo(qint64 id, std::optional<UnitPoint> anchor = std::nullopt, bool animated = false) const;

private:
    void request(std::size_t id, std::optional<UnitPoint> anchor, bool animated) const;
    std::shared_ptr<Box> box_;
};
View ScrollViewReader(std::function<View(const ScrollViewProxy&)> content);

// One column of a grid: a fixed width, a flexible share, or as many columns of at least `minimum`
// as fit.
struct GridItem {
    enum class Kind { fixed, flexible, adaptive } kind = Kind::flexible;
    double minimum = 10;
    double maximum = 1e9;
    std::optional<double> spacing;
    static GridItem fixed(double width) { return {Kind::fixed, width, width, {}}; }
    static GridItem flexible(double minimum = 10, double maximum = 1e9) { return {Kind::flexible, minimum, maximum, {}}; }
    static GridItem adaptive(double minimum, double maximum = 1e9) { return {Kind::adaptive, minimum, maximum, {}}; }
};

// Finished drawings of grid cells, by the key a cell's content is known by, at a size and scale;
// the oldest go first past the limit.
class CellImageCache {
public:
    explicit CellImageCache(int limit = 256) : limit_(limit) {}
    QImage find(const QString& key, QSize px);
    void insert(const QString& key, QSize px, const QImage& image);
    void clear();
    int size() const { return int(entries_.size()); }

private:
    struct Entry {
        QString key;
        QSize px;
        QImage image;
    };
    int limit_;
    std::list<Entry> entries_;
};

struct LazyGridOptions {
    std::optional<double> spacing;  // between rows; 8 by default
    // Known identities for the cells (their state follows the id, not the position).
    std::function<QString(int)> id;
    // With both: each cell is drawn once per content key and then copied from the cache.
    std::shared_ptr<CellImageCache> cache;
    std::function<QString(int)> contentKey;
    // How far, in points, a cached cell's drawing may reach beyond its frame on every side.
    double cacheOverflow = 0;
};
// Rows of `count` cells; only the rows inside the scroll view's visible area are built, laid out
// and drawn. Rows take the height of the first cell at the column width.
View LazyVGrid(std::vector<GridItem> columns, int count, std::function<View(int)> cell, LazyGridOptions options = {});

// The widths the columns take in `width`.
std::vector<double> gridColumnWidths(const std::vector<GridItem>& columns, double width, double spacing);

}  // namespace views

namespace views {

// A row of a list: its selection tag and its label.
struct ListRow {
    QString tag;
    View label;
};
// A sidebar list: rows with the selected one highlighted (the accent while the list has focus);
// a click or the arrow keys choose.
View List(const Binding<QString>& selection, std::vector<ListRow> rows);
// A label with a symbol before its title, as rows and tabs show them.
View Label(const QString& title, const QString& systemImage);

enum class SplitVisibility { all, detailOnly };
struct SidebarWidth {
    double minimum = 150;
    double ideal = 200;
    double maximum = 400;
};
// A sidebar beside a detail column; the divider drags the sidebar's width between its limits,
// and the visibility hides it.
View NavigationSplitView(const Binding<SplitVisibility>& visibility, SidebarWidth width, const View& sidebar, const View& detail);

struct Tab {
    QString title;
    QString systemImage;
    View content;
};
// Tabs across the top; the chosen tab's content below. Without a binding it keeps its own choice.
View TabView(std::vector<Tab> tabs, std::optional<Binding<int>> selection = std::nullopt);

struct Section {
    QString header;
    std::vector<View> rows;
    QString footer;
    // Drawn in place of the header or footer text where a section needs more than a title (a help
    // button beside it, a tooltip on it).
    std::optional<View> headerView;
    std::optional<View> footerView;
};
// A grouped form: each section's rows in a rounded box, its header above and its footer below,
// labels leading and controls trailing; scrolls when taller than its window.
View Form(std::vector<Section> sections);
View GroupBox(const QString& label, const View& content);
// The first of the views whose ideal size fits the space offered (the last when none does).
View ViewThatFits(std::vector<View> views);

enum class Material { ultraThin, thin, regular, thick, ultraThick, bar, sidebar };
// A translucent fill of the window's tint for the colour scheme (no blur of what lies behind).
View MaterialFill(Material material);
QColor materialColor(Material material, ColorScheme scheme);

}  // namespace views
