#include "ColorPanelLink.h"

#include <QColorDialog>
#include <QCoreApplication>

namespace {

QPointer<QColorDialog>& panel()
{
    static QPointer<QColorDialog> dialog;
    return dialog;
}

// The link the dialog reports to; only one row is fed at a time.
QPointer<ColorPanelLink>& activeLink()
{
    static QPointer<ColorPanelLink> link;
    return link;
}

}  // namespace

ColorPanelLink::ColorPanelLink() = default;
ColorPanelLink::~ColorPanelLink() = default;

QColorDialog& ColorPanelLink::sharedPanel()
{
    if (!panel()) {
        auto* dialog = new QColorDialog();
        // No buttons: like the desktop's colour panel it applies every colour as the user moves
        // through them, and stays open until the user closes it.
        dialog->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        dialog->setModal(false);
        QObject::connect(dialog, &QColorDialog::currentColorChanged, dialog, [](const QColor& color) {
            if (auto link = activeLink()) link->changed(color);
        });
        panel() = dialog;
        qAddPostRoutine([] { delete panel().data(); });
    }
    return *panel();
}

void ColorPanelLink::activate(const QColor& color)
{
    if (!well) return;
    // Setting the dialog's colour is not the user's pick: no row hears it.
    activeLink() = nullptr;
    well->setCurrentColor(color);
    activeLink() = this;
    well->show();
    well->raise();
}

void ColorPanelLink::changed(const QColor& color)
{
    Q_ASSERT(thread() == QCoreApplication::instance()->thread());
    onPick(color);
}

ColorWellHost::ColorWellHost(ColorPanelLink& link) : link_(&link) { link.well = &ColorPanelLink::sharedPanel(); }

ColorWellHost::~ColorWellHost()
{
    if (link_) link_->well = nullptr;
}
