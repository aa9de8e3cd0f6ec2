#pragma once
// The bridge between the desktop's one shared colour dialog and the builder's colour rows. The dialog
// stays open beside the window and reports every colour the user moves through; it feeds only the row
// that opened it last. A `ColorWellHost` stands for the builder being on screen: while none exists
// the dialog is not shown.

#include <QColor>
#include <QObject>
#include <QPointer>

#include <functional>

class QColorDialog;

class ColorPanelLink final : public QObject {
    Q_OBJECT
public:
    ColorPanelLink();
    ~ColorPanelLink() override;

    // What every colour picked in the dialog is handed to.
    std::function<void(const QColor&)> onPick = [](const QColor&) {};
    // The dialog this link shows while its host is on screen.
    QPointer<QColorDialog> well;

    // Shows the dialog on `color` with this link as its only target.
    void activate(const QColor& color);
    // The dialog's colour changed.
    void changed(const QColor& color);

    // The program's one colour dialog: not modal, without buttons, made on first use.
    static QColorDialog& sharedPanel();
};

// Holds the link to the shared dialog while the builder is on screen.
class ColorWellHost final {
public:
    explicit ColorWellHost(ColorPanelLink& link);
    ~ColorWellHost();
    ColorWellHost(const ColorWellHost&) = delete;
    ColorWellHost& operator=(const ColorWellHost&) = delete;

private:
    QPointer<ColorPanelLink> link_;
};
