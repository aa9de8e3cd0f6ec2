#pragma once
// The widget gallery: every widget of the bundle in each of its sizes, and every control, drawn from
// a live snapshot, each with a button that adds it to the desktop, under a line that says how to
// place, move and remove widgets here. A widget offered under a second kind that looks the same in
// every respect is listed once.

#include <QLabel>
#include <QWidget>

#include <vector>

class WidgetHost;
class QPushButton;

class WidgetGallery : public QWidget {
    Q_OBJECT
public:
    explicit WidgetGallery(WidgetHost& host, QWidget* parent = nullptr);

    // The line at the top: how to place, move and remove widgets on this desktop.
    static QString howToUse();

    // The previews' scale against the desktop's size.
    static double previewScale() { return 0.55; }

    struct Tile {
        QString kind;
        QString family;  // a widget family's raw value, or the control family
        QLabel* preview = nullptr;
        QPushButton* add = nullptr;
    };
    const std::vector<Tile>& tiles() const { return tiles_; }
    // Asks every widget for a snapshot again (done each time the gallery is shown).
    void refreshSnapshots();

signals:
    void closed();
    // A tile's preview got its snapshot.
    void snapshotShown(const QString& kind, const QString& family);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();

    WidgetHost& host_;
    std::vector<Tile> tiles_;
    quint64 generation_ = 0;
};
